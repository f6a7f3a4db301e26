/*
 * Keeps the current Machine in a file-level pointer: each constructor pushes onto it and each
 * destructor restores the previous one, so nested machines unwind in order. Open looks a device up
 * by exact path, applies its open rule and hands out increasing handle numbers from 0x100. Control
 * and Close abort unless given a handle that Open returned. Every Open, Control and Close adds a
 * journal entry, failures included, and Calls and ControlsTo filter that journal.
 */
#include "tests/sim/SimMachine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sim {
namespace {

Machine* g_current = nullptr;

}  // namespace

ControlAnswer Succeed(Bytes output) { return {true, std::move(output)}; }
ControlAnswer Fail() { return {false, {}}; }

Processor Processor::Class386() {
    Processor processor;
    processor.alignmentCheckToggles = false;
    processor.cpuIdToggles = false;
    return processor;
}

Processor Processor::Class486WithoutCpuId() {
    Processor processor;
    processor.cpuIdToggles = false;
    return processor;
}

Processor Processor::WithCpuId(std::string_view vendor, std::uint32_t maximumLeaf) {
    std::uint32_t words[3] = {};
    // At most twelve bytes are copied; a shorter vendor leaves the remaining bytes zero.
    std::memcpy(words, vendor.data(), std::min<std::size_t>(vendor.size(), sizeof(words)));
    Processor processor;
    // The vendor string is EBX, EDX, ECX in that order.
    processor.leaves[0] = {maximumLeaf, words[0], words[2], words[1]};
    return processor;
}

Processor& Processor::Leaf(std::uint32_t leaf, CpuIdRegisters registers) {
    leaves[leaf] = registers;
    return *this;
}

std::uint32_t VersionFor(std::uint32_t family, std::uint32_t model) {
    // Only the low four bits of each are kept: family 6, model 14 gives 0x600 | 0xE0 = 0x6E0.
    return (family & 0x0F) << 8 | (model & 0x0F) << 4;
}

Machine::Machine() : m_previous(g_current) { g_current = this; }

Machine::~Machine() { g_current = m_previous; }

Machine& Machine::Current() {
    // Aborts instead of handing back a null reference when no machine exists.
    if (g_current == nullptr) {
        std::fputs("platform seam used without a simulated machine\n", stderr);
        std::abort();
    }
    return *g_current;
}

void Machine::AddDevice(const std::string& path, ControlHandler handler, OpenRule canOpen) {
    // Adding the same path again replaces its handler and rule, and open handles use the new
    // handler.
    m_devices[path] = Device{std::move(handler), std::move(canOpen)};
}

std::vector<JournalEntry> Machine::Calls(Call call) const {
    std::vector<JournalEntry> calls;
    std::copy_if(journal.begin(), journal.end(), std::back_inserter(calls),
                 [call](const JournalEntry& entry) { return entry.call == call; });
    return calls;
}

std::vector<JournalEntry> Machine::ControlsTo(const std::string& path) const {
    std::vector<JournalEntry> calls;
    std::copy_if(journal.begin(), journal.end(), std::back_inserter(calls),
                 [&path](const JournalEntry& entry) {
                     return entry.call == Call::Control && entry.path == path;
                 });
    return calls;
}

hwinfo::device::RawHandle Machine::Open(const char* path, const OpenParameters& parameters) {
    JournalEntry entry{Call::Open, path, parameters};
    const auto device = m_devices.find(path);
    // An empty rule opens with any parameters, and an unknown path never opens.
    entry.succeeded = device != m_devices.end() &&
                      (!device->second.canOpen || device->second.canOpen(parameters));
    journal.push_back(entry);
    if (!entry.succeeded) return hwinfo::device::kInvalidRawHandle;

    const hwinfo::device::RawHandle handle = m_nextHandle++;
    m_handles[handle] = OpenHandle{path, parameters};
    return handle;
}

bool Machine::Control(hwinfo::device::RawHandle handle, std::uint32_t code,
                      const std::uint8_t* input, std::uint32_t inputLength, std::uint8_t* output,
                      std::uint32_t outputLength) {
    const auto open = m_handles.find(handle);
    if (open == m_handles.end()) {
        std::fputs("control request on a handle that is not open\n", stderr);
        std::abort();
    }
    // A null input gives an empty input whatever inputLength says.
    ControlRequest request{code, Bytes(input, input + (input ? inputLength : 0)), outputLength};
    JournalEntry entry{Call::Control, open->second.path, open->second.parameters};
    entry.value = code;
    entry.input = request.input;
    entry.outputLength = outputLength;

    // The path was registered when the handle opened, and devices are never removed, so this
    // lookup finds it. A missing handler fails like a refused request.
    const ControlHandler& handler = m_devices.at(open->second.path).handler;
    const ControlAnswer answer = handler ? handler(open->second.parameters, request) : Fail();
    entry.succeeded = answer.succeeded;
    journal.push_back(std::move(entry));
    // A failed request leaves the caller's buffer untouched. On success the output is cut at
    // outputLength, and bytes past a shorter output are left as they were.
    if (!answer.succeeded) return false;

    if (output != nullptr) {
        std::copy_n(answer.output.begin(), std::min<std::size_t>(answer.output.size(), outputLength),
                    output);
    }
    return true;
}

void Machine::Close(hwinfo::device::RawHandle handle) {
    const auto open = m_handles.find(handle);
    if (open == m_handles.end()) {
        std::fputs("close of a handle that is not open\n", stderr);
        std::abort();
    }
    journal.push_back(JournalEntry{Call::Close, open->second.path, open->second.parameters});
    m_handles.erase(open);
}

}  // namespace sim
