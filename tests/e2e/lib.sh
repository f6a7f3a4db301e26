# Shared by the end-to-end cases: a private X display and Wine session per case, the driver,
# the machine's own view of its adapters and processor, and the checks.
# A case is a bash script that sources this file, calls e2e_session and runs checks; it exits
# 0 when every check held, 77 when it cannot run here, anything else when a check failed.

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/common.sh"
source "$VARNOL_ROOT/scripts/lib/display.sh"

E2E_ROOT=$VARNOL_BUILD/e2e
E2E_SOURCES=$VARNOL_ROOT/tests/e2e
E2E_PREFIX=${VARNOL_E2E_PREFIX:-$E2E_ROOT/prefix}
E2E_EXE=$VARNOL_EXE
E2E_DRIVER=$VARNOL_BUILD/windows/tests/e2e/VarnolDriver.exe
E2E_CPUID=$VARNOL_BUILD/host/tests/e2e/e2e_cpuid
E2E_CAPTION=硬件信息
E2E_NAME=$(basename "$0" .sh)
E2E_CLEANUPS=()
E2E_PID=
E2E_XVFB=

e2e_say() { echo "[$E2E_NAME] $*"; }
e2e_fail() {
    echo "FAIL [$E2E_NAME] $*"
    exit 1
}
e2e_skip() {
    echo "SKIP [$E2E_NAME] $*"
    exit 77
}

# Runs the rest of the case in a network namespace of its own (only loopback in it).
e2e_in_new_netns() {
    [ -n "${E2E_IN_NETNS:-}" ] && return 0
    [ "$(id -u)" -eq 0 ] || e2e_skip "needs root for a network namespace"
    unshare -n true 2>/dev/null || e2e_skip "unshare -n is not allowed here"
    E2E_IN_NETNS=1 exec unshare -n bash "$0" "$@"
}

# Inside the case's own network namespace: interfaces e2e0, e2e1, ... with the given MAC
# strings, in that order (so their interface indexes follow the same order).
e2e_add_interfaces() {
    local i=0 mac
    for mac in "$@"; do
        ip link add "e2e$i" address "${mac//-/:}" type bridge 2>/dev/null ||
            e2e_skip "cannot create a network interface here"
        i=$((i + 1))
    done
}

e2e_cleanup() {
    local status=$?
    WINEPREFIX=$E2E_PREFIX wineserver -k 2>/dev/null || true
    WINEPREFIX=$E2E_PREFIX wineserver -w 2>/dev/null || true
    local i
    for ((i = ${#E2E_CLEANUPS[@]} - 1; i >= 0; i--)); do eval "${E2E_CLEANUPS[i]}" || true; done
    # A cleanup that ran `wine` started a session of its own, which would outlive the case.
    WINEPREFIX=$E2E_PREFIX wineserver -k 2>/dev/null || true
    WINEPREFIX=$E2E_PREFIX wineserver -w 2>/dev/null || true
    [ -n "$E2E_XVFB" ] && kill "$E2E_XVFB" 2>/dev/null && wait "$E2E_XVFB" 2>/dev/null
    exit "$status"
}

# Runs when the case ends, after the Wine session is gone (last registered runs first).
e2e_on_exit() { E2E_CLEANUPS+=("$1"); }

# Starts a private Xvfb (on the first free display) and points Wine at it and the suite's prefix.
e2e_session() {
    [ -x "$E2E_EXE" ] || e2e_fail "no $E2E_EXE: build the Windows tree first"
    [ -d "$E2E_PREFIX" ] || e2e_fail "no Wine prefix $E2E_PREFIX: run tests/e2e/run"
    varnol_chinese_locale
    export WINEPREFIX=$E2E_PREFIX WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
    trap e2e_cleanup EXIT
    trap 'exit 143' TERM INT
    varnol_start_xvfb 1024x768 || e2e_fail "Xvfb did not start"
    E2E_XVFB=$VARNOL_XVFB_PID
    # One session for the whole case (a simulated disk driver ends with its session). A session
    # whose boot failed would show no adapters, which would read as the program's fault.
    varnol_boot_wine_session || e2e_fail "the Wine session did not boot: its network service is not running"
}

# Windows form of a host path, as Wine's drive Z: shows it.
e2e_winpath() { printf 'Z:%s' "${1//\//\\}"; }

# drv COMMAND [ARG]... [+ COMMAND ...]: runs the driver against this case's program; its
# output lands in $E2E_OUT (and on standard output). Fails the case when the driver fails,
# unless called as `drv_try`.
drv_try() {
    local args=(--caption "$(varnol_driver_encode "$E2E_CAPTION")") arg
    [ -n "$E2E_PID" ] && args+=(--pid "$E2E_PID")
    for arg in "$@"; do args+=("$(varnol_driver_encode "$arg")"); done
    local status=0
    E2E_OUT=$(wine "$E2E_DRIVER" "${args[@]}" 2>/dev/null) || status=$?
    [ -n "$E2E_OUT" ] && printf '%s\n' "$E2E_OUT" | sed "s/^/[$E2E_NAME]   /"
    return "$status"
}
drv() { drv_try "$@" || e2e_fail "driver: $*"; }

# Line "KEY rest" of the last driver output: prints "rest".
e2e_field() { printf '%s\n' "$E2E_OUT" | sed -n "s/^$1 //p" | head -n 1; }

# A directory holding its own copy of the program; prints its path.
e2e_workdir() {
    local dir=${1:-$E2E_ROOT/work/$E2E_NAME}
    rm -rf "$dir"
    mkdir -p "$dir"
    cp "$E2E_EXE" "$dir/"
    printf '%s' "$dir"
}

# Starts the program in DIR and waits until its dialog is ready.
e2e_launch() {
    E2E_PID=
    drv launch "$(e2e_winpath "$1/Varnol.exe")"
    E2E_PID=$(e2e_field ready | sed -n 's/.*pid=\([0-9]*\).*/\1/p')
    [ -n "$E2E_PID" ] || e2e_fail "no process id from the driver"
}

e2e_expect_eq() {
    local what=$1 expected=$2 actual=$3
    [ "$expected" = "$actual" ] || e2e_fail "$what: expected '$expected', got '$actual'"
    e2e_say "ok: $what"
}

# Waits for the message box and checks it: caption, text, icon, exactly one OK button.
e2e_expect_box() {
    local text=$1 icon=${2:-exclamation}
    drv msgbox
    e2e_expect_eq "message box caption" "Varnol" "$(e2e_field caption)"
    e2e_expect_eq "message box text" "$text" "$(e2e_field text)"
    e2e_expect_eq "message box icon" "$icon" "$(e2e_field icon)"
    e2e_expect_eq "message box buttons" "1" "$(e2e_field buttons)"
    [[ "$(e2e_field button)" == 1\ * ]] || e2e_fail "the only button is not OK"
    drv ok
}

# The adapters as this machine's kernel lists them, in Wine's enumeration order (interface
# index), loopback left out; each as the tool shows it: upper-case pairs joined by "-", an
# empty text for an interface without an Ethernet address. Equal texts appear once.
e2e_machine_adapters() {
    local dir seen=' ' mac
    for dir in /sys/class/net/*; do
        [ "$(cat "$dir/type")" = 772 ] && continue
        printf '%s %s\n' "$(cat "$dir/ifindex")" "$dir"
    done | sort -n | while read -r _ dir; do
        mac=
        [ "$(cat "$dir/type")" = 1 ] && mac=$(tr 'a-f:' 'A-F-' <"$dir/address")
        [[ "$seen" == *" $mac/"* ]] && continue
        seen+="$mac/ "
        printf '%s\n' "$mac"
    done
}

# Sets mac to the entry the dialog selects first (this machine's first adapter); skips the
# case on a machine without one.
e2e_default_mac() {
    mac=$(e2e_machine_adapters | head -n 1)
    [ -n "$mac" ] || e2e_skip "this machine has no network adapter besides loopback"
}

# The Windows version that Wine shows the program alone (win98, win2k, winxp, win7, win10);
# the driver keeps Wine's own. Undone when the case ends.
e2e_program_version() {
    local key='HKCU\Software\Wine\AppDefaults\Varnol.exe'
    [ -n "$E2E_VERSION_SET" ] || e2e_on_exit "wine reg delete '$key' /f >/dev/null 2>&1"
    E2E_VERSION_SET=1
    wine reg add "$key" /v Version /t REG_SZ /d "$1" /f >/dev/null 2>&1 ||
        e2e_fail "cannot write the registry"
}
E2E_VERSION_SET=

# The simulated Windows 9x disk driver, built by the Windows test tree.
E2E_MORVEX=$VARNOL_BUILD/windows/tests/morvex/morvex.vxd
e2e_require_morvex() { [ -f "$E2E_MORVEX" ] || e2e_fail "no $E2E_MORVEX: build the Windows tree first"; }

# The combo box entries from the last `combo` output, one per line.
e2e_combo_items() { printf '%s\n' "$E2E_OUT" | sed -n 's/^item [0-9]* //p; s/^item [0-9]*$//p'; }

# The first 20 bytes of the device file for this processor, as spaced hex: built from the
# host's own CPUID leaves, cross-checked with what Linux reports in /proc/cpuinfo.
e2e_processor_block() {
    [ -x "$E2E_CPUID" ] || e2e_fail "no $E2E_CPUID: build the host tree first"
    local leaves max=0 l0b=0 l1a=0 l1d=0 l2a=0 l2d=0 l3c=0 l3d=0 leaf a b c d
    leaves=$("$E2E_CPUID")
    while read -r _ leaf a b c d; do
        case $leaf in
            0) max=$((16#$a)) l0b=$((16#$b)) ;;
            1) l1a=$((16#$a)) l1d=$((16#$d)) ;;
            2) l2a=$((16#$a)) l2d=$((16#$d)) ;;
            3) l3c=$((16#$c)) l3d=$((16#$d)) ;;
        esac
    done <<<"$leaves"
    local family=$(((l1a >> 8) & 0xF)) model=$(((l1a >> 4) & 0xF)) serial=0 w3=0 w4=0
    if ((max >= 3)); then
        serial=1 w3=$l3c w4=$l3d
    elif ((max >= 2 && (l2a & 0xFF) == 1)); then
        w3=$l2a w4=$l2d
    fi
    ((family == 6 && model == 9)) && l1d=$((l1d | 0x200))
    local vendor cpufamily
    vendor=$(sed -n 's/^vendor_id[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
    cpufamily=$(sed -n 's/^cpu family[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
    if [ -n "$vendor" ]; then
        [ "$(printf '%02X %02X' "'${vendor:0:1}" "'${vendor:1:1}")" = \
          "$(printf '%02X %02X' $((l0b & 0xFF)) $(((l0b >> 8) & 0xFF)))" ] ||
            e2e_fail "CPUID vendor disagrees with /proc/cpuinfo ($vendor)"
        [ "$cpufamily" -eq "$family" ] || [ "$family" -eq 15 ] ||
            e2e_fail "CPUID family $family disagrees with /proc/cpuinfo ($cpufamily)"
    fi
    local bytes=() word
    bytes+=("$family" $((l0b & 0xFF)) $(((l0b >> 8) & 0xFF)) "$serial")
    for word in "$l1a" "$l1d" "$w3" "$w4"; do
        bytes+=($((word & 0xFF)) $(((word >> 8) & 0xFF)) $(((word >> 16) & 0xFF)) $(((word >> 24) & 0xFF)))
    done
    printf '%02X ' "${bytes[@]}" | sed 's/ $//'
}

# Checks a device file: 137 bytes of 46 spaced upper-case pairs, this processor's block,
# then the disk block given as 26 spaced pairs; by default the one Wine's SCSI-only disk
# yields: "SCSI", a zero byte and zeros.
e2e_expect_device_file() {
    local file=$1 disk=${2:-"53 43 53 49$(printf ' 00%.0s' {1..22})"} text
    [ -f "$file" ] || e2e_fail "no device file $file"
    e2e_expect_eq "size of $(basename "$file")" 137 "$(stat -c %s "$file")"
    text=$(cat "$file")
    [[ "$text" =~ ^([0-9A-F]{2}\ ){45}[0-9A-F]{2}$ ]] || e2e_fail "device file format: '$text'"
    e2e_say "ok: format of $(basename "$file")"
    local block
    block=$(e2e_processor_block) || { echo "$block"; exit 1; }
    e2e_expect_eq "processor block" "$block" "${text:0:59}"
    e2e_expect_eq "disk block" "$disk" "${text:60}"
}

# The receiver's program reads the device file back, the Linux build and the Windows one under
# Wine: each must name the disk roads ($2, comma-separated) and the serial ($3) the case set
# up, and the processor as Linux shows it.
E2E_READ=$VARNOL_BUILD/host/varnol-read/varnol-read
E2E_READ_EXE=$VARNOL_READ_EXE
e2e_expect_read() {
    local file=$1 roads=$2 serial=$3 json problems
    [ -x "$E2E_READ" ] || e2e_fail "no $E2E_READ: build the host tree first"
    [ -f "$E2E_READ_EXE" ] || e2e_fail "no $E2E_READ_EXE: build the product first"
    json=$("$E2E_READ" --json "$file") || e2e_fail "varnol-read rejected $file: $json"
    problems=$("$E2E_SOURCES/expect-read" "$roads" "$serial" <<<"$json") ||
        e2e_fail "varnol-read on $(basename "$file"): $problems"
    json=$(wine "$E2E_READ_EXE" --json "$(e2e_winpath "$file")" 2>/dev/null) ||
        e2e_fail "varnol-read.exe rejected $file: $json"
    problems=$("$E2E_SOURCES/expect-read" "$roads" "$serial" <<<"$json") ||
        e2e_fail "varnol-read.exe on $(basename "$file"): $problems"
    e2e_say "ok: varnol-read and varnol-read.exe read $(basename "$file"): $roads, serial \"$serial\""
}

# Files in DIR besides the program, one name per line.
e2e_other_files() { (cd "$1" && ls -A | grep -vx 'Varnol.exe' || true); }

# Simulated disks of the NT family (tests/simdisk): the kernel driver simdisk.sys, installed
# once into the prefix as a demand-start service, shows the machine that a case describes in
# words (the format: tests/simdisk/README.md) and journals every request it gets. It runs only
# inside the case's own Wine session, so other cases see Wine's plain machine.
E2E_SIMDISK_BUILT=$VARNOL_BUILD/windows/tests/simdisk
E2E_SIMDISK=$E2E_PREFIX/drive_c/simdisk
E2E_SIMDISK_JOURNAL=$E2E_SIMDISK/journal.txt
E2E_SIMDISK_SERVICE=
# simdisk (i686, hosted by the 32-bit winedevice.exe) or simdisk64 (x86_64).
E2E_SIMDISK_KIND=${E2E_SIMDISK_KIND:-simdisk}

# e2e_simdisk MACHINE: (re)starts the driver showing MACHINE; its journal starts empty.
e2e_simdisk() {
    local kind=$E2E_SIMDISK_KIND
    if [ -z "$E2E_SIMDISK_SERVICE" ]; then
        [ -f "$E2E_SIMDISK_BUILT/$kind.sys" ] || e2e_fail "no $E2E_SIMDISK_BUILT/$kind.sys: build the Windows tree first"
        mkdir -p "$E2E_SIMDISK"
        cmp -s "$E2E_SIMDISK_BUILT/$kind.sys" "$E2E_SIMDISK/$kind.sys" ||
            cp "$E2E_SIMDISK_BUILT/$kind.sys" "$E2E_SIMDISK/" || e2e_fail "cannot copy $kind.sys"
        # The service's WOW64 value, set when a 32-bit sc creates it, picks the winedevice.exe.
        local sc=(wine sc)
        [ "$kind" = simdisk64 ] && sc=(/usr/lib/wine/wine64 sc)
        grep -qiF "[System\\\\CurrentControlSet\\\\Services\\\\$kind]" "$E2E_PREFIX/system.reg" ||
            "${sc[@]}" create "$kind" type= kernel start= demand binPath= "C:\\simdisk\\$kind.sys" >/dev/null 2>&1 ||
            e2e_fail "cannot install the $kind service"
        e2e_on_exit "rm -f '$E2E_SIMDISK/machine.txt' '$E2E_SIMDISK_JOURNAL'"
        E2E_SIMDISK_SERVICE=$kind
    else
        wine sc stop "$E2E_SIMDISK_SERVICE" >/dev/null 2>&1
    fi
    printf '%s\n' "$1" >"$E2E_SIMDISK/machine.txt"
    wine sc start "$E2E_SIMDISK_SERVICE" >/dev/null 2>&1 && [ "$(head -n 1 "$E2E_SIMDISK_JOURNAL")" = started ] ||
        e2e_fail "the simulated disks did not start: $(cat "$E2E_SIMDISK_JOURNAL" 2>/dev/null)"
    : >"$E2E_SIMDISK_JOURNAL"
}

# The driver's journal lines since the last e2e_simdisk or e2e_simdisk_journal_clear.
e2e_simdisk_journal() { cat "$E2E_SIMDISK_JOURNAL"; }
e2e_simdisk_journal_clear() { : >"$E2E_SIMDISK_JOURNAL"; }

# Compares the driver's journal with the expected lines (one argument per line).
e2e_expect_journal() {
    local expected actual
    expected=$(printf '%s\n' "$@")
    actual=$(e2e_simdisk_journal)
    [ "$expected" = "$actual" ] ||
        e2e_fail "journal differs (< expected, > actual):
$(diff <(printf '%s\n' "$expected") <(printf '%s\n' "$actual"))"
    e2e_say "ok: journal"
}

# N zero bytes as journal text: " 00" N times.
e2e_zeros() { printf ' 00%.0s' $(seq "$1"); }

# e2e_simdisk_road TITLE MACHINE BLOCK [JOURNAL-LINE...]: the get action on the simulated
# MACHINE succeeds and writes the disk block BLOCK; the journal lines, when given, are the
# driver's whole journal of that action. Needs $dir (a work directory) and $mac.
e2e_simdisk_road() {
    local title=$1 machine=$2 block=$3
    shift 3
    e2e_say "$title"
    e2e_simdisk "$machine"
    rm -f "$dir/$mac.dev"
    e2e_launch "$dir"
    drv click 1
    e2e_expect_box "获取硬件信息成功！"
    drv key esc + waitexit 10000
    e2e_expect_device_file "$dir/$mac.dev" "$block"
    [ $# -eq 0 ] || e2e_expect_journal "$@"
}

# The holder (tests/holder): opens files for a moment, as a scanner or indexer would.
E2E_HOLDER=$VARNOL_BUILD/windows/tests/holder/VarnolHolder.exe
e2e_require_holder() { [ -f "$E2E_HOLDER" ] || e2e_fail "no $E2E_HOLDER: build the Windows tree first"; }

# e2e_press_while_held PATH MS: presses "获取" right after the holder has opened PATH, which it
# keeps for MS ms; leaves the message box to the caller.
e2e_press_while_held() {
    local log event=VarnolHeld$$ pid
    log=$(mktemp)
    wine "$E2E_HOLDER" hold "$(e2e_winpath "$1")" "$2" "$event" >"$log" 2>/dev/null &
    pid=$!
    drv wait + waitevent "$event" + click 1
    wait "$pid"
    grep -q '^released' "$log" || e2e_fail "the holder did not hold $1: $(cat "$log")"
    rm -f "$log"
}

# e2e_holder_watch DIR MS LOG: the holder holds each new or changed file in DIR for MS ms until
# e2e_holder_stop; it writes "held NAME" lines to LOG.
e2e_holder_watch() {
    : >"$3"
    wine "$E2E_HOLDER" watch "$(e2e_winpath "$1")" "$2" >"$3" 2>/dev/null &
    E2E_HOLDER_PID=$!
    e2e_on_exit "kill $E2E_HOLDER_PID 2>/dev/null"
    local _
    for _ in $(seq 100); do
        grep -q '^watching' "$3" && return 0
        sleep 0.05
    done
    e2e_fail "the holder does not watch $1: $(cat "$3")"
}
e2e_holder_stop() {
    kill "$E2E_HOLDER_PID" 2>/dev/null
    wait "$E2E_HOLDER_PID" 2>/dev/null
    E2E_HOLDER_PID=
}
E2E_HOLDER_PID=

# e2e_gets N: presses "获取" N times in one driver run, each time waiting for the message box
# and pressing its OK; prints how many showed the success message.
e2e_gets() {
    local args=() _
    for _ in $(seq "$1"); do args+=(click 1 + msgbox + ok +); done
    drv "${args[@]:0:${#args[@]}-1}" >/dev/null
    printf '%s\n' "$E2E_OUT" | grep -c '^text 获取硬件信息成功！$' || true
}
