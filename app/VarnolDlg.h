#pragma once

#include <windows.h>

#include <string>

#include "framework/ComboBox.h"
#include "framework/Dialog.h"
#include "framework/IconHandle.h"
#include "framework/StringArray.h"
#include "res/resource.h"

// The main dialog: the adapter drop-down, "获取" and "关闭".
class CVarnolDlg : public CDialog {
public:
    enum { IDD = IDD_VARNOL_DIALOG };

    explicit CVarnolDlg(HWND parent = nullptr);
    ~CVarnolDlg() override;

protected:
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnAdapterSelChange();
    void OnGet();
    void OnDpiChanged(UINT dpi);

private:
    HICON m_hIcon;
    // The icon loaded for a DPI the window moved to; m_hIcon points at it from then on.
    CIconHandle m_dpiIcon;
    std::wstring m_strCurrentMac;
    CComboBox m_comboAdapters;
    CStringArray m_adapterList;
};
