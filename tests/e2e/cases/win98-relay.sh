# The ANSI road proven rather than assumed: in Windows 98 mode, with a simulated 9x disk so
# that the file is written, a relay trace of start, get and close shows no call from the
# program's own image (its runtime included) to a wide-character function of the system DLLs
# that has an ANSI twin, except those the 9x family implements itself; and that no file the
# program opens asks for sharing with deletion, which the 9x family does not know.
source "$(dirname "$0")/../lib.sh"
e2e_session
e2e_default_mac

e2e_require_morvex
e2e_program_version win98

dir=$(e2e_workdir)
cp "$E2E_MORVEX" "$dir/"
trace=$E2E_ROOT/work/win98-relay.trace
# The program inherits the launching driver's logging and its standard error.
E2E_OUT=$(WINEDEBUG=+pid,+relay wine "$E2E_DRIVER" --caption "$(varnol_driver_encode "$E2E_CAPTION")" \
    launch "$(e2e_winpath "$dir/Varnol.exe")" 2>"$trace") || e2e_fail "driver: launch"
E2E_PID=$(e2e_field ready | sed -n 's/.*pid=\([0-9]*\).*/\1/p')
[ -n "$E2E_PID" ] || e2e_fail "no process id from the driver"
drv click 1
e2e_expect_box "获取硬件信息成功！"
[ -f "$dir/$mac.dev" ] || e2e_fail "no device file: the get did not take the file road"
drv click 2 + waitexit

image_size=$(python3 - "$E2E_EXE" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
pe = struct.unpack_from("<I", data, 0x3C)[0]
print(struct.unpack_from("<I", data, pe + 24 + 56)[0])
PY
)
wide=$(python3 - "$trace" "$(printf '%04x' "$E2E_PID")" "$image_size" <<'PY'
import re, sys
trace, pid, size = sys.argv[1], sys.argv[2], int(sys.argv[3])
native = {"MessageBoxW", "MessageBoxExW", "lstrlenW", "GetCommandLineW", "TextOutW", "ExtTextOutW",
          "GetTextExtentPointW", "GetTextExtentPoint32W", "GetTextExtentExPointW", "GetCharWidthW",
          "FindResourceW", "FindResourceExW", "EnumResourceNamesW", "EnumResourceTypesW",
          "EnumResourceLanguagesW"}
dlls = {"user32", "kernel32", "advapi32", "gdi32", "comctl32", "kernelbase"}
call = re.compile(r"^" + pid + r":[0-9a-f]+:Call ([A-Za-z0-9_]+)\.([A-Za-z0-9_]+)\(.*\) ret=([0-9a-f]+)$")
calls = seen = 0
found = set()
opens = []
create = re.compile(r'^CreateFileA\((?:[0-9a-f]+ "(.*)"|[0-9a-f]+),([0-9a-f]+),([0-9a-f]+),')
for line in open(trace, errors="replace"):
    m = call.match(line.rstrip("\n"))
    if not m:
        continue
    seen += 1
    if not 0x400000 <= int(m.group(3), 16) < 0x400000 + size:
        continue
    calls += 1
    dll, name = m.group(1).lower(), m.group(2)
    if dll in dlls and name.endswith("W") and name not in native:
        found.add(dll + "." + name)
    if dll == "kernel32" and name == "CreateFileA":
        o = create.match(line[line.index("CreateFileA"):])
        opens.append((o.group(1) or "", int(o.group(3), 16)) if o else ("unread: " + line.strip(), 0))
print(f"calls={calls} of {seen}")
for path, share in opens:
    print(f"open share={share:x} {path}")
for name in sorted(found):
    print(name)
PY
)
e2e_say "relay: $(head -n 1 <<<"$wide") from the program's image"
[[ "$(head -n 1 <<<"$wide")" =~ ^calls=[1-9] ]] || e2e_fail "the trace holds no calls of the program"
e2e_expect_eq "wide calls with an ANSI twin from the program" "" "$(tail -n +2 <<<"$wide" | grep -v '^open ')"
opens=$(grep '^open ' <<<"$wide")
e2e_say "opens of files and devices: $(wc -l <<<"$opens")"
grep -q "^open share=[0-9a-f]* .*\.~[0-9A-Z][0-9A-Z]\$" <<<"$opens" || e2e_fail "no open of a temporary in the trace: $opens"
e2e_expect_eq "opens asking for sharing with deletion" "" \
    "$(grep -E '^open share=[0-9a-f]*[4-7c-f] ' <<<"$opens" || true)"
