// The 4108-byte answer of "\\.\TROVISK": scanned directly and through the reader.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "fuzz/FuzzCheck.h"
#include "hwinfo/DriverAnswer.h"
#include "hwinfo/HWInfoEngine.h"
#include "tests/sim/SimMachine.h"

// Feeds the fuzz bytes to the disk info driver answer in two ways and requires both to agree on
// result and disk id. The first scans them directly against a fresh engine. The second runs the
// engine's reader against a simulated device that returns the raw bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto answer = std::make_unique<hwinfo::DriverAnswer>();
    // Short input leaves the rest of the value-initialised answer zero, and long input is cut to
    // its size.
    std::copy_n(data, std::min(size, answer->size()), answer->begin());

    CHWInfoEngine engine;
    int judged = 0;
    const int result = hwinfo::ScanDriverAnswer(*answer, [&](const hwinfo::IdentifyData& words) {
        ++judged;
        return engine.AcceptIdentifyData(&words);
    });
    FUZZ_CHECK(judged <= static_cast<int>(hwinfo::kDriverSlotCount));
    // The scan gives 1 exactly when some slot's identify data set the serial text.
    FUZZ_CHECK(result == (engine.SerialTextIsSet() ? 1 : 0));

    sim::Machine machine;
    machine.priorityClass = 0x80;
    const sim::Bytes raw(data, data + size);
    machine.AddDevice("\\\\.\\TROVISK",
                      [&raw](const sim::OpenParameters&, const sim::ControlRequest&) {
                          return sim::Succeed(raw);
                      });
    CHWInfoEngine reading;
    FUZZ_CHECK(reading.ReadIdentifyByDiskInfoDriver() == result);
    FUZZ_CHECK(reading.DiskId() == engine.DiskId());
    // Starting from 0x80, the reader must leave the priority class at 0x20.
    FUZZ_CHECK(machine.priorityClass == 0x20);
    return 0;
}
