# A program path of fewer than 260 UTF-16 units that takes more than 259 bytes in code page 936
# (deep Chinese folder names), built so that GetModuleFileNameA's 260-byte buffer ends inside a
# double-byte character: the 9x road (Windows 98 mode, with the simulated 9x disk answering)
# must fail the get and write nothing, neither beside the program nor in its parent folder,
# where a device file and a temporary-like file wait; the NT road writes the device file.
source "$(dirname "$0")/../lib.sh"
e2e_session
e2e_require_morvex
e2e_default_mac

base=$(e2e_workdir)
rm -f "$base/Varnol.exe"
# Z:\ + the base's path + \ + parent + \ + folder + \Varnol.exe, in bytes of code page 936:
# the folder's character that would start at byte 259 does not fit the buffer.
# Folders of 40 ideographs (80 bytes) until the parent, whose length puts the program's own
# folder at byte 219: byte 259 starts that folder's 21st character, which does not fit.
bytes=$(printf '%s' "$(e2e_winpath "$base")" | wc -c)
parent=$base
while [ $((217 - bytes)) -gt 82 ]; do
    parent+=/$(printf '深层目录%.0s' {1..10})
    bytes=$((bytes + 81))
done
ideographs=$(((217 - bytes) / 2))
[ "$ideographs" -gt 0 ] || e2e_fail "work directory too deep for the case"
last=$(printf '深%.0s' $(seq "$ideographs"))
[ $(((217 - bytes) % 2)) -eq 1 ] && last=a$last
parent+=/$last
folder=$(printf '硬件信息%.0s' {1..10})
dir=$parent/$folder
mkdir -p "$dir"
cp "$E2E_EXE" "$E2E_MORVEX" "$dir/"
exe=$(e2e_winpath "$dir/Varnol.exe")
gbk() { printf '%s' "$exe" | iconv -f UTF-8 -t GBK; }
e2e_say "program path: ${#exe} units, $(gbk | wc -c) bytes in code page 936"
[ "${#exe}" -lt 240 ] || e2e_fail "the program path has ${#exe} units"
gbk | head -c 259 | iconv -f GBK -t UTF-8 >/dev/null 2>&1 &&
    ! gbk | head -c 260 | iconv -f GBK -t UTF-8 >/dev/null 2>&1 ||
    e2e_fail "byte 259 does not start a double-byte character"

printf 'parent text' >"$parent/$mac.dev"
printf 'parent file' >"$parent/$mac.~05"
ours() { (cd "$1" && ls -A | grep -vx 'Varnol.exe' | grep -v '^morvex\.' | grep -vx "$folder" || true); }

e2e_program_version win98
e2e_launch "$dir"
drv click 1
e2e_expect_box "获取硬件信息失败！"
drv key esc + waitexit 10000
e2e_expect_eq "9x: files beside the program" "" "$(ours "$dir")"
e2e_expect_eq "9x: the parent's device file" "parent text" "$(cat "$parent/$mac.dev")"
e2e_expect_eq "9x: the parent's other file" "parent file" "$(cat "$parent/$mac.~05")"
e2e_expect_eq "9x: files in the parent" "$(printf '%s\n' "$mac.dev" "$mac.~05" | sort)" "$(ours "$parent" | sort)"

e2e_program_version win7
e2e_launch "$dir"
drv click 1
e2e_expect_box "获取硬件信息成功！"
drv key esc + waitexit 10000
e2e_expect_eq "NT: files beside the program" "$mac.dev" "$(ours "$dir")"
e2e_expect_eq "NT: the parent's device file" "parent text" "$(cat "$parent/$mac.dev")"
