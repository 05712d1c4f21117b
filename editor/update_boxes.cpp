// The update check's boxes (see update_boxes.h).
#include "editor/update_boxes.h"

#include <windows.h>

#include <cstdarg>
#include <cwchar>
#include <vector>

#include "editor/editor_pictures.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/window/error_box.h"

int update_box(WindowBase* owner, const wchar_t* caption, const std::wstring& text, const std::wstring& buttons) {
  MessageBoxRequest request;
  request.kind = buttons.empty() ? box_kind_ok : box_kind_choice;
  request.owner = owner;
  request.caption.assign_w(caption);
  request.text.assign_w(text.c_str());
  request.picture = &product_logo_picture();
  if (!buttons.empty()) request.buttons.assign_w(buttons.c_str());
  return message_box_request_run(request);
}

std::wstring update_button(const wchar_t* caption, const std::wstring& tip) {
  // Callers join these lines with "\n", so neither the caption nor the tip may contain a line
  // break.
  return std::wstring(caption) + box_balloon_marker_w + tip;
}

std::wstring update_wide(const char* text) {
  if (!text || !*text) return std::wstring();
  // The length -1 makes the count include the terminator: "abc" gives 4, and the final resize
  // leaves 3. A count of 1 or less means empty text or a failed conversion.
  int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 1) return std::wstring();
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, &out[0], n);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

std::wstring update_format(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  // The arguments are walked twice, and a va_list cannot be reused after a call has consumed it,
  // so the measuring pass gets its own copy.
  va_list copy;
  va_copy(copy, args);
  int n = _vscwprintf(format, copy);
  va_end(copy);
  std::wstring out;
  // A negative count reports a formatting error; it gives an empty string, as an empty message
  // does.
  if (n > 0) {
    std::vector<wchar_t> buffer(static_cast<size_t>(n) + 1);
    _vsnwprintf(buffer.data(), buffer.size(), format, args);
    out.assign(buffer.data(), static_cast<size_t>(n));
  }
  va_end(args);
  return out;
}
