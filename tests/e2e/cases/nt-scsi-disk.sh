# The NT family without an ATA disk (the storage query reports SATA or SCSI on every drive):
# the program asks drives 0 to 7 for the SCSI Unit Serial Number page through the pass-through
# request and takes the first serial it gets; without one it writes the placeholder "SCSI".
# The disks are those of the simulated-disk driver (tests/simdisk), beside Wine's drive 0.
source "$(dirname "$0")/../lib.sh"
# The x86_64 build, as on 64-bit Windows: it takes the 32-bit program's 44-byte pass-through.
E2E_SIMDISK_KIND=simdisk64
e2e_session
e2e_default_mac
dir=$(e2e_workdir)

probe() {
    echo "PhysicalDrive$1 open share 3"
    echo "PhysicalDrive$1 ioctl 002D1400 out 37 in$(e2e_zeros 12) -> ok 37"
    echo "PhysicalDrive$1 close"
}
# INQUIRY, EVPD, page 0x80, 192 bytes, in a 44-byte SCSI_PASS_THROUGH: data at 76, sense at 44.
inquiry() {
    echo "PhysicalDrive$1 open share 3"
    echo "PhysicalDrive$1 ioctl 0004D004 out 268 in 2C 00 00 00 00 00 06 18 01 00 00 00 C0 00 00 00 02 00 00 00 4C 00 00 00 2C 00 00 00 12 01 80 00 C0 00$(e2e_zeros 10) -> $2"
    echo "PhysicalDrive$1 close"
}
placeholder="53 43 53 49$(e2e_zeros 22)"

e2e_simdisk_road "a SATA disk's serial page" \
    'drive 1: bus sata inquiry-serial "Z1D2ABCD"' \
    "5A 31 44 32 41 42 43 44$(e2e_zeros 18)" \
    "$(probe 1)" "$(inquiry 1 'ok 88')"

# Drive 1 has no serial page: CHECK CONDITION, an empty data area. Drive 2's 22 characters and
# their zero byte run on into the six additional bytes.
e2e_simdisk_road "a SCSI disk without the page, then a serial of 22 characters" \
    'drive 1: bus scsi
drive 2: bus sata inquiry-serial "S21PNXAGB12345K  Z1D2X"' \
    "53 32 31 50 4E 58 41 47 42 31 32 33 34 35 4B 20 20 5A 31 44 32 58 00 00 00 00" \
    "$(probe 1)" "$(probe 2)" "$(inquiry 1 'ok 62')" "$(inquiry 2 'ok 102')"

e2e_simdisk_road "the pass-through refused, no page, and a serial on drive 9, which is never asked" \
    'drive 1: bus scsi refuse inquiry inquiry-serial "NOTREAD1"
drive 2: bus sata
drive 9: bus sata inquiry-serial "NOTREAD9"' \
    "$placeholder" \
    "$(probe 1)" "$(probe 2)" "$(probe 9)" "$(inquiry 1 refused)" "$(inquiry 2 'ok 62')"
# The placeholder's bytes are also what a drive with the serial "SCSI" and no geometry gives.
e2e_expect_read "$dir/$mac.dev" placeholder,ata-identify,scsi-serial SCSI
# A serial whose NUL takes the block's last byte: no other road writes those bytes.
e2e_simdisk_road "a serial of 25 characters, the longest the block holds" \
    'drive 1: bus sata inquiry-serial "S21PNXAGB12345K  Z1D2X789"' \
    "53 32 31 50 4E 58 41 47 42 31 32 33 34 35 4B 20 20 5A 31 44 32 58 37 38 39 00"
e2e_expect_read "$dir/$mac.dev" scsi-serial "S21PNXAGB12345K  Z1D2X789"
