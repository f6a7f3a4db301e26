#pragma once

#include <windows.h>

#include <string>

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
    int AddString(const wchar_t* text) const {
        return Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    int InsertString(int index, const wchar_t* text) const {
        return Send(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    }
    int DeleteString(int index) const {
        return Send(CB_DELETESTRING, static_cast<WPARAM>(index), 0);
    }
    void ResetContent() const { Send(CB_RESETCONTENT, 0, 0); }
    int FindStringExact(int startAfter, const wchar_t* text) const {
        return Send(CB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter),
                    reinterpret_cast<LPARAM>(text));
    }
    int GetLBTextLen(int index) const {
        return Send(CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    }
    // buffer must hold GetLBTextLen(index) + 1 units.
    int GetLBText(int index, wchar_t* buffer) const {
        return Send(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer));
    }
    // The entry's text; empty when index names no entry.
    void GetLBText(int index, std::wstring& text) const {
        text.clear();
        const int length = GetLBTextLen(index);
        if (length <= 0) return;
        std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
        const int copied = GetLBText(index, buffer.data());
        if (copied <= 0) return;
        buffer.resize(static_cast<std::size_t>(copied < length ? copied : length));
        text = std::move(buffer);
    }
    BOOL GetDroppedState() const { return Send(CB_GETDROPPEDSTATE, 0, 0); }
    void ShowDropDown(BOOL show) const { Send(CB_SHOWDROPDOWN, static_cast<WPARAM>(show), 0); }

private:
    int Send(UINT message, WPARAM wParam, LPARAM lParam) const {
        return static_cast<int>(SendMessageW(m_hWnd, message, wParam, lParam));
    }

    HWND m_hWnd = nullptr;
};
