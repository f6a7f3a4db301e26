/*
 * Decides whether the machine has an ATA disk. On the NT family it asks each of the first 16
 * physical drives for its storage bus type. On the 9x family it asks the ASPI layer whether any
 * adapter hosts the first BIOS hard disk. There a missing or failing layer also counts as 1, and 0
 * comes only when an adapter claims that disk.
 */
#include <array>

#include "hwinfo/ByteLayout.h"
#include "hwinfo/HWInfoEngine.h"
#include "hwinfo/StoragePropertyQuery.h"
#include "hwinfo/device/Aspi.h"
#include "hwinfo/device/DeviceAccess.h"

namespace {

using namespace hwinfo;
using namespace hwinfo::device;

constexpr int kProbedDrives = 16;
constexpr std::uint32_t kBusTypeAtapi = 2;
constexpr std::uint32_t kBusTypeAta = 3;

// STORAGE_DEVICE_DESCRIPTOR up to its first RawDeviceProperties byte.
constexpr std::size_t kBusAnswerSize = 37;
constexpr std::size_t kDescriptorSizeOffset = 4;
constexpr std::size_t kBusTypeOffset = 28;

// Byte-packed ASPI request blocks.
constexpr std::size_t kHaInquirySize = 60;
constexpr std::size_t kGetDiskInfoSize = 24;
constexpr std::size_t kSrbCmdOffset = 0;
constexpr std::size_t kSrbStatusOffset = 1;
constexpr std::size_t kSrbHaIdOffset = 2;
constexpr std::size_t kHaUniqueTargetCountOffset = 45;
constexpr std::size_t kSrbTargetOffset = 8;
constexpr std::size_t kSrbInt13DriveInfoOffset = 11;
constexpr std::uint8_t kScHaInquiry = 0;
constexpr std::uint8_t kScGetDiskInfo = 6;
constexpr std::uint8_t kSsComp = 1;
constexpr std::uint8_t kFirstBiosHardDisk = 0x80;

bool AdapterHasFirstBiosDisk(const AspiEntryPoints& aspi, std::uint8_t adapter) {
    std::array<std::uint8_t, kHaInquirySize> inquiry{};
    inquiry[kSrbCmdOffset] = kScHaInquiry;
    inquiry[kSrbHaIdOffset] = adapter;
    aspi.sendCommand(inquiry.data());
    // An adapter whose inquiry does not complete is taken not to hold the disk.
    if (inquiry[kSrbStatusOffset] != kSsComp) return false;

    const std::uint8_t targets = inquiry[kHaUniqueTargetCountOffset];
    // Only a completed disk-info answer whose INT 13 drive byte is 0x80 counts as the first BIOS
    // disk.
    for (unsigned target = 0; target < targets; ++target) {
        std::array<std::uint8_t, kGetDiskInfoSize> diskInfo{};
        diskInfo[kSrbCmdOffset] = kScGetDiskInfo;
        diskInfo[kSrbHaIdOffset] = adapter;
        diskInfo[kSrbTargetOffset] = static_cast<std::uint8_t>(target);
        aspi.sendCommand(diskInfo.data());
        if (diskInfo[kSrbStatusOffset] == kSsComp &&
            diskInfo[kSrbInt13DriveInfoOffset] == kFirstBiosHardDisk) {
            return true;
        }
    }
    return false;
}

}  // namespace

int CHWInfoEngine::HasAtaDisk() { return IsWindowsNT() ? ProbeStorageBus() : ProbeAspiLayer(); }

int CHWInfoEngine::ProbeStorageBus() {
    for (int drive = 0; drive < kProbedDrives; ++drive) {
        const Device device = Device::Open(PhysicalDrivePath(drive),
                                           {kAccessQueryOnly, kShareReadWrite, kOpenExisting, kNoFlags});
        // A drive that fails to open or to answer is skipped, so gaps in the drive numbers do not
        // end the probe.
        if (!device.IsOpen()) continue;

        std::array<std::uint8_t, kBusAnswerSize> answer{};
        PutLe32<kDescriptorSizeOffset>(answer, kBusAnswerSize);
        if (!device.Control(kIoctlStorageQueryProperty, kDeviceDescriptorQuery, answer)) continue;

        const std::uint32_t busType = GetLe32<kBusTypeOffset>(answer);
        // The first drive on an ATAPI or ATA bus gives 1. No such drive among the 16 gives 0.
        if (busType == kBusTypeAtapi || busType == kBusTypeAta) return 1;
    }
    return 0;
}

// An unusable ASPI layer counts as an ATA disk, so that the driver reader still runs.
int CHWInfoEngine::ProbeAspiLayer() {
    const std::optional<AspiEntryPoints> aspi = LoadAspiLayer();
    if (!aspi) return 1;

    const std::uint32_t support = aspi->getSupportInfo();
    // The status is in bits 8-15 and the adapter count in bits 0-7. For example, 0x0102 means
    // complete, with two adapters.
    if (((support >> 8) & 0xFF) != kSsComp) return 1;

    const unsigned adapters = support & 0xFF;
    for (unsigned adapter = 0; adapter < adapters; ++adapter) {
        if (AdapterHasFirstBiosDisk(*aspi, static_cast<std::uint8_t>(adapter))) return 0;
    }
    return 1;
}
