/*
 * A keyed byte stream cipher whose whole state is one 258-byte array. StreamCipherSetKey fills the
 * table and zeroes both indices, and StreamCipherApply then draws keystream from it. The running
 * indices live in the last two bytes, so state carries between calls. A state must be keyed before
 * its first Apply, and enciphering and deciphering must start from identically keyed states.
 */
#include "hwinfo/StreamCipher.h"

#include <algorithm>
#include <numeric>

namespace hwinfo {
namespace {

constexpr std::size_t kIndexI = 256;
constexpr std::size_t kIndexJ = 257;
constexpr std::uint8_t kForcedKeyBits = 0xAA;

}  // namespace

void StreamCipherSetKey(StreamCipherState& state, std::span<const std::uint8_t> key) {
    // Zero-filled, so with a key of 3 bytes only forced[0..2] are ever read, because the loop
    // indexes modulo the length.
    std::array<std::uint8_t, kStreamCipherMaxKeyLength> forced{};
    const std::size_t length = std::min(key.size(), kStreamCipherMaxKeyLength);
    std::transform(
        key.begin(), key.begin() + static_cast<std::ptrdiff_t>(length), forced.begin(),
        [](std::uint8_t byte) { return static_cast<std::uint8_t>(byte | kForcedKeyBits); });

    // Identity table 0..255; an empty key returns here with the table unmixed and both indices
    // zero.
    std::iota(state.begin(), state.begin() + 256, std::uint8_t{0});
    state[kIndexI] = 0;
    state[kIndexJ] = 0;
    if (length == 0) return;

    std::uint8_t j = 0;
    for (std::size_t x = 0; x < 256; ++x) {
        // j wraps mod 256. With a 7-byte key, x = 10 mixes in forced[3].
        j = static_cast<std::uint8_t>(j + state[x] + forced[x % length]);
        std::swap(state[x], state[j]);
    }
}

void StreamCipherApply(StreamCipherState& state, std::span<std::uint8_t> buffer) {
    // Resuming from the stored indices makes two calls over 3 and 5 bytes give the same stream as
    // one call over 8.
    std::uint8_t i = state[kIndexI];
    std::uint8_t j = state[kIndexJ];
    for (std::uint8_t& byte : buffer) {
        i = static_cast<std::uint8_t>(i + 1);
        // c keeps the old S[i], because the next line overwrites it and S[j] is then loaded from
        // S[c].
        const std::uint8_t c = state[i];
        j = static_cast<std::uint8_t>(j + c);
        state[i] = state[j];
        state[j] = state[c];
        const std::uint8_t t = static_cast<std::uint8_t>(state[i] + state[j]);
        byte ^= state[t];
    }
    // Written back so the next call continues the stream.
    state[kIndexI] = i;
    state[kIndexJ] = j;
}

}  // namespace hwinfo
