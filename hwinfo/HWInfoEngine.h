#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "hwinfo/DeviceInfoRecord.h"

// Builds one DeviceInfoRecord. An engine serves one request: its DiskIdBlock starts at
// zero and is never reset, so a second GetDeviceInfo would start from the first one's.
class CHWInfoEngine {
public:
    CHWInfoEngine() = default;
    virtual ~CHWInfoEngine();
    CHWInfoEngine(const CHWInfoEngine&) = delete;
    CHWInfoEngine& operator=(const CHWInfoEngine&) = delete;

    // 1 with record bytes 0-45 written, or 0 with the record untouched.
    int GetDeviceInfo(std::uint8_t* record, int capacity);

    static int IsWindowsNT();
    static void ReadCpuIdBlock(hwinfo::CpuIdBlock& block);

    // 1 when the drive qualifies; its serial text and geometry then replace the block's.
    int AcceptIdentifyData(const hwinfo::IdentifyData* data);
    // Words first..last, high byte of each first; empty when first > last. Indices are
    // clamped to the identify data.
    static std::string ExtractIdentifyText(const hwinfo::IdentifyData& words, int first, int last);

    int HasAtaDisk();
    int ReadSerialByScsiInquiry();
    int ReadIdentifyByDfp();
    int ReadIdentifyBySmart();
    int ReadIdentifyByScsiMiniport();
    int ReadIdentifyByDiskInfoDriver();
    int ReadSerialByStorageQuery();
    // The serial of a storage descriptor, stored as hex digit pairs with the two pairs of
    // every four characters swapped. text runs from the serial to the end of the answer.
    static std::string DecodeHexSerial(std::span<const std::uint8_t> text);
    int ReadIdentifyByVxd();

    const hwinfo::DiskIdBlock& DiskId() const { return m_diskIdBlock; }
    bool SerialTextIsSet() const { return m_diskIdBlock[0] != 0; }
    void WriteScsiPlaceholder();

private:
    int ProbeStorageBus();
    int ProbeAspiLayer();

    hwinfo::DiskIdBlock m_diskIdBlock{};
};
