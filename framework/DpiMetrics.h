#pragma once

#include <windows.h>

// A system metric (SM_CXICON and the like) as Windows gives it at dpi. Where Windows lacks
// per-window DPI (before Windows 10), every window has the system DPI: the plain metric.
int SystemMetricForDpi(int index, UINT dpi);
