#pragma once

// The code-page side of the platform seam.
namespace netadapters {

// MultiByteToWideChar from the active code page, flags 0, over the whole of `text`
// including its NUL: the count of UTF-16 units written, or with no output the count
// needed; 0 on failure, also when `capacity` is too small.
int AnsiToUtf16Raw(const char* text, char16_t* output, int capacity);

}  // namespace netadapters
