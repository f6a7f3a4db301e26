// The main dialog when Windows moves it to a monitor of another DPI.
#include <gtest/gtest.h>
#include <windows.h>

#include <utility>
#include <vector>

#include "app/VarnolDlg.h"

namespace {

// The width of an icon's image, or 0 when the handle is no icon.
int IconWidth(HICON icon) {
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) return 0;
    BITMAP bitmap{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return bitmap.bmWidth;
}

// Stands between the dialog manager and the dialog's own procedure and keeps the latter's
// answer to WM_DPICHANGED: FALSE leaves the message to the dialog manager's default handling.
class DpiAnswerRecorder {
public:
    explicit DpiAnswerRecorder(HWND dialog)
        : m_dialog(dialog), m_procedure(GetWindowLongPtrW(dialog, DWLP_DLGPROC)) {
        s_procedure = m_procedure;
        s_answer = -1;
        SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&Recording));
    }
    ~DpiAnswerRecorder() { SetWindowLongPtrW(m_dialog, DWLP_DLGPROC, m_procedure); }
    DpiAnswerRecorder(const DpiAnswerRecorder&) = delete;
    DpiAnswerRecorder& operator=(const DpiAnswerRecorder&) = delete;

    static INT_PTR Answer() { return s_answer; }

private:
    static INT_PTR CALLBACK Recording(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        const INT_PTR answer = CallWindowProcW(reinterpret_cast<WNDPROC>(s_procedure), window,
                                               message, wParam, lParam);
        if (message == WM_DPICHANGED) s_answer = answer;
        return answer;
    }

    HWND m_dialog;
    LONG_PTR m_procedure;
    static inline LONG_PTR s_procedure = 0;
    static inline INT_PTR s_answer = -1;
};

struct DpiCase {
    UINT dpi;
    int iconSize;
};

// Runs the real dialog and, once it is up, sends it WM_DPICHANGED for each case in turn.
class DialogMovedAcrossMonitors : public CVarnolDlg {
public:
    explicit DialogMovedAcrossMonitors(std::vector<DpiCase> cases) : m_cases(std::move(cases)) {}

protected:
    BOOL OnInitDialog() override {
        const BOOL result = CVarnolDlg::OnInitDialog();
        PostMessageW(m_hWnd, WM_APP, 0, 0);
        return result;
    }
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message != WM_APP) return CVarnolDlg::OnWndMsg(message, wParam, lParam, result);
        for (const DpiCase& c : m_cases) Move(c);
        EndDialog(IDCANCEL);
        return true;
    }

private:
    void Move(const DpiCase& c) {
        SCOPED_TRACE(testing::Message() << c.dpi << " DPI");
        RECT window{};
        GetWindowRect(m_hWnd, &window);
        // Where Windows would put the window on the other monitor.
        RECT suggested{window.left + 17, window.top + 11,
                       window.left + 17 + MulDiv(window.right - window.left, c.dpi, 96),
                       window.top + 11 + MulDiv(window.bottom - window.top, c.dpi, 96)};
        INT_PTR answer = -1;
        {
            DpiAnswerRecorder recorder(m_hWnd);
            SendMessageW(m_hWnd, WM_DPICHANGED, MAKEWPARAM(c.dpi, c.dpi),
                         reinterpret_cast<LPARAM>(&suggested));
            answer = DpiAnswerRecorder::Answer();
        }

        const auto big = reinterpret_cast<HICON>(SendMessageW(m_hWnd, WM_GETICON, ICON_BIG, 0));
        const auto small = reinterpret_cast<HICON>(SendMessageW(m_hWnd, WM_GETICON, ICON_SMALL, 0));
        EXPECT_EQ(IconWidth(big), c.iconSize);
        EXPECT_EQ(small, big);
        EXPECT_EQ(reinterpret_cast<HICON>(OnQueryDragIcon()), big);

        // Left to the dialog manager, whose default handling lays the dialog out again and moves
        // it to the suggested place on Windows (Wine 8 does not move it).
        EXPECT_EQ(answer, FALSE);
    }

    std::vector<DpiCase> m_cases;
};

TEST(CVarnolDlg, DpiChangeLoadsTheIconForTheNewDpiAndLeavesTheRestToTheDialogManager) {
    // The last case goes back: the icon loaded for the second must give way safely.
    DialogMovedAcrossMonitors dialog({{144, 48}, {192, 64}, {96, 32}});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

}  // namespace
