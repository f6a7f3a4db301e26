#pragma once

#include <cstdint>
#include <optional>

// The ASPI layer "Wnaspi32.dll" of Windows 9x.
namespace hwinfo::device {

struct AspiEntryPoints {
    std::uint32_t (*getSupportInfo)();
    // Takes one byte-packed SRB; its status and answer fields are filled on return.
    std::uint32_t (*sendCommand)(void* srb);
};

// Loads the layer if it is not loaded yet and never frees it. Nothing when the
// library or either entry point is missing.
std::optional<AspiEntryPoints> LoadAspiLayer();

}  // namespace hwinfo::device
