# The 260-unit rule on the device file's path: from a directory where the path has 259 units
# the file is written; one unit deeper it reaches 260 and "获取" reports the failure with
# nothing written.
source "$(dirname "$0")/../lib.sh"
e2e_session

e2e_default_mac

# A directory whose Windows path ("Z:" + host path + "\") plus the file name has $1 units.
deep_dir() {
    local units=$1 dir=$E2E_ROOT/work/long-path/$1 part
    local want=$((units - ${#mac} - 4 - 3))  # ".dev", "Z:" and the closing backslash
    while [ $((want - ${#dir})) -gt 101 ]; do
        dir+=/$(printf 'd%.0s' {1..100})
    done
    part=$((want - ${#dir} - 1))
    [ "$part" -gt 0 ] || e2e_fail "work directory too deep to build the path"
    dir+=/$(printf 'e%.0s' $(seq "$part"))
    printf '%s' "$dir"
}

for units in 259 260; do
    dir=$(deep_dir "$units")
    rm -rf "$E2E_ROOT/work/long-path/$units"
    mkdir -p "$dir"
    cp "$E2E_EXE" "$dir/"
    path=$(e2e_winpath "$dir/$mac.dev")
    e2e_expect_eq "units in the device path" "$units" "${#path}"
    e2e_launch "$dir"
    drv click 1
    if [ "$units" -lt 260 ]; then
        e2e_expect_box "获取硬件信息成功！"
        e2e_expect_device_file "$dir/$mac.dev"
    else
        e2e_expect_box "获取硬件信息失败！"
        e2e_expect_eq "files written" "" "$(e2e_other_files "$dir")"
    fi
    drv click 2 + waitexit
done
