#include <windows.h>

#include <iphlpapi.h>

#include <cstddef>
#include <cstring>

#include "netadapters/AdaptersInfo.h"

namespace netadapters {

// The system writes records of 648 bytes (64-bit lease times) whatever width the
// compiler's time_t has; the fields read here lie before those times.
static_assert(offsetof(IP_ADAPTER_INFO, AdapterName) == 8);
static_assert(offsetof(IP_ADAPTER_INFO, AddressLength) == 400);
static_assert(offsetof(IP_ADAPTER_INFO, Address) == 404);
static_assert(MAX_ADAPTER_ADDRESS_LENGTH == kMaxAddressLength);
static_assert(offsetof(IP_ADAPTER_INFO, LeaseObtained) >= 412);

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
        return answer.size() >= kAdapterInfoSize && at >= answer.data() &&
               at <= answer.data() + answer.size() - kAdapterInfoSize;
    };
    const auto* info = reinterpret_cast<const IP_ADAPTER_INFO*>(answer.data());
    for (std::size_t count = 0;
         info != nullptr && inside(info) && count < answer.size() / kAdapterInfoSize;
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
