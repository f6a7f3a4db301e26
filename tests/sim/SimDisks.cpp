/*
 * Answers the control requests that a disk, a SCSI port or a disk-information driver receives,
 * building each output as little-endian fields at fixed offsets, sized to the requested output
 * length. SimDisk::Handler copies the disk and dispatches on the control code to one builder per
 * request; any other code fails. AddPhysicalDrive, AddScsiPort and the two driver adders register
 * these handlers on a Machine under a device path. Each driver handler shares a failure counter
 * across its own copies and a log with the test through shared pointers, so that state lasts
 * across requests and the test can read the log afterwards.
 */
#include "tests/sim/SimDisks.h"

#include <algorithm>

#include "hwinfo/StreamCipher.h"
#include "hwinfo/device/DeviceAccess.h"

namespace sim {
namespace {

// Offsets in the storage descriptor answer: the bus type field, and the field that says where the
// serial text starts.
constexpr std::size_t kBusTypeOffset = 28;
constexpr std::size_t kSerialNumberOffsetField = 24;
// The serial page is copied from this offset of the pass-through answer, behind the echoed request
// bytes.
constexpr std::size_t kPassThroughDataOffset = 76;

// SENDCMDINPARAMS and the sector of a SENDCMDOUTPARAMS.
constexpr std::size_t kCommandRegOffset = 10;
// The drive number inside SENDCMDINPARAMS, and the sector's place after the size field of the
// answer.
constexpr std::size_t kDriveNumberOffset = 12;
constexpr std::size_t kAnswerSectorOffset = 16;
constexpr std::uint8_t kIdentifyDevice = 0xEC;
constexpr std::uint8_t kIdentifyPacketDevice = 0xA1;

// SRB_IO_CONTROL in front of the SENDCMDINPARAMS.
constexpr std::size_t kSrbHeaderLength = 28;
// The code the miniport header must carry at byte 16 for the identify request to be answered.
constexpr std::uint32_t kMiniportIdentify = 0x1B0501;

// Four controller flags, eight drive flags and eight 512-byte sectors: 4 + 8 + 8 * 512 = 4108.
constexpr std::size_t kDriverAnswerSize = 4108;
constexpr std::size_t kDriverSectorsOffset = 12;

// Grows the vector when it is too short, so builders resize back to the output length afterwards.
// For example, a 20-byte answer grows to 32 for the bus type at 28 and is then cut back to 20.
void PutLe32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    if (bytes.size() < offset + 4) bytes.resize(offset + 4);
    for (std::size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetLe32(const Bytes& bytes, std::size_t offset) {
    // Fewer than four bytes left reads as 0 rather than past the end.
    if (bytes.size() < offset + 4) return 0;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
    return value;
}

// Bytes placed at an offset of an answer that has the requested output length.
void Place(Bytes& answer, std::size_t offset, const Bytes& bytes) {
    // Never grows the answer: only the part that fits is copied, and an offset at or past the end
    // writes nothing.
    if (offset >= answer.size()) return;
    std::copy_n(bytes.begin(), std::min(bytes.size(), answer.size() - offset),
                answer.begin() + offset);
}

ControlAnswer StorageDescriptor(const SimDisk& disk, const ControlRequest& request) {
    if (disk.storageQueryFails) return Fail();
    Bytes descriptor(request.outputLength, 0);
    PutLe32(descriptor, 0, 1);                            // Version
    PutLe32(descriptor, 4, request.outputLength);         // Size
    PutLe32(descriptor, kBusTypeOffset, disk.busType);
    if (disk.descriptorSerial) {
        // The offset field is written even when the text itself does not fit inside the output
        // length.
        PutLe32(descriptor, kSerialNumberOffsetField, disk.serialNumberOffset);
        Bytes text(disk.descriptorSerial->begin(), disk.descriptorSerial->end());
        text.push_back(0);
        Place(descriptor, disk.serialNumberOffset, text);
    }
    // Undoes any growth from PutLe32 when the output length is below 32.
    descriptor.resize(request.outputLength);
    return Succeed(descriptor);
}

ControlAnswer SerialPageInquiry(const SimDisk& disk, const ControlRequest& request) {
    if (!disk.serialPage) return Fail();
    // The answer starts as the request's own bytes and is at least 76 long, so the page always has
    // room. With an output length of 40, a 76-byte answer is built and Machine::Control cuts it to
    // 40.
    Bytes answer(request.input);
    answer.resize(std::max<std::size_t>(request.outputLength, kPassThroughDataOffset));
    const std::size_t room = answer.size() - kPassThroughDataOffset;
    std::copy_n(disk.serialPage->begin(), std::min(room, disk.serialPage->size()),
                answer.begin() + kPassThroughDataOffset);
    return Succeed(answer);
}

ControlAnswer Version(const SimDisk& disk) {
    // A disk without an identify sector fails the version request as well as the receive request.
    if (!disk.identify || disk.versionFails) return Fail();
    Bytes version(24, 0);
    version[0] = 1;  // bVersion
    version[1] = 1;  // bRevision
    version[3] = disk.ideDeviceMap;
    PutLe32(version, 4, 7);  // fCapabilities: ATA ID, ATAPI ID, SMART
    return Succeed(version);
}

ControlAnswer ReceiveDriveData(const SimDisk& disk, const ControlRequest& request) {
    if (!disk.identify || disk.receiveFails || request.input.size() <= kCommandRegOffset)
        return Fail();
    const std::uint8_t expected = disk.packetDevice ? kIdentifyPacketDevice : kIdentifyDevice;
    // Only the identify command matching packetDevice is answered. The other one fails, as it
    // would on a drive of the other kind.
    if (request.input[kCommandRegOffset] != expected) return Fail();
    Bytes answer(request.outputLength, 0);
    PutLe32(answer, 0, 512);
    Place(answer, kAnswerSectorOffset, disk.identify->SectorBytes());
    answer.resize(request.outputLength);
    return Succeed(answer);
}

// DISK_GEOMETRY and DiskSize, then the partition and detection information.
ControlAnswer DriveGeometry(const SimDisk& disk, const ControlRequest& request) {
    if (!disk.geometry) return Fail();
    const SimGeometry& geometry = *disk.geometry;
    Bytes answer(request.outputLength, 0);
    PutLe32(answer, 8, 12);    // MediaType: FixedMedia
    PutLe32(answer, 12, 255);  // TracksPerCylinder
    PutLe32(answer, 16, 63);   // SectorsPerTrack
    PutLe32(answer, 20, 512);  // BytesPerSector
    PutLe32(answer, 32, geometry.sizeOfPartitionInfo);
    // Detection data starts right after the partition information. With the default 24 it starts
    // at 56 and needs 104 bytes, or it is left out. The 64-bit sum keeps a huge partition size
    // from wrapping past the check.
    const std::uint64_t detection = 32ull + geometry.sizeOfPartitionInfo;
    if (detection + 48 <= answer.size()) {
        const auto d = static_cast<std::size_t>(detection);
        PutLe32(answer, d, 48);  // SizeOfDetectInfo
        PutLe32(answer, d + 4, geometry.detectionType);
        // The 16-bit value is written low byte first.
        answer[d + 16] = static_cast<std::uint8_t>(geometry.int13SectorsPerTrack);
        answer[d + 17] = static_cast<std::uint8_t>(geometry.int13SectorsPerTrack >> 8);
        PutLe32(answer, d + 32, geometry.exHeads);
    }
    answer.resize(request.outputLength);
    return Succeed(answer);
}

ControlAnswer MiniportIdentify(const SimScsiPort& port, const ControlRequest& request) {
    const Bytes& input = request.input;
    // Needs at least 60 bytes, for the 28-byte header and the command block behind it. The
    // header's signature text, the identify code and the command byte at 38 must all match.
    if (request.code != kIoctlScsiMiniport || input.size() < 60) return Fail();
    if (std::string(input.begin() + 4, input.begin() + 12) != "SCSIDISK" ||
        GetLe32(input, 16) != kMiniportIdentify ||
        input[kSrbHeaderLength + kCommandRegOffset] != kIdentifyDevice) {
        return Fail();
    }
    const std::uint8_t drive = input[kSrbHeaderLength + kDriveNumberOffset];
    // The drive index at byte 40 must name one of the two slots and that slot must hold a sector.
    if (drive >= port.drives.size() || !port.drives[drive]) return Fail();
    // The answer echoes the request, with the size 512 at byte 28 and the sector at byte 44.
    Bytes answer(input);
    answer.resize(request.outputLength);
    PutLe32(answer, kSrbHeaderLength, 512);
    Place(answer, kSrbHeaderLength + kAnswerSectorOffset, port.drives[drive]->SectorBytes());
    answer.resize(request.outputLength);
    return Succeed(answer);
}

ControlHandler DriverHandler(const SimDriver& driver, std::uint32_t code, bool enciphered,
                             const std::shared_ptr<SimDriverLog>& log) {
    // Shared rather than captured by value, so the countdown is not reset when the std::function
    // is copied.
    auto remainingFailures = std::make_shared<int>(driver.failingRequests);
    return [driver, code, enciphered, log, remainingFailures](const OpenParameters&,
                                                              const ControlRequest& request) {
        // Logged before any check, so rejected requests get an entry too.
        log->priorityClassAtRequest.push_back(Machine::Current().priorityClass);
        if (request.code != code) return Fail();
        Bytes answer = driver.contents.Answer();
        if (enciphered) {
            // The request is exactly four bytes. Deciphered under the text key, they give the time
            // that is logged, and that deciphered time becomes the key for the answer.
            if (request.input.size() != 4) return Fail();
            static constexpr std::uint8_t kTextKey[] = {'K', 'O', 'V', 'R', 'A', 'L', 0};
            hwinfo::StreamCipherState state{};
            hwinfo::StreamCipherSetKey(state, kTextKey);
            Bytes time = request.input;
            hwinfo::StreamCipherApply(state, time);
            log->recoveredTimes.push_back(GetLe32(time, 0));
            hwinfo::StreamCipherSetKey(state, time);
            hwinfo::StreamCipherApply(state, answer);
        } else if (!request.input.empty()) {
            return Fail();
        }
        // Counted only after a request passes its checks, so the first failingRequests well-formed
        // requests fail and malformed ones use none up.
        if (*remainingFailures > 0) {
            --*remainingFailures;
            return Fail();
        }
        return Succeed(answer);
    };
}

}  // namespace

ControlHandler SimDisk::Handler() const {
    // Captures a copy of the disk, so changing the caller's SimDisk after registration does not
    // reach the device.
    return [disk = *this](const OpenParameters&, const ControlRequest& request) {
        switch (request.code) {
            case kIoctlStorageQueryProperty:
                return StorageDescriptor(disk, request);
            case kIoctlScsiPassThrough:
                return SerialPageInquiry(disk, request);
            case kIoctlGetVersion:
                return Version(disk);
            case kIoctlReceiveDriveData:
                return ReceiveDriveData(disk, request);
            case kIoctlDiskGetDriveGeometryEx:
                return DriveGeometry(disk, request);
            default:
                return Fail();
        }
    };
}

// Byte 1 holds the page code and byte 3 the length. A 15-character serial gives a 19-byte page
// with byte 3 set to 15, and lengths above 255 wrap in that byte.
Bytes SerialPage(std::string_view serial) {
    Bytes page(4 + serial.size(), 0);
    page[1] = 0x80;
    page[3] = static_cast<std::uint8_t>(serial.size());
    std::copy(serial.begin(), serial.end(), page.begin() + 4);
    return page;
}

SimDisk AtaDisk(const IdentifySector& sector) {
    // Only the bus type and the sector are set; everything else keeps its default.
    SimDisk disk;
    disk.busType = kBusTypeAta;
    disk.identify = sector;
    return disk;
}

void AddPhysicalDrive(Machine& machine, int driveNumber, const SimDisk& disk) {
    machine.AddDevice(hwinfo::device::PhysicalDrivePath(driveNumber), disk.Handler());
}

void AddScsiPort(Machine& machine, int port, const SimScsiPort& scsiPort) {
    // Port 2 gives the path "\\.\Scsi2:".
    machine.AddDevice("\\\\.\\Scsi" + std::to_string(port) + ":",
                      [scsiPort](const OpenParameters&, const ControlRequest& request) {
                          return MiniportIdentify(scsiPort, request);
                      });
}

// at() throws for slots outside 0 to 7. Two slots share a controller flag: slots 0 and 1 set
// controller 0, and slot 7 sets controller 3.
SimDriverContents& SimDriverContents::Present(int slot, const IdentifySector& sector) {
    slots.at(slot) = sector;
    driveFlags.at(slot) = 1;
    controllerFlags.at(slot / 2) = 1;
    return *this;
}

Bytes SimDriverContents::Answer() const {
    // Controller flags fill bytes 0-3 and drive flags bytes 4-11. Slot n's sector starts at 12 +
    // 512n, so slot 7 ends exactly at 4108.
    Bytes answer(kDriverAnswerSize, 0);
    std::copy(controllerFlags.begin(), controllerFlags.end(), answer.begin());
    std::copy(driveFlags.begin(), driveFlags.end(), answer.begin() + 4);
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        if (slots[slot])
            Place(answer, kDriverSectorsOffset + 512 * slot, slots[slot]->SectorBytes());
    }
    return answer;
}

std::shared_ptr<SimDriverLog> AddDiskInfoDriver(Machine& machine, const SimDriver& driver) {
    // Each call makes a fresh log, held by both the handler and the returned pointer.
    auto log = std::make_shared<SimDriverLog>();
    machine.AddDevice("\\\\.\\TROVISK", DriverHandler(driver, kIoctlDiskInfoDriver, false, log));
    return log;
}

std::shared_ptr<SimDriverLog> AddVxdDriver(Machine& machine, const SimDriver& driver) {
    auto log = std::make_shared<SimDriverLog>();
    machine.AddDevice("\\\\.\\Morvex.vxd", DriverHandler(driver, kIoctlVxd, true, log));
    return log;
}

}  // namespace sim
