// A device file's text as it may arrive: read back, described and compared.
#include <cstdint>
#include <string_view>

#include "devicefile/DeviceFileText.h"
#include "devicefile/RecordComparison.h"
#include "devicefile/RecordFacts.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const devicefile::TextReading reading = devicefile::ReadDeviceFileText(text);
    FUZZ_CHECK(reading.record.has_value() != reading.fault.has_value());
    if (reading.fault) {
        FUZZ_CHECK(reading.fault->offset <= size);
        FUZZ_CHECK(!devicefile::DescribeFault(text, *reading.fault).empty());
        return 0;
    }
    // Nothing is guessed: a text without warnings is the exact form of its record, and the
    // exact form of any record it accepts reads back to the same record.
    const std::string exact = FormatDeviceFileText(*reading.record);
    FUZZ_CHECK(reading.exact == reading.warnings.empty());
    FUZZ_CHECK(!reading.exact || exact == text);
    const devicefile::TextReading again = devicefile::ReadDeviceFileText(exact);
    FUZZ_CHECK(again.exact && again.record == reading.record);

    const devicefile::RecordFacts facts = devicefile::DescribeRecord(*reading.record);
    FUZZ_CHECK(facts.disk.serial.size() <= hwinfo::kMaxScsiSerialLength);
    FUZZ_CHECK(facts.strong == facts.weakReason.empty());
    const devicefile::Comparison self = devicefile::CompareRecords(*reading.record, *reading.record);
    FUZZ_CHECK(self.verdict == devicefile::Verdict::Identical && self.differences.empty());
    return 0;
}
