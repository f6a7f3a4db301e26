/*
 * Tests the order in which hwinfo::RunDiskReaders tries the disk readers, using an object whose
 * readers return scripted outcomes and record each call. Without an ATA disk, NT runs the SCSI
 * inquiry alone and the 9x family runs nothing; either writes the placeholder when no serial text
 * was left. With an ATA disk, NT tries DFP, SMART and the miniport once each, then the disk-info
 * driver up to ten times, and the storage query last. The 9x family tries the VxD up to ten times.
 */
#include "hwinfo/ReaderOrder.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace {

// A reader's scripted outcome: its result and whether it leaves a serial text behind.
struct Outcome {
    int result;
    bool setsText;
};
constexpr Outcome kDelivers{1, true};
constexpr Outcome kFails{0, false};

// Offers the members that RunDiskReaders calls by name, and HasAtaDisk and IsWindowsNT choose the
// road.
struct ScriptedReaders {
    bool ata = false;
    bool nt = true;
    std::map<std::string, std::deque<Outcome>> script;  // outcomes per reader, in call order
    std::vector<std::string> calls;
    bool textSet = false;
    bool placeholderWritten = false;

    int Run(const std::string& reader) {
        calls.push_back(reader);
        std::deque<Outcome>& outcomes = script[reader];
        // A reader with an empty or missing script fails. The last outcome is never removed, so it
        // repeats: with kFails, kFails, kDelivers the third call and every later one deliver.
        const Outcome outcome = outcomes.empty() ? kFails : outcomes.front();
        if (!outcomes.empty() && outcomes.size() > 1) outcomes.pop_front();
        // Once any call leaves text, the flag stays set, and SerialTextIsSet reports it.
        textSet = textSet || outcome.setsText;
        return outcome.result;
    }

    int HasAtaDisk() { return ata ? 1 : 0; }
    int IsWindowsNT() { return nt ? 1 : 0; }
    int ReadSerialByScsiInquiry() { return Run("scsi"); }
    int ReadIdentifyByDfp() { return Run("dfp"); }
    int ReadIdentifyBySmart() { return Run("smart"); }
    int ReadIdentifyByScsiMiniport() { return Run("miniport"); }
    int ReadIdentifyByDiskInfoDriver() { return Run("driver"); }
    int ReadSerialByStorageQuery() { return Run("storage"); }
    int ReadIdentifyByVxd() { return Run("vxd"); }
    bool SerialTextIsSet() const { return textSet; }
    void WriteScsiPlaceholder() { placeholderWritten = true; }
};

std::vector<std::string> Repeat(const std::string& reader, int times) {
    return std::vector<std::string>(times, reader);
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> joined;
    for (const auto& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

struct Road {
    const char* name;
    bool ata, nt;
    std::map<std::string, std::deque<Outcome>> script;
    int result;
    std::vector<std::string> calls;
    bool placeholder;
};

TEST(RunDiskReaders, TakesEachRoadInOrder) {
    const std::vector<std::string> allNt = {"dfp", "smart", "miniport"};
    // In these roads a reader delivers only when it returns 1 and also leaves text. A result or
    // text alone still ends the driver or VxD attempts, and a miniport giving either skips the
    // driver altogether. On NT the storage query then runs and its result is returned, so a
    // miniport result of 1 without text ends in 0. No ATA road writes the placeholder.
    const Road roads[] = {
        {"no ATA, NT, SCSI serial", false, true, {{"scsi", {kDelivers}}}, 1, {"scsi"}, false},
        {"no ATA, NT, no SCSI serial", false, true, {}, 1, {"scsi"}, true},
        {"no ATA, 9x: no reader", false, false, {}, 1, {}, true},
        {"ATA, NT, DFP delivers", true, true, {{"dfp", {kDelivers}}}, 1, {"dfp"}, false},
        {"ATA, NT, SMART delivers", true, true, {{"smart", {kDelivers}}}, 1, {"dfp", "smart"}, false},
        {"ATA, NT, miniport delivers", true, true, {{"miniport", {kDelivers}}}, 1, allNt, false},
        {"ATA, NT, driver delivers on its third attempt", true, true,
         {{"driver", {kFails, kFails, kDelivers}}}, 1,
         Join({allNt, Repeat("driver", 3)}), false},
        {"ATA, NT, storage query delivers", true, true, {{"storage", {kDelivers}}}, 1,
         Join({allNt, Repeat("driver", 10), {"storage"}}), false},
        {"ATA, NT, storage query gives geometry only", true, true, {{"storage", {{1, false}}}}, 1,
         Join({allNt, Repeat("driver", 10), {"storage"}}), false},
        {"ATA, NT, everything fails", true, true, {}, 0,
         Join({allNt, Repeat("driver", 10), {"storage"}}), false},
        {"ATA, NT, miniport result without text: no driver attempt", true, true,
         {{"miniport", {{1, false}}}}, 0, Join({allNt, {"storage"}}), false},
        {"ATA, NT, miniport text without result: no driver attempt", true, true,
         {{"miniport", {{0, true}}}, {"storage", {{1, false}}}}, 1, Join({allNt, {"storage"}}), false},
        {"ATA, NT, driver result without text ends the attempts", true, true,
         {{"driver", {kFails, {1, false}}}}, 0,
         Join({allNt, Repeat("driver", 2), {"storage"}}), false},
        {"ATA, 9x, VxD delivers on its fourth attempt", true, false,
         {{"vxd", {kFails, kFails, kFails, kDelivers}}}, 1, Repeat("vxd", 4), false},
        {"ATA, 9x, VxD delivers on its tenth attempt", true, false,
         {{"vxd", {kFails, kFails, kFails, kFails, kFails, kFails, kFails, kFails, kFails, kDelivers}}},
         1, Repeat("vxd", 10), false},
        {"ATA, 9x, every attempt fails", true, false, {}, 0, Repeat("vxd", 10), false},
        {"ATA, 9x, text without result ends the attempts", true, false, {{"vxd", {{0, true}}}}, 0,
         Repeat("vxd", 1), false},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        ScriptedReaders readers;
        readers.ata = road.ata;
        readers.nt = road.nt;
        readers.script = road.script;
        // The result, the call sequence and the placeholder flag are checked together, so an extra
        // or missing reader call fails a road even when the result matches.
        EXPECT_EQ(hwinfo::RunDiskReaders(readers), road.result);
        EXPECT_EQ(readers.calls, road.calls);
        EXPECT_EQ(readers.placeholderWritten, road.placeholder);
    }
}

}  // namespace
