#pragma once

#include <cstdint>
#include <string>

#include "hwinfo/DeviceInfoRecord.h"
#include "tests/sim/SimMachine.h"

namespace sim {

// The parts of an ATA IDENTIFY answer that matter here. The serial is laid into words
// 10-19 two characters a word, the first in the high byte, padded with NULs.
struct IdentifySector {
    std::uint16_t configuration = 0x0040;  // fixed, not removable
    std::string serial = "WD-WCAV12345678";
    std::uint16_t heads = 16;
    std::uint16_t sectorsPerTrack = 63;
    std::string model = "SIMULATED DISK";  // words 27-46

    hwinfo::IdentifyData Words() const;
    // The 512-byte sector, each word little-endian.
    Bytes SectorBytes() const;
};

}  // namespace sim
