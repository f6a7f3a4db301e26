#pragma once

#include <windows.h>

class CDialog;

// The context of one data exchange: which dialog, and in which direction.
struct CDataExchange {
    BOOL m_bSaveAndValidate;
    CDialog* m_pDlgWnd;
};

// A modal dialog from a template resource of the executable. A static dialog procedure
// finds the object through the window and hands each message to OnWndMsg, the message
// map; what the map leaves alone gets the dialog manager's default processing.
class CDialog {
public:
    explicit CDialog(UINT templateId, HWND parent = nullptr);
    virtual ~CDialog();
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // Runs the dialog until EndDialog; -1 when it could not be created.
    INT_PTR DoModal();
    void EndDialog(INT_PTR result);
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    HWND GetSafeHwnd() const { return m_hWnd; }
    HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }

protected:
    // The message map: true when the message was handled, with its answer in result.
    virtual bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    // Asks for the default processing of the message being handled once its handler returns.
    void Default() { m_defaultRequested = true; }

    // The notification code of a WM_COMMAND; menus and accelerators count as BN_CLICKED.
    static UINT CommandCode(WPARAM wParam, LPARAM lParam) {
        return lParam == 0 ? 0 : HIWORD(wParam);
    }

    HWND m_hWnd = nullptr;

private:
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    BOOL HandleInitDialog();
    void CenterInWorkArea();

    UINT m_nIDTemplate;
    HWND m_hWndParent;
    bool m_defaultRequested = false;
};

// Binds a control wrapper to the dialog's control the first time the exchange runs.
template <typename Control>
void DDX_Control(CDataExchange* pDX, int id, Control& control) {
    if (control.GetSafeHwnd() == nullptr) control.Attach(pDX->m_pDlgWnd->GetDlgItem(id));
}
