// The answer of "\\.\Morvex.vxd". The first four bytes are the clock, the rest is a plain
// answer: the simulated driver enciphers it under the time it finds in the request, so
// that the reader's deciphering and scan see exactly these bytes.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "fuzz/FuzzCheck.h"
#include "hwinfo/DriverAnswer.h"
#include "hwinfo/HWInfoEngine.h"
#include "hwinfo/StreamCipher.h"
#include "hwinfo/VxdReader.h"
#include "tests/sim/SimMachine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::uint32_t time = static_cast<std::uint32_t>(data[0]) | data[1] << 8 | data[2] << 16 |
                               static_cast<std::uint32_t>(data[3]) << 24;
    const sim::Bytes plain(data + 4, data + size);

    const auto answer = std::make_unique<hwinfo::DriverAnswer>();
    std::copy_n(plain.begin(), std::min(plain.size(), answer->size()), answer->begin());
    CHWInfoEngine engine;
    const int result = hwinfo::ScanDriverAnswer(
        *answer,
        [&engine](const hwinfo::IdentifyData& words) { return engine.AcceptIdentifyData(&words); });

    // The same bytes taken as ciphertext: deciphering any answer stays inside it.
    hwinfo::DecipherVxdAnswer(*answer, time);

    sim::Machine machine;
    machine.secondsSince1970 = time;
    machine.AddDevice("\\\\.\\Morvex.vxd",
                      [&](const sim::OpenParameters&, const sim::ControlRequest& request) {
                          const hwinfo::VxdRequest expected = hwinfo::EncipherVxdRequest(time);
                          FUZZ_CHECK(std::equal(request.input.begin(), request.input.end(),
                                                expected.begin(), expected.end()));
                          sim::Bytes enciphered = plain;
                          enciphered.resize(hwinfo::kDriverAnswerSize);
                          hwinfo::StreamCipherState state{};
                          hwinfo::StreamCipherSetKey(state, std::span(data, 4));
                          hwinfo::StreamCipherApply(state, enciphered);
                          return sim::Succeed(enciphered);
                      });
    CHWInfoEngine reading;
    FUZZ_CHECK(reading.ReadIdentifyByVxd() == result);
    FUZZ_CHECK(reading.DiskId() == engine.DiskId());
    FUZZ_CHECK(machine.priorityClass == 0x20);
    return 0;
}
