// The engine against the real Win32 layer of the machine the tests run on (Wine here).
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "hwinfo/HWInfoEngine.h"
#include "hwinfo/device/DeviceAccess.h"

namespace {

// The processor as Linux describes it, read through Wine's view of the root directory.
std::map<std::string, std::string> LinuxCpuInfo() {
    std::map<std::string, std::string> fields;
    std::ifstream cpuinfo("Z:\\proc\\cpuinfo");
    std::string line;
    while (std::getline(cpuinfo, line) && !line.empty()) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string key = line.substr(0, colon);
        key.erase(key.find_last_not_of(" \t") + 1);
        fields[key] = colon + 2 <= line.size() ? line.substr(colon + 2) : "";
    }
    return fields;
}

TEST(RealMachine, WineReportsTheNtFamily) { EXPECT_EQ(CHWInfoEngine::IsWindowsNT(), 1); }

TEST(RealMachine, ProcessorBlockMatchesWhatLinuxSays) {
    const auto cpuinfo = LinuxCpuInfo();
    if (!cpuinfo.count("vendor_id") || !cpuinfo.count("cpu family")) {
        GTEST_SKIP() << "Z:\\proc\\cpuinfo is not readable here";
    }
    hwinfo::CpuIdBlock block{};
    CHWInfoEngine::ReadCpuIdBlock(block);

    const std::string& vendor = cpuinfo.at("vendor_id");
    ASSERT_GE(vendor.size(), 2u);
    EXPECT_EQ(block[1], static_cast<std::uint8_t>(vendor[0]));
    EXPECT_EQ(block[2], static_cast<std::uint8_t>(vendor[1]));

    const int family = std::stoi(cpuinfo.at("cpu family"));
    EXPECT_EQ(block[0], family >= 15 ? 15 : family);
    if (cpuinfo.count("stepping") && cpuinfo.at("stepping") != "unknown") {
        EXPECT_EQ(block[4] & 0x0F, std::stoi(cpuinfo.at("stepping")));
    }
    if (cpuinfo.count("model")) {
        const int model = std::stoi(cpuinfo.at("model"));
        EXPECT_EQ(block[4] >> 4, model & 0x0F);
    }
}

TEST(RealMachine, WineHasNoAtaDiskSoTheEngineStoresThePlaceholder) {
    // Wine's only disk answers the storage query with BusType 1 (SCSI) and refuses
    // the pass-through request.
    CHWInfoEngine engine;
    EXPECT_EQ(engine.HasAtaDisk(), 0);

    std::uint8_t record[46];
    std::fill(std::begin(record), std::end(record), 0xEE);
    CHWInfoEngine collecting;
    ASSERT_EQ(collecting.GetDeviceInfo(record, sizeof(record)), 1);
    EXPECT_EQ(std::string(record + 20, record + 46), std::string("SCSI") + std::string(22, '\0'));
}

TEST(RealMachine, DevicesOpenAndCloseThroughTheSeam) {
    using namespace hwinfo::device;
    const Device present = Device::Open(PhysicalDrivePath(0),
                                        {kAccessQueryOnly, kShareReadWrite, kOpenExisting, kNoFlags});
    EXPECT_TRUE(present.IsOpen());
    const Device absent = Device::Open(PhysicalDrivePath(1),
                                       {kAccessQueryOnly, kShareReadWrite, kOpenExisting, kNoFlags});
    EXPECT_FALSE(absent.IsOpen());
    EXPECT_FALSE(absent.Control(0x2D1400, {}, {}));
}

TEST(RealMachine, PriorityScopeEndsAtNormalWhateverCameBefore) {
    using namespace hwinfo::device;
    SetPriorityClass(GetCurrentProcess(), IDLE_PRIORITY_CLASS);
    {
        RealtimePriorityScope realtime;
        // Wine may refuse real time to an unprivileged process; it still must not stay idle.
        EXPECT_NE(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(IDLE_PRIORITY_CLASS));
    }
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
}

// Wine's only disk refuses the identify requests and reports no detection type, no SCSI
// port device and neither driver exists: every reader of the ATA roads finds nothing.
TEST(RealMachine, AtaReadersFindNothingUnderWine) {
    const struct {
        const char* name;
        int (CHWInfoEngine::*read)();
    } readers[] = {
        {"DFP", &CHWInfoEngine::ReadIdentifyByDfp},
        {"SMART", &CHWInfoEngine::ReadIdentifyBySmart},
        {"SCSI miniport", &CHWInfoEngine::ReadIdentifyByScsiMiniport},
        {"TROVISK", &CHWInfoEngine::ReadIdentifyByDiskInfoDriver},
        {"storage query", &CHWInfoEngine::ReadSerialByStorageQuery},
        {"Morvex.vxd", &CHWInfoEngine::ReadIdentifyByVxd},
    };
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.name);
        SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS);
        CHWInfoEngine engine;
        EXPECT_EQ((engine.*reader.read)(), 0);
        EXPECT_EQ(engine.DiskId(), hwinfo::DiskIdBlock{});
        const DWORD expected = reader.read == &CHWInfoEngine::ReadIdentifyByDiskInfoDriver ||
                                       reader.read == &CHWInfoEngine::ReadIdentifyByVxd
                                   ? NORMAL_PRIORITY_CLASS
                                   : HIGH_PRIORITY_CLASS;
        EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), expected);
    }
    SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS);
}

}  // namespace
