# One program for every Windows of the NT family: under each version Wine can stand in for,
# Windows 2000 to Windows 10, the dialog starts with this machine's adapters and "获取" writes
# the exact device file. Only the program runs under the version; the driver keeps Wine's own.
source "$(dirname "$0")/../lib.sh"
e2e_session
e2e_default_mac

dir=$(e2e_workdir)
for version in win2k winxp win7 win10; do
    e2e_program_version "$version"
    e2e_launch "$dir"
    drv combo
    e2e_expect_eq "$version: drop-down entries" "$(e2e_machine_adapters)" "$(e2e_combo_items)"
    drv click 1
    e2e_expect_box "获取硬件信息成功！"
    e2e_expect_device_file "$dir/$mac.dev"
    drv click 2 + waitexit
    rm "$dir/$mac.dev"
done
