# A device file marked read-only, by Windows' attrib +r or by its mode on the host, is the
# user's to keep: "获取" reports the failure, the file keeps its text and its mark, and no
# temporary is left. Once the mark is gone, "获取" replaces the file again.
source "$(dirname "$0")/../lib.sh"
e2e_session

e2e_default_mac

dir=$(e2e_workdir)
device=$dir/$mac.dev
e2e_launch "$dir"
for mark in "attrib +r" "chmod 444"; do
    printf 'kept by the user' >"$device"
    chmod 644 "$device"
    if [ "$mark" = "attrib +r" ]; then
        wine attrib +r "$(e2e_winpath "$device")" >/dev/null 2>&1 || e2e_fail "wine attrib failed"
    else
        chmod 444 "$device"
    fi
    mode=$(stat -c %a "$device")
    (((8#$mode & 8#222) == 0)) || e2e_fail "$mark left the file writable: mode $mode"
    drv click 1
    e2e_expect_box "获取硬件信息失败！"
    e2e_expect_eq "$mark: device file" "kept by the user" "$(cat "$device")"
    e2e_expect_eq "$mark: mode" "$mode" "$(stat -c %a "$device")"
    e2e_expect_eq "$mark: files" "$mac.dev" "$(e2e_other_files "$dir")"
done

chmod 644 "$device"
drv click 1
e2e_expect_box "获取硬件信息成功！"
e2e_expect_device_file "$device"
