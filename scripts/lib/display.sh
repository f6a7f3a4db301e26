# A private X display for Wine runs without one, and the prefix settings that make the
# program's Chinese texts and window frames show in pictures. Sourced after common.sh.

VARNOL_PICTURE_PACKAGES=(imagemagick locales)

# Starts Xvfb on the first free display with a screen of $1 (WIDTHxHEIGHT), exports DISPLAY
# and sets VARNOL_XVFB_PID; the caller ends it with varnol_stop_xvfb.
varnol_start_xvfb() {
    local displayfile i
    displayfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$displayfile" 2>/dev/null &
    VARNOL_XVFB_PID=$!
    for ((i = 0; i < 100; i++)); do
        [ -s "$displayfile" ] && break
        sleep 0.05
    done
    export DISPLAY=:$(tr -d '\n' <"$displayfile")
    rm -f "$displayfile"
    [ "$DISPLAY" != ":" ]
}

varnol_stop_xvfb() {
    [ -n "${VARNOL_XVFB_PID:-}" ] || return 0
    kill "$VARNOL_XVFB_PID" 2>/dev/null || true
    wait "$VARNOL_XVFB_PID" 2>/dev/null || true
    VARNOL_XVFB_PID=
}

# A private Xvfb has no window manager, and Wine waits up to 2 s for one to withdraw each
# managed window that is hidden (every message box and the dialog as they close). Unmanaged
# windows need no such wait. A user's own desktop has a window manager: "present" takes the
# setting out again. Acts on the prefix in WINEPREFIX.
varnol_wine_window_manager() {
    local key='HKCU\Software\Wine\X11 Driver' unmanaged=no
    grep -qx '"Managed"="N"' "$WINEPREFIX/user.reg" 2>/dev/null && unmanaged=yes
    if [ "$1" = absent ] && [ "$unmanaged" = no ]; then
        wine reg add "$key" /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    elif [ "$1" = present ] && [ "$unmanaged" = yes ]; then
        wine reg delete "$key" /v Managed /f >/dev/null 2>&1 || true
    else
        return 0
    fi
    # The session that `wine reg` started must not be the one the program's windows join: its
    # desktop process would keep the display it found (none, when headless).
    wineserver -w
}

# Wine draws captions and message boxes with its own default fonts, which have no Chinese
# glyphs; point those metrics at WenQuanYi Micro Hei (9 points, GB2312 character set), $1 pixels
# high (12 at 96 DPI, the default).
varnol_wine_chinese_fonts() {
    local logfont value
    logfont=$(printf '%02x' $((256 - ${1:-12})))ffffff00000000000000000000000090010000000000860000000057006500
    logfont+=6e005100750061006e005900690020004d006900630072006f00200048006500
    logfont+=69$(printf '0%.0s' {1..54})
    for value in CaptionFont SmCaptionFont MenuFont StatusFont MessageFont IconFont; do
        wine reg add 'HKCU\Control Panel\Desktop\WindowMetrics' /v "$value" /t REG_BINARY \
            /d "$logfont" /f >/dev/null 2>&1
    done
}

# Debian's Wine 8 builds a path to the fonts of its own data directory that does not resolve,
# so it never loads Marlett, the symbol font of the caption buttons, and draws their glyphs'
# letters instead ("r" for close). It also loads every font in the prefix's Fonts folder.
varnol_wine_symbol_font() {
    cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
}

# Wine's own desktop window of $1 (WIDTHxHEIGHT): with no window manager on Xvfb it is what
# draws the windows' frames and captions.
varnol_wine_virtual_desktop() {
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$1" /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
}

# Saves the whole screen of $DISPLAY as PNG file $1.
varnol_screenshot() { import -display "$DISPLAY" -window root "$1"; }

# Percent-encodes non-ASCII text for the driver (Wine may not read the host locale's argv).
varnol_driver_encode() {
    local out='' byte
    for byte in $(printf '%s' "$1" | od -An -v -tx1); do
        if ((16#$byte >= 0x80 || 16#$byte == 0x25 || 16#$byte <= 0x20)); then
            out+="%${byte^^}"
        else
            out+=$(printf "\\x$byte")
        fi
    done
    printf '%s' "$out"
}
