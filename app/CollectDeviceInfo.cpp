/*
 * Checks that the buffer can hold one record, then lets a freshly allocated engine fill it;
 * returns 0 when either step fails.
 */
#include "app/CollectDeviceInfo.h"

#include <memory>
#include <new>

#include "hwinfo/HWInfoEngine.h"

std::int32_t CollectDeviceInfo(std::uint8_t* record, std::int32_t capacity) {
    if (capacity < static_cast<std::int32_t>(hwinfo::kDeviceInfoRecordSize)) return 0;
    const std::unique_ptr<CHWInfoEngine> engine(new (std::nothrow) CHWInfoEngine);
    if (!engine) return 0;
    return engine->GetDeviceInfo(record, capacity);
}
