#pragma once

#include <cstdint>

class CStringArray;

// Adds the machine's adapter MAC strings to the list, physical PCI adapters first and
// no two equal when letter case is ignored. 0 when the walk ended or GetAdaptersInfo
// failed; -1 when an error interrupted the walk (what was added before it stays).
std::int32_t BuildAdapterList(CStringArray& list);
