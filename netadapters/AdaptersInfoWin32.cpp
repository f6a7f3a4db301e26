#include <iphlpapi.h>
#include <windows.h>
#include <winsock2.h>

#include <cstring>

#include "netadapters/AdaptersInfo.h"

namespace netadapters {

static_assert(sizeof(IP_ADAPTER_INFO) == kAdapterInfoSize);
static_assert(MAX_ADAPTER_ADDRESS_LENGTH == kMaxAddressLength);

std::uint32_t QueryAdaptersInfo(std::uint8_t* buffer, std::uint32_t& size) {
    ULONG length = size;
    const DWORD result = GetAdaptersInfo(reinterpret_cast<PIP_ADAPTER_INFO>(buffer), &length);
    size = length;
    return result;
}

std::vector<AdapterRecord> ReadAdapterRecords(std::span<const std::uint8_t> answer) {
    std::vector<AdapterRecord> records;
    // The chain lives inside the answer; a link that leads out of it ends the walk.
    auto inside = [&answer](const IP_ADAPTER_INFO* info) {
        const auto* at = reinterpret_cast<const std::uint8_t*>(info);
        return answer.size() >= sizeof(IP_ADAPTER_INFO) && at >= answer.data() &&
               at <= answer.data() + answer.size() - sizeof(IP_ADAPTER_INFO);
    };
    const auto* info = reinterpret_cast<const IP_ADAPTER_INFO*>(answer.data());
    for (std::size_t count = 0;
         info != nullptr && inside(info) && count < answer.size() / sizeof(IP_ADAPTER_INFO);
         ++count, info = info->Next) {
        AdapterRecord record;
        record.name.assign(info->AdapterName,
                           strnlen(info->AdapterName, sizeof(info->AdapterName)));
        record.addressLength = info->AddressLength;
        std::memcpy(record.address.data(), info->Address, kMaxAddressLength);
        records.push_back(std::move(record));
    }
    return records;
}

}  // namespace netadapters
