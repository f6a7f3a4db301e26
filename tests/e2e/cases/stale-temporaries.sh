# Runs that were killed while writing leave their temporaries (<MAC>.~00 to <MAC>.~ZZ, empty or
# half-written) beside the program. With every one of those names taken, "获取" still succeeds,
# writes the exact file and reclaims them all; files that merely look alike stay.
source "$(dirname "$0")/../lib.sh"
e2e_session

e2e_default_mac

dir=$(e2e_workdir)
digits=({0..9} {A..Z})
half_written=$(printf '00 %.0s' {1..15})
for first in "${digits[@]}"; do
    : >"$dir/$mac.~${first}0"
    for second in "${digits[@]:1}"; do printf '%s' "$half_written" >"$dir/$mac.~$first$second"; done
done
alike=("$mac.~0" "$mac.~000" "$mac.~0Z.dev" "x$mac.~00")
for name in "${alike[@]}"; do printf 'not a temporary' >"$dir/$name"; done
e2e_expect_eq "names taken before the get" 1300 "$(e2e_other_files "$dir" | wc -l)"

e2e_launch "$dir"
drv click 1
e2e_expect_box "获取硬件信息成功！"
e2e_expect_device_file "$dir/$mac.dev"
e2e_expect_eq "files after the get" "$(printf '%s\n' "$mac.dev" "${alike[@]}" | sort)" \
    "$(e2e_other_files "$dir" | sort)"
