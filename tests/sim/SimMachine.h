#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hwinfo/device/DeviceAccess.h"
#include "hwinfo/device/Processor.h"

// A simulated machine behind the whole platform seam. Constructing a Machine makes it
// the one the seam talks to until it is destroyed; every call through the seam is
// appended to its journal.
namespace sim {

using Bytes = std::vector<std::uint8_t>;
using hwinfo::device::CpuIdRegisters;
using hwinfo::device::OpenParameters;

struct ControlRequest {
    std::uint32_t code = 0;
    Bytes input;
    std::uint32_t outputLength = 0;
};

// On success the output bytes are copied into the caller's buffer, cut at its length;
// a failed request writes nothing.
struct ControlAnswer {
    bool succeeded = false;
    Bytes output;
};
ControlAnswer Succeed(Bytes output);
ControlAnswer Fail();

using ControlHandler =
    std::function<ControlAnswer(const OpenParameters& opened, const ControlRequest& request)>;
using OpenRule = std::function<bool(const OpenParameters& parameters)>;

enum class Call {
    Open,
    Control,
    Close,
    Priority,
    PlatformId,
    Clock,
    AspiLoad,
    AspiSupportInfo,
    AspiCommand,
    EflagsTest,
    CpuId,
};

struct JournalEntry {
    Call call;
    std::string path;             // Open, Control, Close
    OpenParameters open{};        // Open, and the parameters a Control's handle was opened with
    bool succeeded = false;       // Open, Control
    std::uint32_t value = 0;      // Control: code; Priority: class; CpuId: leaf; EflagsTest: mask
    Bytes input;                  // Control: input bytes; AspiCommand: the SRB as sent
    std::uint32_t outputLength = 0;
};

struct AspiTarget {
    std::uint8_t status = 1;
    std::uint8_t int13DriveInfo = 0;
};

struct AspiAdapter {
    std::uint8_t inquiryStatus = 1;
    std::vector<AspiTarget> targets;
    // HA_Unique[3]; the number of targets when not given.
    std::optional<std::uint8_t> reportedTargetCount;
};

struct AspiLayer {
    bool libraryPresent = false;
    bool entryPointsPresent = true;
    std::uint8_t supportStatus = 1;
    std::vector<AspiAdapter> adapters;
    // Adapter count reported by GetASPI32SupportInfo; the number of adapters when not given.
    std::optional<std::uint8_t> reportedAdapterCount;
};

struct Processor {
    bool alignmentCheckToggles = true;
    bool cpuIdToggles = true;
    std::map<std::uint32_t, CpuIdRegisters> leaves;  // absent leaves answer zeros

    static Processor Class386();
    static Processor Class486WithoutCpuId();
    // Leaf 0 with this maximum leaf and the 12-character vendor string.
    static Processor WithCpuId(std::string_view vendor, std::uint32_t maximumLeaf);
    Processor& Leaf(std::uint32_t leaf, CpuIdRegisters registers);
};

// Leaf 1 EAX for a family and model (no extended fields, stepping 0).
std::uint32_t VersionFor(std::uint32_t family, std::uint32_t model);

class Machine {
public:
    Machine();
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    static Machine& Current();

    // A device that opens with any parameters unless a rule says otherwise.
    void AddDevice(const std::string& path, ControlHandler handler, OpenRule canOpen = {});

    std::uint32_t platformId = 2;
    std::uint64_t secondsSince1970 = 1'700'000'000;
    std::uint32_t priorityClass = 0x20;
    AspiLayer aspi;
    Processor processor = Processor::WithCpuId("GenuineIntel", 1);

    std::vector<JournalEntry> journal;
    std::vector<JournalEntry> Calls(Call call) const;
    std::vector<JournalEntry> ControlsTo(const std::string& path) const;
    int OpenHandles() const { return static_cast<int>(m_handles.size()); }

    // Seam entry points.
    hwinfo::device::RawHandle Open(const char* path, const OpenParameters& parameters);
    bool Control(hwinfo::device::RawHandle handle, std::uint32_t code, const std::uint8_t* input,
                 std::uint32_t inputLength, std::uint8_t* output, std::uint32_t outputLength);
    void Close(hwinfo::device::RawHandle handle);

private:
    struct Device {
        ControlHandler handler;
        OpenRule canOpen;
    };
    struct OpenHandle {
        std::string path;
        OpenParameters parameters;
    };

    std::map<std::string, Device> m_devices;
    std::map<hwinfo::device::RawHandle, OpenHandle> m_handles;
    hwinfo::device::RawHandle m_nextHandle = 0x100;
    Machine* m_previous;
};

}  // namespace sim
