#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// The system calls of the program that take or give text, or whose window is ANSI on the
// 9x family: the wide function on the NT family, its ANSI twin with the system code page on
// the 9x family, where the wide ones are stubs that fail.

HANDLE CreateFileAt(const std::wstring& path, DWORD access, DWORD shareMode,
                    SECURITY_ATTRIBUTES* security, DWORD disposition, DWORD flags);
bool DeleteFileAt(const std::wstring& path);
DWORD FileAttributesAt(const std::wstring& path);
// The names (without directory) of the files, not directories, that match pattern.
std::vector<std::wstring> FileNamesMatching(const std::wstring& pattern);
// When the file at path was last written, in the system's file-time units; 0 when there is none.
std::uint64_t FileWriteTimeAt(const std::wstring& path);
// Whether the system's file functions get path whole: on the 9x family its text in the system
// code page must hold every character and fit in MAX_PATH bytes with its terminator.
bool PathReachesSystemWhole(const std::wstring& path);
// Renames a file; fails when `to` exists.
bool RenameFile(const std::wstring& from, const std::wstring& to);
// Replaces `to` by `from` in one step (NT family only: the 9x family has no such call).
bool ReplaceFileByRename(const std::wstring& from, const std::wstring& to);
// The full path of the running executable; empty when it cannot be read whole.
std::wstring ModuleFileName();

INT_PTR DialogBoxFromTemplate(UINT templateId, HWND parent, DLGPROC procedure, LPARAM parameter);
LONG_PTR GetWindowValue(HWND window, int index);
LONG_PTR SetWindowValue(HWND window, int index, LONG_PTR value);
// A message whose parameters carry no text.
LRESULT SendWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// A message whose lParam is a text the window reads.
LRESULT SendTextMessage(HWND window, UINT message, WPARAM wParam, const wchar_t* text);
BOOL AppendMenuText(HMENU menu, UINT flags, UINT_PTR id, const wchar_t* text);
HICON LoadIconResource(UINT iconId);
// The image of the icon resource that suits width x height; the caller destroys it.
HICON LoadIconResourceSized(UINT iconId, int width, int height);
// The work area of the monitor that holds most of window, or of the primary monitor where
// the system knows no monitors (Windows 95, NT 4.0).
RECT WorkAreaNear(HWND window);
BOOL GetNextMessage(MSG* message);
LRESULT DispatchWindowMessage(const MSG* message);
