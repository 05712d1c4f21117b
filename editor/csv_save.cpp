#include "editor/csv_save.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "editor/csv_backup.h"
#include "qx/containers/deque.h"
#include "qx/core/byte_stream.h"
#include "qx/core/codepage.h"
#include "qx/core/codepage_reuse.h"
#include "qx/core/csv_text.h"
#include "qx/core/csv_record_builder.h"
#include "qx/core/csv_writer.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/system/file.h"
#include "qx/system/file_errors.h"
#include "qx/system/file_transfer.h"
#include "qx/system/path_text.h"
#include "qx/system/system_errors.h"
#include "qx/system/ticks.h"

namespace {

CSV_SaveFaultHook fault_hook = nullptr;

bool fault(int step, int index) { return fault_hook && fault_hook(step, index); }

// Collects the records and hands them to the file in large pieces; the
// fault seam is asked once for each record. A failed write stays failed.
class SaveSink : public ByteSink {
 public:
  static constexpr int kPiece = 1 << 16;
  explicit SaveSink(ByteSink& inner) : inner_(inner) {}
  int record = -1;

  bool write(const void* data, int n) override {
    bool faulted = fault(CSV_SAVE_STEP_WRITE, record);
    if (failed_ || faulted) return fail();
    if (n <= 0) return n == 0;
    if (!buffer_.append(static_cast<const char*>(data), n)) return fail();
    return buffer_.length < kPiece || pass_on();
  }
  // The rest handed on; false when any write failed.
  bool finish() { return !failed_ && pass_on(); }

 private:
  bool fail() {
    failed_ = true;
    return false;
  }
  bool pass_on() {
    if (buffer_.length > 0 && !inner_.write(buffer_.data, buffer_.length)) return fail();
    buffer_.length_in_block_set(0);
    return true;
  }
  ByteSink& inner_;
  String buffer_;
  bool failed_ = false;
};

// How the texts of the table become the writer's fields: each text is read
// where it lies and, when its encoding differs from the file's, converted
// into a buffer kept from field to field.
struct FieldConverter {
  int format = TEXT_ANSI;
  int code_page = 0;        // the target's (8-bit formats)
  int table_code_page = 0;  // the table's 8-bit cells
  bool lost = false;
  String converted;
  String wide;

  // UTF-16 text to the target's 8-bit code page: exact where it can be;
  // otherwise the text is noted as lost and written with look-alikes.
  void narrow_strict(const wchar_t* units, int count, String& out) {
    char marker[2] = {csv_save_lost_marker, 0};
    wide_to_multibyte_reuse(units, count, out, code_page, marker, CODEPAGE_NO_BEST_FIT);
    if (!out.data || std::memchr(out.data, csv_save_lost_marker, static_cast<size_t>(out.length)) == nullptr) return;
    lost = true;
    wide_to_multibyte_reuse(units, count, out, code_page, "?", 0);
  }

  // The field of `size` bytes at `bytes` (UTF-16 units when `utf16`): the
  // bytes themselves when the encodings agree, else the converted buffer.
  TableTextView field(const char* bytes, int size, bool utf16) {
    if (size <= 0) return TableTextView{"", 0, false};
    const wchar_t* units = reinterpret_cast<const wchar_t*>(bytes);
    switch (format) {
      case TEXT_UTF16LE:
      case TEXT_UTF16BE:
        if (utf16) return TableTextView{bytes, size & ~1, true};
        multibyte_to_wide_reuse(bytes, size, converted, table_code_page);
        break;
      case TEXT_UTF8:
        if (utf16) {
          wide_to_multibyte_reuse(units, size / 2, converted, CODEPAGE_UTF8);
        } else if (table_code_page == CODEPAGE_UTF8) {
          return TableTextView{bytes, size, false};
        } else {
          multibyte_to_wide_reuse(bytes, size, wide, table_code_page);
          wide_to_multibyte_reuse(reinterpret_cast<const wchar_t*>(wide.data), wide.length / 2, converted,
                                  CODEPAGE_UTF8);
        }
        break;
      default:
        if (!utf16) return TableTextView{bytes, size, false};
        narrow_strict(units, size / 2, converted);
        break;
    }
    return TableTextView{converted.data ? converted.data : "", converted.length, false};
  }
};

// The options' newline as the bytes of one line break in the format.
String newline_for_format(const String& newline, int format) {
  String line = newline.is_empty() ? String("\r\n") : newline;
  if (!is_utf16_format(format)) return line;
  String out;
  for (int i = 0; i < line.length; ++i) {
    char unit[2] = {line.data[i], 0};
    if (format == TEXT_UTF16BE) {
      unit[1] = unit[0];
      unit[0] = 0;
    }
    out.append(unit, 2);
  }
  return out;
}

// Whether the bytes would read as a byte-order mark (EF BB BF, FF FE or
// FE FF) at the start of a file.
bool begins_like_mark(const String& bytes) {
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data);
  int n = bytes.length;
  if (n >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF))) return true;
  return n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF;
}

// Encloses the first field of a written record in quote marks. It is an
// unquoted one (a quoted field begins with a quote mark), so it holds no
// separator, quote mark or line break: it ends at the first separator or
// line break of the record, and reading removes the quote marks again.
void first_field_quote(String& record, int format, char separator) {
  const bool wide = is_utf16_format(format);
  const int unit = wide ? 2 : 1;
  const int units = record.length / unit;
  auto unit_at = [&](int i) -> uint32_t {
    const auto* b = reinterpret_cast<const uint8_t*>(record.data) + i * unit;
    if (!wide) return b[0];
    return format == TEXT_UTF16BE ? (b[0] << 8 | b[1]) : (b[1] << 8 | b[0]);
  };
  int end = 0;
  for (; end < units; ++end) {
    uint32_t u = unit_at(end);
    if (u == static_cast<uint8_t>(separator) || u == '\r' || u == '\n') break;
  }
  String quote;
  if (!wide) quote.assign("\"", 1);
  else if (format == TEXT_UTF16BE) quote.assign("\0\"", 2);
  else quote.assign("\"\0", 2);
  String out;
  out.append(quote);
  out.append(record.data, end * unit);
  out.append(quote);
  out.append(record.data + end * unit, record.length - end * unit);
  record.take(out);
}

bool write_comments(ByteSink& sink, const String* text, int format, int code_page) {
  return !text || text->is_empty() || write_text_encoded(sink, *text, format, code_page);
}

// Writes the header and the rows a record at a time through one builder
// and one buffer: the cells are read where they lie in the table.
struct RecordWriter {
  ByteSink& sink;
  TableControl& table;
  FieldConverter& convert;
  String newline;
  String record;
  CSV_RecordBuilder builder;
  int format;
  char separator;
  bool first = true;  // the next record is the first one

  RecordWriter(ByteSink& s, TableControl& t, FieldConverter& c, int format, uint32_t flags, char separator,
               const String& line)
      : sink(s), table(t), convert(c), newline(line), builder(record, format, flags, separator, &newline),
        format(format), separator(separator) {}

  void field(const char* bytes, int size, bool utf16) {
    TableTextView f = convert.field(bytes, size, utf16);
    builder.field(f.bytes, f.size);
  }

  bool record_write() {
    builder.end();
    // The first record may open the file: when it would begin with a
    // byte-order mark's bytes its first field is quoted, so that reading the
    // file again never takes them for a mark.
    if (first && builder.fields() > 0 && begins_like_mark(record)) first_field_quote(record, format, separator);
    first = false;
    return builder.fields() == 0 || sink.write(record.data, record.length);
  }

  bool header() {
    builder.begin();
    for (int c = 1; c < table.column_count(); ++c) {
      const TableColumn* column = table.column(c);
      field(column->header_text.data, column->header_text.length, column->header_utf16 != 0);
    }
    return record_write();
  }

  // A plain text cell is read in place; any other (a held control, a
  // number, a check box) through the text the table makes for it.
  void cell(int r, int c, bool plain_column) {
    const TableCellStore& store = table.store();
    if (plain_column && !(store.flags(r, c) & CELL_CONTROL)) {
      TableTextView v = store.text(r, c);
      field(v.bytes, v.size, v.utf16);
      return;
    }
    String text = table.cell_text_raw(r, c);
    field(text.data, text.length, table.is_cell_utf16(r, c));
  }

  // A row whose columns all hold plain texts without flags is read from
  // its slots in one go; any other cell by cell.
  bool row(int r, const std::vector<char>& plain, bool texts_only) {
    builder.begin();
    const int columns = table.column_count();
    if (texts_only && columns > 1) {
      views.resize(static_cast<size_t>(columns - 1));
      if (table.store().row_texts(r, 1, columns - 1, views.data())) {
        for (const TableTextView& v : views) field(v.bytes, v.size, v.utf16);
        return record_write();
      }
    }
    for (int c = 1; c < columns; ++c) cell(r, c, plain[c] != 0);
    return record_write();
  }

  std::vector<TableTextView> views;  // a row's texts, kept from row to row
};

// Per column, whether its cells are plain texts the writer reads in place.
// A column's entry list (its drop-down editor's, which every column the
// loader adds has) changes how values are exchanged, not the text a cell
// keeps; a cell holding a control is read through its text cell by cell.
std::vector<char> plain_columns(TableControl& table) {
  std::vector<char> plain(static_cast<size_t>(table.column_count()), 0);
  for (int c = 0; c < table.column_count(); ++c) {
    const TableColumn* column = table.column(c);
    plain[c] = column && column->type == table_column_text;
  }
  return plain;
}

// Whether every written column is plain and none of its cells has a flag
// (so none holds a control): the rows are then read slot by slot.
bool columns_texts_only(TableControl& table, const std::vector<char>& plain) {
  for (int c = 1; c < table.column_count(); ++c)
    if (!plain[c] || table.store().column_may_have_flags(c)) return false;
  return true;
}

uint32_t save_flags(const CSV_FormatOptions& options) {
  uint32_t flags = CSV_KEEP_BREAKS;
  if (options.backslash == 2) flags |= CSV_BACKSLASH;
  if (options.delimit) flags |= CSV_DELIMIT_ALL;
  return flags;
}

String wide(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

}  // namespace

CSV_SaveFaultHook csv_save_fault_hook_set(CSV_SaveFaultHook hook) {
  CSV_SaveFaultHook before = fault_hook;
  fault_hook = hook;
  return before;
}

int csv_save_text_format(int code_page) {
  switch (code_page) {
    case CODEPAGE_UTF8:
      return TEXT_UTF8;
    case CODEPAGE_UTF16LE:
      return TEXT_UTF16LE;
    case CODEPAGE_UTF16BE:
      return TEXT_UTF16BE;
    default:
      return TEXT_ANSI;
  }
}

String csv_save_mark(int format) {
  switch (format) {
    case TEXT_UTF8:
      return String("\xEF\xBB\xBF");
    case TEXT_UTF16LE:
      return String("\xFF\xFE");
    case TEXT_UTF16BE:
      return String("\xFE\xFF");
    default:
      return String();
  }
}

bool csv_save_write(ByteSink& out, const CSV_SaveSource& source, bool* lost) {
  if (lost) *lost = false;
  if (!source.table || !source.options) return false;
  const CSV_FormatOptions& options = *source.options;
  TableControl& table = *source.table;
  SaveSink sink(out);

  // The encoding and the mark.
  int format = csv_save_text_format(options.code_page);
  FieldConverter convert;
  convert.format = format;
  convert.code_page = format == TEXT_ANSI ? options.code_page : CODEPAGE_UTF16LE;
  convert.table_code_page = table.code_page_get();
  bool ok = true;
  if (format != TEXT_ANSI && !options.no_bom) {
    String mark = csv_save_mark(format);
    ok = sink.write(mark.data, mark.length);
  }

  // The leading comments and the header.
  bool comments = options.comments == 2;
  if (comments) ok = write_comments(sink, source.leading_comments, format, convert.code_page) && ok;
  RecordWriter writer(sink, table, convert, format, save_flags(options), source.separator ? source.separator : ',',
                      newline_for_format(options.newline, format));
  sink.record = 0;
  bool header_written = options.no_names == 2 || writer.header();
  ok = ok && header_written;

  // The rows in storage order, each after its kept comment lines; then the
  // trailing comments.
  if (header_written) {
    int rows = table.row_count();
    std::vector<char> plain = plain_columns(table);
    const bool texts_only = columns_texts_only(table, plain);
    for (int r = 0; r < rows; ++r) {
      sink.record = r + 1;
      if (comments) {
        const String* kept = table.row_string(r);
        ok = write_comments(sink, kept, format, convert.code_page) && ok;
      }
      ok = writer.row(r, plain, texts_only) && ok;
      if (source.tick && (r + 1) % csv_save_tick_rows == 0) source.tick(source.tick_user);
    }
    sink.record = rows + 1;
    if (comments) ok = write_comments(sink, source.trailing_comments, format, convert.code_page) && ok;
  }
  ok = sink.finish() && ok;
  if (lost) *lost = convert.lost;
  return ok;
}

int csv_save_to_path(const CSV_SaveTarget& target, const CSV_SaveSource& source, CSV_SaveOutcome& outcome) {
  outcome = CSV_SaveOutcome();
  // The temporary file beside the target.
  File temp;
  int rc = fault(CSV_SAVE_STEP_CREATE, 0) ? FILE_ERROR_ACCESS_DENIED
                                          : temp.open(target.path, FOPEN_TEMP_BESIDE | FOPEN_WRITE_ONLY);
  if (rc != FILE_OK) {
    outcome.status = CSV_SAVE_CREATE_FAILED;
    outcome.message = wide(L"Failed to create the CSV file.\r\n\r\n");
    outcome.message.append_w(file_error_text_w(rc));
    return outcome.status;
  }

  // Its content, flushed before it is closed.
  uint32_t start = tick_now();
  String temp_w = temp.name_w;
  bool written = csv_save_write(temp, source, &outcome.lost);
  written = written && !fault(CSV_SAVE_STEP_FLUSH, 0) && temp.flush();
  temp.close();
  outcome.elapsed_ms = ticks_since(start);
  if (!written) {
    file_delete_w(temp_w, 0);
    outcome.status = CSV_SAVE_WRITE_FAILED;
    outcome.message = wide(L"Failed to write the CSV file.");
    return outcome.status;
  }

  // The lock released, the backup, the replacement.
  if (target.lock) target.lock->close();
  String target_w = path_to_wide(target.path);
  if (target.backups) backup_file_w(target_w, target.backups_folder_w);
  String reason;
  bool replaced;
  if (fault(CSV_SAVE_STEP_REPLACE, 0)) {
    replaced = false;
    reason = system_error_text_w(ERROR_SHARING_VIOLATION);
  } else {
    replaced = file_replace_w(target_w, temp_w, &reason, REPLACE_KEEP_SECURITY);
  }
  if (!replaced) {
    file_delete_w(temp_w, 0);
    outcome.status = CSV_SAVE_REPLACE_FAILED;
    outcome.message = wide(L"Failed to replace the file.\r\n\r\n");
    outcome.message.append_w(reason.c_str_w(), reason.length_w());
    return outcome.status;
  }
  return outcome.status;
}
