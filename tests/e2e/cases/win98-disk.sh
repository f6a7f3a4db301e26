# Windows 98 mode with the disk-information VxD present (tests/morvex, told by morvex.cfg what
# machine to show): the program takes its disk block from the enciphered exchange with the
# driver. It scans the eight slots in order, passing over drives whose controller or presence
# flag is off and drives that are removable; it opens the driver at most ten times, so nine
# refused opens still end in the disk, ten in the failure message and no file.
source "$(dirname "$0")/../lib.sh"
e2e_session

e2e_require_morvex
e2e_default_mac
e2e_program_version win98

dir=$(e2e_workdir)
cp "$E2E_MORVEX" "$dir/"

wd='slot 0: serial "     WD-WMAM9A123456" model "WDC WD800JB-00JJC0" firmware "05.01C05"
        config 0x0040 cylinders 16383 heads 16 sectors 63'
wd=${wd//$'\n'/}
# "     WD-WMAM9A123456", then heads 16 twice and 63 sectors per track, each high byte first.
wd_block='20 20 20 20 20 57 44 2D 57 4D 41 4D 39 41 31 32 33 34 35 36 00 10 00 10 00 3F'

# The fixture's journal (morvex.log) of the get that ran from $1 to $2 (seconds since 1970), one
# word an event: "refused" (an open the driver refused), "load", "request", "failed" (a request
# that got no answer). Every request must be code 7, 4 bytes in, 4108 out, carrying the time of
# the get (the fixture deciphers it under the text key, so a wrong key or cipher shows here),
# sent while the process runs in the real-time priority class.
vxd_journal() {
    local from=$1 to=$2 line time words=()
    [ -f "$dir/morvex.log" ] || return 0
    while read -r line; do
        case $line in
            load) words+=(load) ;;
            "load refused") words+=(refused) ;;
            "request code 7 in 4 out 4108 raw "*" time "*" priority 0x100"*)
                time=${line##* time }
                words+=(request)
                [[ "$time" == *" failed" ]] && words+=(failed) && time=${time% failed}
                time=${time% priority 0x100}
                ((time >= (from & 0xFFFFFFFF) && time <= (to & 0xFFFFFFFF))) ||
                    e2e_fail "request for time $time, not the time of the get ($from to $to)"
                ;;
            *) e2e_fail "fixture journal: $line" ;;
        esac
    done <"$dir/morvex.log"
    printf '%s' "${words[*]}"
}

# The get action against the machine that $1 describes; expects the message $2, the fixture's
# journal $3 and, after success, the disk block $4.
get_with() {
    local config=$1 message=$2 journal=$3 block=${4:-} from
    rm -f "$dir/$mac.dev" "$dir/morvex.err" "$dir/morvex.log"
    printf '%s\n' "$config" >"$dir/morvex.cfg"
    e2e_launch "$dir"
    from=$(date +%s)
    drv click 1
    [ -e "$dir/morvex.err" ] && e2e_fail "fixture: $(cat "$dir/morvex.err")"
    e2e_expect_box "$message"
    e2e_expect_eq "driver journal" "$journal" "$(vxd_journal "$from" "$(date +%s)")"
    if [ -n "$block" ]; then
        e2e_expect_device_file "$dir/$mac.dev" "$block"
    else
        e2e_expect_eq "files written" "morvex.cfg morvex.log morvex.vxd" \
            "$(e2e_other_files "$dir" | xargs)"
    fi
    drv key esc + waitexit 10000
}

e2e_say "one disk, master of the primary controller"
get_with "$wd" "获取硬件信息成功！" "load request" "$wd_block"

e2e_say "the disk behind an absent controller, a removable drive and a flagged-off drive first"
get_with 'controller 0: absent
slot 0: serial "WD-WMAM9A123456" model "WDC WD800JB-00JJC0"
slot 2: serial "SL0T2REMOVABLE" model "IOMEGA ZIP 100" config 0x0080
slot 3: absent serial "SL0T3ABSENT" model "Maxtor 6Y080L0"
slot 5: serial "Y2HQ4FRE" model "Maxtor 6E040L0" config 0x0040 cylinders 14848 heads 15 sectors 63' \
    "获取硬件信息成功！" "load request" \
    '59 32 48 51 34 46 52 45 20 20 20 20 20 20 20 20 20 20 20 20 00 0F 00 0F 00 3F'
e2e_expect_read "$dir/$mac.dev" ata-identify "Y2HQ4FRE            "

e2e_say "nine refused opens of the driver, the tenth answers"
get_with "refuse 9
$wd" "获取硬件信息成功！" "$(printf 'refused %.0s' {1..9})load request" "$wd_block"

e2e_say "ten refused opens"
get_with "refuse 10
$wd" "获取硬件信息失败！" "$(printf 'refused %.0s' {1..9})refused"

# A failed request leaves the answer buffer as it was, all zero; deciphered, those zeros would
# be bare keystream, which the program must not take for a disk.
e2e_say "every request fails"
get_with "fail all
$wd" "获取硬件信息失败！" "load$(printf ' request failed%.0s' {1..10})"
