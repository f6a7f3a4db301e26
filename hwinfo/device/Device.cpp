/*
 * Device owns one raw handle and closes it exactly once: on destruction, on move-assignment, or
 * never after it has been moved from. Open passes the path and parameters to the platform seam.
 * Control forwards a request only while the handle is valid.
 */
#include "hwinfo/device/DeviceAccess.h"

#include <limits>
#include <utility>

namespace hwinfo::device {

Device Device::Open(const std::string& path, const OpenParameters& parameters) {
    return Device(OpenDeviceRaw(path.c_str(), parameters));
}

// The source is left invalid, so its destructor closes nothing.
Device::Device(Device&& other) noexcept
    : m_handle(std::exchange(other.m_handle, kInvalidRawHandle)) {}

Device& Device::operator=(Device&& other) noexcept {
    // Without this guard, a self-move would close the handle it then keeps.
    if (this != &other) {
        Close();
        m_handle = std::exchange(other.m_handle, kInvalidRawHandle);
    }
    return *this;
}

Device::~Device() { Close(); }

void Device::Close() {
    // The member is invalidated before the platform close, so a second Close does nothing.
    if (IsOpen()) CloseDeviceRaw(std::exchange(m_handle, kInvalidRawHandle));
}

bool Device::Control(std::uint32_t controlCode, std::span<const std::uint8_t> input,
                     std::span<std::uint8_t> output) const {
    // Lengths travel as 32-bit values, so larger spans fail here instead of being truncated.
    constexpr std::size_t kMaxLength = std::numeric_limits<std::uint32_t>::max();
    if (!IsOpen() || input.size() > kMaxLength || output.size() > kMaxLength) return false;
    return ControlDeviceRaw(m_handle, controlCode, input.empty() ? nullptr : input.data(),
                            static_cast<std::uint32_t>(input.size()),
                            output.empty() ? nullptr : output.data(),
                            static_cast<std::uint32_t>(output.size()));
}

std::string PhysicalDrivePath(int driveNumber) {
    // For example, 2 gives "\\.\PhysicalDrive2".
    return "\\\\.\\PhysicalDrive" + std::to_string(driveNumber);
}

}  // namespace hwinfo::device
