/*
 * Checks that CIconHandle frees an icon once it no longer holds it: assignment frees the replaced
 * icon, a move leaves the source empty without freeing, and scope end frees the last. IsLiveIcon
 * probes with GetIconInfo, deleting the bitmaps it returns.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "framework/IconHandle.h"

namespace {

HICON NewIcon() {
    // A 32×32 one-bit mask has 4 bytes per row, so 32 rows need 128 bytes.
    const BYTE andMask[32 * 4] = {};
    const BYTE xorMask[32 * 4] = {};
    return CreateIcon(GetModuleHandleW(nullptr), 32, 32, 1, 1, andMask, xorMask);
}

bool IsLiveIcon(HICON icon) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return false;
    DeleteObject(info.hbmMask);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    return true;
}

TEST(CIconHandle, AssignmentDestroysTheReplacedIconAndMoveKeepsTheOther) {
    const HICON first = NewIcon();
    const HICON second = NewIcon();
    ASSERT_TRUE(IsLiveIcon(first));
    ASSERT_TRUE(IsLiveIcon(second));
    {
        CIconHandle held(first);
        held = CIconHandle(second);
        EXPECT_FALSE(IsLiveIcon(first));
        EXPECT_EQ(held.Get(), second);
        EXPECT_TRUE(IsLiveIcon(second));
        CIconHandle moved(std::move(held));
        EXPECT_EQ(held.Get(), nullptr);
        EXPECT_TRUE(IsLiveIcon(second));
    }
    EXPECT_FALSE(IsLiveIcon(second));
}

}  // namespace
