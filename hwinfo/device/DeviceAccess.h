#pragma once

#include <cstdint>
#include <span>
#include <string>

// The device side of the platform seam: open, control request, close, and the
// process priority class. The product links the Win32 implementation; host tests
// link the simulated machine.
namespace hwinfo::device {

// Values as the Windows API defines them.
inline constexpr std::uint32_t kAccessQueryOnly = 0;
inline constexpr std::uint32_t kGenericReadWrite = 0xC0000000;
inline constexpr std::uint32_t kShareExclusive = 0;
inline constexpr std::uint32_t kShareReadWrite = 3;
inline constexpr std::uint32_t kShareReadWriteDelete = 7;
inline constexpr std::uint32_t kOpenExisting = 3;
inline constexpr std::uint32_t kNoDisposition = 0;
inline constexpr std::uint32_t kNoFlags = 0;
inline constexpr std::uint32_t kFileAttributeNormal = 0x80;
inline constexpr std::uint32_t kFlagDeleteOnClose = 0x04000000;

inline constexpr std::uint32_t kRealtimePriorityClass = 0x100;
inline constexpr std::uint32_t kNormalPriorityClass = 0x20;

struct OpenParameters {
    std::uint32_t access;
    std::uint32_t shareMode;
    std::uint32_t disposition;
    std::uint32_t flags;
};

using RawHandle = std::uintptr_t;
inline constexpr RawHandle kInvalidRawHandle = ~RawHandle{0};

// Platform operations. Only Device and PriorityClassScope below call them.
RawHandle OpenDeviceRaw(const char* path, const OpenParameters& parameters);
// Synchronous; the count of bytes returned is not reported because no caller trusts it.
bool ControlDeviceRaw(RawHandle handle, std::uint32_t controlCode, const std::uint8_t* input,
                      std::uint32_t inputLength, std::uint8_t* output,
                      std::uint32_t outputLength);
void CloseDeviceRaw(RawHandle handle);
void SetProcessPriorityClass(std::uint32_t priorityClass);

// An opened device; closed by its destructor on every path.
class Device {
public:
    static Device Open(const std::string& path, const OpenParameters& parameters);

    Device(Device&& other) noexcept;
    Device& operator=(Device&& other) noexcept;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    ~Device();

    bool IsOpen() const { return m_handle != kInvalidRawHandle; }

    // Input and output may be views of one buffer; their sizes are the lengths passed.
    // An empty input is sent as no input at all.
    bool Control(std::uint32_t controlCode, std::span<const std::uint8_t> input,
                 std::span<std::uint8_t> output) const;

private:
    explicit Device(RawHandle handle) : m_handle(handle) {}
    void Close();

    RawHandle m_handle;
};

// Real-time for the lifetime of the scope, then normal: the driver exchanges do not
// restore the class that was in force before.
class RealtimePriorityScope {
public:
    RealtimePriorityScope() { SetProcessPriorityClass(kRealtimePriorityClass); }
    ~RealtimePriorityScope() { SetProcessPriorityClass(kNormalPriorityClass); }
    RealtimePriorityScope(const RealtimePriorityScope&) = delete;
    RealtimePriorityScope& operator=(const RealtimePriorityScope&) = delete;
};

// "\\.\PhysicalDrive<n>"
std::string PhysicalDrivePath(int driveNumber);

}  // namespace hwinfo::device
