# The get action: Enter (the default button) and a real pointer click on "获取" each give the
# success message and a device file beside the program whose text is exactly this machine's
# record; the dialog stays open; a second press replaces the file; another entry writes a
# second file and leaves the first alone.
source "$(dirname "$0")/../lib.sh"
e2e_session
command -v xdotool >/dev/null || e2e_fail "xdotool is missing"

mapfile -t adapters < <(e2e_machine_adapters)
[ ${#adapters[@]} -gt 0 ] || e2e_skip "this machine has no network adapter besides loopback"

dir=$(e2e_workdir)
e2e_launch "$dir"
first=$dir/${adapters[0]}.dev

# Enter with the focus where the dialog put it: the drop-down. The driver posts the key to the
# focused control, so the modal loop's dialog manager turns it into the default button's command.
drv key enter
[[ "$(e2e_field key)" == "enter focus=ComboBox "* ]] || e2e_fail "Enter did not go to the drop-down"
e2e_expect_box "获取硬件信息成功！"
e2e_expect_device_file "$first"
drv alive

# A longer stale file in the way: the next press must leave exactly the new 137 bytes.
head -c 300 /dev/urandom >"$first"
drv rect 1
read -r _ _ _ _ _ x y <<<"$(e2e_field rect)"
xdotool mousemove "$x" "$y" click 1
e2e_expect_box "获取硬件信息成功！"
e2e_expect_device_file "$first"
drv alive

if [ ${#adapters[@]} -lt 2 ]; then
    e2e_say "only one adapter here: the second-entry check does not apply"
    exit 0
fi
saved=$(cat "$first")
drv select 1 + click 1
e2e_expect_box "获取硬件信息成功！"
e2e_expect_device_file "$dir/${adapters[1]}.dev"
e2e_expect_eq "first device file after the second entry" "$saved" "$(cat "$first")"
e2e_expect_eq "files written" "$(printf '%s.dev\n' "${adapters[0]}" "${adapters[1]}" | sort)" \
    "$(e2e_other_files "$dir" | sort)"
drv alive
