# Other programs open new and changed files for a moment (scanners, indexers, sync clients:
# read access, no sharing for deletion). On the NT road and on the 9x road (Windows 98 mode,
# with the simulated 9x disk): the device file held for 30 ms from just before the press, and
# a holder that holds every new or changed file of the directory for 100 ms over 30 gets (long
# enough to meet the next get, which follows the message box at once). Every
# get succeeds and leaves nothing beside the device file; on the NT road a reader never finds
# the device file missing or incomplete. The machine has exactly one adapter: it is selected,
# and the gets use it.
source "$(dirname "$0")/../lib.sh"
e2e_in_new_netns "$@"
e2e_session
e2e_require_holder
e2e_require_morvex

mac=02-E2-E0-00-00-1A
e2e_add_interfaces "$mac"
dir=$(e2e_workdir)
cp "$E2E_MORVEX" "$dir/"
device=$dir/$mac.dev
record='^([0-9A-F]{2} ){45}[0-9A-F]{2}$'
ours() { e2e_other_files "$dir" | grep -v '^morvex\.' || true; }

for road in nt 9x; do
    e2e_say "the $road road"
    [ "$road" = 9x ] && e2e_program_version win98
    e2e_launch "$dir"
    drv combo
    e2e_expect_eq "$road: entries" 1 "$(e2e_field count)"
    e2e_expect_eq "$road: selected entry" 0 "$(e2e_field selected)"
    drv click 1
    e2e_expect_box "获取硬件信息成功！"
    [[ "$(cat "$device")" =~ $record ]] || e2e_fail "$road: device file '$(cat "$device")'"

    for round in 1 2 3; do
        printf 'earlier' >"$device"
        e2e_press_while_held "$device" 30
        e2e_expect_box "获取硬件信息成功！"
        [[ "$(cat "$device")" =~ $record ]] || e2e_fail "$road: held round $round: '$(cat "$device")'"
        e2e_expect_eq "$road: held round $round: files" "$mac.dev" "$(ours)"
    done

    watch=$(mktemp -d)
    if [ "$road" = nt ]; then
        (
            while [ ! -e "$watch/stop" ]; do
                text=$(cat "$device" 2>/dev/null) || { echo missing >>"$watch/seen"; continue; }
                [[ "$text" =~ $record ]] || printf '%s\n' "$text" >>"$watch/seen"
            done
        ) &
        reader=$!
    fi
    e2e_holder_watch "$dir" 100 "$watch/holder"
    successes=$(e2e_gets 30)
    e2e_holder_stop
    [ "$road" = nt ] && touch "$watch/stop" && wait "$reader"
    e2e_say "$road: the holder held $(grep -c '^held' "$watch/holder") times"
    grep -q "^held $mac.dev" "$watch/holder" || e2e_fail "$road: the holder never held the device file"
    e2e_expect_eq "$road: successful gets with the holder running" 30 "$successes"
    e2e_expect_eq "$road: files after the gets" "$mac.dev" "$(ours)"
    [ ! -e "$watch/seen" ] || e2e_fail "$road: a reader found: $(sort "$watch/seen" | uniq -c | head -n 3)"
    rm -rf "$watch"
    drv key esc + waitexit 10000
done
