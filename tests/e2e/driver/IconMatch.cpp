/*
 * Identifies a message box's icon by capturing the icon-sized top-left square of its icon control
 * from the screen, then drawing each standard system icon on the captured background colour in an
 * off-screen bitmap of the same size. The candidate with the fewest differing pixels wins if close
 * enough, and a square of one colour means no icon. Canvas serves both as capture target and as
 * drawing surface: a 32-bit top-down DIB whose pixels are read back as one vector.
 */
#include "tests/e2e/driver/IconMatch.h"

#include <cstdint>
#include <vector>

namespace driver {

namespace {

class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        // A negative height makes the DIB top-down, so row 0 of Pixels is the top row, matching
        // the order of the screen capture.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        old_ = SelectObject(dc_, bitmap_);
    }
    ~Canvas() {
        // The original bitmap is put back first, since a bitmap still selected into a DC cannot be
        // deleted.
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC Dc() const { return dc_; }
    std::vector<std::uint32_t> Pixels() const {
        // Pending GDI drawing must reach the bits before they are copied.
        GdiFlush();
        const auto* first = static_cast<const std::uint32_t*>(bits_);
        return {first, first + static_cast<size_t>(width_) * height_};
    }

private:
    int width_, height_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    void* bits_ = nullptr;
};

std::vector<std::uint32_t> Capture(const RECT& screen) {
    const int width = screen.right - screen.left, height = screen.bottom - screen.top;
    Canvas canvas(width, height);
    HDC screenDc = GetDC(nullptr);
    BitBlt(canvas.Dc(), 0, 0, width, height, screenDc, screen.left, screen.top, SRCCOPY);
    ReleaseDC(nullptr, screenDc);
    return canvas.Pixels();
}

std::vector<std::uint32_t> Render(LPCWSTR id, int width, int height, std::uint32_t background) {
    Canvas canvas(width, height);
    // background is 0x00RRGGBB as read from the DIB, so its bytes are reordered into a COLORREF.
    HBRUSH brush = CreateSolidBrush(
        RGB((background >> 16) & 0xFF, (background >> 8) & 0xFF, background & 0xFF));
    const RECT all{0, 0, width, height};
    FillRect(canvas.Dc(), &all, brush);
    DeleteObject(brush);
    // Zero sizes with DI_DEFAULTSIZE draw the icon at the system icon size, the same as the
    // captured square.
    DrawIconEx(canvas.Dc(), 0, 0, LoadIconW(nullptr, id), 0, 0, 0, nullptr,
               DI_NORMAL | DI_DEFAULTSIZE);
    return canvas.Pixels();
}

size_t Differences(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    size_t count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        // Only the colour bits count; the top byte is ignored, and only the overlap of the two
        // vectors is compared.
        if ((a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF)) ++count;
    }
    return count;
}

}  // namespace

std::string IdentifyIcon(HWND iconControl) {
    if (!iconControl) return "none";
    RECT screen{};
    GetWindowRect(iconControl, &screen);
    const int width = GetSystemMetrics(SM_CXICON), height = GetSystemMetrics(SM_CYICON);
    // A control smaller than an icon cannot be showing one; otherwise only its top-left icon-sized
    // square is compared.
    if (screen.right - screen.left < width || screen.bottom - screen.top < height) return "none";
    screen.right = screen.left + width;
    screen.bottom = screen.top + height;

    const auto shown = Capture(screen);
    bool uniform = true;
    for (auto pixel : shown) uniform = uniform && (pixel & 0xFFFFFF) == (shown[0] & 0xFFFFFF);
    if (uniform) return "none";

    struct Candidate {
        const char* name;
        LPCWSTR id;
    };
    const Candidate candidates[] = {{"stop", IDI_HAND},
                                    {"exclamation", IDI_EXCLAMATION},
                                    {"information", IDI_ASTERISK},
                                    {"question", IDI_QUESTION}};
    const char* best = "none";
    // Starting above any possible count makes the first candidate always become best.
    size_t bestDifferences = shown.size() + 1;
    for (const auto& candidate : candidates) {
        const size_t differences =
            Differences(shown, Render(candidate.id, width, height, shown[0]));
        if (differences < bestDifferences) {
            best = candidate.name;
            bestDifferences = differences;
        }
    }
    // A few pixels of tolerance for blending at the edges; a wrong icon differs in hundreds.
    if (bestDifferences * 20 <= shown.size()) return best;
    // Otherwise the closest name and its count are reported, such as "unknown closest=stop
    // differences=120".
    return std::string("unknown closest=") + best +
           " differences=" + std::to_string(bestDifferences);
}

}  // namespace driver
