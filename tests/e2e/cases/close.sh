# Esc, "关闭" and the caption's close (SC_CLOSE) each end the program.
source "$(dirname "$0")/../lib.sh"
e2e_session

dir=$(e2e_workdir)
for way in "key esc" "click 2" "syscommand 0xF060"; do
    e2e_launch "$dir"
    drv $way + waitexit 10000
    e2e_say "ok: $way ends the program"
done
e2e_expect_eq "files written" "" "$(e2e_other_files "$dir")"
