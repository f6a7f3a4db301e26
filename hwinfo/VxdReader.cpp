#include "hwinfo/VxdReader.h"

#include <algorithm>

#include "hwinfo/HWInfoEngine.h"
#include "hwinfo/StreamCipher.h"
#include "hwinfo/device/Clock.h"
#include "hwinfo/device/DeviceAccess.h"

namespace hwinfo {
namespace {

constexpr char kVxdPath[] = "\\\\.\\Morvex.vxd";
constexpr std::uint32_t kVxdIdentifyRequest = 7;
// The NUL belongs to the key.
constexpr std::array<std::uint8_t, 7> kTextKey = {'K', 'O', 'V', 'R', 'A', 'L', '\0'};

std::array<std::uint8_t, 4> LittleEndian(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

}  // namespace

VxdRequest EncipherVxdRequest(std::uint32_t time) {
    StreamCipherState state{};
    StreamCipherSetKey(state, kTextKey);
    VxdRequest request = LittleEndian(time);
    StreamCipherApply(state, request);
    return request;
}

void DecipherVxdAnswer(DriverAnswer& answer, std::uint32_t time) {
    StreamCipherState state{};
    StreamCipherSetKey(state, LittleEndian(time));
    StreamCipherApply(state, answer);
}

}  // namespace hwinfo

int CHWInfoEngine::ReadIdentifyByVxd() {
    using namespace hwinfo;
    using namespace hwinfo::device;

    const RealtimePriorityScope realtime;
    DriverAnswer answer{};
    std::uint32_t time = 0;
    {
        // Closing the handle unloads the driver again.
        const Device device = Device::Open(
            kVxdPath, {kAccessQueryOnly, kShareExclusive, kNoDisposition, kFlagDeleteOnClose});
        if (!device.IsOpen()) return 0;
        time = static_cast<std::uint32_t>(SecondsSince1970());
        const VxdRequest request = EncipherVxdRequest(time);
        device.Control(kVxdIdentifyRequest, request, answer);
    }
    // The driver's own result is not trusted either way. An answer it never wrote would
    // decipher to bare keystream, which can pass for a drive with a serial that changes
    // with the clock, so it counts as no answer.
    if (std::all_of(answer.begin(), answer.end(), [](std::uint8_t byte) { return byte == 0; })) {
        return 0;
    }
    DecipherVxdAnswer(answer, time);
    return ScanDriverAnswer(answer,
                            [this](const IdentifyData& data) { return AcceptIdentifyData(&data); });
}
