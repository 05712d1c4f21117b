// The first stage of loading (see csv_load_text.h).
#include "editor/csv_load_text.h"

#include <cstring>

#include "qx/core/csv_reader.h"
#include "qx/core/csv_text.h"
#include "qx/window/error_box.h"

namespace {

constexpr int kUtf16Le = 1200;
constexpr int kUtf16Be = 1201;
constexpr int kUtf8 = 65001;
constexpr uint16_t kCr = 13;
constexpr uint16_t kLf = 10;

int tristate_of(bool on) { return on ? 2 : 0; }

// The mark at the start of the bytes: the code page it names and its size;
// 0 when there is none.
int mark_code_page(const String& text, int& size) {
  const auto* b = reinterpret_cast<const uint8_t*>(text.data);
  int n = text.length;
  size = 0;
  if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    size = 3;
    return kUtf8;
  }
  if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
    size = 2;
    return kUtf16Le;
  }
  if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
    size = 2;
    return kUtf16Be;
  }
  return 0;
}

// Step: the encoding. Sets the code page and no_bom from the mark, makes
// UTF-16 text little-endian and of even length, and chooses the format.
void encoding_settle(String& text, CSV_FormatOptions& options, CSV_LoadText& out) {
  int mark_size = 0;
  int marked = mark_code_page(text, mark_size);
  if (marked) {
    options.code_page = marked;
    options.no_bom = false;
  } else if (options.code_page == kUtf8 || options.code_page == kUtf16Le || options.code_page == kUtf16Be) {
    options.no_bom = true;
  }
  bool utf16 = options.code_page == kUtf16Le || options.code_page == kUtf16Be;
  if (utf16) {
    // A lone last byte is no unit: it is left out, never read.
    if (text.length & 1) text.length_exact_set(text.length - 1);
    if (options.code_page == kUtf16Be) text.swap_byte_pairs();
    out.format = TEXT_UTF16LE;
  } else {
    out.format = marked == kUtf8 ? TEXT_UTF8 : TEXT_ANSI;
  }
  out.body_start = mark_size;
  out.cells_utf16 = options.code_page != 0;
}

uint16_t unit_at(const String& text, int index, bool wide) {
  if (!wide) return static_cast<uint8_t>(text.data[index]);
  uint16_t u;
  std::memcpy(&u, text.data + 2 * index, 2);
  return u;
}

bool is_break(uint16_t u) { return u == kCr || u == kLf; }

// Step: the comments question when the text begins with '#'.
void comments_settle(CSV_FormatOptions& options, CSV_LoadText& out, WindowBase* owner) {
  bool wide = is_utf16_format(out.format);
  int first_index = wide ? out.body_start / 2 : out.body_start;
  int units = wide ? out.stream.text.length / 2 : out.stream.text.length;
  if (options.comments != 2 && first_index < units && unit_at(out.stream.text, first_index, wide) == '#') {
    MessageBoxRequest request;
    request.kind = box_kind_yes_no;
    request.owner = owner;
    request.caption.assign_w(comments_question_title);
    request.text.assign_w(comments_question_text);
    if (message_box_request_run(request) == box_button_first) options.comments = 2;
  }
  if (options.comments == 2) out.flags |= CSV_COMMENTS;
}

bool has_line_break(const String& field, bool wide) {
  int n = wide ? field.length / 2 : field.length;
  for (int i = 0; i < n; i++)
    if (is_break(unit_at(field, i, wide))) return true;
  return false;
}

// Step: names for a file without column names, and the first record read
// again as data.
void names_generate(const CSV_FormatOptions& options, const CSV_LoadDefaults& defaults, CSV_LoadText& out) {
  int count = out.names.count;
  out.names.clear();
  for (int i = 0; i < count; i++) {
    String name = csv_automatic_column_name(i, defaults.unnamed_column_format);
    if (out.cells_utf16) name.widen_in_place();
    out.names.add(name);
  }
  out.leading_comments.reset();
  out.stream.seek(out.body_start);
}

// Step: the header record with its separator detected. The detection reads
// the record tracking quotes only; when that read runs to the end of the
// text (a quote left open), the record is read again as the rows are read,
// with the separator found, so that both passes agree on where it ends.
void header_read_detected(CSV_LoadText& out) {
  int start = out.stream.tell();
  char detected = ',';
  csv_read_fields_detect(out.stream, out.names, out.format, out.flags, &detected, &out.leading_comments);
  out.separator = detected;
  if (out.stream.tell() < out.stream.text.length) return;
  out.stream.seek(start);
  out.leading_comments.reset();
  char separators[2] = {detected, 0};
  csv_read_fields(out.stream, out.names, out.format, out.flags & ~static_cast<uint32_t>(CSV_NO_TRIM), separators,
                  &out.leading_comments);
}

}  // namespace

void csv_switches_resolve(CSV_FormatOptions& options, const CSV_LoadDefaults& defaults) {
  if (options.no_names == 1) options.no_names = tristate_of(defaults.no_column_names);
  if (options.backslash == 1) options.backslash = tristate_of(defaults.backslash_escape);
  if (options.comments == 1) options.comments = tristate_of(defaults.ignore_comments);
  if (options.trim == 1) options.trim = tristate_of(defaults.trim_cells);
}

uint32_t csv_reader_flags(const CSV_FormatOptions& options) {
  uint32_t flags = 0;
  if (options.backslash == 2) flags |= CSV_BACKSLASH;
  if (options.trim == 0) flags |= CSV_NO_TRIM;
  return flags;
}

String csv_automatic_column_name(int index, int32_t unnamed_column_format) {
  if (unnamed_column_format == csv_unnamed_numbered) return String::from_int(index + 1);
  char letters[16];
  int at = sizeof letters - 1;
  letters[at] = 0;
  int i = index < 0 ? 0 : index;
  letters[--at] = static_cast<char>('A' + i % 26);
  while (i >= 26 && at > 0) {
    i = i / 26 - 1;
    letters[--at] = static_cast<char>('A' + i % 26);
  }
  return String(letters + at);
}

String csv_newline_at(const String& text, int start, int position, bool wide) {
  String crlf("\r\n");
  int units = wide ? text.length / 2 : text.length;
  if (position - start < 2 || position > units) return crlf;
  uint16_t last = unit_at(text, position - 1, wide);
  if (!is_break(last)) return crlf;
  uint16_t partner = last == kCr ? kLf : kCr;
  // The pair the reader took whole ends at the position...
  if (unit_at(text, position - 2, wide) == partner) return String(last == kLf ? "\r\n" : "\n\r");
  // ...or the reader stopped inside it (after a quoted last field).
  if (position < units && unit_at(text, position, wide) == partner) return String(last == kCr ? "\r\n" : "\n\r");
  return String(last == kLf ? "\n" : "\r");
}

CSV_HeaderResult csv_load_header(String& text, CSV_FormatOptions& options, const CSV_LoadDefaults& defaults,
                                 WindowBase* owner, CSV_LoadText& out) {
  csv_switches_resolve(options, defaults);
  out.flags = csv_reader_flags(options);
  bool empty = text.length == 0;
  out.stream.text.take(text);
  out.stream.cursor = 0;
  encoding_settle(out.stream.text, options, out);
  comments_settle(options, out, owner);
  out.stream.seek(out.body_start);
  out.names.clear();
  out.leading_comments.reset();
  // The header record.
  if (options.separator == 0) {
    header_read_detected(out);
  } else {
    out.separator = options.separator;
    out.separators[0] = options.separator;
    csv_read_fields(out.stream, out.names, out.format, out.flags, out.separators, &out.leading_comments);
  }
  out.separators[0] = out.separator;
  bool wide = is_utf16_format(out.format);
  int unit = wide ? 2 : 1;
  options.newline = csv_newline_at(out.stream.text, 0, out.stream.tell() / unit, wide);
  if (empty) return csv_header_empty_file;
  bool names_wide = out.format != TEXT_ANSI;
  // Without column names the first record is data: its fields may hold
  // line breaks.
  for (int i = 0; i < out.names.count && options.no_names != 2; i++)
    if (has_line_break(*out.names[i], names_wide)) return csv_header_invalid;
  if (out.names.count == 0) return csv_header_no_names;
  if (options.no_names == 2) {
    names_generate(options, defaults, out);
  } else if (out.cells_utf16 && !names_wide) {
    for (int i = 0; i < out.names.count; i++) out.names[i]->to_wide(options.code_page);
  }
  return csv_header_ok;
}
