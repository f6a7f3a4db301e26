#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "tests/sim/SimMachine.h"

// Disks of the simulated machine, answering the requests of a physical drive.
namespace sim {

inline constexpr std::uint32_t kBusTypeScsi = 1;
inline constexpr std::uint32_t kBusTypeAtapi = 2;
inline constexpr std::uint32_t kBusTypeAta = 3;
inline constexpr std::uint32_t kBusTypeSata = 11;

inline constexpr std::uint32_t kIoctlStorageQueryProperty = 0x2D1400;
inline constexpr std::uint32_t kIoctlScsiPassThrough = 0x4D004;

struct SimDisk {
    std::uint32_t busType = kBusTypeScsi;
    bool storageQueryFails = false;
    // The Unit Serial Number page from its byte 0; without one the pass-through fails.
    std::optional<Bytes> serialPage;

    ControlHandler Handler() const;
};

// Page 0x80 with the serial's length as its page length.
Bytes SerialPage(std::string_view serial);

// Makes "\\.\PhysicalDrive<n>" answer as the disk.
void AddPhysicalDrive(Machine& machine, int driveNumber, const SimDisk& disk);

}  // namespace sim
