// The platform seam answered by the current simulated machine.
#include <algorithm>

#include "hwinfo/device/Aspi.h"
#include "hwinfo/device/Clock.h"
#include "hwinfo/device/DeviceAccess.h"
#include "hwinfo/device/OsVersion.h"
#include "hwinfo/device/Processor.h"
#include "tests/sim/SimMachine.h"

namespace hwinfo::device {

using sim::Call;
using sim::JournalEntry;
using sim::Machine;

// Open, control and close are passed unchanged to whichever Machine is current at the moment of
// the call. The handle returned here is the one later control and close calls must pass back.
RawHandle OpenDeviceRaw(const char* path, const OpenParameters& parameters) {
    return Machine::Current().Open(path, parameters);
}

bool ControlDeviceRaw(RawHandle handle, std::uint32_t controlCode, const std::uint8_t* input,
                      std::uint32_t inputLength, std::uint8_t* output,
                      std::uint32_t outputLength) {
    return Machine::Current().Control(handle, controlCode, input, inputLength, output,
                                      outputLength);
}

void CloseDeviceRaw(RawHandle handle) { Machine::Current().Close(handle); }

// The request is journaled before it is stored, so repeated calls each leave an entry. Only the
// last class written stays in priorityClass.
void SetProcessPriorityClass(std::uint32_t priorityClass) {
    Machine& machine = Machine::Current();
    JournalEntry entry{Call::Priority};
    entry.value = priorityClass;
    machine.journal.push_back(entry);
    machine.priorityClass = priorityClass;
}

std::uint32_t QueryPlatformId() {
    Machine& machine = Machine::Current();
    machine.journal.push_back(JournalEntry{Call::PlatformId});
    return machine.platformId;
}

std::uint64_t SecondsSince1970() {
    Machine& machine = Machine::Current();
    machine.journal.push_back(JournalEntry{Call::Clock});
    return machine.secondsSince1970;
}

// Only the alignment-check and CPUID masks are answered from the simulated processor. Any other
// mask is still journaled but reports false, as if its bit could not be toggled.
bool EflagsBitToggles(std::uint32_t mask) {
    Machine& machine = Machine::Current();
    JournalEntry entry{Call::EflagsTest};
    entry.value = mask;
    machine.journal.push_back(entry);
    if (mask == kEflagsAlignmentCheck) return machine.processor.alignmentCheckToggles;
    if (mask == kEflagsCpuIdAvailable) return machine.processor.cpuIdToggles;
    return false;
}

// A leaf the processor does not list reads back as value-initialised registers, all zero, rather
// than failing.
CpuIdRegisters ExecuteCpuId(std::uint32_t leaf) {
    Machine& machine = Machine::Current();
    JournalEntry entry{Call::CpuId};
    entry.value = leaf;
    machine.journal.push_back(entry);
    const auto found = machine.processor.leaves.find(leaf);
    return found == machine.processor.leaves.end() ? CpuIdRegisters{} : found->second;
}

namespace {

// SRB layouts as the ASPI layer defines them.
constexpr std::size_t kHaInquirySize = 60;
// The command byte srb[0] picks the journaled length: 0 takes the 60-byte host adapter inquiry,
// any other value the 24-byte layout.
constexpr std::size_t kGetDiskInfoSize = 24;

std::uint32_t SimGetSupportInfo() {
    Machine& machine = Machine::Current();
    machine.journal.push_back(JournalEntry{Call::AspiSupportInfo});
    const sim::AspiLayer& aspi = machine.aspi;
    // The result packs the status above the count: supportStatus 1 with two adapters gives 0x0102.
    // reportedAdapterCount lets a test claim a count that differs from the adapters listed.
    const std::uint8_t count =
        aspi.reportedAdapterCount.value_or(static_cast<std::uint8_t>(aspi.adapters.size()));
    return static_cast<std::uint32_t>(aspi.supportStatus) << 8 | count;
}

std::uint32_t SimSendCommand(void* srbAddress) {
    Machine& machine = Machine::Current();
    auto* srb = static_cast<std::uint8_t*>(srbAddress);
    // The SRB is copied into the journal before any answer is written into it, so the entry keeps
    // what the caller sent.
    const std::size_t size = srb[0] == 0 ? kHaInquirySize : kGetDiskInfoSize;
    JournalEntry entry{Call::AspiCommand};
    entry.input.assign(srb, srb + size);
    machine.journal.push_back(entry);

    const std::uint8_t adapterId = srb[2];
    if (adapterId >= machine.aspi.adapters.size()) return 0x81;  // SS_INVALID_HA
    const sim::AspiAdapter& adapter = machine.aspi.adapters[adapterId];
    // Command 0 writes the inquiry status and the target count (srb[45]). Command 6 checks the
    // target at srb[8] and writes that target's status and drive information. Any other command
    // leaves the SRB untouched and returns whatever status byte it already held.
    if (srb[0] == 0) {
        srb[1] = adapter.inquiryStatus;
        srb[45] = adapter.reportedTargetCount.value_or(
            static_cast<std::uint8_t>(adapter.targets.size()));
    } else if (srb[0] == 6) {
        const std::uint8_t targetId = srb[8];
        if (targetId >= adapter.targets.size()) return 0x81;
        srb[1] = adapter.targets[targetId].status;
        srb[11] = adapter.targets[targetId].int13DriveInfo;
    }
    return srb[1];
}

}  // namespace

std::optional<AspiEntryPoints> LoadAspiLayer() {
    Machine& machine = Machine::Current();
    machine.journal.push_back(JournalEntry{Call::AspiLoad});
    // The load is journaled even when it fails. A missing library or missing entry points both
    // give nullopt.
    if (!machine.aspi.libraryPresent || !machine.aspi.entryPointsPresent) return std::nullopt;
    return AspiEntryPoints{&SimGetSupportInfo, &SimSendCommand};
}

}  // namespace hwinfo::device
