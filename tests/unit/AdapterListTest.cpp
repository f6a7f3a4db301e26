/*
 * Tests BuildAdapterList, IsPhysicalPciAdapter and AnsiToWide against a sim::Network that each
 * case builds fresh, filling in its adapters, registry keys, values and injected faults before the
 * call. The code under test is given no simulator, so the one in scope is what it talks to. The
 * simulator journals every call, and the tests read that journal back through Calls and
 * ExpectKeysBalanced to check offered sizes, opened key paths and that every key is closed. Most
 * tests are tables of cases run in a loop under SCOPED_TRACE, so a failure names its case.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/StringArray.h"
#include "netadapters/AdapterList.h"
#include "netadapters/AnsiToWide.h"
#include "netadapters/PhysicalAdapter.h"
#include "tests/sim/SimNetwork.h"

namespace {

using sim::NetCall;
using sim::NetStep;
using Bytes = std::vector<std::uint8_t>;
using List = std::vector<std::wstring>;

// For one-digit n this gives a 38-character braced name. For example, Guid(7) is
// "{00000007-1111-2222-3333-444455556666}".
std::string Guid(int n) { return "{0000000" + std::to_string(n) + "-1111-2222-3333-444455556666}"; }

// Only the last byte varies, so adapters given the same last byte share an address and test
// duplicate handling.
Bytes Mac(std::uint8_t last) { return {0x00, 0x1A, 0x2B, 0x3C, 0x4D, last}; }
// Builds the expected text by hand in upper case. For example, last 0xAB gives digits[0xA] and
// digits[0xB], so the result is "00-1A-2B-3C-4D-AB".
std::wstring MacText(std::uint8_t last) {
    const wchar_t digits[] = L"0123456789ABCDEF";
    return std::wstring(L"00-1A-2B-3C-4D-") + digits[last >> 4] + digits[last & 0x0F];
}

// A PnP instance id starting with upper-case "PCI", which the registry cases show is what marks an
// adapter as physical.
constexpr char16_t kPciId[] = u"PCI\\VEN_8086&DEV_100E&SUBSYS_001E8086&REV_02\\3&267A616A&0&18";

// Copies the CStringArray into a std::vector so gtest can compare and print whole lists.
List Entries(const CStringArray& list) {
    List entries;
    for (int i = 0; i < list.GetSize(); ++i) entries.push_back(list[i]);
    return entries;
}

// Every key that was opened has been closed again, in reverse order of opening.
void ExpectKeysBalanced(const sim::Network& network) {
    EXPECT_EQ(network.OpenKeys(), 0);
    // Only successful opens are pushed, because a failed open leaves nothing to close.
    std::vector<std::string> open;
    for (const auto& entry : network.journal) {
        if (entry.call == NetCall::OpenKey && entry.result == 0) open.push_back(entry.text);
        if (entry.call == NetCall::CloseKey) {
            // ASSERT stops the helper on a close with nothing open, before back() would touch an
            // empty vector.
            ASSERT_FALSE(open.empty());
            EXPECT_EQ(entry.text, open.back());
            open.pop_back();
        }
    }
}

// id picks the adapter name through Guid. physical gives it a Connection key holding kPciId.
struct Nic {
    int id;
    Bytes mac;
    bool physical = false;
};

// initial is put into the list before the call, and expected is the whole list afterwards.
struct MachineCase {
    const char* name;
    std::vector<Nic> nics;
    List expected;
    List initial = {};
};

// Physical adapters are inserted at the front and the others appended, so two physical adapters
// come out reversed. An address already in the list, in any letter case, is not added again. In
// the lower-case case, adapter 1 (AB) matches the kept "…-ab" entry and is skipped, and adapter 2
// goes to the front.
TEST(AdapterList, OrdersPhysicalFirstAndDropsRepeatedAddresses) {
    const MachineCase cases[] = {
        {"one physical among virtual ones",
         {{1, Mac(1)}, {2, Mac(2), true}, {3, Mac(3)}},
         {MacText(2), MacText(1), MacText(3)}},
        {"two physical give reverse order",
         {{1, Mac(1), true}, {2, Mac(2), true}},
         {MacText(2), MacText(1)}},
        {"physical first, then a virtual one with its address",
         {{1, Mac(9)}, {2, Mac(7), true}, {3, Mac(7)}},
         {MacText(7), MacText(9)}},
        {"virtual first keeps its place at the end over a physical twin",
         {{1, Mac(9)}, {2, Mac(7)}, {3, Mac(7), true}},
         {MacText(9), MacText(7)}},
        {"entries already listed stay, a lower-case twin included",
         {{1, Mac(0xAB), true}, {2, Mac(3), true}},
         {MacText(3), L"00-1a-2b-3c-4d-ab", L"kept"},
         {L"00-1a-2b-3c-4d-ab", L"kept"}},
        {"no adapters", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Network network;
        for (const Nic& nic : c.nics) {
            network.adapters.push_back({Guid(nic.id), nic.mac});
            // Non-physical adapters get no registry keys at all.
            if (nic.physical) network.SetConnection(Guid(nic.id), kPciId);
        }
        CStringArray list;
        for (const auto& entry : c.initial) list.Add(entry);
        // An empty adapter set still returns 0.
        EXPECT_EQ(BuildAdapterList(list), 0);
        EXPECT_EQ(Entries(list), c.expected);
        ExpectKeysBalanced(network);
    }
}

// Only adapter 2 is given registry data, and adapter 1 never has any. A physical verdict therefore
// shows as order {2,1}, and anything else as enumeration order {1,2}. The prefix must be
// upper-case "PCI", and MediaSubType 2, whether four bytes or one, vetoes it. "PCI" plus 126
// characters still fits the 260-byte read, but one more does not.
TEST(AdapterList, RegistryDecidesWhichAdapterIsPhysical) {
    // Exists without a Connection subkey, to show that subkey is required.
    const std::string adapterKey = std::string(sim::kNetworkClassKey) + "\\" + Guid(2);
    const std::string connection = sim::ConnectionKey(Guid(2));
    const Bytes pci = sim::RegString(kPciId);
    const struct {
        const char* name;
        std::string key;  // created even without values
        std::map<std::string, Bytes> values;
        bool physical;
    } cases[] = {
        {"no network class key", "", {}, false},
        {"no Connection key", adapterKey, {}, false},
        {"no PnpInstanceID", connection, {}, false},
        {"PCI", connection, {{"PnpInstanceID", pci}}, true},
        {"USB",
         connection,
         {{"PnpInstanceID", sim::RegString(u"USB\\VID_0B95&PID_7720\\1")}},
         false},
        {"ROOT", connection, {{"PnpInstanceID", sim::RegString(u"ROOT\\NET\\0000")}}, false},
        {"lower-case pci",
         connection,
         {{"PnpInstanceID", sim::RegString(u"pci\\ven_8086")}},
         false},
        {"shorter than PCI", connection, {{"PnpInstanceID", sim::RegString(u"PC")}}, false},
        {"PCI with MediaSubType 2",
         connection,
         {{"PnpInstanceID", pci}, {"MediaSubType", sim::RegDword(2)}},
         false},
        {"PCI with MediaSubType 1",
         connection,
         {{"PnpInstanceID", pci}, {"MediaSubType", sim::RegDword(1)}},
         true},
        {"PCI with a one-byte MediaSubType of 2",
         connection,
         {{"PnpInstanceID", pci}, {"MediaSubType", {2}}},
         false},
        {"PCI stored as binary: the type is not looked at",
         connection,
         {{"PnpInstanceID", {'P', 0, 'C', 0, 'I', 0}}},
         true},
        {"PCI filling the 260 bytes",
         connection,
         {{"PnpInstanceID", sim::RegString(u"PCI" + std::u16string(126, u'X'))}},
         true},
        {"PCI longer than 260 bytes",
         connection,
         {{"PnpInstanceID", sim::RegString(u"PCI" + std::u16string(127, u'X'))}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Network network;
        network.adapters = {{Guid(1), Mac(1)}, {Guid(2), Mac(2)}};
        // An empty key means nothing is created, not even the network class key.
        if (!c.key.empty()) network.AddKey(c.key);
        for (const auto& [name, data] : c.values) network.SetValue(c.key, name, data);
        CStringArray list;
        EXPECT_EQ(BuildAdapterList(list), 0);
        const List physicalFirst = {MacText(2), MacText(1)};
        const List enumerated = {MacText(1), MacText(2)};
        EXPECT_EQ(Entries(list), c.physical ? physicalFirst : enumerated);
        ExpectKeysBalanced(network);
    }
}

// Exactly two keys are opened, the class key and then the adapter's Connection key, both with the
// same access value. PnpInstanceID is read before MediaSubType, each offering 260 bytes.
TEST(AdapterList, ReadsTheConnectionKeyBelowTheNetworkClassKey) {
    sim::Network network;
    network.adapters = {{Guid(1), Mac(1)}};
    network.SetConnection(Guid(1), kPciId, 1);
    CStringArray list;
    ASSERT_EQ(BuildAdapterList(list), 0);

    const auto opens = network.Calls(NetCall::OpenKey);
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_EQ(opens[0].text, sim::kNetworkClassKey);
    EXPECT_EQ(opens[1].text, sim::ConnectionKey(Guid(1)));
    for (const auto& open : opens) EXPECT_EQ(open.value, 0x20019u);
    const auto reads = network.Calls(NetCall::ReadValue);
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].text, "PnpInstanceID");
    EXPECT_EQ(reads[1].text, "MediaSubType");
    for (const auto& read : reads) EXPECT_EQ(read.value, 260u);
    ExpectKeysBalanced(network);
}

// Each byte becomes two upper-case hex digits joined by dashes. The reported length chooses how
// many bytes, capped at the eight-byte field, so 0x7FFFFFFF still gives eight. An empty address
// gives "", and the second empty address is dropped as a duplicate of the first.
TEST(AdapterList, FormatsEachReportedAddressByte) {
    const struct {
        const char* name;
        std::vector<sim::Adapter> adapters;
        List expected;
    } cases[] = {
        {"two digits, upper case", {{Guid(1), {0x0a, 0x1b}}}, {L"0A-1B"}},
        {"six bytes", {{Guid(1), {0x00, 0xff, 0x10, 0x9c, 0xe0, 0x01}}}, {L"00-FF-10-9C-E0-01"}},
        {"eight bytes", {{Guid(1), {1, 2, 3, 4, 5, 6, 7, 0xfe}}}, {L"01-02-03-04-05-06-07-FE"}},
        {"one byte", {{Guid(1), {0xc3}}}, {L"C3"}},
        {"no address bytes give one empty entry",
         {{Guid(1), {}}, {Guid(2), Mac(2)}, {Guid(3), {}}},
         {L"", MacText(2)}},
        {"a length beyond the address field stops at its eight bytes",
         {{Guid(1), {1, 2, 3, 4, 5, 6, 7, 8}, 0x7FFFFFFF}},
         {L"01-02-03-04-05-06-07-08"}},
        {"a length shorter than the bytes given", {{Guid(1), Mac(1), 2}}, {L"00-1A"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Network network;
        network.adapters = c.adapters;
        CStringArray list;
        EXPECT_EQ(BuildAdapterList(list), 0);
        EXPECT_EQ(Entries(list), c.expected);
    }
}

// The first query offers 648 bytes, and the second offers whatever size the first named. That is
// 648 per adapter here, so five adapters give 3240. Even zero or one adapter is queried twice.
TEST(AdapterList, AsksTwiceWithTheSizeTheFirstCallNamed) {
    const struct {
        const char* name;
        std::size_t adapters;
        std::vector<std::uint32_t> offered;
    } cases[] = {
        {"one adapter fits the first buffer and is asked for again", 1, {648, 648}},
        {"five adapters", 5, {648, 5 * 648}},
        {"no adapters", 0, {648, 648}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Network network;
        List expected;
        for (std::size_t i = 0; i < c.adapters; ++i) {
            network.adapters.push_back(
                {Guid(static_cast<int>(i)), Mac(static_cast<std::uint8_t>(i))});
            expected.push_back(MacText(static_cast<std::uint8_t>(i)));
        }
        CStringArray list;
        EXPECT_EQ(BuildAdapterList(list), 0);
        EXPECT_EQ(Entries(list), expected);
        std::vector<std::uint32_t> offered;
        // A Query entry's value is the buffer size offered in that call.
        for (const auto& query : network.Calls(NetCall::Query)) offered.push_back(query.value);
        EXPECT_EQ(offered, c.offered);
    }
}

// claimedSize replaces the size the simulator reports. A success claiming 100000 still leads to a
// second offer of only 648. A too-small claim, such as 700 for three adapters needing 1944 bytes,
// is offered as claimed, and nothing is listed.
TEST(AdapterList, SecondCallNeverOffersMoreRoomThanTheBuffer) {
    const struct {
        const char* name;
        std::size_t adapters;
        std::uint32_t claimed;
        std::vector<std::uint32_t> offered;
        std::size_t listed;
    } cases[] = {
        {"success claiming a larger size", 1, 100000, {648, 648}, 1},
        {"too small, asking for less than it needs", 3, 700, {648, 700}, 0},
        {"too small, asking for nothing", 3, 0, {648, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Network network;
        for (std::size_t i = 0; i < c.adapters; ++i) {
            network.adapters.push_back(
                {Guid(static_cast<int>(i)), Mac(static_cast<std::uint8_t>(i))});
        }
        network.claimedSize = c.claimed;
        CStringArray list;
        EXPECT_EQ(BuildAdapterList(list), 0);
        EXPECT_EQ(static_cast<std::size_t>(list.GetSize()), c.listed);
        std::vector<std::uint32_t> offered;
        for (const auto& query : network.Calls(NetCall::Query)) offered.push_back(query.value);
        EXPECT_EQ(offered, c.offered);
    }
}

TEST(AdapterList, ErrorsKeepWhatWasListedBeforeThem) {
    // Each adapter converts its name twice (size, then text) before any registry step.
    const struct {
        const char* name;
        sim::NetFault fault;
        std::int32_t result;
        List expected;
    } cases[] = {
        {"second query fails: nothing added", {NetStep::Query, 2}, 0, {L"kept"}},
        {"allocation fails converting the second name",
         {NetStep::Convert, 3, true},
         -1,
         {MacText(1), L"kept"}},
        {"allocation fails reading the second adapter's registry",
         {NetStep::ReadValue, 3, true},
         -1,
         {MacText(1), L"kept"}},
        {"allocation fails opening the third adapter's class key",
         {NetStep::OpenKey, 5, true},
         -1,
         {MacText(2), MacText(1), L"kept"}},
        {"allocation fails in the first query", {NetStep::Query, 1, true}, -1, {L"kept"}},
        {"an unconvertible name is listed as not physical",
         {NetStep::Convert, 1},
         0,
         {MacText(3), MacText(2), L"kept", MacText(1)}},
        {"a failed conversion into the buffer is unconvertible too",
         {NetStep::Convert, 2},
         0,
         {MacText(3), MacText(2), L"kept", MacText(1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Network network;
        network.adapters = {{Guid(1), Mac(1)}, {Guid(2), Mac(2)}, {Guid(3), Mac(3)}};
        // All three adapters are physical, so an adapter skipped by the registry check shows up at
        // the end instead of the front.
        for (int i = 1; i <= 3; ++i) network.SetConnection(Guid(i), kPciId);
        network.faults = {c.fault};
        CStringArray list;
        // Shows that existing entries are never cleared, even when an error is returned.
        list.Add(L"kept");
        EXPECT_EQ(BuildAdapterList(list), c.result);
        EXPECT_EQ(Entries(list), c.expected);
        ExpectKeysBalanced(network);
    }
}

TEST(PhysicalPciAdapter, NameTooLongForTheSubKeyIsNotPhysical) {
    // 260 units hold the name and "\Connection"; the 261st is the terminator.
    for (const std::size_t length : {249u, 250u, 300u}) {
        // At 250 or more characters the subkey cannot fit. Only the class key is opened, and it
        // must still be closed.
        SCOPED_TRACE(length);
        sim::Network network;
        const std::string name(length, 'N');
        network.SetConnection(name, kPciId);
        EXPECT_EQ(IsPhysicalPciAdapter(std::u16string(length, u'N')), length == 249);
        EXPECT_EQ(network.Calls(NetCall::OpenKey).size(), length == 249 ? 2u : 1u);
        ExpectKeysBalanced(network);
    }
}

TEST(AnsiToWide, ConvertsTheWholeTextOrGivesNothing) {
    {
        // A non-null text takes two conversions, first asking for the size by offering 0, then
        // converting. The null text makes no call, so two texts give four calls.
        sim::Network network;
        const std::string guid = Guid(7);
        EXPECT_EQ(AnsiToWide(guid.c_str()), std::u16string(guid.begin(), guid.end()));
        // An empty text converts to an empty string, not nullopt.
        EXPECT_EQ(AnsiToWide(""), std::u16string());
        EXPECT_EQ(AnsiToWide(nullptr), std::nullopt);
        const auto calls = network.Calls(NetCall::Convert);
        ASSERT_EQ(calls.size(), 4u);  // nothing is asked for an absent text
        EXPECT_EQ(calls[0].value, 0u);
        EXPECT_EQ(calls[1].value, 39u);  // 38 characters and the NUL
    }
    // Failing either the size call or the conversion gives nullopt.
    for (const int failing : {1, 2}) {
        SCOPED_TRACE(failing);
        sim::Network network;
        network.faults = {{NetStep::Convert, failing}};
        EXPECT_EQ(AnsiToWide("{A}"), std::nullopt);
    }
}

}  // namespace
