#include "tests/sim/SimDisks.h"

#include <algorithm>

#include "hwinfo/device/DeviceAccess.h"

namespace sim {
namespace {

constexpr std::size_t kBusTypeOffset = 28;
constexpr std::size_t kPassThroughDataOffset = 76;

void PutLe32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    if (bytes.size() < offset + 4) bytes.resize(offset + 4);
    for (std::size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

ControlAnswer StorageDescriptor(const SimDisk& disk, const ControlRequest& request) {
    if (disk.storageQueryFails) return Fail();
    Bytes descriptor(request.outputLength, 0);
    PutLe32(descriptor, 0, 1);                            // Version
    PutLe32(descriptor, 4, request.outputLength);         // Size
    PutLe32(descriptor, kBusTypeOffset, disk.busType);
    return Succeed(descriptor);
}

ControlAnswer SerialPageInquiry(const SimDisk& disk, const ControlRequest& request) {
    if (!disk.serialPage) return Fail();
    Bytes answer(request.input);
    answer.resize(std::max<std::size_t>(request.outputLength, kPassThroughDataOffset));
    const std::size_t room = answer.size() - kPassThroughDataOffset;
    std::copy_n(disk.serialPage->begin(), std::min(room, disk.serialPage->size()),
                answer.begin() + kPassThroughDataOffset);
    return Succeed(answer);
}

}  // namespace

ControlHandler SimDisk::Handler() const {
    return [disk = *this](const OpenParameters&, const ControlRequest& request) {
        switch (request.code) {
            case kIoctlStorageQueryProperty:
                return StorageDescriptor(disk, request);
            case kIoctlScsiPassThrough:
                return SerialPageInquiry(disk, request);
            default:
                return Fail();
        }
    };
}

Bytes SerialPage(std::string_view serial) {
    Bytes page(4 + serial.size(), 0);
    page[1] = 0x80;
    page[3] = static_cast<std::uint8_t>(serial.size());
    std::copy(serial.begin(), serial.end(), page.begin() + 4);
    return page;
}

void AddPhysicalDrive(Machine& machine, int driveNumber, const SimDisk& disk) {
    machine.AddDevice(hwinfo::device::PhysicalDrivePath(driveNumber), disk.Handler());
}

}  // namespace sim
