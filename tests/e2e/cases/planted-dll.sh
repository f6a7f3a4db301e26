# A DLL named like the IP Helper planted beside the program, loaded first wherever a DLL of
# that name is looked for (native before builtin, as Windows does for a DLL that is not a
# known DLL): the program never loads it, and the drop-down lists this machine's adapters.
source "$(dirname "$0")/../lib.sh"
e2e_session

expected=$(e2e_machine_adapters)
[ -n "$expected" ] || e2e_skip "this machine has no network adapter besides loopback"
planted=$VARNOL_BUILD/windows/tests/planted/iphlpapi.dll
[ -f "$planted" ] || e2e_fail "no $planted: build the Windows test tree first"

dir=$(e2e_workdir)
cp "$planted" "$dir/"
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;iphlpapi=n,b"
e2e_launch "$dir"
drv combo
e2e_expect_eq "drop-down entries" "$expected" "$(e2e_combo_items)"
drv click 2 + waitexit
e2e_expect_eq "files beside the program" "iphlpapi.dll" "$(e2e_other_files "$dir")"
