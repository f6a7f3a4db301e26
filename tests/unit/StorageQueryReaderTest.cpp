/*
 * Checks the storage-query reader, which asks each physical drive for a descriptor holding a
 * hex-encoded serial and for its geometry, and the helpers that decode those answers. Decode and
 * Encode convert between a serial and the device's hex text, so cases can be written as plain
 * serials. Tests cover the decoder, the request layout, how serial and geometry from different
 * drives combine in the 26-byte block, and answers whose offsets point outside the buffer.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "hwinfo/HWInfoEngine.h"
#include "hwinfo/StorageQueryReader.h"
#include "tests/sim/SimDisks.h"

namespace {

using sim::Bytes;
using sim::Call;
using sim::SimDisk;
using sim::SimGeometry;

// Passes every byte of the string, embedded NULs included, to the engine's static decoder.
std::string Decode(const std::string& text) {
    return CHWInfoEngine::DecodeHexSerial(
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The device's form of a serial: lower-case hex pairs, the two pairs of every four
// characters swapped. An odd length gains a trailing space.
std::string Encode(std::string serial) {
    // Worked example: "WD" gives the pair ('D','W') and so "4457"; a lone "W" is padded to "W "
    // and gives "2057".
    static constexpr char kDigits[] = "0123456789abcdef";
    if (serial.size() % 2 != 0) serial += ' ';
    std::string text;
    for (std::size_t i = 0; i < serial.size(); i += 2) {
        // Emits the second character of each pair first, which is the swap the decoder undoes.
        for (const char c : {serial[i + 1], serial[i]}) {
            text += kDigits[static_cast<std::uint8_t>(c) >> 4];
            text += kDigits[c & 0x0F];
        }
    }
    return text;
}

// Appends in place: mingw's g++ 12 at -O2 warns falsely on chains of string temporaries.
std::string Join(std::initializer_list<std::string> parts) {
    std::string joined;
    for (const std::string& part : parts) joined.append(part);
    return joined;
}

// Copies all 26 bytes, NULs included, so cases compare the whole block.
std::string Block(const CHWInfoEngine& engine) {
    return std::string(engine.DiskId().begin(), engine.DiskId().end());
}

TEST(DecodeHexSerial, PairsOfEveryFourCharactersSwapped) {
    // Each group of four digits makes two bytes, emitted in swapped order, so "3132" reads 0x31,
    // 0x32 and yields "21". A NUL or the buffer's end reads as the digit 0 and completes its
    // group, after which decoding stops, and zero bytes are dropped from the result.
    const struct {
        const char* name;
        std::string text;  // up to the end of the answer
        std::string decoded;
    } cases[] = {
        {"pair order", "31323334", "2143"},
        {"the NUL counts as 0", std::string("3132333\0\0\0\0", 11), "2103"},
        {"bytes behind the NUL are read",
         std::string("31323\0"
                     "35",
                     8),
         "2150"},
        {"the end of the buffer counts as 0", "3132333", "2103"},
        {"upper-case A is 0", "5A51", "QP"},
        {"lower-case a is 10", "5a51", "QZ"},
        {"zero pairs dropped", "30003100", "01"},
        {"empty", "", ""},
        {"four zero digits", "0000", ""},
        {"other bytes are 0",
         "g1 1\xff"
         "1",
         "\x01\x01\x01"},
        {"no more than the NUL's group",
         std::string("31\0"
                     "0003132",
                     9),
         "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Decode(c.text), c.decoded);
    }
    // Round trip through Encode for a 14-character serial.
    EXPECT_EQ(Decode(Encode("WD-WCAV1234567")), "WD-WCAV1234567");
}

TEST(StorageQueryReader, SendsBothRequestsOnAQueryOnlyHandle) {
    sim::Machine machine;
    SimDisk disk;
    disk.geometry = SimGeometry{};
    sim::AddPhysicalDrive(machine, 0, disk);
    CHWInfoEngine engine;
    EXPECT_EQ(engine.ReadSerialByStorageQuery(), 1);

    const auto requests = machine.Calls(Call::Control);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].value, 0x2D1400u);
    EXPECT_EQ(requests[0].input, Bytes(12, 0));
    EXPECT_EQ(requests[0].outputLength, 10000u);
    EXPECT_EQ(requests[1].value, 0x700A0u);
    EXPECT_TRUE(requests[1].input.empty());
    EXPECT_EQ(requests[1].outputLength, 10000u);

    const auto opens = machine.Calls(Call::Open);
    ASSERT_EQ(opens.size(), 1u);
    // This open passes access 0, unlike the 0xC0000000 the other readers pass.
    EXPECT_EQ(opens[0].open.access, 0u);
    EXPECT_EQ(opens[0].open.shareMode, 3u);
    EXPECT_EQ(opens[0].open.disposition, 3u);
    EXPECT_EQ(opens[0].open.flags, 0u);
}

// Builds an ATA-bus disk from an optional encoded serial for its descriptor and an optional
// geometry answer.
SimDisk Disk(std::optional<std::string> serial, std::optional<SimGeometry> geometry) {
    SimDisk disk;
    disk.busType = sim::kBusTypeAta;
    disk.descriptorSerial = std::move(serial);
    disk.geometry = geometry;
    return disk;
}

TEST(StorageQueryReader, CombinesSerialAndGeometryAcrossDrives) {
    // The second field is the detection type. Type 1 takes the last pair from the third field;
    // type 2 takes the low half of the fourth, so 0x12345678 gives 56 78. Type 0 yields no
    // geometry.
    const SimGeometry int13{24, 1, 0x003F};
    const SimGeometry exInt13{24, 2, 0, 0x12345678};
    const SimGeometry none{24, 0};
    // Both expected geometries start with 00 10 00 10, and only the last pair follows the
    // detection type.
    const std::string geometry3F("\x00\x10\x00\x10\x00\x3F", 6);
    const std::string geometry5678("\x00\x10\x00\x10\x56\x78", 6);
    // This serial never appears, because the query on this drive fails.
    SimDisk queryFails = Disk(Encode("NOPE"), int13);
    queryFails.storageQueryFails = true;

    // The serial comes from the first drive that gives one, and later serials are ignored. The
    // geometry comes from any drive with a usable detection type. The result is 1 only when
    // geometry was found, so a stored serial alone still returns 0.
    const struct {
        const char* name;
        std::map<int, SimDisk> drives;
        int result;
        // Odd-length serials keep Encode's trailing space, so "WD-1234" is stored as "WD-1234 ". A
        // serial that starts and ends with a blank is dropped; the 19-character one is dropped
        // because its padding space ends it with a blank.
        std::string block;
    } cases[] = {
        {"Int13: sectors per track",
         {{0, Disk(Encode("WD-1234"), int13)}},
         1,
         "WD-1234 " + std::string(12, '\0') + geometry3F},
        {"ExInt13: low half of the heads",
         {{3, Disk({}, exInt13)}},
         1,
         std::string(20, '\0') + geometry5678},
        {"one drive's serial, another's geometry",
         {{0, Disk(Encode("FIRST1"), {})}, {1, Disk({}, exInt13)}},
         1,
         "FIRST1" + std::string(14, '\0') + geometry5678},
        {"the first serial is kept",
         {{0, Disk(Encode("FIRST1"), none)}, {1, Disk(Encode("SECOND"), int13)}},
         1,
         "FIRST1" + std::string(14, '\0') + geometry3F},
        {"no usable detection type",
         {{0, Disk(Encode("ABCDEF"), none)}, {1, Disk({}, none)}},
         0,
         "ABCDEF" + std::string(20, '\0')},
        {"20 characters, blank first, digit last",
         {{0, Disk(Encode(" 234567890123456789"
                          "7"),
                   int13)}},
         1,
         " 2345678901234567897" + geometry3F},
        {"20 characters, blank at both ends",
         {{0, Disk(Encode(" 23456789012345678 "), int13)}},
         1,
         std::string(20, '\0') + geometry3F},
        {"19 characters, blank first",
         {{0, Disk(Encode(" 23456789012345678"), int13)}},
         1,
         std::string(20, '\0') + geometry3F},
        {"longer serials cut to 20",
         {{0, Disk(Encode(std::string(30, 'L')), int13)}},
         1,
         std::string(20, 'L') + geometry3F},
        {"failed query passed over",
         {{0, queryFails}, {1, Disk(Encode("YES1"), int13)}},
         1,
         "YES1" + std::string(16, '\0') + geometry3F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Machine machine;
        for (const auto& [n, disk] : c.drives) sim::AddPhysicalDrive(machine, n, disk);
        CHWInfoEngine engine;
        EXPECT_EQ(engine.ReadSerialByStorageQuery(), c.result);
        EXPECT_EQ(Block(engine), c.block);
        EXPECT_EQ(machine.OpenHandles(), 0);
    }
}

TEST(StorageQueryReader, AnEarlierSerialStaysButTheGeometryIsRewritten) {
    sim::Machine machine;
    sim::AddPhysicalDrive(machine, 0, Disk(Encode("STORAGE"), SimGeometry{24, 1, 0x0020}));
    CHWInfoEngine engine;
    // AcceptIdentifyData first stores "IDENTIFY" with pairs 16, 16 and 63. The query then leaves
    // that serial in place but replaces the last pair with its Int13 value 0x0020.
    const hwinfo::IdentifyData identify = sim::IdentifySector{0x0040, "IDENTIFY", 16, 63}.Words();
    ASSERT_EQ(engine.AcceptIdentifyData(&identify), 1);
    EXPECT_EQ(engine.ReadSerialByStorageQuery(), 1);
    EXPECT_EQ(Block(engine),
              "IDENTIFY" + std::string(12, '\0') + std::string("\x00\x10\x00\x10\x00\x20", 6));
}

// Offsets from the answer that point at or past its end.
TEST(StorageQueryReader, HostileOffsetsStayInsideTheAnswer) {
    const std::string geometry3333("\x00\x10\x00\x10\x33\x33", 6);
    // In the third case, offset 0xFFFFFFFF gives no serial. D = 32 + 9960 = 9992, so the detection
    // type at 9996 fits but the geometry field behind it does not.
    const struct {
        const char* name;
        std::uint32_t serialNumberOffset;
        std::uint32_t sizeOfPartitionInfo;
        int result;
        std::string block;
    } cases[] = {
        // One '3' and the end of the answer: the pair "3" + 0 is 0x30.
        {"serial at the last byte, partition size 0xFFFFFFFF", 9999, 0xFFFFFFFFu, 0,
         Join({"0", std::string(25, '\0')})},
        // 32 + 0xFFFFFFE0 wraps round to 0 in 32 bits, where a detection type of 1 waits.
        {"serial at the end, partition size wrapping", 10000, 0xFFFFFFE0u, 0,
         std::string(26, '\0')},
        {"serial far out, detection type fits but the geometry does not", 0xFFFFFFFFu,
         10000 - 32 - 8, 0, std::string(26, '\0')},
        // Ten '3' bytes up to the end: five pairs of 0x33, the rest 0.
        {"everything just fits", 9990, 10000 - 32 - 18, 1,
         Join({"33333", std::string(15, '\0'), geometry3333})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Machine machine;
        machine.AddDevice(hwinfo::device::PhysicalDrivePath(0),
                          [c](const sim::OpenParameters&, const sim::ControlRequest& request) {
                              // Every answer is the requested 10000 bytes of '3', with
                              // little-endian fields written into it.
                              Bytes answer(request.outputLength, '3');
                              auto put = [&answer](std::size_t offset, std::uint32_t value) {
                                  for (std::size_t i = 0; i < 4; ++i) {
                                      answer[offset + i] =
                                          static_cast<std::uint8_t>(value >> (8 * i));
                                  }
                              };
                              if (request.code == 0x2D1400u) {
                                  put(24, c.serialNumberOffset);
                              } else {
                                  // A reader whose 32-bit D wrapped to 0 would find this 1 as a
                                  // detection type; the second case expects 0, so it must not be
                                  // read.
                                  put(4, 1);
                                  put(32, c.sizeOfPartitionInfo);
                                  // Computed in 64 bits, so 32 + 0xFFFFFFFF does not wrap in the
                                  // test itself.
                                  const std::uint64_t d = 32ull + c.sizeOfPartitionInfo;
                                  // Writes the detection type only when D + 4 through D + 7 all
                                  // lie inside the answer.
                                  if (d + 8 <= answer.size())
                                      put(static_cast<std::size_t>(d + 4), 1);
                              }
                              return sim::Succeed(answer);
                          });
        CHWInfoEngine engine;
        EXPECT_EQ(engine.ReadSerialByStorageQuery(), c.result);
        EXPECT_EQ(Block(engine), c.block);
    }
}

TEST(StorageAnswers, GeometryFieldsMustLieInsideTheAnswer) {
    Bytes answer(60, 0);
    answer[32] = 0;                                           // SizeOfPartitionInfo 0: D = 32
    answer[36] = 2;                                           // ExInt13
    EXPECT_FALSE(hwinfo::GeometryFromDriveGeometry(answer));  // D + 33 = 65 lies outside
    // At 66 bytes the field fits, and bytes 64 and 65 come back swapped, high byte first.
    answer.resize(66, 0);
    answer[64] = 0xAB;
    answer[65] = 0xCD;
    EXPECT_EQ(hwinfo::GeometryFromDriveGeometry(answer), (std::array<std::uint8_t, 2>{0xCD, 0xAB}));
    // 35 bytes do not even hold the detection type at 36.
    EXPECT_FALSE(hwinfo::GeometryFromDriveGeometry(std::span(answer).first(35)));
    // 27 bytes end inside the offset field at 24 to 27, so no serial is read.
    EXPECT_EQ(hwinfo::SerialFromStorageDescriptor(std::span(answer).first(27)), "");
}

}  // namespace
