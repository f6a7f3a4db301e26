#include <iphlpapi.h>
#include <windows.h>

#include <cstddef>
#include <cstring>

#include "framework/SystemLibraries.h"
#include "netadapters/AdaptersInfo.h"

namespace netadapters {

namespace {

class LoadedLibrary {
public:
    explicit LoadedLibrary(HMODULE module) : m_module(module) {}
    ~LoadedLibrary() {
        if (m_module) FreeLibrary(m_module);
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    HMODULE Get() const { return m_module; }

private:
    HMODULE m_module;
};

}  // namespace

// Records are 648 bytes where the lease times are 64-bit and 640 where they are 32-bit
// (Wine's 32-bit IP Helper), so no record size is assumed: a record only has to hold the
// fields read here, which lie before those times.
constexpr std::size_t kFieldsReadSize = 412;
static_assert(offsetof(IP_ADAPTER_INFO, AdapterName) == 8);
static_assert(offsetof(IP_ADAPTER_INFO, AddressLength) == 400);
static_assert(offsetof(IP_ADAPTER_INFO, Address) == 404);
static_assert(MAX_ADAPTER_ADDRESS_LENGTH == kMaxAddressLength);
static_assert(offsetof(IP_ADAPTER_INFO, Address) + MAX_ADAPTER_ADDRESS_LENGTH == kFieldsReadSize);
static_assert(offsetof(IP_ADAPTER_INFO, LeaseObtained) >= kFieldsReadSize);

std::uint32_t QueryAdaptersInfo(std::uint8_t* buffer, std::uint32_t& size) {
    const LoadedLibrary library(LoadSystemLibrary("IPHLPAPI.DLL"));
    if (library.Get() == nullptr) return ERROR_MOD_NOT_FOUND;
    const auto getAdaptersInfo = reinterpret_cast<decltype(&GetAdaptersInfo)>(
        reinterpret_cast<void*>(GetProcAddress(library.Get(), "GetAdaptersInfo")));
    if (getAdaptersInfo == nullptr) return ERROR_PROC_NOT_FOUND;
    ULONG length = size;
    const DWORD result = getAdaptersInfo(reinterpret_cast<PIP_ADAPTER_INFO>(buffer), &length);
    size = length;
    return result;
}

std::vector<AdapterRecord> ReadAdapterRecords(std::span<const std::uint8_t> answer) {
    std::vector<AdapterRecord> records;
    // The chain lives inside the answer; a link that leads out of it ends the walk.
    auto inside = [&answer](const IP_ADAPTER_INFO* info) {
        const auto* at = reinterpret_cast<const std::uint8_t*>(info);
        return answer.size() >= kFieldsReadSize && at >= answer.data() &&
               at <= answer.data() + answer.size() - kFieldsReadSize;
    };
    const auto* info = reinterpret_cast<const IP_ADAPTER_INFO*>(answer.data());
    for (std::size_t count = 0;
         info != nullptr && inside(info) && count < answer.size() / kFieldsReadSize;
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
