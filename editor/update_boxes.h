// The boxes of the update check: one message with named buttons (each
// optionally with its balloon tip), through the window system's box path.
// Internal to the update check.
#pragma once

#include <string>

class WindowBase;

constexpr const wchar_t* update_caption = L"Check For Update";
constexpr const wchar_t* update_install_caption = L"Install Update?";
constexpr const wchar_t* update_not_available = L"Sorry, this feature is not available.";

// buttons: one caption a line, each optionally with the balloon marker and
// its tip; empty: one OK button. The pressed button's index, or
// box_cancelled.
int update_box(WindowBase* owner, const wchar_t* caption, const std::wstring& text,
               const std::wstring& buttons = std::wstring());
// A button line: caption, marker, tip.
std::wstring update_button(const wchar_t* caption, const std::wstring& tip);
// 8-bit text of the program (ANSI code page) in UTF-16; null gives "".
std::wstring update_wide(const char* text);
// printf-style formatting of a UTF-16 message.
std::wstring update_format(const wchar_t* format, ...);
