# A device file held open by another program (share mode 0) cannot be replaced: "获取" reports
# the failure, the file keeps its contents and nothing is left beside it; once the other
# program lets go, "获取" works again.
source "$(dirname "$0")/../lib.sh"
e2e_session

e2e_default_mac

dir=$(e2e_workdir)
device=$dir/$mac.dev
e2e_launch "$dir"
drv click 1
e2e_expect_box "获取硬件信息成功！"
e2e_expect_device_file "$device"
printf 'held' >"$device"

holder=$(mktemp)
wine "$E2E_DRIVER" hold "$(e2e_winpath "$device")" 8000 >"$holder" 2>/dev/null &
holder_pid=$!
e2e_on_exit "kill $holder_pid 2>/dev/null; rm -f '$holder'"
for _ in $(seq 100); do
    grep -q holding "$holder" && break
    sleep 0.05
done
grep -q holding "$holder" || e2e_fail "the device file could not be held open"

drv click 1
e2e_expect_box "获取硬件信息失败！"
e2e_expect_eq "device file while held" "held" "$(cat "$device")"
e2e_expect_eq "files while held" "$mac.dev" "$(e2e_other_files "$dir")"

wait "$holder_pid"
drv click 1
e2e_expect_box "获取硬件信息成功！"
e2e_expect_device_file "$device"
e2e_expect_eq "files written" "$mac.dev" "$(e2e_other_files "$dir")"
