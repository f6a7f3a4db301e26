#pragma once

#include <windows.h>

#include <string>

#include "framework/SystemCalls.h"

// A view over a combo box window: one method per message, each returning the raw answer.
class CComboBox {
public:
    void Attach(HWND hWnd) { m_hWnd = hWnd; }
    HWND Detach() {
        HWND hWnd = m_hWnd;
        m_hWnd = nullptr;
        return hWnd;
    }
    HWND GetSafeHwnd() const { return m_hWnd; }

    int GetCount() const { return Send(CB_GETCOUNT, 0, 0); }
    int GetCurSel() const { return Send(CB_GETCURSEL, 0, 0); }
    int SetCurSel(int index) const { return Send(CB_SETCURSEL, static_cast<WPARAM>(index), 0); }
    int AddString(const wchar_t* text) const { return SendText(CB_ADDSTRING, 0, text); }
    int InsertString(int index, const wchar_t* text) const {
        return SendText(CB_INSERTSTRING, static_cast<WPARAM>(index), text);
    }
    int DeleteString(int index) const {
        return Send(CB_DELETESTRING, static_cast<WPARAM>(index), 0);
    }
    void ResetContent() const { Send(CB_RESETCONTENT, 0, 0); }
    int FindStringExact(int startAfter, const wchar_t* text) const {
        return SendText(CB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), text);
    }
    // In units of the window's own text: bytes of the system code page on the 9x family.
    int GetLBTextLen(int index) const {
        return Send(CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    }
    // buffer must hold GetLBTextLen(index) + 1 units.
    int GetLBText(int index, wchar_t* buffer) const;
    // The entry's text; empty when index names no entry.
    void GetLBText(int index, std::wstring& text) const;
    BOOL GetDroppedState() const { return Send(CB_GETDROPPEDSTATE, 0, 0); }
    void ShowDropDown(BOOL show) const { Send(CB_SHOWDROPDOWN, static_cast<WPARAM>(show), 0); }

private:
    int Send(UINT message, WPARAM wParam, LPARAM lParam) const {
        return static_cast<int>(SendWindowMessage(m_hWnd, message, wParam, lParam));
    }
    int SendText(UINT message, WPARAM wParam, const wchar_t* text) const {
        return static_cast<int>(SendTextMessage(m_hWnd, message, wParam, text));
    }

    HWND m_hWnd = nullptr;
};
