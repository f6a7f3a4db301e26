# A full disk: the program runs from a tiny tmpfs that is filled up after a first good file.
# "获取" then shows the framework's error box (stop icon, "访问 <path> 时磁盘已满。") and no
# outcome message; the earlier device file is intact, nothing is left behind, and once space
# is freed the dialog works again.
source "$(dirname "$0")/../lib.sh"
[ "$(id -u)" -eq 0 ] || e2e_skip "needs root to mount a tmpfs"
e2e_session

e2e_default_mac

dir=$E2E_ROOT/work/full-disk
mkdir -p "$dir"
mountpoint -q "$dir" && umount "$dir"
rm -rf "${dir:?}"/*
size=$(($(stat -c %s "$E2E_EXE") / 1024 + 64))
mount -t tmpfs -o size=${size}k tmpfs "$dir" || e2e_skip "cannot mount a tmpfs here"
e2e_on_exit "umount '$dir'"
cp "$E2E_EXE" "$dir/"
device=$dir/$mac.dev

e2e_launch "$dir"
drv click 1
e2e_expect_box "获取硬件信息成功！"
e2e_expect_device_file "$device"
saved=$(cat "$device")

dd if=/dev/zero of="$dir/filler" bs=4096 2>/dev/null
e2e_say "free after filling: $(df --output=avail -B1 "$dir" | tail -n 1) bytes"
drv click 1
e2e_expect_box "访问 $(e2e_winpath "$device") 时磁盘已满。" stop
drv nomsgbox 1500 + alive
e2e_expect_eq "device file after the failed write" "$saved" "$(cat "$device")"
e2e_expect_eq "files after the failed write" "$(printf '%s\n' "$mac.dev" filler | sort)" \
    "$(e2e_other_files "$dir" | sort)"

rm "$dir/filler"
drv click 1
e2e_expect_box "获取硬件信息成功！"
e2e_expect_device_file "$device"
