# DLLs planted beside the program under the name of every DLL that its process loads (Wine's
# +loaddll trace of a start and a get on each road), Windows 10's KnownDLLs aside, which Windows
# never looks for beside a program: COMCTL32 (the manifest's side-by-side copy), DNSAPI and NSI
# (the IP Helper's imports), IPHLPAPI, MSIMG32, UXTHEME and WNASPI32. Wine is told to take each of
# them beside the program first, as Windows does for names outside KnownDLLs. On the NT road and
# on the 9x road (Windows 98 mode, with the simulated 9x disk answering): after a start and a
# get, none of them has run.
# Not planted, the limit in the case's name: UCRTBASE, VERSION, WIN32U and ZLIB1, imports of
# Wine's own USER32 (UCRTBASE of SECHOST too), which Wine's loader resolves before any code of the
# program runs. Windows 10 1607 and later keep those to the system directory by the
# executable's DependentLoadFlags (checked by the import audit); Wine 8 ignores that field.
source "$(dirname "$0")/../lib.sh"
e2e_session
e2e_require_morvex
e2e_default_mac
planted=$VARNOL_BUILD/windows/tests/planted/planted.dll
[ -f "$planted" ] || e2e_fail "no $planted: build the Windows test tree first"

names=(comctl32 dnsapi iphlpapi msimg32 nsi uxtheme wnaspi32)
dir=$(e2e_workdir)
cp "$E2E_MORVEX" "$dir/"
overrides=$WINEDLLOVERRIDES
for name in "${names[@]}"; do
    cp "$planted" "$dir/$name.dll"
    overrides+=";$name=n,b"
done
export WINEDLLOVERRIDES=$overrides

for road in nt 9x; do
    e2e_say "the $road road"
    [ "$road" = 9x ] && e2e_program_version win98
    e2e_launch "$dir"
    drv click 1
    drv msgbox + ok
    drv key esc + waitexit 10000
    e2e_expect_eq "$road: planted DLLs that ran" "" "$(cd "$dir" && ls -- *.ran 2>/dev/null || true)"
    e2e_expect_eq "$road: device file written" 1 "$(ls "$dir" | grep -c '\.dev$')"
    rm -f "$dir"/*.dev
done
