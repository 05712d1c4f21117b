// The page header or footer line: the template's fields replaced by facts
// of the print job, drawn in the page-number font.
#include <climits>

#include "qx/core/locale.h"
#include "qx/window/canvas.h"
#include "qx/window/print_job.h"

namespace {

enum HeaderField { field_filename, field_filepath, field_page, field_datetime, field_date, field_time };

struct HeaderFieldName {
  const wchar_t* text;
  HeaderField field;
};

// Each written with its braces.
const HeaderFieldName header_fields[] = {
    {L"{filename}", field_filename}, {L"{filepath}", field_filepath}, {L"{page}", field_page},
    {L"{datetime}", field_datetime}, {L"{date}", field_date},         {L"{time}", field_time},
};

// Appends to out instead of replacing it, so that header_text_make can interleave values with the
// template's own text. The date and time fields differ only in the locale pattern they pass to
// format_w.
void field_value(const PrintJob& job, HeaderField field, String& out) {
  switch (field) {
    case field_filename: out.append(job.file_name); break;
    case field_filepath: out.append(job.file_path); break;
    case field_page: {
      wchar_t digits[16];
      swprintf(digits, 16, L"%d", job.current_page);
      out.append_w(digits);
      break;
    }
    case field_datetime: out.append(job.date_time.format_w(locale_datetime_pattern().c_str())); break;
    case field_date: out.append(job.date_time.format_w(locale_date_pattern().c_str())); break;
    case field_time: out.append(job.date_time.format_w(locale_time_pattern().c_str())); break;
  }
}

}  // namespace

// Scans the template once, copying the plain text before each field and then the field's value.
// With "Page {page}!" on page 3, the brace at i = 5 copies "Page " and appends "3"; copied becomes
// 11 and the final append adds "!". Values are not scanned again, so a file name containing
// "{date}" stays as it is.
void PrintJob::header_text_make(String& out) const {
  out.clear();
  const int n = header_template.length_w();
  const wchar_t* t = header_template.c_str_w();
  int copied = 0;  // units of the template already in out
  for (int i = 0; i < n; ++i) {
    if (t[i] != L'{') continue;
    for (const HeaderFieldName& name : header_fields) {
      int len = static_cast<int>(wcslen(name.text));
      // The length test comes first, so a field cut off by the template's end cannot match. An
      // unknown name leaves copied alone and comes out literally, braces included.
      if (i + len > n || wcsncmp(t + i, name.text, static_cast<size_t>(len)) != 0) continue;
      out.append_w(t + copied, i - copied);
      field_value(*this, name.field, out);
      // Rests i on the closing brace, since the outer loop's ++i steps past it.
      i += len - 1;
      copied = i + 1;
      break;
    }
  }
  out.append_w(t + copied, n - copied);
}

void PrintJob::header_draw(Canvas& canvas) {
  if (header_position == print_position_none || header_template.is_empty()) return;
  String text;
  header_text_make(text);
  // The restore below pairs with a successful select, so a failed one leaves at once and draws
  // nothing.
  if (!canvas.font_select(number_font)) return;
  canvas.text_draw_w(header_rect, text.c_str_w(), static_cast<unsigned>(header_align) | text_no_clip, INT_MAX);
  canvas.font_restore();
}
