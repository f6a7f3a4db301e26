/*
 * Runs a modal dialog from a template and routes each dialog message to the CDialog passed in as
 * the creation parameter. DialogProc binds the object to the window on WM_INITDIALOG and unbinds
 * it on WM_NCDESTROY. Dispatch calls OnWndMsg, shows exceptions as message boxes and turns the
 * handler's result into the dialog procedure's return value. OnOK exchanges data before ending
 * with IDOK, and OnCancel ends with IDCANCEL.
 */
#include "framework/Dialog.h"

#include <exception>
#include <new>
#include <utility>

#include "framework/FileException.h"
#include "framework/SystemCalls.h"
#include "framework/WinApp.h"

namespace {

// Messages whose answer is the dialog procedure's own return value.
bool AnswersDirectly(UINT message) {
    switch (message) {
        case WM_CHARTOITEM:
        case WM_COMPAREITEM:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_INITDIALOG:
        case WM_QUERYDRAGICON:
        case WM_VKEYTOITEM:
            return true;
        default:
            return false;
    }
}

}  // namespace

CDialog::CDialog(UINT templateId, HWND parent) : m_nIDTemplate(templateId), m_hWndParent(parent) {}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal() {
    return DialogBoxFromTemplate(m_nIDTemplate, m_hWndParent, DialogProc,
                                 reinterpret_cast<LPARAM>(this));
}

void CDialog::EndDialog(INT_PTR result) { ::EndDialog(m_hWnd, result); }

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange exchange{saveAndValidate, this};
    DoDataExchange(&exchange);
    // Always reports success, so OnOK ends the dialog whatever DoDataExchange did, unless it
    // throws.
    return TRUE;
}

bool CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_INITDIALOG:
            result = HandleInitDialog();
            return true;
        case WM_COMMAND:
            // Only clicks are handled, and only from IDOK and IDCANCEL; other commands fall to
            // default processing.
            if (CommandCode(wParam, lParam) != BN_CLICKED) return false;
            if (LOWORD(wParam) == IDOK) {
                OnOK();
                return true;
            }
            if (LOWORD(wParam) == IDCANCEL) {
                OnCancel();
                return true;
            }
            return false;
        case WM_CLOSE:
            // A close request to the window ends the dialog with IDCANCEL, like the Cancel button.
            OnCancel();
            return true;
        default:
            return false;
    }
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (UpdateData(TRUE)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::HandleInitDialog() {
    RECT before{};
    GetWindowRect(m_hWnd, &before);
    const BOOL result = OnInitDialog();
    RECT after{};
    GetWindowRect(m_hWnd, &after);
    // A dialog that placed itself keeps its place; any other opens in the middle.
    if (EqualRect(&before, &after) && (GetWindowValue(m_hWnd, GWL_STYLE) & WS_CHILD) == 0) {
        CenterInWorkArea();
    }
    return result;
}

void CDialog::CenterInWorkArea() {
    RECT window{};
    GetWindowRect(m_hWnd, &window);
    RECT area{};
    HWND owner = GetWindow(m_hWnd, GW_OWNER);
    // The owner's rectangle is used only when the owner is visible and not minimized. Otherwise
    // the work area near the dialog is used, and an empty area leaves the dialog where it is.
    if (owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner)) {
        GetWindowRect(owner, &area);
    } else {
        area = WorkAreaNear(m_hWnd);
        if (IsRectEmpty(&area)) return;
    }
    const LONG width = window.right - window.left;
    const LONG height = window.bottom - window.top;
    // For example, with an area from 0 to 1024 and a dialog 400 wide, x = (1024 - 400) / 2 = 312.
    // A dialog 1200 wide gives -88, which the right clamp makes -176 and the left clamp makes 0.
    LONG x = area.left + ((area.right - area.left) - width) / 2;
    LONG y = area.top + ((area.bottom - area.top) - height) / 2;
    // Keep the caption on the screen even when the dialog is larger than the area.
    if (x + width > area.right) x = area.right - width;
    if (x < area.left) x = area.left;
    if (y + height > area.bottom) y = area.bottom - height;
    if (y < area.top) y = area.top;
    SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CDialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    // The flag is saved and cleared for each message, so a message sent while a handler runs has
    // its own flag; the later exchange restores the outer one.
    const bool outerDefault = std::exchange(m_defaultRequested, false);
    LRESULT result = 0;
    bool handled = false;
    bool failed = true;
    // Nothing may unwind through the system's frames above the dialog procedure. A handler
    // that raised has released what it held on the way out, so the dialog goes on.
    try {
        handled = OnWndMsg(message, wParam, lParam, result);
        failed = false;
    } catch (const CFileException& error) {
        AppMessageBox(m_hWnd, error.GetErrorMessage(), MB_ICONSTOP | MB_OK);
    } catch (const std::bad_alloc&) {
        AppMessageBox(m_hWnd, L"内存不足。", MB_ICONSTOP | MB_OK);
    } catch (const std::exception&) {
        AppMessageBox(m_hWnd, L"出现了意外的错误。", MB_ICONSTOP | MB_OK);
    }
    const bool defaultRequested = std::exchange(m_defaultRequested, outerDefault);
    // A handler that threw counts as handled with result 0, so no default processing follows. A
    // requested default makes the message unhandled even when OnWndMsg returned true.
    if (failed) {
        handled = true;
        result = 0;
    } else if (defaultRequested) {
        handled = false;
    }
    if (!handled) return FALSE;
    // For example, WM_INITDIALOG returns HandleInitDialog's BOOL itself, while a handled WM_CLOSE
    // returns TRUE with 0 stored in DWLP_MSGRESULT.
    if (AnswersDirectly(message)) return static_cast<INT_PTR>(result);
    SetWindowValue(m_hWnd, DWLP_MSGRESULT, result);
    return TRUE;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CDialog* dialog = nullptr;
    if (message == WM_INITDIALOG) {
        // The pointer DoModal passed arrives as WM_INITDIALOG's lParam and is kept in DWLP_USER
        // for every later message.
        dialog = reinterpret_cast<CDialog*>(lParam);
        dialog->m_hWnd = hWnd;
        SetWindowValue(hWnd, DWLP_USER, lParam);
    } else {
        dialog = reinterpret_cast<CDialog*>(GetWindowValue(hWnd, DWLP_USER));
    }
    if (dialog == nullptr) return FALSE;  // WM_SETFONT and others before WM_INITDIALOG
    const INT_PTR answer = dialog->Dispatch(message, wParam, lParam);
    // Cleared after the last message, so later lookups find null and m_hWnd no longer names a
    // destroyed window.
    if (message == WM_NCDESTROY) {
        SetWindowValue(hWnd, DWLP_USER, 0);
        dialog->m_hWnd = nullptr;
    }
    return answer;
}
