#include "app/FileBusyRetry.h"

#include <windows.h>

#include <algorithm>

namespace {

constexpr DWORD kFirstPauseMs = 4;
constexpr DWORD kLongestPauseMs = 128;

// Access denied is also the answer for a read-only file, a directory or missing rights: those
// are told apart before a step runs where they can be, and cost the pauses where they cannot.
bool IsBusy(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED;
}

}  // namespace

bool RetryWhileFileBusy(const std::function<bool()>& step, WaitBudget& budget) {
    DWORD pause = kFirstPauseMs;
    for (;;) {
        if (step()) return true;
        const DWORD error = GetLastError();
        if (!IsBusy(error) || budget.LeftMs() == 0) return false;
        pause = std::min<DWORD>(pause, budget.LeftMs());
        Sleep(pause);
        budget.Spend(pause);
        pause = std::min(pause * 2, kLongestPauseMs);
        SetLastError(error);
    }
}
