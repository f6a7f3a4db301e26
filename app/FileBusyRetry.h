#pragma once

#include <functional>

// Runs step again while it fails only because another program has the file open for a moment
// (a scanner, an indexer, another copy of this program): sharing, lock or access violation. The
// pauses grow from a few milliseconds and add up to about one second; after that, or on any
// other error, the step's own failure and last error stand.
bool RetryWhileFileBusy(const std::function<bool()>& step);
