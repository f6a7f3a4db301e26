# Authenticode signing with osslsigncode. Sourced after common.sh.
#
# Each program gets a SHA-1 signature, which Windows XP, Vista and 7 without the SHA-2 updates
# accept, and a SHA-256 signature nested in it, which Windows 8 and later use.

VARNOL_SIGN_KEY=()
VARNOL_SIGN_TIMESTAMP=

# varnol_sign_with_pem CERT KEY: a PEM certificate chain (signer first) and its PEM key; an
# encrypted key's password comes from VARNOL_SIGN_PASSWORD.
varnol_sign_with_pem() {
    local file
    for file in "$1" "$2"; do
        [ -r "$file" ] || { echo "cannot read $file" >&2; return 2; }
    done
    VARNOL_SIGN_KEY=(-certs "$1" -key "$2")
}

# varnol_sign_with_pkcs12 FILE: certificates and key in one PKCS#12 file, whose password comes
# from VARNOL_SIGN_PASSWORD (set, even if empty), never from the command line.
varnol_sign_with_pkcs12() {
    [ -r "$1" ] || { echo "cannot read $1" >&2; return 2; }
    [ -n "${VARNOL_SIGN_PASSWORD+set}" ] ||
        { echo "--pkcs12: put the file's password in VARNOL_SIGN_PASSWORD" >&2; return 2; }
    VARNOL_SIGN_KEY=(-pkcs12 "$1")
}

# varnol_sign_exe IN OUT NAME: OUT is IN signed twice; NAME is the program's name in the
# signature, which Windows shows when it asks whether to run the program.
varnol_sign_exe() {
    local in=$1 out=$2 name=$3 inner=$2.sha1 options=()
    options=("${VARNOL_SIGN_KEY[@]}" -n "$name")
    [ -n "$VARNOL_SIGN_TIMESTAMP" ] && options+=(-ts "$VARNOL_SIGN_TIMESTAMP")
    rm -f "$inner" "$out"
    osslsigncode_with_password sign "${options[@]}" -h sha1 -in "$in" -out "$inner" &&
        osslsigncode_with_password sign "${options[@]}" -nest -h sha256 -in "$inner" -out "$out"
    local status=$?
    rm -f "$inner"
    return "$status"
}

# The password reaches osslsigncode through a pipe, never through its arguments; osslsigncode
# refuses an empty one from a file, so an empty password is left to its default.
osslsigncode_with_password() {
    if [ -n "${VARNOL_SIGN_PASSWORD:-}" ]; then
        osslsigncode "$@" -readpass <(printf '%s' "$VARNOL_SIGN_PASSWORD") >/dev/null
    else
        osslsigncode "$@" >/dev/null
    fi
}
