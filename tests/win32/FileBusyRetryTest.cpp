// The retry of file steps that meet another program's handle, counted in tries.
#include <gtest/gtest.h>
#include <windows.h>

#include "app/FileBusyRetry.h"

namespace {

// A step that always fails with error; counts its tries.
struct FailingStep {
    DWORD error;
    int tries = 0;
    bool operator()() {
        ++tries;
        SetLastError(error);
        return false;
    }
};

// Pauses of 4, 8, 16, 32, 64 and 128 ms, then 128 ms while the second lasts: 12 pauses.
constexpr int kTriesInASecond = 13;

TEST(RetryWhileFileBusy, BusyErrorsGetEveryTryOfTheScheduleAndKeepTheirError) {
    for (const DWORD error : {ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION, ERROR_ACCESS_DENIED}) {
        SCOPED_TRACE(error);
        FailingStep step{error};
        WaitBudget budget;
        EXPECT_FALSE(RetryWhileFileBusy(std::ref(step), budget));
        EXPECT_EQ(step.tries, kTriesInASecond);
        EXPECT_EQ(GetLastError(), error);
        EXPECT_EQ(budget.LeftMs(), 0u);
    }
}

TEST(RetryWhileFileBusy, OtherErrorsGetOneTry) {
    for (const DWORD error : {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_FILE_EXISTS,
                              ERROR_ALREADY_EXISTS, ERROR_DISK_FULL, ERROR_INVALID_NAME}) {
        SCOPED_TRACE(error);
        FailingStep step{error};
        WaitBudget budget;
        EXPECT_FALSE(RetryWhileFileBusy(std::ref(step), budget));
        EXPECT_EQ(step.tries, 1);
        EXPECT_EQ(GetLastError(), error);
        EXPECT_EQ(budget.LeftMs(), WaitBudget::kOneGetMs);
    }
}

// The steps of one get share the budget: what one step spent, the next one has not.
TEST(RetryWhileFileBusy, StepsDrawOnOneBudget) {
    WaitBudget budget(20);
    FailingStep first{ERROR_SHARING_VIOLATION};
    EXPECT_FALSE(RetryWhileFileBusy(std::ref(first), budget));
    EXPECT_EQ(first.tries, 4);  // pauses of 4, 8 and the 8 ms left
    FailingStep second{ERROR_SHARING_VIOLATION};
    EXPECT_FALSE(RetryWhileFileBusy(std::ref(second), budget));
    EXPECT_EQ(second.tries, 1);

    WaitBudget fresh;
    int tries = 0;
    EXPECT_TRUE(RetryWhileFileBusy(
        [&] {
            SetLastError(ERROR_SHARING_VIOLATION);
            return ++tries == 3;
        },
        fresh));
    EXPECT_EQ(fresh.LeftMs(), WaitBudget::kOneGetMs - 4 - 8);
}

}  // namespace
