# Shared by the project's scripts: package installation and the private Wine prefix.

VARNOL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
VARNOL_BUILD=${VARNOL_BUILD:-$VARNOL_ROOT/build}

VARNOL_BUILD_PACKAGES=(cmake make g++ googletest libgtest-dev libgmock-dev
                       mingw-w64 g++-mingw-w64-i686 wine wine64 wine32:i386)
VARNOL_GUI_PACKAGES=(xvfb xdotool x11-utils fonts-wqy-microhei)
VARNOL_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# The receiver's program parses its arguments with CLI11 and writes JSON with nlohmann's library.
VARNOL_BUILD_PACKAGES+=(libcli11-dev nlohmann-json3-dev)
# The build draws the application icon with a Python script.
VARNOL_BUILD_PACKAGES+=(python3)
# Locale sources, for the Chinese locale that Wine needs to show the program's texts.
VARNOL_GUI_PACKAGES+=(locales)
# The release: the commit's time for the zip, Authenticode signing, certificates for its tests.
VARNOL_RELEASE_PACKAGES=(git osslsigncode openssl)

# Installs whatever of the named packages is missing; does nothing when all are there.
varnol_require_packages() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "installing: ${missing[*]}"
    if printf '%s\n' "${missing[@]}" | grep -q ':i386$' &&
        ! dpkg --print-foreign-architectures | grep -qx i386; then
        dpkg --add-architecture i386
    fi
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}

# Wine takes its code page and fonts from the glibc locale: without a zh_CN.UTF-8 locale it
# falls back to English and the dialog's Chinese texts are boxes. Builds that locale once into
# the build tree and points glibc at it; exports LANG and LOCPATH for the Wine runs that follow.
varnol_chinese_locale() {
    local locales=$VARNOL_BUILD/locale
    if [ ! -e "$locales/zh_CN.UTF-8/LC_CTYPE" ]; then
        mkdir -p "$locales"
        localedef -i zh_CN -f UTF-8 "$locales/zh_CN.UTF-8"
    fi
    export LOCPATH=$locales LANG=zh_CN.UTF-8
}

# Configures the build tree $1 for this checkout with the remaining arguments. A tree that
# CMake made for another source directory (a copied or moved checkout) is made anew.
varnol_configure() {
    local tree=$1 made_for
    shift
    made_for=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$tree/CMakeCache.txt" 2>/dev/null || true)
    if [ -n "$made_for" ] && [ "$made_for" != "$VARNOL_ROOT" ]; then
        echo "${tree#"$VARNOL_ROOT"/} was built from $made_for; building it anew for $VARNOL_ROOT" >&2
        rm -rf "$tree"
    fi
    cmake -S "$VARNOL_ROOT" -B "$tree" "$@" >/dev/null
}

varnol_build_host() {
    varnol_configure "$VARNOL_BUILD/host" -DCMAKE_BUILD_TYPE=Debug -DVARNOL_SANITIZE=ON
    cmake --build "$VARNOL_BUILD/host" -j2
}

# The Windows test tree; with target names, only those targets.
varnol_build_windows() {
    varnol_configure "$VARNOL_BUILD/windows" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$VARNOL_ROOT/cmake/mingw-i686.cmake"
    cmake --build "$VARNOL_BUILD/windows" -j2 ${1:+--target "$@"}
}

# The program as it ships: built with the win32 thread model compilers, whose runtime needs
# no thread library (the Windows test tree keeps the posix ones that GoogleTest needs).
VARNOL_EXE=$VARNOL_BUILD/product/bin/Varnol.exe
VARNOL_READ_EXE=$VARNOL_BUILD/product/bin/varnol-read.exe
varnol_build_product() {
    local tree=${1:-$VARNOL_BUILD/product}
    varnol_configure "$tree" -DCMAKE_BUILD_TYPE=Release -DVARNOL_PRODUCT_ONLY=ON \
        -DCMAKE_TOOLCHAIN_FILE="$VARNOL_ROOT/cmake/mingw-i686-win32.cmake"
    cmake --build "$tree" -j2
}

# The receiver's program for this machine, built alone and optimised, in build/native.
VARNOL_READER=$VARNOL_BUILD/native/varnol-read/varnol-read
varnol_build_reader() {
    varnol_configure "$VARNOL_BUILD/native" -DCMAKE_BUILD_TYPE=Release -DVARNOL_PRODUCT_ONLY=ON
    cmake --build "$VARNOL_BUILD/native" -j2 --target varnol-read
}

# The program's version as its version record in res/Varnol.rc states it, dotted (1.0.0.1017);
# fails unless the record's four places state the same one.
varnol_version() {
    local rc=$VARNOL_ROOT/res/Varnol.rc versions
    versions=$({
        sed -n 's/^ *\(FILE\|PRODUCT\)VERSION *\([0-9]\+\), *\([0-9]\+\), *\([0-9]\+\), *\([0-9]\+\) *$/\2.\3.\4.\5/p' "$rc"
        sed -n 's/^ *VALUE "\(File\|Product\)Version", "\([^"]*\)" *$/\2/p' "$rc"
    } | sort | uniq -c)
    if [ "$(wc -l <<<"$versions")" -ne 1 ] || [[ "$versions" != *" 4 "* ]]; then
        echo "res/Varnol.rc: the version record does not state one version in its four places:" >&2
        printf '%s\n' "$versions" >&2
        return 1
    fi
    printf '%s\n' "${versions##* }"
}

# The libFuzzer harnesses, built with clang; their names are printed one a line.
varnol_build_fuzz() {
    CC=clang CXX=clang++ varnol_configure "$VARNOL_BUILD/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVARNOL_FUZZ=ON
    cmake --build "$VARNOL_BUILD/fuzz" -j2 >&2
    find "$VARNOL_BUILD/fuzz/fuzz" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x -printf '%f\n' | sort
}

# Runs one harness for $2 seconds on its own corpus (seeded from fuzz/seeds/NAME when there is
# one); crash inputs land in artifacts/.
varnol_run_fuzzer() {
    local name=$1 seconds=$2 corpus=$VARNOL_BUILD/fuzz/corpus/$1 artifacts=$VARNOL_BUILD/fuzz/artifacts/
    mkdir -p "$corpus" "$artifacts"
    # A harness whose input has a shape of its own starts from examples of it.
    local seeds=$VARNOL_ROOT/fuzz/seeds/${name#fuzz_}
    if [ -d "$seeds" ]; then cp -n "$seeds"/* "$corpus"/; fi
    "$VARNOL_BUILD/fuzz/fuzz/$name" -max_total_time="$seconds" -max_len=20480 \
        -artifact_prefix="$artifacts" "$corpus"
}

# Makes a new Wine prefix at $1 (any old one there is removed) and waits until its
# wineserver has ended. Once in a while `wineboot -i` leaves a prefix without any of its
# services (no MountMgr, no nsiproxy: no disk and no adapter for the program); such a
# prefix is made again.
varnol_create_wine_prefix() {
    local prefix=$1 attempt
    for attempt in 1 2 3; do
        rm -rf "$prefix"
        mkdir -p "$(dirname "$prefix")"
        (
            export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
            unset DISPLAY
            wineboot -i >/dev/null 2>&1
            wineserver -w
        )
        if grep -qF '[System\\CurrentControlSet\\Services\\MountMgr]' "$prefix/system.reg" 2>/dev/null &&
            grep -qF '[System\\CurrentControlSet\\Services\\nsiproxy]' "$prefix/system.reg"; then
            return 0
        fi
        echo "the Wine prefix $prefix came out without its services (attempt $attempt)" >&2
    done
    return 1
}

# Boots a Wine session for the prefix in WINEPREFIX, kept until `wineserver -k` (so that the
# services it started outlive the gaps between programs), and makes sure it booted. Wine boots
# a session (services, its network service among them) as the session's first program starts;
# when that boot fails, programs still run but see no adapters. Returns 1 when three new
# sessions in a row came up without the network service.
varnol_boot_wine_session() {
    local attempt
    for attempt in 1 2 3; do
        # Fails, harmlessly, when a session is already running.
        wineserver -p 2>/dev/null
        if wine sc query nsiproxy 2>/dev/null | grep -q 'STATE *: 4 '; then
            [ "$attempt" -gt 1 ] && echo "the Wine session booted at attempt $attempt" >&2
            return 0
        fi
        wineserver -k 2>/dev/null
        wineserver -w 2>/dev/null
    done
    return 1
}

# A fresh Wine prefix at $1 for this run; its wineserver is ended when the script exits.
varnol_start_wine() {
    export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
    trap 'WINEPREFIX="$WINEPREFIX" wineserver -k 2>/dev/null || true' EXIT
    varnol_create_wine_prefix "$WINEPREFIX"
}
