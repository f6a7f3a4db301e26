// The storage descriptor and drive geometry answers with their offsets: the parsers on
// answers of any length, then the whole reader with the answers in its 10000-byte buffer.
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "hwinfo/HWInfoEngine.h"
#include "hwinfo/StorageQueryReader.h"
#include "hwinfo/device/DeviceAccess.h"
#include "tests/sim/SimMachine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t split = std::min<std::size_t>(size - 2, data[0] | data[1] << 8);
    const std::vector<std::uint8_t> descriptor(data + 2, data + 2 + split);
    const std::vector<std::uint8_t> geometry(data + 2 + split, data + size);

    const std::string serial = hwinfo::SerialFromStorageDescriptor(descriptor);
    FUZZ_CHECK(serial.find('\0') == std::string::npos);
    FUZZ_CHECK(serial.size() <= 2 * ((descriptor.size() + 3) / 4));
    FUZZ_CHECK(CHWInfoEngine::DecodeHexSerial(descriptor).size() <=
               2 * ((descriptor.size() + 3) / 4));

    // Exactly 26 bytes on the heap: a write past the block is reported.
    const auto block = std::make_unique<hwinfo::DiskIdBlock>();
    const bool copied = hwinfo::CopyDecodedSerial(*block, serial);
    if (copied) FUZZ_CHECK((*block)[0] != 0);
    // A set serial text is never replaced.
    if ((*block)[0] != 0) FUZZ_CHECK(!hwinfo::CopyDecodedSerial(*block, "REPLACEMENT"));
    if (const auto bytes = hwinfo::GeometryFromDriveGeometry(geometry)) {
        hwinfo::StoreStorageGeometry(*block, *bytes);
        FUZZ_CHECK((*block)[21] == 0x10 && (*block)[23] == 0x10);
    }

    sim::Machine machine;
    machine.AddDevice(hwinfo::device::PhysicalDrivePath(0),
                      [&](const sim::OpenParameters&, const sim::ControlRequest& request) {
                          return sim::Succeed(request.code == 0x2D1400u ? descriptor : geometry);
                      });
    CHWInfoEngine engine;
    const int result = engine.ReadSerialByStorageQuery();
    FUZZ_CHECK(result == 0 || result == 1);
    FUZZ_CHECK(machine.OpenHandles() == 0);
    return 0;
}
