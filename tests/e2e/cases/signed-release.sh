# The signed release: the Varnol.exe that scripts/release signs with a throwaway certificate
# authority starts and writes the exact device file when Wine stands in for Windows 10 and for
# Windows 98 (there through the simulated disk-information VxD), the certificate table at its
# end notwithstanding; the signed varnol-read.exe, when the release holds one, reads that file.
source "$(dirname "$0")/../lib.sh"

varnol_require_packages "${VARNOL_RELEASE_PACKAGES[@]}"
ca=$E2E_ROOT/work/$E2E_NAME-ca
dist=$E2E_ROOT/work/$E2E_NAME-dist
rm -rf "$ca" "$dist"
"$VARNOL_ROOT/tests/release/throwaway-ca" "$ca" || e2e_fail "no throwaway certificate authority"
"$VARNOL_ROOT/scripts/release" --sign "$ca/chain.pem" "$ca/signer.key" --dist "$dist" >/dev/null 2>&1 ||
    e2e_fail "scripts/release --sign failed"
signed=$(printf '%s\n' "$dist"/varnol-*/Varnol.exe)
osslsigncode verify -CAfile "$ca/ca.pem" -in "$signed" >/dev/null ||
    e2e_fail "the release's Varnol.exe does not carry a valid signature"

e2e_session
e2e_require_morvex
e2e_default_mac
dir=$E2E_ROOT/work/$E2E_NAME
rm -rf "$dir"
mkdir -p "$dir"
cp "$signed" "$E2E_MORVEX" "$dir/"

e2e_say "Windows 10"
e2e_program_version win10
e2e_launch "$dir"
drv click 1
e2e_expect_box "获取硬件信息成功！"
drv key esc + waitexit 10000
e2e_expect_device_file "$dir/$mac.dev"

e2e_say "Windows 98"
rm "$dir/$mac.dev"
echo 'slot 0: serial "     WD-WMAM9A123456" model "WDC WD800JB-00JJC0" config 0x0040 cylinders 16383 heads 16 sectors 63' \
    >"$dir/morvex.cfg"
e2e_program_version win98
e2e_launch "$dir"
drv click 1
e2e_expect_box "获取硬件信息成功！"
drv key esc + waitexit 10000
e2e_expect_device_file "$dir/$mac.dev" \
    '20 20 20 20 20 57 44 2D 57 4D 41 4D 39 41 31 32 33 34 35 36 00 10 00 10 00 3F'
cmp -s "$signed" "$dir/Varnol.exe" || e2e_fail "the program in $dir is not the signed one"

reader=$(dirname "$signed")/varnol-read.exe
if [ ! -f "$reader" ]; then
    e2e_say "the release holds no varnol-read.exe"
    exit 0
fi
osslsigncode verify -CAfile "$ca/ca.pem" -in "$reader" >/dev/null ||
    e2e_fail "the release's varnol-read.exe does not carry a valid signature"
read=$(wine "$reader" "$(e2e_winpath "$dir/$mac.dev")" 2>/dev/null) ||
    e2e_fail "the signed varnol-read.exe did not read $mac.dev: $read"
[[ "$read" == *WD-WMAM9A123456* ]] || e2e_fail "the signed varnol-read.exe did not show the serial: $read"
e2e_say "ok: the signed varnol-read.exe reads $mac.dev"
