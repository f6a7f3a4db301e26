#include <array>
#include <span>

#include "hwinfo/AtaCommandLayout.h"
#include "hwinfo/HWInfoEngine.h"
#include "hwinfo/IdentifyWords.h"
#include "hwinfo/device/DeviceAccess.h"

namespace {

using namespace hwinfo;
using namespace hwinfo::ata;
using namespace hwinfo::device;

constexpr int kDrives = 16;
// Request and answer share one buffer, longer than the answer needs.
constexpr std::size_t kWorkingBufferSize = 545;

}  // namespace

// Unlike the DFP reader this one asks every drive: the last drive accepted wins.
int CHWInfoEngine::ReadIdentifyBySmart() {
    int result = 0;
    for (int drive = 0; drive < kDrives; ++drive) {
        const Device device =
            Device::Open(PhysicalDrivePath(drive),
                         {kGenericReadWrite, kShareReadWriteDelete, kOpenExisting, kNoFlags});
        if (!device.IsOpen()) continue;

        std::array<std::uint8_t, kVersionAnswerSize> version{};
        if (!device.Control(kIoctlGetVersion, {}, version)) continue;

        // Only the command register is set: drive number and the other registers stay 0.
        std::array<std::uint8_t, kWorkingBufferSize> buffer{};
        buffer[kCommandRegOffset] = kIdentifyDevice;
        const std::span<std::uint8_t> whole(buffer);
        if (!device.Control(kIoctlReceiveDriveData, whole.first(kSendCmdInSize), whole)) continue;

        const IdentifyData data = WidenIdentifyWords(buffer, kAnswerSectorOffset);
        if (AcceptIdentifyData(&data)) result = 1;
    }
    return result;
}
