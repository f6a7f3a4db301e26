/*
 * Builds the IDENTIFY words from the struct's fields and flattens them into sector bytes.
 * SectorBytes always goes through Words, so the word layout lives in one place.
 */
#include "tests/sim/IdentifySector.h"

namespace sim {
namespace {

void PutText(hwinfo::IdentifyData& words, std::size_t firstWord, std::size_t wordCount,
             const std::string& text) {
    // Each character pair fills one word, with the even index in the high byte, so "WD" at word 10
    // gives 0x5744. Text beyond 2 * wordCount characters is dropped.
    for (std::size_t i = 0; i < 2 * wordCount && i < text.size(); ++i) {
        const std::uint32_t byte = static_cast<std::uint8_t>(text[i]);
        words[firstWord + i / 2] |= (i % 2 == 0) ? byte << 8 : byte;
    }
}

}  // namespace

hwinfo::IdentifyData IdentifySector::Words() const {
    hwinfo::IdentifyData words{};
    words[0] = configuration;
    words[3] = heads;
    words[6] = sectorsPerTrack;
    PutText(words, 10, 10, serial);
    PutText(words, 27, 20, model);
    return words;
}

Bytes IdentifySector::SectorBytes() const {
    Bytes bytes;
    for (std::uint32_t word : Words()) {
        bytes.push_back(static_cast<std::uint8_t>(word));
        bytes.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    return bytes;
}

}  // namespace sim
