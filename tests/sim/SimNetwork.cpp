/*
 * Answers the adapter query, code-page conversion and registry calls from in-memory state. A
 * file-level pointer to the current Network is pushed by each constructor and restored by each
 * destructor. Keys and value names match case-insensitively through ASCII folding, and AddKey
 * records each parent key so paths can be opened step by step. Each call adds a journal entry
 * whose result is filled in as it returns, and Faulted lets a test make the nth call of a step
 * fail or throw. Reading from or closing a key that OpenKey did not hand out aborts.
 */
#include "tests/sim/SimNetwork.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

namespace sim {
namespace {

Network* g_current = nullptr;

constexpr std::uintptr_t kLocalMachine = 0x80000002;
constexpr std::uint32_t kRecordSize = 648;
constexpr std::uint32_t kErrorFileNotFound = 2;
constexpr std::uint32_t kErrorBufferOverflow = 111;
constexpr std::uint32_t kErrorNoData = 232;
constexpr std::uint32_t kErrorMoreData = 234;

[[noreturn]] void Misuse(const char* what) {
    std::fputs(what, stderr);
    std::fputc('\n', stderr);
    std::abort();
}

std::string Narrow(const char16_t* text) {
    std::string narrow;
    // Each unit at or above 0x80 becomes '?', so such names only match keys stored with '?'.
    for (; *text != 0; ++text) narrow += *text < 0x80 ? static_cast<char>(*text) : '?';
    return narrow;
}

std::string Fold(std::string text) {
    for (char& c : text) {
        // Only ASCII A-Z are folded.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace

const char* const kNetworkClassKey =
    "System\\CurrentControlSet\\Control\\Network\\{4D36E972-E325-11CE-BFC1-08002BE10318}";

std::string ConnectionKey(std::string_view adapterName) {
    // The adapter name sits between the class key and "Connection".
    return std::string(kNetworkClassKey) + "\\" + std::string(adapterName) + "\\Connection";
}

std::vector<std::uint8_t> RegString(std::u16string_view text) {
    // UTF-16 little-endian with a two-byte terminator, so "ab" gives 61 00 62 00 00 00.
    std::vector<std::uint8_t> data;
    for (const char16_t unit : text) {
        data.push_back(static_cast<std::uint8_t>(unit));
        data.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    data.insert(data.end(), {0, 0});
    return data;
}

std::vector<std::uint8_t> RegDword(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

Network::Network() : m_previous(g_current) { g_current = this; }

Network::~Network() { g_current = m_previous; }

Network& Network::Current() {
    if (g_current == nullptr) Misuse("adapter seam used without a simulated network");
    return *g_current;
}

void Network::AddKey(const std::string& keyPath) {
    const std::string folded = Fold(keyPath);
    // For "A\B\C" this inserts "a" and "a\b", then "a\b\c" after the loop.
    for (std::size_t end = folded.find('\\'); end != std::string::npos;
         end = folded.find('\\', end + 1)) {
        m_keys.insert(folded.substr(0, end));
    }
    m_keys.insert(folded);
}

void Network::SetValue(const std::string& keyPath, const std::string& name,
                       std::vector<std::uint8_t> data) {
    AddKey(keyPath);
    m_values[Fold(keyPath)][Fold(name)] = std::move(data);
}

void Network::SetConnection(std::string_view adapterName, std::u16string_view pnpInstanceId,
                            std::int64_t mediaSubType) {
    SetValue(ConnectionKey(adapterName), "PnpInstanceID", RegString(pnpInstanceId));
    // A negative subtype leaves the MediaSubType value out.
    if (mediaSubType >= 0) {
        SetValue(ConnectionKey(adapterName), "MediaSubType",
                 RegDword(static_cast<std::uint32_t>(mediaSubType)));
    }
}

std::vector<NetJournalEntry> Network::Calls(NetCall call) const {
    std::vector<NetJournalEntry> calls;
    std::copy_if(journal.begin(), journal.end(), std::back_inserter(calls),
                 [call](const NetJournalEntry& entry) { return entry.call == call; });
    return calls;
}

bool Network::Faulted(NetStep step) {
    // Calls are counted per step from 1, even when no fault is set, so a fault with occurrence 2
    // hits only the second call. A throwing fault raises bad_alloc; any other fault reports
    // failure.
    const int occurrence = ++m_stepCalls[step];
    for (const NetFault& fault : faults) {
        if (fault.step != step || fault.occurrence != occurrence) continue;
        if (fault.throws) throw std::bad_alloc();
        return true;
    }
    return false;
}

// Each adapter takes one record of the answer; the record holds its index plus one.
std::uint32_t Network::Query(std::uint8_t* buffer, std::uint32_t& size) {
    // Records the size offered before it is changed. The reference is taken after the last
    // push_back in this call, so it stays valid.
    journal.push_back({NetCall::Query, {}, size});
    NetJournalEntry& entry = journal.back();
    if (Faulted(NetStep::Query) || adapters.empty()) return entry.result = kErrorNoData;

    // Three adapters need 3 * 648 = 1944 bytes.
    const std::uint32_t needed = static_cast<std::uint32_t>(adapters.size()) * kRecordSize;
    const std::uint32_t offered = size;
    // A claimed size replaces the size reported back, on overflow and on success alike. Without
    // one, an overflow reports the size needed.
    if (claimedSize) size = *claimedSize;
    if (offered < needed) {
        if (!claimedSize) size = needed;
        return entry.result = kErrorBufferOverflow;
    }
    // All the room offered may be written, so a size larger than the buffer shows.
    std::memset(buffer, 0, offered);
    for (std::uint32_t i = 0; i < adapters.size(); ++i) {
        const std::uint32_t tag = i + 1;
        // The tag is the index plus one, so a zero tag marks the end of the records.
        std::memcpy(buffer + i * kRecordSize, &tag, sizeof(tag));
    }
    return entry.result = 0;
}

std::vector<std::uint32_t> Network::RecordIndexes(const std::uint8_t* answer,
                                                  std::size_t size) const {
    std::vector<std::uint32_t> indexes;
    for (std::size_t at = 0; at + kRecordSize <= size; at += kRecordSize) {
        std::uint32_t tag = 0;
        std::memcpy(&tag, answer + at, sizeof(tag));
        // Stops at the first zero or out-of-range tag, or when less than a whole record remains.
        if (tag == 0 || tag > adapters.size()) break;
        indexes.push_back(tag - 1);
    }
    return indexes;
}

// The code page maps each byte to the unit of the same value.
int Network::Convert(const char* text, char16_t* output, int capacity) {
    journal.push_back({NetCall::Convert, text, static_cast<std::uint32_t>(capacity)});
    NetJournalEntry& entry = journal.back();
    if (Faulted(NetStep::Convert)) return 0;
    const int needed = static_cast<int>(std::strlen(text)) + 1;
    // A null output or zero capacity asks for the length with its terminator, so "eth" gives 4. A
    // capacity that is too small gives 0.
    if (output == nullptr || capacity == 0) return static_cast<int>(entry.result = needed);
    if (capacity < needed) return 0;
    for (int i = 0; i < needed; ++i) output[i] = static_cast<unsigned char>(text[i]);
    return static_cast<int>(entry.result = needed);
}

std::uint32_t Network::OpenKey(std::uintptr_t parent, const char16_t* subKey, std::uint32_t access,
                               std::uintptr_t& key) {
    std::string path = Narrow(subKey);
    // Paths below the local machine root are used as given. Below an open key, the subkey is
    // joined to that key's path.
    if (parent != kLocalMachine) {
        const auto open = m_openKeys.find(parent);
        if (open == m_openKeys.end()) Misuse("registry key opened below a key that is not open");
        path = open->second + "\\" + path;
    }
    journal.push_back({NetCall::OpenKey, path, access});
    NetJournalEntry& entry = journal.back();
    // A fault or an unknown path gives file-not-found. Otherwise handles count up from m_nextKey.
    if (Faulted(NetStep::OpenKey) || !m_keys.count(Fold(path))) {
        return entry.result = kErrorFileNotFound;
    }
    key = m_nextKey++;
    m_openKeys[key] = path;
    return entry.result = 0;
}

std::uint32_t Network::ReadValue(std::uintptr_t key, const char16_t* name, std::uint8_t* data,
                                 std::uint32_t& size) {
    const auto open = m_openKeys.find(key);
    if (open == m_openKeys.end()) Misuse("registry value read from a key that is not open");
    journal.push_back({NetCall::ReadValue, Narrow(name), size});
    NetJournalEntry& entry = journal.back();
    if (Faulted(NetStep::ReadValue)) return entry.result = kErrorFileNotFound;

    const auto values = m_values.find(Fold(open->second));
    if (values == m_values.end()) return entry.result = kErrorFileNotFound;
    const auto value = values->second.find(Fold(Narrow(name)));
    if (value == values->second.end()) return entry.result = kErrorFileNotFound;
    const std::vector<std::uint8_t>& bytes = value->second;
    const std::uint32_t capacity = size;
    // The value's length is reported even when it does not fit, so the caller can retry. A 10-byte
    // value offered 8 bytes sets size to 10, returns more-data and copies nothing.
    size = static_cast<std::uint32_t>(bytes.size());
    if (bytes.size() > capacity) return entry.result = kErrorMoreData;
    std::copy(bytes.begin(), bytes.end(), data);
    return entry.result = 0;
}

void Network::CloseKey(std::uintptr_t key) {
    const auto open = m_openKeys.find(key);
    if (open == m_openKeys.end()) Misuse("close of a registry key that is not open");
    // The journal records the closed key's path, and the handle cannot be used again.
    journal.push_back({NetCall::CloseKey, open->second});
    m_openKeys.erase(open);
}

}  // namespace sim
