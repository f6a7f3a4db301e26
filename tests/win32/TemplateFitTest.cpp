// Every text of the main dialog on one line inside its control, as the real template lays it
// out in this session's DPI and dialog font. The fit sessions (tests/win32/window-session) run it
// at each DPI with each font and name the expected ones in VARNOL_FIT_DPI and VARNOL_FIT_FONT.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/DeviceFileWriter.h"

namespace {

class Module {
public:
    explicit Module(const std::wstring& path)
        : m_module(LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
    ~Module() {
        if (m_module) FreeLibrary(m_module);
    }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    HMODULE Get() const { return m_module; }

private:
    HMODULE m_module;
};

class Window {
public:
    explicit Window(HWND window) : m_window(window) {}
    ~Window() {
        if (m_window) DestroyWindow(m_window);
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    HWND Get() const { return m_window; }

private:
    HWND m_window;
};

// A window's DC with its own font selected, for as long as the object lives.
class FontDC {
public:
    explicit FontDC(HWND window)
        : m_window(window),
          m_dc(GetDC(window)),
          m_old(SelectObject(m_dc,
                             reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)))) {}
    ~FontDC() {
        SelectObject(m_dc, m_old);
        ReleaseDC(m_window, m_dc);
    }
    FontDC(const FontDC&) = delete;
    FontDC& operator=(const FontDC&) = delete;
    HDC Get() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
    HGDIOBJ m_old;
};

INT_PTR CALLBACK Quiet(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// The main dialog made from the template in the built program's resources.
HWND CreateMainDialog(HMODULE program) {
    HRSRC info = FindResourceExW(program, MAKEINTRESOURCEW(5), MAKEINTRESOURCEW(102),
                                 MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED));
    if (!info) return nullptr;
    const auto* dialog = static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(program, info)));
    return CreateDialogIndirectParamW(GetModuleHandleW(nullptr), dialog, nullptr, Quiet, 0);
}

std::wstring FamilyName(HDC dc) {
    const UINT size = GetOutlineTextMetricsW(dc, 0, nullptr);
    if (size < sizeof(OUTLINETEXTMETRICW)) return {};
    std::vector<char> buffer(size);
    auto* metrics = reinterpret_cast<OUTLINETEXTMETRICW*>(buffer.data());
    if (!GetOutlineTextMetricsW(dc, size, metrics)) return {};
    const auto offset = reinterpret_cast<std::size_t>(metrics->otmpFamilyName);
    if (offset >= size) return {};
    return std::wstring(reinterpret_cast<const wchar_t*>(buffer.data() + offset),
                        wcsnlen(reinterpret_cast<const wchar_t*>(buffer.data() + offset),
                                (size - offset) / sizeof(wchar_t)));
}

// The Song-metrics face the "song" sessions put behind "MS Shell Dlg", by its English name or
// the name a Chinese session gives it.
bool IsSongMetricsFace(const std::wstring& family) {
    return family == L"WenQuanYi Micro Hei Mono" || family == L"文泉驿等宽微米黑";
}

std::wstring ClassName(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::string Narrow(const std::wstring& text) {
    std::string out(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr),
                    '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), static_cast<int>(out.size()),
                        nullptr, nullptr);
    if (!out.empty()) out.pop_back();
    return out;
}

TEST(TemplateFit, EveryTextFitsItsControlOnOneLine) {
    Module program(GetModuleDirectory() + L"..\\bin\\Varnol.exe");
    ASSERT_NE(program.Get(), nullptr) << "Varnol.exe beside the tests' bin directory";
    Window dialog(CreateMainDialog(program.Get()));
    ASSERT_NE(dialog.Get(), nullptr);

    {
        FontDC dc(dialog.Get());
        const int dpi = GetDeviceCaps(dc.Get(), LOGPIXELSY);
        const std::wstring family = FamilyName(dc.Get());
        std::cout << "session: " << dpi << " DPI, dialog font " << Narrow(family) << "\n";
        // A session that did not take its settings would pass without showing anything.
        if (const char* expected = std::getenv("VARNOL_FIT_DPI")) {
            EXPECT_EQ(dpi, std::atoi(expected));
        }
        if (const char* font = std::getenv("VARNOL_FIT_FONT")) {
            EXPECT_EQ(IsSongMetricsFace(family), std::string(font) == "song") << Narrow(family);
        }
    }

    int checked = 0;
    for (HWND control = GetWindow(dialog.Get(), GW_CHILD); control;
         control = GetWindow(control, GW_HWNDNEXT)) {
        wchar_t text[128] = {};
        const int length = GetWindowTextW(control, text, 128);
        if (length == 0) continue;
        const std::wstring className = ClassName(control);
        SCOPED_TRACE(Narrow(className) + " \"" + Narrow(text) + "\"");

        RECT needed{};
        {
            FontDC dc(control);
            DrawTextW(dc.Get(), text, length, &needed, DT_CALCRECT | DT_SINGLELINE);
        }
        RECT room{};
        GetClientRect(control, &room);
        const LONG style = GetWindowLongW(control, GWL_STYLE);
        if (_wcsicmp(className.c_str(), L"Button") == 0) {
            // The text is drawn inside the button's edge, and a default button has a frame more.
            int x = GetSystemMetrics(SM_CXEDGE), y = GetSystemMetrics(SM_CYEDGE);
            if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
                x += GetSystemMetrics(SM_CXBORDER);
                y += GetSystemMetrics(SM_CYBORDER);
            }
            InflateRect(&room, -x, -y);
        }
        RECT units{0, 0, 400, 0};
        MapDialogRect(dialog.Get(), &units);
        std::cout << Narrow(text) << ": needs " << needed.right - needed.left << "x"
                  << needed.bottom - needed.top << " px, has " << room.right - room.left << "x"
                  << room.bottom - room.top << " ("
                  << (needed.right - needed.left) * 400.0 / units.right << " dialog units wide)\n";
        EXPECT_LE(needed.right - needed.left, room.right - room.left) << "width";
        EXPECT_LE(needed.bottom - needed.top, room.bottom - room.top) << "height";
        ++checked;
    }
    EXPECT_EQ(checked, 3) << "the label and the two buttons";
}

}  // namespace
