#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The network side of a simulated machine: its adapters as GetAdaptersInfo reports
// them, the registry below HKEY_LOCAL_MACHINE and the active code page. Constructing
// a Network makes it the one the adapter seam talks to until it is destroyed; every
// call through that seam is appended to its journal.
namespace sim {

struct Adapter {
    std::string name;
    std::vector<std::uint8_t> address;  // at most eight bytes are reported
    // AddressLength as reported; the number of address bytes when not given.
    std::int64_t reportedLength = -1;
};

// Steps of the seam that a test can make fail or throw, counted from 1 per step.
enum class NetStep { Query, Convert, OpenKey, ReadValue };

struct NetFault {
    NetStep step;
    int occurrence;
    bool throws = false;  // std::bad_alloc instead of an error result
};

enum class NetCall { Query, Convert, OpenKey, ReadValue, CloseKey };

struct NetJournalEntry {
    NetCall call;
    std::string text;          // OpenKey: the full key path; ReadValue: the value name
    std::uint32_t value = 0;   // Query: size offered; OpenKey: access; ReadValue: capacity
    std::uint32_t result = 0;  // Query, OpenKey, ReadValue: the error code; Convert: units
};

// "System\CurrentControlSet\Control\Network\{4D36E972-E325-11CE-BFC1-08002BE10318}"
extern const char* const kNetworkClassKey;
// The connection key of the adapter below the network class key.
std::string ConnectionKey(std::string_view adapterName);

// UTF-16LE with its terminator, as the registry stores a string value.
std::vector<std::uint8_t> RegString(std::u16string_view text);
std::vector<std::uint8_t> RegDword(std::uint32_t value);

class Network {
public:
    Network();
    ~Network();
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    static Network& Current();

    // Creates the key and all above it. Key paths and value names ignore letter case.
    void SetValue(const std::string& keyPath, const std::string& name,
                  std::vector<std::uint8_t> data);
    void AddKey(const std::string& keyPath);
    // A connection key with a "PnpInstanceID" and, when given, a "MediaSubType".
    void SetConnection(std::string_view adapterName, std::u16string_view pnpInstanceId,
                       std::int64_t mediaSubType = -1);

    std::vector<Adapter> adapters;
    // When set, what every query writes into the size, in place of the size it needs.
    std::optional<std::uint32_t> claimedSize;
    std::vector<NetFault> faults;
    std::vector<NetJournalEntry> journal;

    std::vector<NetJournalEntry> Calls(NetCall call) const;
    int OpenKeys() const { return static_cast<int>(m_openKeys.size()); }

    // Seam entry points.
    std::uint32_t Query(std::uint8_t* buffer, std::uint32_t& size);
    std::vector<std::uint32_t> RecordIndexes(const std::uint8_t* answer, std::size_t size) const;
    int Convert(const char* text, char16_t* output, int capacity);
    std::uint32_t OpenKey(std::uintptr_t parent, const char16_t* subKey, std::uint32_t access,
                          std::uintptr_t& key);
    std::uint32_t ReadValue(std::uintptr_t key, const char16_t* name, std::uint8_t* data,
                            std::uint32_t& size);
    void CloseKey(std::uintptr_t key);

private:
    // Whether the next call of the step fails; throws when the fault says so.
    bool Faulted(NetStep step);

    std::set<std::string> m_keys;  // folded paths
    std::map<std::string, std::map<std::string, std::vector<std::uint8_t>>> m_values;
    std::map<std::uintptr_t, std::string> m_openKeys;
    std::map<NetStep, int> m_stepCalls;
    std::uintptr_t m_nextKey = 0x1000;
    Network* m_previous;
};

}  // namespace sim
