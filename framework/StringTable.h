#pragma once

#include <cstdint>
#include <span>
#include <string>

// String resources are stored in blocks of sixteen: block id / 16 + 1 holds string id.
inline constexpr unsigned kStringsPerBlock = 16;

// Entry `index` of a string-table block as the resource stores it: sixteen UTF-16 texts one
// after another, each behind its 16-bit length. Empty when the entry is empty or the block
// ends before the entry does.
std::wstring StringTableEntry(std::span<const std::uint8_t> block, unsigned index);
