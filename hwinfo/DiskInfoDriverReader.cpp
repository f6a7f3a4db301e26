/*
 * Sends one identify request to the disk-information driver while a realtime priority scope is
 * held. It then scans the answer's present slots with AcceptIdentifyData.
 */
#include "hwinfo/DriverAnswer.h"
#include "hwinfo/HWInfoEngine.h"
#include "hwinfo/device/DeviceAccess.h"

namespace {

using namespace hwinfo;
using namespace hwinfo::device;

constexpr char kDriverPath[] = "\\\\.\\TROVISK";
constexpr std::uint32_t kIoctlDriverIdentify = 0x80002004;

}  // namespace

int CHWInfoEngine::ReadIdentifyByDiskInfoDriver() {
    const RealtimePriorityScope realtime;
    // Zero-filled so that a failed request leaves every presence flag clear.
    DriverAnswer answer{};
    {
        const Device device = Device::Open(
            kDriverPath, {kGenericReadWrite, kShareExclusive, kOpenExisting, kFileAttributeNormal});
        // Returns 0 without scanning when the driver cannot be opened.
        if (!device.IsOpen()) return 0;
        device.Control(kIoctlDriverIdentify, {}, answer);
    }
    return ScanDriverAnswer(answer,
                            [this](const IdentifyData& data) { return AcceptIdentifyData(&data); });
}
