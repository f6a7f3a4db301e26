# Two copies of the program, started from the same directory, press "获取" for the same adapter
# at the same moment, round after round. Each reports an outcome, at least one of them succeeds,
# a reader watching the device file throughout only ever finds the whole text, and no temporary
# is left behind.
source "$(dirname "$0")/../lib.sh"
e2e_session

e2e_default_mac

dir=$(e2e_workdir)
device=$dir/$mac.dev
watch=$(mktemp -d)
(
    while [ ! -e "$watch/stop" ]; do
        text=$(cat "$device" 2>/dev/null) || continue
        [[ "$text" =~ ^([0-9A-F]{2}\ ){45}[0-9A-F]{2}$ ]] || printf '%s\n' "$text" >>"$watch/partial"
    done
) &
watcher=$!
e2e_on_exit "touch '$watch/stop'; wait $watcher; rm -rf '$watch'"

e2e_launch "$dir"
first=$E2E_PID
e2e_launch "$dir"
second=$E2E_PID

rounds=8 outcomes=
for ((round = 1; round <= rounds; round++)); do
    E2E_PID=$first drv clickboth "$second" 1
    successes=0
    for pid in "$first" "$second"; do
        E2E_PID=$pid drv msgbox + ok
        case $(e2e_field text) in
            获取硬件信息成功！) successes=$((successes + 1)) ;;
            获取硬件信息失败！) ;;
            *) e2e_fail "round $round: unexpected message '$(e2e_field text)'" ;;
        esac
    done
    [ "$successes" -ge 1 ] || e2e_fail "round $round: neither program wrote the file"
    outcomes+=" $successes"
    e2e_expect_device_file "$device" >/dev/null
    e2e_expect_eq "round $round: files" "$mac.dev" "$(e2e_other_files "$dir")"
done
e2e_say "successes per round:$outcomes"
touch "$watch/stop"
wait "$watcher"
[ ! -e "$watch/partial" ] || e2e_fail "a reader saw an incomplete device file: $(head -n 3 "$watch/partial")"
e2e_say "ok: the device file was whole whenever it was read"
