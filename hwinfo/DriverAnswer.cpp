/*
 * Walks the disk-information driver's answer slot by slot. Each present slot's IDENTIFY sector is
 * widened and passed to a caller-given acceptance function.
 */
#include "hwinfo/DriverAnswer.h"

#include "hwinfo/IdentifyWords.h"

namespace hwinfo {

// The eight 512-byte sectors behind the 12 flag bytes fill the answer exactly: 12 + 8 × 512 =
// 4108.
static_assert(kDriverSectorsOffset + kDriverSlotCount * kIdentifySectorSize == kDriverAnswerSize);

bool DriverSlotPresent(const DriverAnswer& answer, std::size_t slot) {
    if (slot >= kDriverSlotCount) return false;
    // Slot 5, for example, needs drive flag byte 9 and controller flag byte 2 both nonzero.
    return answer[kDriverDriveFlagsOffset + slot] != 0 &&
           answer[kDriverControllerFlagsOffset + slot / 2] != 0;
}

int ScanDriverAnswer(const DriverAnswer& answer,
                     const std::function<int(const IdentifyData&)>& accept) {
    for (std::size_t slot = 0; slot < kDriverSlotCount; ++slot) {
        if (!DriverSlotPresent(answer, slot)) continue;
        const IdentifyData data =
            WidenIdentifyWords(answer, kDriverSectorsOffset + slot * kIdentifySectorSize);
        if (accept(data) != 0) return 1;
    }
    return 0;
}

}  // namespace hwinfo
