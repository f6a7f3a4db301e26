#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/sim/IdentifySector.h"
#include "tests/sim/SimMachine.h"

// Disks of the simulated machine, answering the requests of a physical drive or of a
// SCSI port, and the two disk-information drivers.
namespace sim {

inline constexpr std::uint32_t kBusTypeScsi = 1;
inline constexpr std::uint32_t kBusTypeAtapi = 2;
inline constexpr std::uint32_t kBusTypeAta = 3;
inline constexpr std::uint32_t kBusTypeSata = 11;

inline constexpr std::uint32_t kIoctlStorageQueryProperty = 0x2D1400;
inline constexpr std::uint32_t kIoctlScsiPassThrough = 0x4D004;
inline constexpr std::uint32_t kIoctlGetVersion = 0x74080;
inline constexpr std::uint32_t kIoctlReceiveDriveData = 0x7C088;
inline constexpr std::uint32_t kIoctlScsiMiniport = 0x4D008;
inline constexpr std::uint32_t kIoctlDiskGetDriveGeometryEx = 0x700A0;
inline constexpr std::uint32_t kIoctlDiskInfoDriver = 0x80002004;
inline constexpr std::uint32_t kIoctlVxd = 7;

// The detection part of a DISK_GEOMETRY_EX answer.
struct SimGeometry {
    std::uint32_t sizeOfPartitionInfo = 24;
    std::uint32_t detectionType = 1;  // 1 DetectInt13, 2 DetectExInt13
    std::uint16_t int13SectorsPerTrack = 63;
    std::uint32_t exHeads = 255;
};

struct SimDisk {
    std::uint32_t busType = kBusTypeScsi;
    bool storageQueryFails = false;
    // The Unit Serial Number page from its byte 0; without one the pass-through fails.
    std::optional<Bytes> serialPage;

    // An ATA disk answers the version request with the device map and the receive
    // request with this sector, for IDENTIFY DEVICE (IDENTIFY PACKET DEVICE when it is
    // a packet device) only.
    std::optional<IdentifySector> identify;
    std::uint8_t ideDeviceMap = 0x01;
    bool packetDevice = false;
    bool versionFails = false;
    bool receiveFails = false;

    // The descriptor's serial text as the device stores it, at serialNumberOffset.
    std::optional<std::string> descriptorSerial;
    std::uint32_t serialNumberOffset = 64;
    // Without one the geometry request fails.
    std::optional<SimGeometry> geometry;

    ControlHandler Handler() const;
};

// Page 0x80 with the serial's length as its page length.
Bytes SerialPage(std::string_view serial);

// An ATA disk whose identify data every identify reader reaches.
SimDisk AtaDisk(const IdentifySector& sector = {});

// Makes "\\.\PhysicalDrive<n>" answer as the disk.
void AddPhysicalDrive(Machine& machine, int driveNumber, const SimDisk& disk);

// "\\.\Scsi<port>:" with up to two drives that answer the miniport IDENTIFY request.
struct SimScsiPort {
    std::array<std::optional<IdentifySector>, 2> drives;
};
void AddScsiPort(Machine& machine, int port, const SimScsiPort& scsiPort);

// The plain 4108-byte answer of both disk-information drivers.
struct SimDriverContents {
    std::array<std::uint8_t, 4> controllerFlags{};
    std::array<std::uint8_t, 8> driveFlags{};
    std::array<std::optional<IdentifySector>, 8> slots;

    // Puts the sector into the slot and flags the slot and its controller present.
    SimDriverContents& Present(int slot, const IdentifySector& sector);
    Bytes Answer() const;
};

// What a driver double saw, one entry per request.
struct SimDriverLog {
    std::vector<std::uint32_t> priorityClassAtRequest;
    std::vector<std::uint32_t> recoveredTimes;  // the 9x driver only
};

struct SimDriver {
    SimDriverContents contents;
    int failingRequests = 0;  // the first requests fail
};

// "\\.\TROVISK": control code 0x80002004, no input.
std::shared_ptr<SimDriverLog> AddDiskInfoDriver(Machine& machine, const SimDriver& driver);
// "\\.\Morvex.vxd": control code 7. Deciphers the 4-byte request under the text key,
// and enciphers its answer under the four bytes of the time value found there.
std::shared_ptr<SimDriverLog> AddVxdDriver(Machine& machine, const SimDriver& driver);

}  // namespace sim
