/*
 * Reads IDENTIFY data through the SCSI miniport control on ports Scsi0: to Scsi15:, asking drives
 * 0 and 1 of each. A 557-byte block carries a control header and an ATA command request out. The
 * same block receives the header and the answer sector back in place. Blocks whose first model
 * byte is zero are skipped, and the first drive AcceptIdentifyData takes returns 1.
 */
#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "hwinfo/AtaCommandLayout.h"
#include "hwinfo/ByteLayout.h"
#include "hwinfo/HWInfoEngine.h"
#include "hwinfo/IdentifyWords.h"
#include "hwinfo/device/DeviceAccess.h"

namespace {

using namespace hwinfo;
using namespace hwinfo::device;

constexpr int kPorts = 16;
constexpr int kDrivesPerPort = 2;
constexpr std::uint32_t kIoctlScsiMiniport = 0x4D008;
constexpr std::uint32_t kIoctlScsiMiniportIdentify = 0x1B0501;

// SRB_IO_CONTROL, then a SENDCMDINPARAMS; one block is request and answer.
constexpr std::size_t kHeaderLength = 28;
constexpr std::size_t kSignatureOffset = 4;
constexpr std::size_t kTimeoutOffset = 12;
constexpr std::size_t kControlCodeOffset = 16;
constexpr std::size_t kLengthOffset = 24;
constexpr std::array<char, 8> kSignature = {'S', 'C', 'S', 'I', 'D', 'I', 'S', 'K'};
constexpr std::uint32_t kTimeout = 10000;
// The length field counts what follows the header: 557 − 28 = 529 bytes.
constexpr std::uint32_t kCommandLength = 529;
constexpr std::size_t kBlockSize = 557;
// Only the header and the command request without its buffer are sent.
constexpr std::size_t kSentLength = kHeaderLength + ata::kSendCmdInSizeWithoutBuffer;
// The answer sector lies at the same offset behind the header as in a plain receive answer.
constexpr std::size_t kSectorOffset = kHeaderLength + ata::kAnswerSectorOffset;
// Identify byte 54: the first stored byte of the model number.
constexpr std::size_t kModelByteOffset = kSectorOffset + 54;

using Block = std::array<std::uint8_t, kBlockSize>;

Block BuildIdentifyBlock(int drive) {
    Block block{};
    // The header's first field is its own length, 28.
    PutLe32<0>(block, kHeaderLength);
    std::copy(kSignature.begin(), kSignature.end(), block.begin() + kSignatureOffset);
    PutLe32<kTimeoutOffset>(block, kTimeout);
    PutLe32<kControlCodeOffset>(block, kIoctlScsiMiniportIdentify);
    PutLe32<kLengthOffset>(block, kCommandLength);
    // Only the command and drive-number registers are set; all other request bytes stay 0.
    block[kHeaderLength + ata::kCommandRegOffset] = ata::kIdentifyDevice;
    block[kHeaderLength + ata::kDriveNumberOffset] = static_cast<std::uint8_t>(drive);
    return block;
}

// Port 3, for example, gives the path \\.\Scsi3:.
std::string ScsiPortPath(int port) { return "\\\\.\\Scsi" + std::to_string(port) + ":"; }

}  // namespace

int CHWInfoEngine::ReadIdentifyByScsiMiniport() {
    for (int port = 0; port < kPorts; ++port) {
        const Device device = Device::Open(
            ScsiPortPath(port), {kGenericReadWrite, kShareReadWrite, kOpenExisting, kNoFlags});
        if (!device.IsOpen()) continue;

        for (int drive = 0; drive < kDrivesPerPort; ++drive) {
            Block block = BuildIdentifyBlock(drive);
            const std::span<std::uint8_t> whole(block);
            if (!device.Control(kIoctlScsiMiniport, whole.first<kSentLength>(), whole)) continue;
            // A block whose model text starts with a zero byte is passed over without calling
            // AcceptIdentifyData.
            if (block[kModelByteOffset] == 0) continue;

            const IdentifyData data = WidenIdentifyWords(block, kSectorOffset);
            if (AcceptIdentifyData(&data)) return 1;
        }
    }
    return 0;
}
