#pragma once

#include <string_view>

// True when the registry shows the adapter `name` (UTF-16, NUL-free) as a physical
// PCI adapter: its connection key below the network class key has a "PnpInstanceID"
// beginning with "PCI" and no "MediaSubType" of 2.
bool IsPhysicalPciAdapter(std::u16string_view name);
