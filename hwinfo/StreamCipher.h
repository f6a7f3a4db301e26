#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// The byte stream cipher of the Windows 9x driver exchange: RC4's key schedule over
// key bytes with the bits of 0xAA forced on, and a generation step that stores S[S[i]]
// where RC4 would store S[i] back. Encipher and decipher are the same operation.
namespace hwinfo {

// Table S in bytes 0-255, index i in byte 256, index j in byte 257. After the first
// generation step the table need not be a permutation any more.
inline constexpr std::size_t kStreamCipherStateSize = 258;
using StreamCipherState = std::array<std::uint8_t, kStreamCipherStateSize>;

inline constexpr std::size_t kStreamCipherMaxKeyLength = 255;

// Keys beyond 255 bytes use their first 255; an empty key leaves the table unmixed.
void StreamCipherSetKey(StreamCipherState& state, std::span<const std::uint8_t> key);

// XORs the buffer with the next keystream bytes; consecutive calls continue the stream.
void StreamCipherApply(StreamCipherState& state, std::span<std::uint8_t> buffer);

}  // namespace hwinfo
