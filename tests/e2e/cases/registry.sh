# A PCI "PnpInstanceID" in the prefix's registry for one adapter puts it first and selects it;
# "获取" then writes that adapter's file. Interfaces with known addresses in a network namespace
# of their own make the order observable: Wine lists them by interface index and names each
# "{<index as 8 hex digits>-0000-0000-0000-4E6574446576}". The same holds on the 9x family,
# where the keys and values are read through the ANSI functions.
source "$(dirname "$0")/../lib.sh"
e2e_in_new_netns "$@"
e2e_session

macs=(02-E2-E0-00-00-0A 02-E2-E0-00-00-0B 02-E2-E0-00-00-0C)
e2e_add_interfaces "${macs[@]}"
index=$(ip -o link show e2e1 | cut -d: -f1)

class='HKLM\System\CurrentControlSet\Control\Network\{4D36E972-E325-11CE-BFC1-08002BE10318}'
adapter=$(printf '{%08X-0000-0000-0000-4E6574446576}' "$index")
e2e_on_exit "wine reg delete '$class\\$adapter' /f >/dev/null 2>&1"

# The whole list is the business of the adapters-listed case; here only the front matters.
dir=$(e2e_workdir)
e2e_launch "$dir"
drv combo
e2e_expect_eq "first two entries without registry keys" \
    "$(printf '%s\n' "${macs[0]}" "${macs[1]}")" "$(e2e_combo_items | head -n 2)"
drv click 2 + waitexit

wine reg add "$class\\$adapter\\Connection" /v PnpInstanceID /t REG_SZ \
    /d 'PCI\VEN_8086&DEV_100E&SUBSYS_001E8086&REV_02\3&267A616A&0&18' /f >/dev/null 2>&1 ||
    e2e_fail "cannot write the registry"
e2e_launch "$dir"
drv combo
e2e_expect_eq "first two entries with e2e1 physical" \
    "$(printf '%s\n' "${macs[1]}" "${macs[0]}")" "$(e2e_combo_items | head -n 2)"
e2e_expect_eq "selected entry" 0 "$(e2e_field selected)"
drv click 1
e2e_expect_box "获取硬件信息成功！"
e2e_expect_eq "files written" "${macs[1]}.dev" "$(e2e_other_files "$dir")"
drv click 2 + waitexit

e2e_program_version win98
e2e_launch "$dir"
drv combo
e2e_expect_eq "Windows 98: first two entries with e2e1 physical" \
    "$(printf '%s\n' "${macs[1]}" "${macs[0]}")" "$(e2e_combo_items | head -n 2)"
