# Every adapter is listed: three interfaces without addresses in a network namespace of their
# own. Wine's 32-bit GetAdaptersInfo lays its records out 640 bytes apart, so with no address
# data behind them the answer ends right after the last record.
source "$(dirname "$0")/../lib.sh"
e2e_in_new_netns "$@"
e2e_session

macs=(02-E2-E0-00-00-1A 02-E2-E0-00-00-1B 02-E2-E0-00-00-1C)
e2e_add_interfaces "${macs[@]}"

dir=$(e2e_workdir)
e2e_launch "$dir"
drv combo
actual=$(e2e_combo_items)
expected=$(printf '%s\n' "${macs[@]}")
e2e_expect_eq "drop-down entries" "$expected" "$actual"
