// The adapter list against the real IP Helper and registry of the machine the tests
// run on (Wine here, which reports the Linux interfaces).
#include <windows.h>

#include <iphlpapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "framework/StringArray.h"
#include "netadapters/AdapterList.h"
#include "netadapters/AdaptersInfo.h"
#include "netadapters/AnsiToWide.h"

namespace {

// Connection keys are written below this path under HKEY_LOCAL_MACHINE, as <path>\<adapter
// name>\Connection.
const std::wstring kNetworkClassKey =
    L"System\\CurrentControlSet\\Control\\Network\\{4D36E972-E325-11CE-BFC1-08002BE10318}";
// Values read from an interface's sysfs type file: Ethernet interfaces yield a MAC, loopback ones
// are left out.
constexpr int kLinuxEthernet = 1;
constexpr int kLinuxLoopback = 772;

// Copies the list into a vector so that gtest can compare and print it.
std::vector<std::wstring> Entries(const CStringArray& list) {
    std::vector<std::wstring> entries;
    for (int i = 0; i < list.GetSize(); ++i) entries.push_back(list[i]);
    return entries;
}

std::string ReadLine(const std::wstring& path) {
    std::ifstream file(std::string(path.begin(), path.end()));
    std::string line;
    std::getline(file, line);
    return line;
}

// The MAC strings that the Linux interfaces imply: Wine lists every interface but
// loopback, with the 6-byte address of an Ethernet interface and none of any other.
std::optional<std::set<std::wstring>> LinuxInterfaceMacs() {
    // Wine's Z: drive shows the host's root, so this lists the host's network interfaces.
    const std::wstring directory = L"Z:\\sys\\class\\net\\";
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((directory + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return std::nullopt;
    std::set<std::wstring> macs;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::string type = ReadLine(directory + name + L"\\type");
        // An unreadable type file gives an empty line and the interface is skipped rather than
        // passed to stoi.
        if (type.empty() || std::stoi(type) == kLinuxLoopback) continue;
        std::wstring mac;
        if (std::stoi(type) == kLinuxEthernet) {
            for (const char c : ReadLine(directory + name + L"\\address")) {
                // A sysfs address such as aa:bb:cc:dd:ee:ff becomes AA-BB-CC-DD-EE-FF, the
                // hyphenated upper-case form that RealAdapters also builds.
                mac += c == ':' ? L'-' : static_cast<wchar_t>(std::toupper(c));
            }
        }
        // Interfaces of other types add an empty string, standing for an adapter listed without an
        // address.
        macs.insert(mac);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return macs;
}

struct RealAdapter {
    std::wstring name;
    std::wstring mac;
};

// The adapters in the order GetAdaptersInfo reports them.
std::vector<RealAdapter> RealAdapters() {
    // The first call only reports the needed byte count in size.
    ULONG size = 0;
    GetAdaptersInfo(nullptr, &size);
    // Whole IP_ADAPTER_INFO elements keep the buffer aligned for the records, and the extra one
    // rounds up: a size of twice the struct's size gives three elements.
    std::vector<IP_ADAPTER_INFO> buffer(size / sizeof(IP_ADAPTER_INFO) + 1);
    // size now holds the bytes the buffer really has, not the count the first call asked for.
    size = static_cast<ULONG>(buffer.size() * sizeof(IP_ADAPTER_INFO));
    std::vector<RealAdapter> adapters;
    if (GetAdaptersInfo(buffer.data(), &size) != ERROR_SUCCESS) return adapters;
    for (const IP_ADAPTER_INFO* info = buffer.data(); info != nullptr; info = info->Next) {
        RealAdapter adapter;
        for (const char* c = info->AdapterName; *c != 0; ++c) adapter.name += *c;
        wchar_t pair[4];
        // Bounded by both the reported length and the array's size; each byte is two upper-case
        // hex digits, preceded by a hyphen after the first, so six bytes give 17 characters, and
        // pair fits "-XX" plus its terminator.
        for (UINT i = 0; i < info->AddressLength && i < MAX_ADAPTER_ADDRESS_LENGTH; ++i) {
            swprintf(pair, 4, i == 0 ? L"%02X" : L"-%02X", info->Address[i]);
            adapter.mac += pair;
        }
        adapters.push_back(adapter);
    }
    return adapters;
}

// Any failure to open the key for reading counts as absent.
bool KeyExists(const std::wstring& path) {
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

// A connection key written for one test; what it added is taken away again and the
// values it replaced are put back.
class ScopedConnection {
public:
    // The constructor opens or creates the key, saves the two values it will change, then writes
    // them; Save must run after the key is open and before the writes, or the destructor would put
    // back the test's own values.
    ScopedConnection(const std::wstring& adapterName, const std::wstring& pnpInstanceId,
                     std::optional<DWORD> mediaSubType)
        : m_path(kNetworkClassKey + L"\\" + adapterName + L"\\Connection") {
        // Walks the path's prefixes from the shortest, one backslash further each time; the first
        // prefix that does not exist is recorded and ends the loop. When end is npos, substr takes
        // the whole path, so the full key is checked before the break. When every prefix exists,
        // m_createdRoot stays empty and nothing is deleted later.
        for (std::size_t end = m_path.find(L'\\'); m_createdRoot.empty();
             end = m_path.find(L'\\', end + 1)) {
            const std::wstring prefix = m_path.substr(0, end);
            if (!KeyExists(prefix)) m_createdRoot = prefix;
            if (end == std::wstring::npos) break;
        }
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, m_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &m_key, nullptr) != ERROR_SUCCESS) {
            ADD_FAILURE() << "cannot create the connection key";
            m_key = nullptr;
            return;
        }
        Save(L"PnpInstanceID");
        Save(L"MediaSubType");
        // The byte count includes the terminating null: a 3-unit id takes 8 bytes.
        const DWORD bytes = static_cast<DWORD>((pnpInstanceId.size() + 1) * sizeof(wchar_t));
        RegSetValueExW(m_key, L"PnpInstanceID", 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(pnpInstanceId.c_str()), bytes);
        if (mediaSubType) {
            RegSetValueExW(m_key, L"MediaSubType", 0, REG_DWORD,
                           reinterpret_cast<const BYTE*>(&*mediaSubType), sizeof(DWORD));
        } else {
            // With no subtype given, a MediaSubType that was there is removed for the test's
            // duration.
            RegDeleteValueW(m_key, L"MediaSubType");
        }
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;

    // Values are put back before the key is closed; the created root goes last, taking with it
    // every key the constructor added.
    ~ScopedConnection() {
        if (m_key != nullptr) {
            for (const Saved& saved : m_saved) {
                if (saved.present) {
                    RegSetValueExW(m_key, saved.name, 0, saved.type, saved.data.data(),
                                   static_cast<DWORD>(saved.data.size()));
                } else {
                    RegDeleteValueW(m_key, saved.name);
                }
            }
            RegCloseKey(m_key);
        }
        if (!m_createdRoot.empty()) RegDeleteTreeW(HKEY_LOCAL_MACHINE, m_createdRoot.c_str());
    }

private:
    struct Saved {
        const wchar_t* name;
        bool present;
        DWORD type;
        std::vector<BYTE> data;
    };

    // Reads the current value into a 4096-byte buffer and keeps only the bytes returned; a value
    // the query does not return is recorded as absent, and the destructor deletes it.
    void Save(const wchar_t* name) {
        Saved saved{name, false, REG_NONE, std::vector<BYTE>(4096)};
        DWORD size = static_cast<DWORD>(saved.data.size());
        saved.present = RegQueryValueExW(m_key, name, nullptr, &saved.type, saved.data.data(),
                                         &size) == ERROR_SUCCESS;
        saved.data.resize(saved.present ? size : 0);
        m_saved.push_back(saved);
    }

    std::wstring m_path;
    std::wstring m_createdRoot;  // the highest key that did not exist before
    HKEY m_key = nullptr;
    std::vector<Saved> m_saved;
};

// Comparing sets checks which addresses appear; comparing sizes as well catches an address listed
// twice.
TEST(RealAdapterList, HoldsTheMacsOfTheLinuxInterfaces) {
    const auto linux = LinuxInterfaceMacs();
    if (!linux || linux->empty()) GTEST_SKIP() << "no Linux interface is visible through Z:";
    CStringArray list;
    EXPECT_EQ(BuildAdapterList(list), 0);
    const auto entries = Entries(list);
    EXPECT_EQ(std::set<std::wstring>(entries.begin(), entries.end()), *linux);
    EXPECT_EQ(entries.size(), linux->size()) << "entries are not unique";
}

// Marks adapters through their registry connection keys and checks the order BuildAdapterList
// gives them.
TEST(RealAdapterList, AdaptersWithAPciConnectionComeFirst) {
    const auto adapters = RealAdapters();
    std::set<std::wstring> distinct;
    for (const auto& adapter : adapters) distinct.insert(adapter.mac);
    // Distinct addresses are needed because the expected order is checked by address alone.
    if (distinct.size() < 2 || distinct.size() != adapters.size()) {
        GTEST_SKIP() << "needs at least two adapters with distinct addresses";
    }
    // Read before any connection key is written, so the check after the scope can tell whether the
    // test left the class key behind.
    const bool classKeyExisted = KeyExists(kNetworkClassKey);
    {
        // Odd positions are PCI adapters; the first is on USB and the other even ones
        // are PCI with a media subtype that is not physical.
        std::vector<std::unique_ptr<ScopedConnection>> connections;
        std::vector<std::wstring> physical, others;
        for (std::size_t i = 0; i < adapters.size(); ++i) {
            const auto& adapter = adapters[i];
            if (i % 2 == 1) {
                connections.push_back(std::make_unique<ScopedConnection>(
                    adapter.name, L"PCI\\VEN_8086&DEV_100E&SUBSYS_001E8086&REV_02\\3&0&18",
                    std::nullopt));
                // Inserting at the front expects the physical adapters in reverse of their
                // reported order, then the others in order: adapters A, B, C, D give D, B, A, C.
                physical.insert(physical.begin(), adapter.mac);
            } else {
                connections.push_back(std::make_unique<ScopedConnection>(
                    adapter.name, i == 0 ? L"USB\\VID_0B95&PID_7720\\1" : L"PCI\\VEN_8086",
                    std::optional<DWORD>(2)));
                others.push_back(adapter.mac);
            }
        }
        std::vector<std::wstring> expected = physical;
        expected.insert(expected.end(), others.begin(), others.end());

        CStringArray list;
        EXPECT_EQ(BuildAdapterList(list), 0);
        EXPECT_EQ(Entries(list), expected);
        while (!connections.empty()) connections.pop_back();
    }
    // Once every ScopedConnection is gone, the class key exists just as before, and where the test
    // created it, no adapter's key survives.
    EXPECT_EQ(KeyExists(kNetworkClassKey), classKeyExisted);
    for (const auto& adapter : adapters) {
        if (!classKeyExisted) {
            EXPECT_FALSE(KeyExists(kNetworkClassKey + L"\\" + adapter.name));
        }
    }
}

TEST(AdapterRecords, ChainStaysInsideTheAnswer) {
    // Records are laid kRecord bytes apart here, not sizeof(IP_ADAPTER_INFO) apart.
    constexpr std::size_t kRecord = netadapters::kAdapterInfoSize;
    // 648-byte records, as the system lays them out, in a buffer aligned for them.
    std::vector<std::uint64_t> storage(3 * kRecord / sizeof(std::uint64_t));
    // Storage of 64-bit words keeps the records 8-byte aligned.
    auto* bytes = reinterpret_cast<std::uint8_t*>(storage.data());
    auto record = [bytes](std::size_t i) {
        return reinterpret_cast<IP_ADAPTER_INFO*>(bytes + i * kRecord);
    };
    // A record outside the answer's span, for a link that leaves it.
    IP_ADAPTER_INFO outside{};
    for (std::size_t i = 0; i < 3; ++i) {
        record(i)->AddressLength = 6;
        // The last address byte tells which record was read.
        record(i)->Address[5] = static_cast<BYTE>(i);
        // The name field is filled to its end, leaving no terminator.
        std::memset(record(i)->AdapterName, 'A' + i, sizeof(record(i)->AdapterName));
    }
    const std::span<const std::uint8_t> answer(bytes, 3 * kRecord);
    const struct {
        const char* name;
        IP_ADAPTER_INFO* links[3];
        std::size_t records;
    } cases[] = {
        {"chain of three", {record(1), record(2), nullptr}, 3},
        {"link out of the answer", {record(1), &outside, nullptr}, 2},
        {"link to a record whose address would end past the answer",
         {record(1), reinterpret_cast<IP_ADAPTER_INFO*>(bytes + 3 * kRecord - 411), nullptr},
         2},
        // A loop ends after as many records as the answer could hold: 1944 / 412.
        {"loop", {record(1), record(0), nullptr}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rewires the Next links of the same three records; the third always ends the
        // chain.
        for (std::size_t i = 0; i < 3; ++i) record(i)->Next = c.links[i];
        const auto records = netadapters::ReadAdapterRecords(answer);
        ASSERT_EQ(records.size(), c.records);
        // The name is read no further than its 260-byte field.
        EXPECT_EQ(records[0].name, std::string(260, 'A'));  // no terminator in the field
        // In every case the second record read is record 1.
        EXPECT_EQ(records[1].address[5], 1);
    }
    record(0)->Next = nullptr;
    // A record is read only when at least 412 of its bytes lie inside the answer, which is why the
    // link 411 bytes before the end and the loop's count of 1944 / 412 = 4 stop where they do.
    EXPECT_TRUE(netadapters::ReadAdapterRecords(answer.first(411)).empty());
    EXPECT_EQ(netadapters::ReadAdapterRecords(answer.first(412)).size(), 1u);
}

TEST(AdapterRecords, RecordsOfWinesSizeAreAllRead) {
    // Wine's 32-bit IP Helper lays records out 640 bytes apart, with no room behind the last.
    constexpr std::size_t kRecord = 640;
    std::vector<std::uint64_t> storage(3 * kRecord / sizeof(std::uint64_t));
    auto* bytes = reinterpret_cast<std::uint8_t*>(storage.data());
    for (std::size_t i = 0; i < 3; ++i) {
        auto* info = reinterpret_cast<IP_ADAPTER_INFO*>(bytes + i * kRecord);
        // The last record has only 640 bytes behind its start, fewer than kAdapterInfoSize but
        // more than the 412 a record needs.
        info->Next = i < 2 ? reinterpret_cast<IP_ADAPTER_INFO*>(bytes + (i + 1) * kRecord) : nullptr;
        info->AddressLength = 6;
        info->Address[5] = static_cast<BYTE>(i);
    }
    const auto records = netadapters::ReadAdapterRecords(std::span(bytes, 3 * kRecord));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[2].address[5], 2);
}

TEST(RealAdapterList, AnsiToWideConvertsAnAdapterName) {
    EXPECT_EQ(AnsiToWide("{00000002-0000-0000-0000-4E6574446576}"),
              std::u16string(u"{00000002-0000-0000-0000-4E6574446576}"));
    EXPECT_EQ(AnsiToWide(""), std::u16string());
    // A null string gives no value at all, while an empty one gives an empty string.
    EXPECT_EQ(AnsiToWide(nullptr), std::nullopt);
}

}  // namespace
