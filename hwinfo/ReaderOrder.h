#pragma once

// The order in which GetDeviceInfo asks the disk readers, and when it stops. Written
// against any type with the engine's reader operations so that the order can be
// exercised with scripted readers.
namespace hwinfo {

inline constexpr int kDriverAttempts = 10;

// The result of the last reader called (0 or 1); 0 means no record is written.
template <typename Readers>
int RunDiskReaders(Readers& engine) {
    const auto served = [&engine](int result) { return result != 0 && engine.SerialTextIsSet(); };
    int result = 0;

    if (!engine.HasAtaDisk()) {
        if (engine.IsWindowsNT()) {
            result = engine.ReadSerialByScsiInquiry();
            if (result != 0) return result;
        }
        engine.WriteScsiPlaceholder();
        return 1;
    }

    if (engine.IsWindowsNT()) {
        result = engine.ReadIdentifyByDfp();
        if (served(result)) return result;
        result = engine.ReadIdentifyBySmart();
        if (served(result)) return result;
        result = engine.ReadIdentifyByScsiMiniport();
        if (served(result)) return result;
        for (int attempt = 0;
             attempt < kDriverAttempts && result == 0 && !engine.SerialTextIsSet(); ++attempt) {
            result = engine.ReadIdentifyByDiskInfoDriver();
        }
        if (served(result)) return result;
        return engine.ReadSerialByStorageQuery();
    }

    for (int attempt = 0; attempt < kDriverAttempts; ++attempt) {
        if (result != 0) return result;
        if (engine.SerialTextIsSet()) return 0;
        result = engine.ReadIdentifyByVxd();
    }
    return result;
}

}  // namespace hwinfo
