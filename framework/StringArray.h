/*
 * Wraps a vector of wide strings behind int indexes and sizes.
 */
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// An ordered list of UTF-16 strings. Operations that grow it may throw std::bad_alloc.
class CStringArray {
public:
    int GetSize() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    // at() throws std::out_of_range for an index past the end. A negative index turns into a huge
    // size_t and throws as well.
    const std::wstring& GetAt(int index) const { return m_items.at(static_cast<std::size_t>(index)); }
    const std::wstring& operator[](int index) const { return GetAt(index); }

    int Add(std::wstring item) {
        m_items.push_back(std::move(item));
        // Returns the new item's index, for example 0 for the first item added.
        return GetSize() - 1;
    }
    void InsertAt(int index, std::wstring item) {
        m_items.insert(m_items.begin() + index, std::move(item));
    }
    void RemoveAll() { m_items.clear(); }

private:
    std::vector<std::wstring> m_items;
};
