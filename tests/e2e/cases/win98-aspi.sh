# Windows 98 mode: before any disk reader the program asks the ASPI layer whether the machine
# has an ATA disk. With the test-only wnaspi32.dll (tests/aspi, told by aspi.cfg what adapters
# and targets to show) in the system directory, where the program loads the layer from by its
# full path, each row below gives the layer one machine and
# checks the road taken. The ATA road ends in the disk of the simulated VxD (tests/morvex); the
# road for a machine without an ATA disk writes the placeholder "SCSI" and calls no reader,
# so the VxD is never loaded. The layer's journal shows which adapters and targets were asked:
# adapters in order, targets from 0 up to the adapter's count, LUN 0 only, and nothing after
# the first target that is the first BIOS hard disk (Int13 drive 0x80).
source "$(dirname "$0")/../lib.sh"
e2e_session
e2e_default_mac

e2e_require_morvex
aspi=$VARNOL_BUILD/windows/tests/aspi
for file in "$aspi/wnaspi32.dll" "$aspi/without-support-info/wnaspi32.dll" \
    "$aspi/without-send-command/wnaspi32.dll"; do
    [ -f "$file" ] || e2e_fail "no $file: build the Windows tree first"
done
e2e_program_version win98
# The program inherits this from the driver that launches it.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;wnaspi32=n"

# The prefix's system directory as a 32-bit program sees it; Wine's own file there comes back.
system=$WINEPREFIX/drive_c/windows/syswow64
[ -d "$system" ] || system=$WINEPREFIX/drive_c/windows/system32
saved=$E2E_ROOT/work/wnaspi32.dll.wine
cp "$system/wnaspi32.dll" "$saved" || e2e_fail "no wnaspi32.dll in $system"
e2e_on_exit "cp '$saved' '$system/wnaspi32.dll'; rm -f '$system'/aspi.*"

dir=$(e2e_workdir)
cp "$E2E_MORVEX" "$dir/"
printf '%s\n' 'slot 0: serial "ASPI98ATA1" heads 16 sectors 63' >"$dir/morvex.cfg"
# "ASPI98ATA1" padded with spaces to 20, 16 heads twice and 63 sectors, each high byte first.
ata_block='41 53 50 49 39 38 41 54 41 31 20 20 20 20 20 20 20 20 20 20 00 10 00 10 00 3F'
scsi_block='53 43 53 49 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00'

# The layer's journal in short: "load", "support" (asked in the normal priority class),
# "inquiry A:" and "A.T" for a disk-information request to adapter A, target T, LUN 0 ("A.T lun L"
# for another LUN).
aspi_journal() {
    [ -f "$system/aspi.log" ] || return 0
    sed -E -e 's/^support priority 0x20$/support/' -e 's/^inquiry ha ([0-9]+)$/inquiry \1:/' \
        -e 's/^diskinfo ha ([0-9]+) target ([0-9]+) lun 0$/\1.\2/' \
        -e 's/^diskinfo ha ([0-9]+) target ([0-9]+) lun ([0-9]+)$/\1.\2 lun \3/' "$system/aspi.log" |
        xargs
}

# row LABEL DLL ROAD JOURNAL CONFIG [GETS]: with DLL (the layer, a variant lacking an export, or
# "none": Wine's own file, which the override refuses) described by CONFIG in the system directory, "获取" (pressed GETS times, default once) takes
# ROAD ("ata" or "scsi") after the layer saw the requests JOURNAL.
row() {
    local label=$1 dll=$2 road=$3 journal=$4 config=$5 gets=${6:-1} i
    e2e_say "$label"
    rm -f "$system"/aspi.* "$dir"/morvex.log "$dir"/morvex.err "$dir/$mac.dev"
    case $dll in
        none) cp "$saved" "$system/wnaspi32.dll" ;;
        layer) cp "$aspi/wnaspi32.dll" "$system/" ;;
        *) cp "$aspi/$dll/wnaspi32.dll" "$system/" ;;
    esac
    printf '%s\n' "$config" >"$system/aspi.cfg"
    e2e_launch "$dir"
    for ((i = 0; i < gets; i++)); do
        drv click 1
        e2e_expect_box "获取硬件信息成功！"
    done
    local err
    for err in "$system/aspi.err" "$dir/morvex.err"; do
        [ -e "$err" ] && e2e_fail "fixture: $(cat "$err")"
    done
    e2e_expect_eq "ASPI journal" "$journal" "$(aspi_journal)"
    if [ "$road" = ata ]; then
        e2e_expect_device_file "$dir/$mac.dev" "$ata_block"
        e2e_expect_eq "VxD requests" "$gets" "$(grep -c '^request' "$dir/morvex.log" 2>/dev/null)"
    else
        e2e_expect_device_file "$dir/$mac.dev" "$scsi_block"
        [ -e "$dir/morvex.log" ] && e2e_fail "a disk reader ran: $(xargs <"$dir/morvex.log")"
        e2e_say "ok: no disk reader ran"
    fi
    drv key esc + waitexit 10000
}

# The ASPI layer unavailable: the ATA road.
row "no ASPI layer" none ata "" ""
row "no GetASPI32SupportInfo" without-support-info ata "load" "target 0.0: int13 0x80"
row "no SendASPI32Command" without-send-command ata "load" "target 0.0: int13 0x80"
# Pressed twice: the second probe runs in the normal priority class again after the first
# get's real-time exchange with the VxD.
row "support status 0xE8 (no adapters)" layer ata "load support support" \
    "support status 0xE8 adapters 1
target 0.0: int13 0x80" 2
row "support status 1 with no adapter" layer ata "load support" \
    "support status 1 adapters 0
adapter 0: targets 1
target 0.0: int13 0x80"

# No target qualifies: the ATA road.
row "second BIOS disk, no BIOS disk, no device; the adapter count holds" layer ata \
    "load support inquiry 0: 0.0 0.1 0.2 inquiry 1: 1.0" \
    "support adapters 2
adapter 0: targets 3
target 0.0: int13 0x81
target 0.2: int13 0x00
adapter 1: targets 1
target 1.0: int13 0x7F
adapter 2: targets 1
target 2.0: int13 0x80"
row "drive 0x80 behind a failed disk-information status" layer ata \
    "load support inquiry 0: 0.0 0.1" \
    "adapter 0: targets 2
target 0.0: status 4 int13 0x80
target 0.1: status 0x82 int13 0x80"
row "failed adapter inquiries and an adapter without targets" layer ata \
    "load support inquiry 0: inquiry 1: inquiry 2:" \
    "adapter 0: inquiry 4 targets 2
target 0.0: int13 0x80
adapter 1: targets 0
target 1.0: int13 0x80
adapter 2: inquiry 0x81 targets 1
target 2.0: int13 0x80"

# A target that is the first BIOS hard disk: no ATA disk, the placeholder.
# Pressed twice: the layer, once loaded, stays for the second get.
row "first BIOS disk at adapter 0, target 0" layer scsi \
    "load support inquiry 0: 0.0 support inquiry 0: 0.0" \
    "adapter 0: targets 1
target 0.0: int13 0x80" 2
row "the first find ends the scan" layer scsi "load support inquiry 0: inquiry 1: 1.0 1.1 1.2" \
    "support adapters 3
adapter 0: inquiry 4 targets 1
target 0.0: int13 0x80
adapter 1: targets 4
target 1.0: status 4 int13 0x80
target 1.1: int13 0x81
target 1.2: int13 0x80
target 1.3: int13 0x80
adapter 2: targets 1
target 2.0: int13 0x80"
row "255 adapters, the last with 255 targets" layer scsi \
    "load support $(printf 'inquiry %d: ' {0..254})$(printf '254.%d ' {0..254} | sed 's/ $//')" \
    "support adapters 255
adapter 254: targets 255
target 254.254: int13 0x80"
