# The NT family with an ATA disk, on disks that the simulated-disk driver (tests/simdisk) shows
# beside Wine's own drive 0: each road of the disk readers in turn. Each sub-case describes
# the machine, states the disk block it must give and, where it shows the road, the whole
# journal of the driver: the requests byte for byte, in order.
source "$(dirname "$0")/../lib.sh"
e2e_session
e2e_default_mac
dir=$(e2e_workdir)

# The request lines of each reader, for drive or port $1, as the published layouts make them;
# the last argument is the outcome.
probe() {
    echo "PhysicalDrive$1 open share 3"
    echo "PhysicalDrive$1 ioctl 002D1400 out 37 in$(e2e_zeros 12) -> $2"
    echo "PhysicalDrive$1 close"
}
dfp() {  # $2: bDriveHeadReg; $3, $4: outcomes of the version and receive requests
    echo "PhysicalDrive$1 open share 3"
    echo "PhysicalDrive$1 ioctl 00074080 out 24 in - -> $3"
    [ -n "${4:-}" ] && echo "PhysicalDrive$1 ioctl 0007C088 out 528 in 00 02 00 00 00 01 01 00 00 $2 EC 00 0$1$(e2e_zeros 19) -> $4"
    echo "PhysicalDrive$1 close"
}
smart() {
    echo "PhysicalDrive$1 open share 7"
    echo "PhysicalDrive$1 ioctl 00074080 out 24 in - -> $2"
    [ -n "${3:-}" ] && echo "PhysicalDrive$1 ioctl 0007C088 out 545 in$(e2e_zeros 10) EC$(e2e_zeros 22) -> $3"
    echo "PhysicalDrive$1 close"
}
miniport() {  # $2: drive on the port
    echo "Scsi$1: ioctl 0004D008 out 557 in 1C 00 00 00 53 43 53 49 44 49 53 4B 10 27 00 00 01 05 1B 00 00 00 00 00 11 02 00 00$(e2e_zeros 10) EC 00 0$2$(e2e_zeros 19) -> $3"
}
trovisk() {
    echo "TROVISK open share 0"
    echo "TROVISK ioctl 80002004 out 4108 in - -> $1"
    echo "TROVISK close"
}
storage() {  # $2, $3: outcomes of the descriptor and geometry requests
    echo "PhysicalDrive$1 open share 3"
    echo "PhysicalDrive$1 ioctl 002D1400 out 10000 in$(e2e_zeros 12) -> $2"
    [ -n "${3:-}" ] && echo "PhysicalDrive$1 ioctl 000700A0 out 10000 in - -> $3"
    echo "PhysicalDrive$1 close"
}

wd='serial "WD-WMAM9A123456" model "WDC WD800JB-00JJC0" heads 16 sectors 63'
# "WD-WMAM9A123456" padded with spaces to 20 as the drive stores it; heads 16 twice, 63 sectors.
wd_block='57 44 2D 57 4D 41 4D 39 41 31 32 33 34 35 36 20 20 20 20 20 00 10 00 10 00 3F'
mx='serial "5QM3K8FN" model "Maxtor 6Y080L0" heads 15 sectors 63'
mx_block='35 51 4D 33 4B 38 46 4E 20 20 20 20 20 20 20 20 20 20 20 20 00 0F 00 0F 00 3F'
ata='ok 37'

e2e_simdisk_road "DFP delivers" "drive 1: $wd" "$wd_block" \
    "$(probe 1 "$ata")" "$(dfp 1 B0 'ok 24' 'ok 528')"

e2e_simdisk_road "DFP finds an empty device map; SMART delivers" "drive 1: $wd map 0" "$wd_block" \
    "$(probe 1 "$ata")" "$(dfp 1 B0 'ok 24')" "$(smart 1 'ok 24' 'ok 528')"

e2e_simdisk_road "DFP and SMART refused; the miniport passes over a drive without a model and delivers" \
    "drive 2: $mx refuse identify
port 0 drive 0: serial \"NOMODEL1\" word 27 0x4D00
port 0 drive 1: $wd" "$wd_block" \
    "$(probe 2 "$ata")" "$(dfp 2 A0 'ok 24' refused)" "$(smart 2 'ok 24' refused)" \
    "Scsi0: open share 3" "$(miniport 0 0 'ok 556')" "$(miniport 0 1 'ok 556')" "Scsi0: close"

e2e_simdisk_road "all three refused; the disk-information driver delivers after three failed requests, passing over an absent controller and a removable drive" \
    "drive 1: $mx refuse identify
trovisk: fail 3
controller 0: absent
slot 0: $mx
slot 2: serial \"ZIPDISK1\" config 0x0080
slot 3: $wd" "$wd_block" \
    "$(probe 1 "$ata")" "$(dfp 1 B0 'ok 24' refused)" "$(smart 1 'ok 24' refused)" \
    "$(trovisk failed)" "$(trovisk failed)" "$(trovisk failed)" "$(trovisk 'ok 4108')"

# The storage descriptor keeps the serial as hex digits, the two characters of each word
# swapped: "WD-WMAM9A123456" and five spaces.
wd_stored='stored-serial "4457572d414d394d314133323534203620202020"'
e2e_simdisk_road "every IDENTIFY reader refused; the storage descriptor delivers the serial, INT 13 detection the sectors" \
    "drive 1: $wd refuse identify heads 15 $wd_stored detection int13" \
    '57 44 2D 57 4D 41 4D 39 41 31 32 33 34 35 36 20 20 20 20 20 00 10 00 10 00 3F' \
    "$(probe 1 "$ata")" "$(dfp 1 B0 'ok 24' refused)" "$(smart 1 'ok 24' refused)" \
    "$(storage 1 'ok 105' 'ok 112')"

e2e_simdisk_road "the storage descriptor: extended INT 13 detection gives the heads" \
    "drive 1: $mx refuse identify heads 255 stored-serial \"5135334d384b4e46\" detection exint13" \
    '35 51 4D 33 4B 38 46 4E 00 00 00 00 00 00 00 00 00 00 00 00 00 10 00 10 00 FF'
# 16 heads twice: IDENTIFY would give these bytes too.
e2e_expect_read "$dir/$mac.dev" ata-identify,storage-descriptor 5QM3K8FN

for offset in 0 20000; do
    e2e_simdisk_road "the storage descriptor's serial offset is $offset: geometry alone" \
        "drive 1: $wd refuse identify $wd_stored serial-offset $offset detection int13" \
        "$(printf '00 %.0s' {1..20})00 10 00 10 00 3F"
done
e2e_expect_read "$dir/$mac.dev" storage-descriptor ""

e2e_simdisk_road "DFP passes over a removable drive for the next one" \
    "drive 1: serial \"ZIPDISK1\" config 0x0080
drive 2: $wd" "$wd_block" \
    "$(probe 1 "$ata")" "$(dfp 1 B0 'ok 24' 'ok 528')" "$(dfp 2 A0 'ok 24' 'ok 528')"

e2e_simdisk_road "DFP passes over a serial blank or punctuation at both ends" \
    "drive 1: serial \" --\"
drive 2: $mx" "$mx_block"

e2e_simdisk_road "two disks: the first one wins and the second is not asked" \
    "drive 1: $mx
drive 2: $wd" "$mx_block" \
    "$(probe 1 "$ata")" "$(dfp 1 B0 'ok 24' 'ok 528')"
e2e_expect_read "$dir/$mac.dev" ata-identify "5QM3K8FN            "

e2e_say "the get action twice in one dialog session"
e2e_simdisk "drive 1: $wd"
rm -f "$dir/$mac.dev"
e2e_launch "$dir"
for get in first second; do
    drv click 1
    e2e_expect_box "获取硬件信息成功！"
    e2e_expect_device_file "$dir/$mac.dev" "$wd_block"
done
drv key esc + waitexit 10000
e2e_expect_journal "$(probe 1 "$ata")" "$(dfp 1 B0 'ok 24' 'ok 528')" "$(probe 1 "$ata")" "$(dfp 1 B0 'ok 24' 'ok 528')"

e2e_say "every reader fails: the disk-information driver is asked ten times, then the failure"
e2e_simdisk "drive 1: $mx refuse identify detection none
trovisk: fail 10"
rm -f "$dir/$mac.dev"
e2e_launch "$dir"
drv click 1
e2e_expect_box "获取硬件信息失败！"
drv key esc + waitexit 10000
e2e_expect_eq "requests to the disk-information driver" 10 \
    "$(e2e_simdisk_journal | grep -c '^TROVISK ioctl 80002004 out 4108 in - -> failed$')"
e2e_expect_eq "files written" "" "$(e2e_other_files "$dir")"
