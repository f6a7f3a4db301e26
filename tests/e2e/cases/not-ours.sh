# What the program did not make, or must not lose, on the NT road and on the 9x road (Windows
# 98 mode): a device file that an interrupted replace left only as its backup <MAC>.~~~ comes
# back before a get that then fails (no disk answers); a directory named <MAC>.dev fails the
# get and stays with what it holds; a hidden and system file named like a temporary is kept;
# a hidden device file is refused, as Windows' create-always open refuses it, and keeps its
# text and mark.
source "$(dirname "$0")/../lib.sh"
e2e_session
e2e_require_morvex
e2e_default_mac

dir=$(e2e_workdir)
device=$dir/$mac.dev
ours() { e2e_other_files "$dir" | grep -v "^morvex\." | sort || true; }
# The marks as Wine's attrib shows them (one mark per call), the archive mark left out.
mark() { wine attrib "+$1" "$(e2e_winpath "$2")" >/dev/null 2>&1; }
attributes() { wine attrib "$(e2e_winpath "$1")" 2>/dev/null | cut -c1-12 | tr -d ' A'; }

for road in nt 9x; do
    e2e_say "the $road road, no disk answering"
    if [ "$road" = nt ]; then
        e2e_simdisk 'drive 1: bus ata refuse identify detection none
trovisk: fail 10'
    else
        e2e_program_version win98
        rm -f "$dir"/morvex.*
    fi
    rm -rf "$device"
    printf 'earlier text' >"$dir/$mac.~~~"
    e2e_launch "$dir"
    drv click 1
    e2e_expect_box "获取硬件信息失败！"
    e2e_expect_eq "$road: device file after the failed get" "earlier text" "$(cat "$device" 2>/dev/null)"
    e2e_expect_eq "$road: files after the failed get" "$mac.dev" "$(ours)"

    e2e_say "the $road road, the disk answering"
    if [ "$road" = nt ]; then e2e_simdisk ''; else cp "$E2E_MORVEX" "$dir/"; fi

    rm -f "$device"
    mkdir "$device"
    printf 'inside' >"$device/inside"
    drv click 1
    e2e_expect_box "获取硬件信息失败！"
    e2e_expect_eq "$road: the directory's file" "inside" "$(cat "$device/inside")"
    e2e_expect_eq "$road: files beside the directory" "$mac.dev" "$(ours)"
    rm -rf "$device"

    printf 'not ours' >"$dir/$mac.~08"
    mark h "$dir/$mac.~08"
    mark s "$dir/$mac.~08"
    e2e_expect_eq "$road: marks of the look-alike" "SH" "$(attributes "$dir/$mac.~08")"
    drv click 1
    e2e_expect_box "获取硬件信息成功！"
    e2e_expect_eq "$road: the look-alike" "not ours" "$(cat "$dir/$mac.~08")"
    e2e_expect_eq "$road: its marks" "SH" "$(attributes "$dir/$mac.~08")"
    e2e_expect_eq "$road: files" "$(printf "%s\n" "$mac.dev" "$mac.~08" | sort)" "$(ours)"
    rm -f "$dir/$mac.~08"

    printf 'kept' >"$device"
    mark h "$device"
    e2e_expect_eq "$road: mark of the device file" "H" "$(attributes "$device")"
    drv click 1
    e2e_expect_box "获取硬件信息失败！"
    e2e_expect_eq "$road: hidden device file" "kept" "$(cat "$device")"
    e2e_expect_eq "$road: its mark" "H" "$(attributes "$device")"
    e2e_expect_eq "$road: files beside the hidden file" "$mac.dev" "$(ours)"
    wine attrib -h "$(e2e_winpath "$device")" >/dev/null 2>&1
    drv key esc + waitexit 10000
done
