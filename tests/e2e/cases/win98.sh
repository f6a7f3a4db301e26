# Windows 98 mode of the prefix: the engine takes the 9x road, which yields nothing under Wine
# (no ASPI adapters, no disk-information VxD), so "获取" reports the failure and writes nothing.
source "$(dirname "$0")/../lib.sh"
e2e_session

[ -n "$(e2e_machine_adapters)" ] || e2e_skip "this machine has no network adapter besides loopback"
e2e_on_exit "wine reg delete 'HKCU\\Software\\Wine' /v Version /f >/dev/null 2>&1"
wine reg add 'HKCU\Software\Wine' /v Version /t REG_SZ /d win98 /f >/dev/null 2>&1 ||
    e2e_fail "cannot write the registry"

dir=$(e2e_workdir)
e2e_launch "$dir"
drv click 1
e2e_expect_box "获取硬件信息失败！"
drv alive
e2e_expect_eq "files written" "" "$(e2e_other_files "$dir")"
