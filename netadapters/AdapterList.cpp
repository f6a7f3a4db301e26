#include "netadapters/AdapterList.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "framework/StringArray.h"
#include "netadapters/AdaptersInfo.h"
#include "netadapters/AnsiToWide.h"
#include "netadapters/MacString.h"
#include "netadapters/PhysicalAdapter.h"

namespace {

using netadapters::AdapterRecord;

bool Listed(const CStringArray& list, const std::wstring& mac) {
    for (int i = 0; i < list.GetSize(); ++i) {
        if (SameMacString(list[i], mac)) return true;
    }
    return false;
}

void AddAdapter(CStringArray& list, const AdapterRecord& adapter) {
    const std::optional<std::u16string> name = AnsiToWide(adapter.name.c_str());
    const bool physical = name && IsPhysicalPciAdapter(*name);

    const std::size_t length = std::min(adapter.addressLength, netadapters::kMaxAddressLength);
    std::wstring mac = FormatMacString(std::span(adapter.address).first(length));
    if (Listed(list, mac)) return;
    // Each physical adapter goes in front, so the last one enumerated ends up first.
    if (physical) {
        list.InsertAt(0, std::move(mac));
    } else {
        list.Add(std::move(mac));
    }
}

}  // namespace

std::int32_t BuildAdapterList(CStringArray& list) {
    using namespace netadapters;
    try {
        std::vector<std::uint8_t> answer(kAdapterInfoSize);
        std::uint32_t size = kAdapterInfoSize;
        if (QueryAdaptersInfo(answer.data(), size) != kErrorSuccess) {
            answer = std::vector<std::uint8_t>();
            answer.resize(size);
        }
        // The second call is made even when the first succeeded. It never offers more
        // room than the buffer has, whatever the first call wrote into the size.
        size = static_cast<std::uint32_t>(answer.size());
        if (QueryAdaptersInfo(answer.data(), size) != kErrorSuccess) return 0;

        for (const AdapterRecord& adapter : ReadAdapterRecords(answer)) AddAdapter(list, adapter);
    } catch (...) {
        // What was listed before the error stays.
        return -1;
    }
    return 0;
}
