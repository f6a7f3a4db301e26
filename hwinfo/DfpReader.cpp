/*
 * Reads one drive's IDENTIFY data through the receive-drive-data control, trying physical drives 0
 * to 15 in turn. Each open drive is first asked for its version answer, whose IDE device map
 * decides whether the drive is probed at all and whether the plain or the packet-device IDENTIFY
 * command is sent. The answer sector is widened into IdentifyData and handed to
 * AcceptIdentifyData, and the first drive it accepts ends the scan with 1.
 */
#include <array>
#include <span>

#include "hwinfo/AtaCommandLayout.h"
#include "hwinfo/ByteLayout.h"
#include "hwinfo/HWInfoEngine.h"
#include "hwinfo/IdentifyWords.h"
#include "hwinfo/device/DeviceAccess.h"

namespace {

using namespace hwinfo;
using namespace hwinfo::ata;
using namespace hwinfo::device;

constexpr int kDrives = 16;
// The answer holds the fixed header up to the sector offset plus one whole 512-byte IDENTIFY
// sector.
constexpr std::size_t kAnswerSize = kAnswerSectorOffset + kIdentifySectorSize;
constexpr std::uint8_t kDriveHeadMaster = 0xA0;

// Bit n + 4 of the map flags an ATAPI device at position n; the shift drops every bit
// of an 8-bit map for n of 4 and above.
std::uint8_t IdentifyCommandFor(std::uint8_t ideDeviceMap, int drive) {
    // Example: map 0x20 for drive 1 shifts to 0x10, so the packet command is chosen; for drive 4
    // even 0xF0 shifts to 0x0F and the plain command is used.
    const auto shifted = static_cast<std::uint8_t>(ideDeviceMap >> drive);
    return (shifted & 0x10) != 0 ? kIdentifyPacketDevice : kIdentifyDevice;
}

std::array<std::uint8_t, kSendCmdInSize> BuildReceiveRequest(int drive, std::uint8_t command) {
    std::array<std::uint8_t, kSendCmdInSize> request{};
    PutLe32<kBufferSizeOffset>(request, static_cast<std::uint32_t>(kIdentifySectorSize));
    request[kSectorCountRegOffset] = 1;
    request[kSectorNumberRegOffset] = 1;
    // Bit 4 comes from bit 0 of the drive number, so drives 0 and 2 get 0xA0 while drives 1 and 3
    // get 0xB0.
    request[kDriveHeadRegOffset] = static_cast<std::uint8_t>(kDriveHeadMaster | ((drive & 1) << 4));
    request[kCommandRegOffset] = command;
    request[kDriveNumberOffset] = static_cast<std::uint8_t>(drive);
    return request;
}

}  // namespace

int CHWInfoEngine::ReadIdentifyByDfp() {
    for (int drive = 0; drive < kDrives; ++drive) {
        const Device device =
            Device::Open(PhysicalDrivePath(drive),
                         {kGenericReadWrite, kShareReadWrite, kOpenExisting, kNoFlags});
        if (!device.IsOpen()) continue;

        // A failed version request leaves the map zero, which skips the drive.
        std::array<std::uint8_t, kVersionAnswerSize> version{};
        device.Control(kIoctlGetVersion, {}, version);
        const std::uint8_t ideDeviceMap = version[kIdeDeviceMapOffset];
        if (ideDeviceMap == 0) continue;

        const auto request = BuildReceiveRequest(drive, IdentifyCommandFor(ideDeviceMap, drive));
        std::array<std::uint8_t, kAnswerSize> answer{};
        // Only the request without its trailing buffer is sent, while the answer may fill the
        // larger buffer; a failed control moves on to the next drive.
        if (!device.Control(kIoctlReceiveDriveData,
                            std::span(request).first<kSendCmdInSizeWithoutBuffer>(), answer)) {
            continue;
        }

        const IdentifyData data = WidenIdentifyWords(answer, kAnswerSectorOffset);
        // Acceptance also rewrites m_diskIdBlock, so the scan stops at the first qualifying drive.
        if (AcceptIdentifyData(&data)) return 1;
    }
    return 0;
}
