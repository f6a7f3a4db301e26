/*
 * Checks the hwinfo stream cipher: StreamCipherSetKey keys a state, then StreamCipherApply
 * transforms a buffer in place and advances that state. Keyed and Keystream wrap these two calls.
 * Known answers pin the output, and the other tests pin that split calls continue one stream, that
 * a used state does not undo its own output, how the key repeats, and that an empty span changes
 * nothing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "hwinfo/StreamCipher.h"

namespace {

using hwinfo::StreamCipherApply;
using hwinfo::StreamCipherSetKey;
using hwinfo::StreamCipherState;
using Bytes = std::vector<std::uint8_t>;

StreamCipherState Keyed(const Bytes& key) {
    StreamCipherState state{};
    StreamCipherSetKey(state, key);
    return state;
}

// Returns what Apply makes of that many zero bytes, advancing the state by the same count.
Bytes Keystream(StreamCipherState& state, std::size_t length) {
    Bytes buffer(length, 0);
    StreamCipherApply(state, buffer);
    return buffer;
}

// The trailing zero is part of the key, which is seven bytes long.
const Bytes kTextKey = {'K', 'O', 'V', 'R', 'A', 'L', 0};

// Vectors from a 20-line Python model written from the algorithm's description alone;
// with RC4's exchange at step 5 (S[j] = c) the same model gives b2 fa 67 17 ... instead.
TEST(StreamCipher, KnownAnswers) {
    StreamCipherState text = Keyed(kTextKey);
    const Bytes stream = Keystream(text, 300);
    EXPECT_EQ(Bytes(stream.begin(), stream.begin() + 16),
              (Bytes{0x94, 0x68, 0xe4, 0xe5, 0xab, 0x40, 0x4c, 0xf8, 0x5e, 0xee, 0x0d, 0xd3, 0xdf,
                     0xc4, 0xa1, 0x3f}));
    EXPECT_EQ(Bytes(stream.begin() + 256, stream.begin() + 272),
              (Bytes{0xb5, 0xb8, 0x7c, 0x37, 0x67, 0x52, 0xd2, 0x14, 0x2f, 0x11, 0x2e, 0x0f, 0x0e,
                     0xf1, 0x0f, 0xcf}));

    StreamCipherState time = Keyed({0x01, 0x02, 0x03, 0x04});
    // The first eight state entries after keying are pinned, and entries 256 and 257 start at
    // zero.
    EXPECT_EQ(Bytes(time.begin(), time.begin() + 8),
              (Bytes{0x48, 0x56, 0x0c, 0x2d, 0x6a, 0x11, 0xc2, 0x29}));
    EXPECT_EQ(time[256], 0);
    EXPECT_EQ(time[257], 0);
    EXPECT_EQ(Keystream(time, 16), (Bytes{0xe4, 0xd5, 0xd2, 0xc7, 0xe9, 0x83, 0x1c, 0xbb, 0x31,
                                          0x24, 0xba, 0xc1, 0x1c, 0x51, 0xbf, 0xf4}));
}

TEST(StreamCipher, SplitCallsContinueOneKeystream) {
    StreamCipherState whole = Keyed(kTextKey);
    StreamCipherState split = Keyed(kTextKey);
    Bytes once = {1, 2, 3, 4};
    Bytes twice = once;
    // Four bytes at once must match two plus two on a second state, in both output and final
    // state.
    StreamCipherApply(whole, once);
    StreamCipherApply(split, std::span(twice).first(2));
    StreamCipherApply(split, std::span(twice).subspan(2));
    EXPECT_EQ(once, twice);
    EXPECT_EQ(whole, split);
}

TEST(StreamCipher, AFreshStateDeciphersTheLeftoverOneDoesNot) {
    const Bytes plain = {'V', 'a', 'r', 'n', 'o', 'l', 0, 0xFF};
    StreamCipherState state = Keyed(kTextKey);
    Bytes buffer = plain;
    StreamCipherApply(state, buffer);
    EXPECT_NE(buffer, plain);

    Bytes leftover = buffer;
    // Applying the same state again continues from where it stopped rather than restarting, so the
    // text is not restored.
    StreamCipherApply(state, leftover);
    EXPECT_NE(leftover, plain);

    StreamCipherState fresh = Keyed(kTextKey);
    StreamCipherApply(fresh, buffer);
    EXPECT_EQ(buffer, plain);
}

TEST(StreamCipher, KeyRepeatsEveryLengthPositionsWithTheBitsOfAAForcedOn) {
    EXPECT_EQ(Keyed({0x01}), Keyed({0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01}));
    EXPECT_EQ(Keyed({0x01, 0x02}), Keyed({0x01, 0x02, 0x01, 0x02}));
    EXPECT_NE(Keyed({0x01, 0x02}), Keyed({0x01, 0x02, 0x01}));
    // 0x00 and 0x55 differ from 0xAA and 0xFF only in bits that 0xAA sets.
    EXPECT_EQ(Keyed({0x00, 0x55}), Keyed({0xAA, 0xFF}));
    EXPECT_NE(Keyed({0x00}), Keyed({0x01}));
    // When every key byte is alike, keys of 300 and 255 bytes give the same state.
    EXPECT_EQ(Keyed(Bytes(300, 0x01)), Keyed(Bytes(255, 0x01)));
}

TEST(StreamCipher, ZeroLengthChangesNothing) {
    StreamCipherState state = Keyed(kTextKey);
    Keystream(state, 3);
    const StreamCipherState before = state;
    StreamCipherApply(state, {});
    EXPECT_EQ(state, before);
}

}  // namespace
