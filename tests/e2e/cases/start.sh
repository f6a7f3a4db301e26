# Start: the dialog by its exact caption, the drop-down holding this machine's adapters in the
# adapter list's order with entry 0 selected; the About item of the system menu shows nothing.
source "$(dirname "$0")/../lib.sh"
e2e_session

expected=$(e2e_machine_adapters)
[ -n "$expected" ] || e2e_skip "this machine has no network adapter besides loopback"

dir=$(e2e_workdir)
e2e_launch "$dir"
drv combo
e2e_expect_eq "drop-down entries" "$expected" "$(e2e_combo_items)"
e2e_expect_eq "selected entry" 0 "$(e2e_field selected)"

drv syscommand 0x10 + nomsgbox 1500 + alive
e2e_expect_eq "windows of the program after About" 1 \
    "$(drv windows >/dev/null; printf '%s\n' "$E2E_OUT" | grep -c "pid=$E2E_PID visible=1")"
e2e_expect_eq "files written" "" "$(e2e_other_files "$dir")"
