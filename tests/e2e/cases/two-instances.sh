# Two copies of the program, started from the same directory, press "获取" for the same adapter
# at the same moment, round after round, on the NT road and on the 9x road (Windows 98 mode,
# with the simulated 9x disk). Both succeed every round and no temporary or backup is left
# behind; on the NT road a reader watching the device file throughout only ever finds the
# whole text.
source "$(dirname "$0")/../lib.sh"
e2e_session
e2e_require_morvex

e2e_default_mac

dir=$(e2e_workdir)
cp "$E2E_MORVEX" "$dir/"
device=$dir/$mac.dev
watch=$(mktemp -d)
(
    while [ ! -e "$watch/stop" ]; do
        [ -e "$watch/9x" ] && { sleep 0.1; continue; }
        text=$(cat "$device" 2>/dev/null) || continue
        [[ "$text" =~ ^([0-9A-F]{2}\ ){45}[0-9A-F]{2}$ ]] || printf '%s\n' "$text" >>"$watch/partial"
    done
) &
watcher=$!
e2e_on_exit "touch '$watch/stop'; wait $watcher; rm -rf '$watch'"

for road in nt 9x; do
    if [ "$road" = 9x ]; then
        # Between its two renames the 9x road has no device file for an instant.
        touch "$watch/9x"
        e2e_program_version win98
    fi
    e2e_launch "$dir"
    first=$E2E_PID
    e2e_launch "$dir"
    second=$E2E_PID

    rounds=10
    for ((round = 1; round <= rounds; round++)); do
        E2E_PID=$first drv clickboth "$second" 1 + msgbox + ok + target "$second" + msgbox + ok
        e2e_expect_eq "$road: round $round: outcomes" "获取硬件信息成功！ 获取硬件信息成功！" \
            "$(printf '%s\n' "$E2E_OUT" | sed -n 's/^text //p' | xargs)"
        if [ "$road" = nt ]; then
            e2e_expect_device_file "$device" >/dev/null
        else
            [[ "$(cat "$device")" =~ ^([0-9A-F]{2}\ ){45}[0-9A-F]{2}$ ]] || e2e_fail "9x: round $round: device file"
        fi
        e2e_expect_eq "$road: round $round: files" "$mac.dev" \
            "$(e2e_other_files "$dir" | grep -v '^morvex\.' || true)"
    done
    for pid in "$first" "$second"; do E2E_PID=$pid drv key esc + waitexit 10000; done
done
touch "$watch/stop"
wait "$watcher"
[ ! -e "$watch/partial" ] || e2e_fail "a reader saw an incomplete device file: $(head -n 3 "$watch/partial")"
e2e_say "ok: the device file was whole whenever it was read"
