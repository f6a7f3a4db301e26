#pragma once

#include <cstdint>
#include <functional>

// The waiting one get may spend on other programs' handles, all its steps and passes together.
class WaitBudget {
public:
    static constexpr std::uint32_t kOneGetMs = 1000;

    explicit WaitBudget(std::uint32_t ms = kOneGetMs) : m_leftMs(ms) {}

    std::uint32_t LeftMs() const { return m_leftMs; }
    void Spend(std::uint32_t ms) { m_leftMs -= ms < m_leftMs ? ms : m_leftMs; }

private:
    std::uint32_t m_leftMs;
};

// Runs step again while it fails only because another program has the file open for a moment
// (a scanner, an indexer, another copy of this program): sharing, lock or access violation.
// The pauses grow from a few milliseconds and are taken from budget; once it is spent, or on
// any other error, the step's own failure and last error stand.
bool RetryWhileFileBusy(const std::function<bool()>& step, WaitBudget& budget);
