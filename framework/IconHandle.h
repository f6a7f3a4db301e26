/*
 * Owns one HICON and destroys it when the owner ends. Moving hands the icon over and leaves the
 * source holding null.
 */
#pragma once

#include <windows.h>

#include <utility>

// An icon the program loaded itself (not a shared one), destroyed with the object.
class CIconHandle {
public:
    CIconHandle() = default;
    explicit CIconHandle(HICON icon) : m_hIcon(icon) {}
    ~CIconHandle() {
        if (m_hIcon) DestroyIcon(m_hIcon);
    }
    CIconHandle(CIconHandle&& other) noexcept : m_hIcon(other.Detach()) {}
    CIconHandle& operator=(CIconHandle&& other) noexcept {
        // The previous icon goes into a temporary that destroys it on return. On a self-move,
        // Detach runs first and nulls m_hIcon, so the icon is kept rather than destroyed.
        CIconHandle old(std::exchange(m_hIcon, other.Detach()));
        return *this;
    }
    CIconHandle(const CIconHandle&) = delete;
    CIconHandle& operator=(const CIconHandle&) = delete;

    HICON Get() const { return m_hIcon; }
    HICON Detach() { return std::exchange(m_hIcon, nullptr); }

private:
    HICON m_hIcon = nullptr;
};
