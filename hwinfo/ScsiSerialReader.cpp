/*
 * Reads a disk serial from the SCSI unit serial number page. BuildSerialPageInquiry lays out a
 * pass-through request for the serial-page INQUIRY, and SerialFromInquiryAnswer takes the serial
 * text out of the answered block. ReadSerialByScsiInquiry tries physical drives 0 to 7 and stores
 * the first non-empty serial in the disk block, returning 1.
 */
#include "hwinfo/ScsiSerialReader.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "hwinfo/ByteLayout.h"
#include "hwinfo/HWInfoEngine.h"
#include "hwinfo/device/DeviceAccess.h"

namespace hwinfo {
namespace {

constexpr int kInquiredDrives = 8;
constexpr std::uint32_t kIoctlScsiPassThrough = 0x4D004;
constexpr std::size_t kSenseInfoOffset = 44;
constexpr std::size_t kCdbOffset = 28;
constexpr std::uint8_t kSenseInfoLength = 24;
constexpr std::uint8_t kScsiIoctlDataIn = 1;
constexpr std::uint32_t kTimeoutSeconds = 2;
constexpr std::array<std::uint8_t, 6> kSerialPageInquiryCdb = {0x12, 0x01, 0x80, 0x00, 0xC0, 0x00};

constexpr std::size_t kPageLengthOffset = kPassThroughDataOffset + 3;
constexpr std::size_t kSerialOffset = kPassThroughDataOffset + 4;
// The serial may use at most 188 of the 192 data bytes, since it starts 4 bytes into the data
// area.
constexpr std::size_t kMaxSerialBytes = kPassThroughDataLength - 4;

}  // namespace

PassThroughBlock BuildSerialPageInquiry() {
    PassThroughBlock block{};
    PutLe16<0>(block, kPassThroughHeaderSize);
    block[6] = static_cast<std::uint8_t>(kSerialPageInquiryCdb.size());
    block[7] = kSenseInfoLength;
    block[8] = kScsiIoctlDataIn;
    // The data area is announced as 192 bytes, starting at byte 76 behind the 24-byte sense area
    // at 44.
    PutLe32<12>(block, kPassThroughDataLength);
    PutLe32<16>(block, kTimeoutSeconds);
    PutLe32<20>(block, kPassThroughDataOffset);
    PutLe32<24>(block, kSenseInfoOffset);
    std::copy(kSerialPageInquiryCdb.begin(), kSerialPageInquiryCdb.end(),
              block.begin() + kCdbOffset);
    return block;
}

std::string SerialFromInquiryAnswer(const PassThroughBlock& block) {
    // Example: page length 12 with a NUL at serial position 8 gives an 8-character serial; page
    // length 200 is clamped to 188.
    const std::size_t pageLength = std::min<std::size_t>(block[kPageLengthOffset], kMaxSerialBytes);
    const auto first = block.begin() + kSerialOffset;
    return std::string(first, std::find(first, first + pageLength, 0));
}

}  // namespace hwinfo

int CHWInfoEngine::ReadSerialByScsiInquiry() {
    using namespace hwinfo;
    using namespace hwinfo::device;

    for (int drive = 0; drive < kInquiredDrives; ++drive) {
        const Device device =
            Device::Open(PhysicalDrivePath(drive),
                         {kGenericReadWrite, kShareReadWrite, kOpenExisting, kNoFlags});
        if (!device.IsOpen()) continue;

        PassThroughBlock block = BuildSerialPageInquiry();
        const std::span<std::uint8_t> whole(block);
        // Only the 44-byte header goes out; the answer may fill the block up to byte 268, the end
        // of the data area.
        if (!device.Control(kIoctlScsiPassThrough, whole.first(kPassThroughHeaderSize),
                            whole.first(kPassThroughDataOffset + kPassThroughDataLength))) {
            continue;
        }

        std::string serial = SerialFromInquiryAnswer(block);
        if (serial.empty()) continue;
        // Longer serials are cut to 25 characters, so that with their NUL they fill at most the
        // 26-byte disk block, geometry bytes included.
        serial.resize(std::min(serial.size(), kMaxScsiSerialLength));
        // The copy includes the string's terminating NUL.
        std::memcpy(m_diskIdBlock.data(), serial.c_str(), serial.size() + 1);
        return 1;
    }
    return 0;
}
