/*
 * Takes a serial from the storage device descriptor and two geometry bytes from the extended drive
 * geometry, for physical drives 0 to 15. The descriptor's serial offset points at hex text that
 * DecodeHexSerial turns into characters, and CopyDecodedSerial writes it only while the disk
 * block's serial is unset. GeometryFromDriveGeometry finds the detection information behind the
 * variable-size partition information and reads the Int13 sectors-per-track or ExInt13 heads
 * field. StoreStorageGeometry writes it after the fixed four-byte prefix, and the first drive with
 * usable geometry ends the scan with 1.
 */
#include "hwinfo/StorageQueryReader.h"

#include <algorithm>

#include "hwinfo/ByteLayout.h"
#include "hwinfo/HWInfoEngine.h"
#include "hwinfo/StoragePropertyQuery.h"
#include "hwinfo/TextRules.h"
#include "hwinfo/device/DeviceAccess.h"

namespace hwinfo {
namespace {

constexpr int kDrives = 16;
constexpr std::uint32_t kIoctlDiskGetDriveGeometryEx = 0x700A0;
constexpr std::size_t kSerialNumberOffsetField = 24;

// DISK_GEOMETRY_EX: the DISK_PARTITION_INFO begins at 32 with its own size; the
// DISK_DETECTION_INFO follows it at D.
constexpr std::uint64_t kPartitionInfoOffset = 32;
constexpr std::uint64_t kDetectionTypeOffset = 4;
constexpr std::uint32_t kDetectInt13 = 1;
constexpr std::uint32_t kDetectExInt13 = 2;
constexpr std::uint64_t kInt13SectorsPerTrackOffset = 16;
constexpr std::uint64_t kExInt13HeadsOffset = 32;

// Digits and lower-case a-f; everything else, the upper-case A-F included, is 0.
std::uint8_t HexValue(std::uint8_t c) {
    // Example: '7' gives 7, 'c' gives 12, and 'C' gives 0.
    if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
    return 0;
}

}  // namespace

std::string SerialFromStorageDescriptor(std::span<const std::uint8_t> answer) {
    const std::optional<std::uint32_t> offset = ReadLe32(answer, kSerialNumberOffsetField);
    // An offset of 0, or one at or past the end of the answer, yields an empty serial.
    if (!offset || *offset == 0 || *offset >= answer.size()) return {};
    return CHWInfoEngine::DecodeHexSerial(answer.subspan(*offset));
}

bool CopyDecodedSerial(DiskIdBlock& block, std::string_view serial) {
    // A serial already set by an earlier reader or drive is never replaced.
    if (block[0] != 0) return false;
    // Serials longer than 20 characters are cut to 20.
    serial = serial.substr(0, std::min(serial.size(), kSerialTextSize));
    if (!PassesSerialCharacterTest(serial)) return false;
    std::copy(serial.begin(), serial.end(), block.begin());
    if (serial.size() < kSerialTextSize) block[serial.size()] = 0;
    return true;
}

std::optional<std::array<std::uint8_t, 2>> GeometryFromDriveGeometry(
    std::span<const std::uint8_t> answer) {
    const std::optional<std::uint32_t> partitionInfoSize =
        ReadLe32(answer, static_cast<std::size_t>(kPartitionInfoOffset));
    if (!partitionInfoSize) return std::nullopt;
    // 64 bits, so that a hostile size cannot wrap round on a 32-bit build.
    const std::uint64_t detection = kPartitionInfoOffset + *partitionInfoSize;
    const auto byteAt = [&answer](std::uint64_t offset) -> std::optional<std::uint8_t> {
        if (offset >= answer.size()) return std::nullopt;
        return answer[static_cast<std::size_t>(offset)];
    };
    // The four type bytes are checked to lie inside the answer, so the dereference below always
    // has a value.
    if (detection + kDetectionTypeOffset + 4 > answer.size()) return std::nullopt;
    const std::uint32_t detectionType =
        *ReadLe32(answer, static_cast<std::size_t>(detection + kDetectionTypeOffset));

    std::uint64_t field = 0;
    if (detectionType == kDetectInt13) {
        field = detection + kInt13SectorsPerTrackOffset;
    } else if (detectionType == kDetectExInt13) {
        field = detection + kExInt13HeadsOffset;
    } else {
        return std::nullopt;
    }
    const std::optional<std::uint8_t> low = byteAt(field);
    const std::optional<std::uint8_t> high = byteAt(field + 1);
    if (!low || !high) return std::nullopt;
    // The field's low byte comes first in the answer but is stored second, so 63 sectors, read as
    // 3F 00, becomes 00 3F.
    return std::array<std::uint8_t, 2>{*high, *low};
}

void StoreStorageGeometry(DiskIdBlock& block, const std::array<std::uint8_t, 2>& geometry) {
    const auto additional = block.begin() + kAdditionalBytesOffset;
    // The additional bytes become 00 10 00 10 followed by the two geometry bytes.
    std::copy(kStorageGeometryPrefix.begin(), kStorageGeometryPrefix.end(), additional);
    std::copy(geometry.begin(), geometry.end(), additional + kStorageGeometryPrefix.size());
}

}  // namespace hwinfo

// Pairs are taken third-and-fourth before first-and-second within every four
// characters; the last group may read up to three bytes behind the NUL.
std::string CHWInfoEngine::DecodeHexSerial(std::span<const std::uint8_t> text) {
    using hwinfo::HexValue;
    // The text length runs to the first NUL, or to the end of the span when there is none.
    const auto length =
        static_cast<std::size_t>(std::find(text.begin(), text.end(), 0) - text.begin());
    const auto at = [&text](std::size_t position) -> std::uint8_t {
        // Positions past the span read as 0 instead of reading outside it.
        return position < text.size() ? text[position] : 0;
    };
    std::string decoded;
    for (std::size_t group = 0; group < length; group += 4) {
        // Example: "41424344" decodes pair "42" then "41", then "44" then "43", giving "BADC".
        for (const std::size_t pair : {group + 2, group}) {
            const auto value =
                static_cast<std::uint8_t>(16 * HexValue(at(pair)) + HexValue(at(pair + 1)));
            // Pairs that decode to 0, such as "00" or two non-hex characters, are dropped.
            if (value != 0) decoded.push_back(static_cast<char>(value));
        }
    }
    return decoded;
}

int CHWInfoEngine::ReadSerialByStorageQuery() {
    using namespace hwinfo;
    using namespace hwinfo::device;

    std::array<std::uint8_t, kStorageAnswerSize> answer{};
    for (int drive = 0; drive < kDrives; ++drive) {
        const Device device = Device::Open(
            PhysicalDrivePath(drive), {kAccessQueryOnly, kShareReadWrite, kOpenExisting, kNoFlags});
        if (!device.IsOpen()) continue;

        // The answer is zeroed before each control, so no bytes from an earlier drive or request
        // are parsed.
        std::fill(answer.begin(), answer.end(), 0);
        if (!device.Control(kIoctlStorageQueryProperty, kDeviceDescriptorQuery, answer)) continue;
        // A serial copied here stays even when this drive's geometry is unusable.
        CopyDecodedSerial(m_diskIdBlock, SerialFromStorageDescriptor(answer));

        std::fill(answer.begin(), answer.end(), 0);
        // When geometry fails the scan moves on to the next drive, keeping any serial already
        // copied.
        if (!device.Control(kIoctlDiskGetDriveGeometryEx, {}, answer)) continue;
        if (const auto geometry = GeometryFromDriveGeometry(answer)) {
            StoreStorageGeometry(m_diskIdBlock, *geometry);
            // The result is 1 on usable geometry alone, whether or not any drive's serial was
            // copied.
            return 1;
        }
    }
    return 0;
}
