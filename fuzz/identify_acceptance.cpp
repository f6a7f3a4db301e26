// Identify data of any shape: widened from an arbitrary answer at an arbitrary base,
// judged, and its text extracted over arbitrary word ranges.
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "hwinfo/HWInfoEngine.h"
#include "hwinfo/IdentifyWords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::size_t base = data[0];
    const int first = static_cast<std::int8_t>(data[1]) * 3;
    const int last = static_cast<std::int8_t>(data[2]) * 3;
    // A copy of exactly the answer's size, so that a read past it is reported.
    const std::vector<std::uint8_t> answer(data + 3, data + size);

    const hwinfo::IdentifyData words = hwinfo::WidenIdentifyWords(answer, base);
    for (const std::uint32_t word : words) FUZZ_CHECK(word <= 0xFFFF);

    CHWInfoEngine engine;
    const int accepted = engine.AcceptIdentifyData(&words);
    FUZZ_CHECK(accepted == 0 || accepted == 1);
    if (accepted) {
        FUZZ_CHECK(engine.SerialTextIsSet());
    } else {
        FUZZ_CHECK(engine.DiskId() == hwinfo::DiskIdBlock{});
    }

    const std::string text = CHWInfoEngine::ExtractIdentifyText(words, first, last);
    FUZZ_CHECK(text.size() <= 2 * words.size());
    return 0;
}
