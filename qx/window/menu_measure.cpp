// MenuOption::measure: the display text of an option (trailing white space
// gone, "&&" before the mnemonic marker reduced to "&"), its mnemonic, its
// accelerator text and the pixel widths the popup-menu window lays out.
#include <vector>

#include "qx/core/codepage.h"
#include "qx/window/canvas.h"
#include "qx/window/menu.h"

namespace {

int width_default(Canvas& canvas, HFONT font, const wchar_t* text, int count) {
  if (count <= 0) return 0;
  HDC dc = canvas.hdc_get();
  HGDIOBJ previous = (dc && font) ? SelectObject(dc, font) : nullptr;
  int width = canvas.text_width_w(text, count);
  if (previous) SelectObject(dc, previous);
  return width;
}

MenuTextWidthFunction width_function = width_default;

}  // namespace

MenuTextWidthFunction menu_text_width_function_set(MenuTextWidthFunction function) {
  MenuTextWidthFunction previous = width_function;
  width_function = function ? function : width_default;
  return previous;
}

void menu_text_advances(Canvas& canvas, HFONT font, const wchar_t* text, int count, std::vector<int>& out) {
  out.assign(count > 0 ? static_cast<size_t>(count) : 0, 0);
  if (count <= 0) return;
  std::vector<INT> partial(static_cast<size_t>(count), 0);
  HDC dc = canvas.hdc_get();
  bool measured = false;
  if (width_function == width_default && dc) {
    HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    SIZE size{};
    measured = GetTextExtentExPointW(dc, text, count, 0, nullptr, partial.data(), &size) != FALSE;
    if (previous) SelectObject(dc, previous);
  }
  if (!measured)
    for (int i = 0; i < count; ++i) partial[static_cast<size_t>(i)] = width_function(canvas, font, text, i + 1);
  int before = 0;
  for (int i = 0; i < count; ++i) {
    out[static_cast<size_t>(i)] = partial[static_cast<size_t>(i)] - before;
    before = partial[static_cast<size_t>(i)];
  }
}

int MenuOption::measure(Canvas& canvas, HFONT item_font, HFONT accel_font) {
  display_text_w.assign(text_w.length > 0 ? text_w : String());
  if (display_text_w.length <= 0) display_text_w.assign_w(L"");
  display_text_w.trim_right_whitespace_w();

  // "&&" before the first single '&' become "&"; the single '&' is the
  // marker. The accelerator text (after a tab) holds no marker.
  int marker = -1;
  for (int i = 0; i < display_text_w.length_w(); ++i) {
    wchar_t c = display_text_w.wchar_at(i);
    if (c == L'\t') break;
    if (c != L'&') continue;
    if (i + 1 < display_text_w.length_w() && display_text_w.wchar_at(i + 1) == L'&') {
      display_text_w.remove_w(i, 1);
      continue;
    }
    marker = i;
    break;
  }

  const wchar_t* p = display_text_w.c_str_w();
  int length = display_text_w.length_w();
  int end = length;  // end of the item text: the tab or the end
  for (int i = 0; i < length; ++i) {
    if (p[i] == L'\t') {
      end = i;
      break;
    }
  }
  accel_start = end < length ? end + 1 : 0;
  width_accel = accel_start ? width_function(canvas, accel_font, p + accel_start, length - accel_start) : 0;

  HFONT font = (flags & menu_option_accel_font) ? accel_font : item_font;
  width_mnemonic = 0;
  width_after = 0;
  mnemonic_char = 0;
  if (marker < 0) {
    width_before = width_function(canvas, font, p, end);
    mnemonic_index = -1;
  } else {
    width_before = width_function(canvas, font, p, marker);
    mnemonic_index = marker + 1;
    if (marker + 1 < end) {
      wchar_t c = p[marker + 1];
      // A character outside '!'..'~' is no mnemonic but is still measured,
      // so that the widths cover the visible text.
      if (c >= L'!' && c <= L'~') mnemonic_char = static_cast<char>(c);
      width_mnemonic = width_function(canvas, font, p + marker + 1, 1);
      width_after = width_function(canvas, font, p + marker + 2, end - (marker + 2));
    }
  }

  if (!wide_to_multibyte(p, length, display_text, menu_text_codepage(), "?", CODEPAGE_NO_BEST_FIT))
    display_text.clear();
  return width_before + width_mnemonic + width_after;
}
