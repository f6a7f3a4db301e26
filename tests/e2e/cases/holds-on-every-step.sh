# Other programs hold every file a get touches for longer than a get waits, on the NT road and
# on the 9x road (Windows 98 mode, the simulated 9x disk answering): the device file is held
# at the press, a backup that an interrupted replace left beside it is held throughout, and a
# holder holds each new or changed file of the directory. The get fails after about a second
# of waiting in all (the message box within 2.5 s of the press), the device file keeps its
# earlier text, and once the holds are over the next get succeeds and leaves the device file
# alone in the directory.
source "$(dirname "$0")/../lib.sh"
e2e_session
e2e_require_holder
e2e_require_morvex
e2e_default_mac

dir=$(e2e_workdir)
device=$dir/$mac.dev
# The VxD journals beside itself: on Wine's DLL path, not in the watched directory.
vxd=$E2E_ROOT/work/$E2E_NAME-vxd
rm -rf "$vxd"
mkdir -p "$vxd"
cp "$E2E_MORVEX" "$vxd/"
export WINEPATH=$(e2e_winpath "$vxd")
logs=$(mktemp -d)

for road in nt 9x; do
    e2e_say "the $road road"
    [ "$road" = 9x ] && e2e_program_version win98
    e2e_launch "$dir"
    printf 'earlier' >"$device"
    printf 'older' >"$dir/$mac.~~~"
    wine "$E2E_HOLDER" hold "$(e2e_winpath "$dir/$mac.~~~")" 5000 >"$logs/backup" 2>/dev/null &
    backup_holder=$!
    for _ in $(seq 100); do grep -q '^held' "$logs/backup" && break; sleep 0.05; done
    grep -q '^held' "$logs/backup" || e2e_fail "$road: the backup is not held"
    e2e_holder_watch "$dir" 2000 "$logs/watch"
    event=VarnolHeld$$
    wine "$E2E_HOLDER" hold "$(e2e_winpath "$device")" 2000 "$event" >"$logs/device" 2>/dev/null &
    device_holder=$!
    drv wait + waitevent "$event" + click 1 + msgbox
    ms=$(printf '%s\n' "$E2E_OUT" | sed -n 's/^msgbox since_click_ms=\([0-9]*\).*/\1/p')
    e2e_say "$road: the message after $ms ms"
    e2e_expect_eq "$road: message with every file held" "获取硬件信息失败！" "$(e2e_field text)"
    [ -n "$ms" ] && [ "$ms" -lt 2500 ] || e2e_fail "$road: the get took $ms ms"
    drv ok
    e2e_expect_eq "$road: device file after the failed get" "earlier" "$(cat "$device")"
    wait "$device_holder" "$backup_holder"
    e2e_holder_stop
    sleep 2.5  # the watcher's last holds end
    drv click 1
    e2e_expect_box "获取硬件信息成功！"
    e2e_expect_eq "$road: files after the holds" "$mac.dev" "$(e2e_other_files "$dir")"
    drv key esc + waitexit 10000
done
rm -rf "$logs"
