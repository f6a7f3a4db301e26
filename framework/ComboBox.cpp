/*
 * Reads a combo box entry's text as wide characters; on the 9x family it reads system code page
 * bytes and converts them.
 */
#include "framework/ComboBox.h"

#include <algorithm>

#include "framework/SystemText.h"
#include "framework/WindowsFamily.h"

int CComboBox::GetLBText(int index, wchar_t* buffer) const {
    // On NT the window answers in wide units directly. Otherwise the text is read into a byte
    // buffer sized from GetLBTextLen.
    if (RunsOnWindowsNT()) {
        return static_cast<int>(SendMessageW(m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                             reinterpret_cast<LPARAM>(buffer)));
    }
    const int length = GetLBTextLen(index);
    if (length < 0) return length;
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const int copied = static_cast<int>(SendMessageA(
        m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data())));
    if (copied < 0) return copied;
    // A text of n bytes never takes more than n units, so it fits the caller's buffer.
    const std::wstring converted = FromSystemCodePage(
        std::string_view(text.data(), static_cast<std::size_t>(std::min(copied, length))));
    std::copy(converted.begin(), converted.end(), buffer);
    buffer[converted.size()] = L'\0';
    return static_cast<int>(converted.size());
}

void CComboBox::GetLBText(int index, std::wstring& text) const {
    text.clear();
    const int length = GetLBTextLen(index);
    if (length <= 0) return;
    std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetLBText(index, buffer.data());
    if (copied <= 0) return;
    // The min guards against a copy count above the length measured before. The text stays empty
    // for a negative length, an empty entry or a failed read.
    buffer.resize(static_cast<std::size_t>(std::min(copied, length)));
    text = std::move(buffer);
}
