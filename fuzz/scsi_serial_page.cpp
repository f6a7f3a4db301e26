// The answer of the INQUIRY for the Unit Serial Number page.
#include <algorithm>
#include <cstdint>

#include "fuzz/FuzzCheck.h"
#include "hwinfo/HWInfoEngine.h"
#include "hwinfo/ScsiSerialReader.h"
#include "hwinfo/device/DeviceAccess.h"
#include "tests/sim/SimMachine.h"

// Checks the serial-page parser on a zero-padded copy of the input. It then runs the engine's SCSI
// inquiry reader against a simulated first physical drive that answers with the unpadded bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    hwinfo::PassThroughBlock block{};
    std::copy_n(data, std::min(size, block.size()), block.begin());
    const std::string serial = hwinfo::SerialFromInquiryAnswer(block);
    // The serial never exceeds the data length less the four-byte page header and never holds a
    // NUL.
    FUZZ_CHECK(serial.size() <= hwinfo::kPassThroughDataLength - 4);
    FUZZ_CHECK(serial.find('\0') == std::string::npos);

    sim::Machine machine;
    const sim::Bytes answer(data, data + size);
    machine.AddDevice(hwinfo::device::PhysicalDrivePath(0),
                      [&answer](const sim::OpenParameters&, const sim::ControlRequest&) {
                          return sim::Succeed(answer);
                      });
    CHWInfoEngine engine;
    const int result = engine.ReadSerialByScsiInquiry();
    // The reader gives 1 exactly when it set the serial text.
    FUZZ_CHECK(result == (engine.SerialTextIsSet() ? 1 : 0));
    return 0;
}
