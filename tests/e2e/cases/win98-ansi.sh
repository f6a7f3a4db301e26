# The program on the 9x family takes the ANSI road (Windows 98 mode for the program alone, a
# simulated 9x disk beside it): the dialog with its Chinese texts, the drop-down with this
# machine's adapters; "获取" replaces an earlier device file in steps and leaves neither the
# stale temporaries nor its backup; on a full disk the file-error box, with the earlier file
# intact and nothing left behind.
source "$(dirname "$0")/../lib.sh"
[ "$(id -u)" -eq 0 ] || e2e_skip "needs root to mount a tmpfs"
e2e_session
e2e_default_mac

e2e_require_morvex
e2e_program_version win98

dir=$E2E_ROOT/work/win98-ansi
mkdir -p "$dir"
mountpoint -q "$dir" && umount "$dir"
rm -rf "${dir:?}"/*
size=$((($(stat -c %s "$E2E_EXE") + $(stat -c %s "$E2E_MORVEX")) / 1024 + 64))
mount -t tmpfs -o size=${size}k tmpfs "$dir" || e2e_skip "cannot mount a tmpfs here"
e2e_on_exit "umount '$dir'"
cp "$E2E_EXE" "$E2E_MORVEX" "$dir/"
printf '%s\n' 'slot 0: serial "S98ANSI7" model "MORVEX 98 DISK" heads 15 sectors 63' >"$dir/morvex.cfg"
# "S98ANSI7" padded with spaces to 20, as the drive stores it; 15 heads twice and 63 sectors,
# each high byte first.
block="53 39 38 41 4E 53 49 37$(printf ' 20%.0s' {1..12}) 00 0F 00 0F 00 3F"
device=$dir/$mac.dev
program_files="morvex.cfg morvex.log morvex.vxd"

e2e_launch "$dir"
drv controls
e2e_expect_eq "controls and their texts" \
    "$(printf '%s\n' 'control -1 Button ' 'control -1 Static 网卡地址:' 'control 129 ComboBox ' \
        'control 1 Button 获取' 'control 2 Button 关闭')" \
    "$(printf '%s\n' "$E2E_OUT" | grep '^control ')"
drv combo
e2e_expect_eq "drop-down entries" "$(e2e_machine_adapters)" "$(e2e_combo_items)"
e2e_expect_eq "selected entry" 0 "$(e2e_field selected)"

printf 'earlier' >"$device"
: >"$dir/$mac.~00"
printf '00 11' >"$dir/$mac.~ZZ"
drv click 1
e2e_expect_box "获取硬件信息成功！"
e2e_expect_device_file "$device" "$block"
e2e_expect_eq "files after the get" "$mac.dev $program_files" "$(e2e_other_files "$dir" | sort | xargs)"
saved=$(cat "$device")

dd if=/dev/zero of="$dir/filler" bs=4096 2>/dev/null
drv click 1
e2e_expect_box "访问 $(e2e_winpath "$device") 时磁盘已满。" stop
drv nomsgbox 1500 + alive
e2e_expect_eq "device file after the failed write" "$saved" "$(cat "$device")"
e2e_expect_eq "files after the failed write" "$mac.dev filler $program_files" \
    "$(e2e_other_files "$dir" | sort | xargs)"
rm "$dir/filler"
drv key esc + waitexit 10000
