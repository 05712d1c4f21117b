/*
 * Builds the opening and closing lines of an operation report as UTF-16 text. The two halves share
 * one start tick: the header stores it and the summary measures the elapsed time from it, so a
 * header has to be written first. The tick is shared by the whole process, so a second report's
 * header restarts the time of the first unless it passes REPORT_KEEP_START_TICK.
 */
#include "qx/system/operation_report.h"

#include <windows.h>

#include <cstring>
#include <cwchar>

#include "qx/core/locale.h"
#include "qx/core/string.h"
#include "qx/system/ticks.h"
#include "qx/system/vendor_info.h"

namespace {

uint32_t report_start_tick = 0;

void append_ansi(String& out, const char* text) {
  int length = text ? static_cast<int>(std::strlen(text)) : 0;
  if (length == 0) return;
  // The first call only counts the characters, the second writes them. The length is passed
  // explicitly, so no terminator is counted or written.
  int n = MultiByteToWideChar(CP_ACP, 0, text, length, nullptr, 0);
  if (n <= 0) return;
  wchar_t* p = out.append_space_w(n);
  MultiByteToWideChar(CP_ACP, 0, text, length, p, n);
}

}  // namespace

uint32_t report_header_text(const wchar_t* title, String& out, unsigned flags) {
  out.clear();
  if (!(flags & REPORT_NO_PRODUCT_NAME)) {
    append_ansi(out, vendor_info.product_name);
    out.append_wchar(L' ');
  }
  if (!(flags & REPORT_NO_VERSION)) {
    append_ansi(out, vendor_info.version_text);
    out.append_wchar(L' ');
  }
  if (!(flags & REPORT_NO_LINE_BREAK)) out.append_w(L"\r\n");
  size_t title_length = title ? std::wcslen(title) : 0;
  if (title_length) out.append_w(title);
  // "Copy files\r\n" is followed by "Performed on", "Copy files " by "performed on"; without a
  // title the line starts with the capital.
  bool capital = title_length == 0 || title[title_length - 1] == L'\n' ||
                 title[title_length - 1] == L'\r';
  out.append_wchar(capital ? L'P' : L'p');
  out.append_w(L"erformed on ");
  out.append(format_now_locale());
  out.append_w(L"\r\n");
  uint32_t now = tick_now();
  if (!(flags & REPORT_KEEP_START_TICK)) report_start_tick = now;
  return now;
}

void operation_summary_text(String& text, unsigned flags) {
  if (!(flags & REPORT_SUMMARY_AS_IS)) {
    text.trim_right_whitespace_w();
    text.append_w(L"\r\n\r\n\r\n");
  }
  text.append_w(L"Operation completed: ");
  text.append(format_now_locale());
  text.append_w(L"\r\nElapsed time: ");
  String duration;
  duration_text_w(ticks_since(report_start_tick), duration);
  text.append(duration);
}
