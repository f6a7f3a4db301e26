# No adapters at all (a network namespace with only loopback, the whole Wine session inside):
# an empty drop-down with nothing selected, and "获取" reports the adapter error and writes
# nothing.
source "$(dirname "$0")/../lib.sh"
e2e_in_new_netns "$@"
e2e_session

dir=$(e2e_workdir)
e2e_launch "$dir"
drv combo
e2e_expect_eq "drop-down entries" 0 "$(e2e_field count)"
e2e_expect_eq "selected entry" -1 "$(e2e_field selected)"
drv click 1
e2e_expect_box "获取网卡信息出错！"
drv nomsgbox 1000 + alive
e2e_expect_eq "files written" "" "$(e2e_other_files "$dir")"
