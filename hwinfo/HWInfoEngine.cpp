/*
 * Assembles the 46-byte device record from the processor block and the disk block that the reader
 * sequence fills. It also supplies the platform test and the SCSI placeholder writer that the
 * sequence uses.
 */
#include "hwinfo/HWInfoEngine.h"

#include <algorithm>

#include "hwinfo/ReaderOrder.h"
#include "hwinfo/device/OsVersion.h"

CHWInfoEngine::~CHWInfoEngine() = default;

int CHWInfoEngine::GetDeviceInfo(std::uint8_t* record, int capacity) {
    // A null record or a capacity under 46 bytes returns 0 before any hardware is read.
    if (record == nullptr || capacity < static_cast<int>(hwinfo::kDeviceInfoRecordSize)) return 0;

    hwinfo::CpuIdBlock cpuIdBlock{};
    ReadCpuIdBlock(cpuIdBlock);

    const int result = hwinfo::RunDiskReaders(*this);
    // When the reader sequence yields 0 the record stays untouched, although the processor block
    // was already read.
    if (result == 0) return 0;

    std::copy(cpuIdBlock.begin(), cpuIdBlock.end(), record);
    std::copy(m_diskIdBlock.begin(), m_diskIdBlock.end(), record + hwinfo::kRecordDiskIdOffset);
    return result;
}

int CHWInfoEngine::IsWindowsNT() {
    return hwinfo::device::QueryPlatformId() == hwinfo::device::kPlatformWin32Nt ? 1 : 0;
}

void CHWInfoEngine::WriteScsiPlaceholder() {
    std::copy(hwinfo::kScsiPlaceholder.begin(), hwinfo::kScsiPlaceholder.end(),
              m_diskIdBlock.begin());
    // Only one terminating zero is written; the later bytes keep their earlier values, which are
    // zero on a fresh engine.
    m_diskIdBlock[hwinfo::kScsiPlaceholder.size()] = 0;
}
