// ClipboardInspector: each format in its view, the image's zoom and the
// lines painted over it (clipboard_inspector.h).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "qx/core/codepage.h"
#include "qx/core/locale.h"
#include "qx/core/string_stream.h"
#include "qx/forms/clipboard_inspector.h"
#include "qx/system/clipboard.h"
#include "qx/window/canvas.h"
#include "qx/window/color.h"
#include "qx/window/dib_image.h"

namespace {

// The ANSI code page of a locale; 0 when it cannot be read.
int locale_ansi_code_page(LCID locale) {
  char buffer[16] = {};
  // The system returns the page as digits, so "1252" becomes 1252. A locale with only Unicode
  // reports "0", which the callers handle like a failed read.
  if (!locale || GetLocaleInfoA(locale, LOCALE_IDEFAULTANSICODEPAGE, buffer, sizeof buffer) <= 0) return 0;
  return std::atoi(buffer);
}

// The clipboard's CF_LOCALE's ANSI code page, else the system's.
int clipboard_code_page() {
  int code_page = locale_ansi_code_page(static_cast<LCID>(clipboard_get_locale()));
  return code_page > 0 ? code_page : static_cast<int>(GetACP());
}

String bytes_to_wide(const String& bytes, int code_page) {
  String out;
  if (bytes.length > 0) multibyte_to_wide(bytes.c_str(), bytes.length, out, code_page);
  return out;
}

// Bytes as UTF-16 text (an odd last byte dropped).
String bytes_as_wide(const String& bytes) {
  String out;
  int units = bytes.length / 2;
  if (units <= 0) return out;
  out.append_w(reinterpret_cast<const wchar_t*>(bytes.c_str()), units);
  return out;
}

}  // namespace

// ---- small parts ----

double clipboard_zoom_after(double zoom, double notches) {
  double z = zoom + clipboard_zoom_step * notches;
  // Steps of 0.1 gather rounding errors: keep the value on the tenths.
  z = std::round(z * 10.0) / 10.0;
  // Clamping comes after the rounding: one notch down from 0.1 gives 0, which goes back to 0.1.
  return std::clamp(z, clipboard_zoom_min, clipboard_zoom_max);
}

int clipboard_zoomed_width(int image_width, double zoom) {
  if (image_width <= 0) return 1;
  // The product is formed outside int, so a large zoom cannot overflow before the limit applies:
  // 5000 x 10 gives 50000, then 32767. Adding 0.5 rounds to the nearest pixel: 333 x 0.5 gives
  // 167.
  int64_t w = static_cast<int64_t>(static_cast<double>(image_width) * zoom + 0.5);
  return static_cast<int>(std::clamp<int64_t>(w, 1, clipboard_image_width_limit));
}

String clipboard_locale_report(const String& block) {
  if (block.length < 4) return String("Error");
  uint32_t id = 0;
  // Copied rather than read through a cast pointer, since the bytes of a string need not be
  // aligned for a 32-bit value.
  std::memcpy(&id, block.c_str(), 4);
  LCID locale = static_cast<LCID>(id);
  int code_page = locale_ansi_code_page(locale);
  String language = locale_language_name_for(locale);
  // One of the two is enough for a report: a locale with a language name but no ANSI page is still
  // listed, with code page 0.
  if (code_page <= 0 && language.is_empty()) return String("Error");
  String report = String::from_format("Locale ID: 0x%08X\r\n", id);
  report.append(String::from_format("Code page: %d\r\n", code_page));
  // The identifier packs three values: 0x00010407 has language 0x0407 (1031) in the low 16 bits,
  // sort ID 1 in the next four and sort version 0 in the four above.
  report.append(String::from_format("Language: %d - %s\r\n", static_cast<int>(id & 0xFFFF), language.c_str()));
  report.append(String::from_format("Sort ID: %d\r\n", static_cast<int>((id >> 16) & 0xF)));
  report.append(String::from_format("Sort version: %d\r\n", static_cast<int>((id >> 20) & 0xF)));
  return report;
}

bool ClipboardImageView::wheel(int, int, double delta) {
  if (inspector) inspector->zoom_by(delta);
  return true;
}

// ---- the views ----

bool ClipboardInspector::text_show(const String& text_w) {
  if (text_w.length > 0)
    text_view.text_set_w(text_w.c_str_w());
  else
    text_view.text_clear();
  view_show(clipboard_view_text);
  return true;
}

void ClipboardInspector::hex_show(const String& data) {
  hex_view.data_set(data);
  view_show(clipboard_view_hex);
}

bool ClipboardInspector::image_show(UINT format) {
  // A false result leaves the visible view and the zoom alone, and format_show then falls through
  // to the hex dump.
  DIB_Image* dib = image_view.image_dib();
  if (!dib) return false;
  bool ok = false;
  if (format == CF_BITMAP) {
    // CF_BITMAP holds a bitmap handle and not a block of bytes, so it cannot go through bytes_load
    // like the two DIB formats.
    HBITMAP bitmap = clipboard_get_bitmap_handle();
    ok = bitmap && dib->hbitmap_load(bitmap, nullptr, 24);
  } else {
    String data;
    // The image takes the block only when its header's rows fit inside it.
    ok = clipboard_get(data, format) && dib->bytes_load(data.c_str(), data.length);
  }
  if (!ok || dib->is_empty()) return false;
  // Each new image starts at its own size. The size is set before view_show, because that call
  // runs the layout.
  zoom = 1.0;
  image_zoom_apply();
  view_show(clipboard_view_image);
  return true;
}

bool ClipboardInspector::table_show(const String& data) {
  // The rows and columns of the table shown before must go first, so that nothing of them remains
  // beside the new import.
  table_view.clear_all();
  StringStream stream;
  stream.text = data;
  // Without a byte-order mark the text is in the clipboard locale's code
  // page.
  table_view.import_csv(stream, data.length, clipboard_csv_import_flags, clipboard_code_page());
  table_view.scroll_home(0);
  table_view.fit_all_columns(0);
  view_show(clipboard_view_table);
  return true;
}

void ClipboardInspector::format_show(UINT format) {
  // The old dump is dropped even when another view is chosen, so the bytes of an earlier format
  // are not held; hex_show fills the view again when it is needed.
  hex_view.data_set(String());
  if (format == 0) {
    text_show(String());
    return;
  }
  String data;
  // A failed read is not reported here: the cases test got and break to the hex dump at the end.
  // The bitmap cases ignore it, since image_show fetches the data itself.
  bool got = clipboard_get(data, format);
  switch (format) {
    case CF_TEXT:
      if (got) {
        text_show(bytes_to_wide(data, clipboard_code_page()));
        return;
      }
      break;
    case CF_OEMTEXT:
      if (got) {
        // Trailing nulls are cut before the conversion: a block of "ab" and two nulls leaves n at
        // 2, and a block of nulls alone shows an empty text.
        int n = data.length;
        while (n > 0 && data.data[n - 1] == 0) --n;
        String trimmed;
        if (n > 0) trimmed.append(data.c_str(), n);
        text_show(bytes_to_wide(trimmed, CP_OEMCP));
        return;
      }
      break;
    case CF_BITMAP:
    case CF_DIB:
    case CF_DIBV5:
      if (image_show(format)) return;
      break;
    case CF_UNICODETEXT:
      if (got) {
        text_show(bytes_as_wide(data));
        return;
      }
      break;
    case CF_HDROP: {
      Array<String> names;
      if (got && expand_drop_file_list(data, names, DROP_WIDE_NAMES)) {
        String lines;
        for (int i = 0; i < names.count; ++i) {
          if (i) lines.append_w(L"\r\n", 2);
          // The length counts bytes and append_w takes UTF-16 units, hence the half: a name of 4
          // characters has length 8.
          lines.append_w(names.get(i)->c_str_w(), names.get(i)->length / 2);
        }
        text_show(lines);
        return;
      }
      break;
    }
    case CF_LOCALE:
      if (got && data.length >= 4) {
        String report = clipboard_locale_report(data);
        text_show(bytes_to_wide(report, CP_ACP));
        return;
      }
      break;
    case CF_SYLK:
      if (got) {
        table_show(data);
        return;
      }
      break;
    default:
      // The registered formats get their numbers at run time, so they cannot be case labels and
      // are compared here.
      if (got && format == rtf_format) {
        rich_view.text_set(data.c_str());
        view_show(clipboard_view_rich);
        return;
      }
      if (got && format == csv_format) {
        table_show(data);
        return;
      }
      if (got && (format == html_format || format == xml_format)) {
        // "HTML Format" is defined as UTF-8, so the clipboard's locale plays no part here; the XML
        // text is read the same way.
        text_show(bytes_to_wide(data, CP_UTF8));
        return;
      }
      break;
  }
  hex_show(data);
}

// ---- the image's zoom ----

void ClipboardInspector::image_zoom_apply() {
  DIB_Image* dib = image_view.image_dib();
  if (!dib || dib->is_empty()) return;
  // The width's function serves the height too, so both sides stay within 1 to 32767.
  image_view.width = clipboard_zoomed_width(dib->width(), zoom);
  image_view.height = clipboard_zoomed_width(dib->height(), zoom);
}

void ClipboardInspector::zoom_by(double notches) {
  if (visible_view != clipboard_view_image) return;
  zoom = clipboard_zoom_after(zoom, notches);
  image_zoom_apply();
  arrange();
  invalidate();
}

bool ClipboardInspector::image_overlay_lines(String& size_line, String& color_line) {
  // Both lines are emptied before the test, so a caller never sees old text after a false result.
  size_line = String();
  color_line = String();
  DIB_Image* dib = image_view.image_dib();
  if (visible_view != clipboard_view_image || !dib || dib->is_empty()) return false;
  size_line = String::from_format("Size: %d x %d", dib->width(), dib->height());
  color_line = String("Average color: ");
  color_line.append(dib->average_color().rgb_text_get());
  return true;
}

void ClipboardInspector::paint_content(Canvas& canvas) {
  ToolWindow::paint_content(canvas);
  String size_line, color_line;
  if (!is_alive(this) || !image_overlay_lines(size_line, color_line)) return;
  Rect area;
  control_area_get(area);
  int line = control_font_height();
  int gap = line / 2;
  // Without the font nothing is drawn, and font_restore below runs only after a selection that
  // worked.
  if (!canvas.control_font_select()) return;
  // With a line of 16 the gap is 8: the first line covers 8 to 24 below the area's top and the
  // second 24 to 40, both ending 8 before the right edge.
  Rect first(area.left, area.top + gap, area.right - gap, area.top + gap + line);
  Rect second(area.left, first.bottom, first.right, first.bottom + line);
  canvas.text_draw_justified(first, size_line.c_str(), 98);
  canvas.text_draw_justified(second, color_line.c_str(), 98);
  canvas.font_restore();
}
