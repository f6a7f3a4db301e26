/*
 * Implements the main dialog. On setup it fills the adapter combo box from BuildAdapterList,
 * selects the first entry and keeps its text in m_strCurrentMac, which later selection changes
 * update. The Get button writes the device file for that text through WriteDeviceFile and reports
 * the outcome in a message box. OnWndMsg routes system commands, painting, drag-icon queries, DPI
 * changes and the two control notifications to their handlers, and passes everything else to
 * CDialog.
 */
#include "app/VarnolDlg.h"

#include <utility>

#include "app/DeviceFileWriter.h"
#include "app/IconPlacement.h"
#include "framework/DpiMetrics.h"
#include "framework/PaintDC.h"
#include "framework/SystemCalls.h"
#include "framework/WinApp.h"
#include "netadapters/AdapterList.h"

CVarnolDlg::CVarnolDlg(HWND parent)
    : CDialog(IDD, parent), m_hIcon(LoadIconResource(IDR_MAINFRAME)) {}

CVarnolDlg::~CVarnolDlg() = default;

bool CVarnolDlg::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_SYSCOMMAND:
            OnSysCommand(static_cast<UINT>(wParam), lParam);
            return true;
        case WM_PAINT:
            OnPaint();
            return true;
        case WM_QUERYDRAGICON:
            result = reinterpret_cast<LRESULT>(OnQueryDragIcon());
            return true;
        case WM_DPICHANGED:
            // WM_DPICHANGED carries the vertical DPI in the high word of wParam, and only that
            // value is used.
            OnDpiChanged(HIWORD(wParam));
            return true;
        case WM_COMMAND: {
            const UINT code = CommandCode(wParam, lParam);
            // Only a click on the OK button counts as Get; any other notification from it falls
            // through to CDialog.
            if (LOWORD(wParam) == IDOK && code == BN_CLICKED) {
                OnGet();
                return true;
            }
            if (LOWORD(wParam) == IDC_ADAPTERS && code == CBN_SELCHANGE) {
                OnAdapterSelChange();
                return true;
            }
            break;
        }
        default:
            break;
    }
    return CDialog::OnWndMsg(message, wParam, lParam, result);
}

void CVarnolDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_ADAPTERS, m_comboAdapters);
}

BOOL CVarnolDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    if (HMENU systemMenu = GetSystemMenu(m_hWnd, FALSE)) {
        const std::wstring about = LoadResourceString(IDS_ABOUTBOX);
        if (!about.empty()) {
            AppendMenuText(systemMenu, MF_SEPARATOR, 0, nullptr);
            AppendMenuText(systemMenu, MF_STRING, IDM_ABOUTBOX, about.c_str());
        }
    }

    SendWindowMessage(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendWindowMessage(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

    // Emptied before rebuilding, so that the list and the combo box hold the same entries in the
    // same order.
    m_adapterList.RemoveAll();
    BuildAdapterList(m_adapterList);
    for (int i = 0; i < m_adapterList.GetSize(); ++i) {
        m_comboAdapters.AddString(m_adapterList[i].c_str());
    }
    // With no adapters nothing is selected and m_strCurrentMac stays empty, which OnGet then
    // reports as an error.
    if (!m_adapterList.IsEmpty()) {
        m_comboAdapters.SetCurSel(0);
        m_comboAdapters.GetLBText(0, m_strCurrentMac);
    }
    return TRUE;
}

void CVarnolDlg::OnSysCommand(UINT nID, LPARAM) {
    // The system uses the low four bits of a command's ID, so they are masked off before the
    // compare; the About entry is swallowed here and shows nothing.
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) return;
    Default();
}

void CVarnolDlg::OnPaint() {
    if (!IsIconic(m_hWnd)) {
        Default();
        return;
    }
    // Only while minimised: the background is erased through WM_ICONERASEBKGND and the icon is
    // centred. For example, a 36-pixel client width and a 32-pixel icon give (36 - 32 + 1) / 2 =
    // 2.
    CPaintDC dc(m_hWnd);
    SendWindowMessage(m_hWnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    const int cxIcon = GetSystemMetrics(SM_CXICON);
    const int cyIcon = GetSystemMetrics(SM_CYICON);
    RECT rect{};
    GetClientRect(m_hWnd, &rect);
    const int x = CenteredIconOffset(rect.right - rect.left, cxIcon);
    const int y = CenteredIconOffset(rect.bottom - rect.top, cyIcon);
    DrawIcon(dc.GetSafeHdc(), x, y, m_hIcon);
}

HCURSOR CVarnolDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

void CVarnolDlg::OnAdapterSelChange() {
    const int selected = m_comboAdapters.GetCurSel();
    if (selected != CB_ERR) m_comboAdapters.GetLBText(selected, m_strCurrentMac);
}

void CVarnolDlg::OnDpiChanged(UINT dpi) {
    CIconHandle icon(LoadIconResourceSized(IDR_MAINFRAME, SystemMetricForDpi(SM_CXICON, dpi),
                                           SystemMetricForDpi(SM_CYICON, dpi)));
    // When the sized icon cannot be loaded, the current one stays.
    if (icon.Get()) {
        m_hIcon = icon.Get();
        SendWindowMessage(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
        SendWindowMessage(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
        // The window holds the new icon now; the one it replaced can go.
        m_dpiIcon = std::move(icon);
    }
    // The dialog manager lays the template out again for the new DPI and moves the window
    // to the rectangle Windows suggests.
    Default();
}

void CVarnolDlg::OnGet() {
    UpdateData(TRUE);
    // An empty MAC, as when no adapter was listed, shows an error box and writes nothing.
    if (m_strCurrentMac.empty()) {
        AppMessageBox(m_hWnd, L"获取网卡信息出错！", MB_ICONEXCLAMATION | MB_OK);
        return;
    }
    const bool written = WriteDeviceFile(m_strCurrentMac);
    AppMessageBox(m_hWnd, written ? L"获取硬件信息成功！" : L"获取硬件信息失败！",
                  MB_ICONEXCLAMATION | MB_OK);
}
