#pragma once

// Where the minimised dialog draws its icon along one axis of the client area:
// (extent - icon + 1) / 2, truncated toward zero like any int division.
constexpr int CenteredIconOffset(int clientExtent, int iconExtent) {
    return (clientExtent - iconExtent + 1) / 2;
}
