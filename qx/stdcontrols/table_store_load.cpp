// Filling a TableCellStore from CSV text in memory or read in pieces:
// records through the CSV reader, fields as spans over the record, plain
// fields referred to in an adopted image.
#include "qx/stdcontrols/table_store_load.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qx/core/codepage.h"
#include "qx/core/csv_reader.h"
#include "qx/core/memory.h"
#include "qx/core/string_stream.h"
#include "qx/stdcontrols/table_cell_store.h"

namespace {

// Records read before the rows are reserved by an estimate.
constexpr int kEstimateAfter = 256;

// A StringStream reading a block it does not own (the image, once the store
// has adopted it, or the buffer of a source read in pieces); the block is
// handed back untouched at the end.
class BorrowedStream {
 public:
  BorrowedStream(char* data, int length) { lend(data, length); }
  void lend(char* data, int length) {
    stream.text.data = length > 0 ? data : nullptr;
    stream.text.length = length > 0 ? length : 0;
    stream.text.capacity = length > 0 ? length + 2 : 0;
  }
  ~BorrowedStream() {
    stream.text.data = nullptr;
    stream.text.length = 0;
    stream.text.capacity = 0;
  }
  StringStream stream;
};

bool is_ascii(const char* p, int n) {
  for (int i = 0; i < n; i++)
    if (static_cast<unsigned char>(p[i]) >= 0x80) return false;
  return true;
}

// The unread text of a source read in pieces: from the start of the record
// being read to the end of what the source gave so far, followed by two zero
// bytes.
class PieceBuffer {
 public:
  PieceBuffer(const TableStoreLoadSource& source, int piece)
      : source_(source), piece_(piece > 0 ? piece : 1) {}
  ~PieceBuffer() { std::free(data_); }
  PieceBuffer(const PieceBuffer&) = delete;
  PieceBuffer& operator=(const PieceBuffer&) = delete;

  char* data() const { return data_; }
  int length() const { return length_; }
  long long offset() const { return offset_; }  // of data()[0] in the source
  bool ended() const { return ended_; }
  bool failed() const { return failed_; }
  // Drops the bytes before `keep_from`, moves the rest to the front and
  // appends the source's next piece (at least as large as what was kept, so
  // that a long record is read again only a few times); false at the end of
  // the source or when it fails.
  bool refill(int keep_from);

 private:
  const TableStoreLoadSource& source_;
  int piece_;
  char* data_ = nullptr;
  int length_ = 0;
  long long capacity_ = 0;
  long long offset_ = 0;
  bool ended_ = false;
  bool failed_ = false;
};

bool PieceBuffer::refill(int keep_from) {
  if (ended_) return false;
  int kept = length_ - keep_from;
  if (kept > 0) std::memmove(data_, data_ + keep_from, static_cast<size_t>(kept));
  offset_ += keep_from;
  length_ = kept;
  long long ask = kept > piece_ ? kept : piece_;
  if (static_cast<long long>(kept) + ask + 2 > INT_MAX) ask = INT_MAX - 2LL - kept;
  if (static_cast<long long>(kept) + ask + 2 > capacity_) {
    capacity_ = kept + ask + 2;
    data_ = static_cast<char*>(realloc_or_throw(data_, static_cast<size_t>(capacity_)));
  }
  int got = ask > 0 && source_.read ? source_.read(source_.context, data_ + kept, static_cast<int>(ask)) : -1;
  if (got <= 0 || got > ask) {
    failed_ = got != 0;
    ended_ = true;
    got = 0;
  }
  length_ = kept + got;
  data_[length_] = 0;
  data_[length_ + 1] = 0;
  return got > 0;
}

class CsvLoader {
 public:
  CsvLoader(TableCellStore& store, const TableStoreLoadOptions& options, TableStoreLoadResult& result)
      : store_(store), o_(options), r_(result) {}
  ~CsvLoader() { delete[] spans_; }

  bool run(String& image);
  bool run_pieces(const TableStoreLoadSource& source);

 private:
  TableCellStore& store_;
  const TableStoreLoadOptions& o_;
  TableStoreLoadResult& r_;
  int format_ = TEXT_ANSI;
  int unit_ = 1;
  bool adopted_ = false;
  int image_ = -1;
  const char* base_ = nullptr;
  int first_column_ = 0;
  String record_;
  String field_;
  String converted_;
  CSV_FieldSpan* spans_ = nullptr;
  int span_capacity_ = 0;

  void format_detect(StringStream& s);
  char separator_detect(StringStream& s);
  bool columns_start(char separator);
  void rows_estimate(long long read, long long length);
  bool record_read_whole(BorrowedStream& view, PieceBuffer& in, const char* separators, int& start);
  long long record_locate(int before, int after) const;
  int record_split(const char* separators);
  bool row_add(int fields, long long offset);
  bool cell_from_span(int row, int column, const CSV_FieldSpan& span, long long offset);
  bool cell_converted(int row, int column, const char* bytes, int size);
};

void CsvLoader::format_detect(StringStream& s) {
  int start = s.cursor;
  int from_mark = stream_text_format(s);
  if (o_.format >= 0) {
    format_ = o_.format;
    if (from_mark != format_) s.seek(start);  // no mark of that format: keep the bytes
  } else {
    format_ = from_mark;
  }
  unit_ = is_utf16_format(format_) ? 2 : 1;
}

char CsvLoader::separator_detect(StringStream& s) {
  if (o_.separator) return o_.separator;
  int start = s.cursor;
  char separator = ',';
  if (csv_read_record(s, record_, format_, o_.flags, nullptr, nullptr))
    separator = csv_detect_separator(record_, format_);
  s.seek(start);
  return separator;
}

// Where the record just read lies in the image: it ends before the line
// break (or zero byte) that ended it; -1 when its bytes are not found there.
long long CsvLoader::record_locate(int before, int after) const {
  if (!adopted_ || format_ == TEXT_UTF16BE) return -1;
  for (int k = 0; k <= 2; k++) {
    long long start = static_cast<long long>(after) - static_cast<long long>(k) * unit_ - record_.length;
    if (start < before) break;
    if (std::memcmp(base_ + start, record_.data, static_cast<size_t>(record_.length)) == 0) return start;
  }
  return -1;
}

int CsvLoader::record_split(const char* separators) {
  int units = record_.length / unit_;
  int n = csv_split_record_spans(record_.data, units, separators, format_, o_.flags, spans_, span_capacity_);
  if (n > span_capacity_) {
    delete[] spans_;
    span_capacity_ = n * 2;
    spans_ = new CSV_FieldSpan[span_capacity_];
    n = csv_split_record_spans(record_.data, units, separators, format_, o_.flags, spans_, span_capacity_);
  }
  return n;
}

// Writes bytes of the source encoding into the cell, converted to the
// cell's encoding.
bool CsvLoader::cell_converted(int row, int column, const char* bytes, int size) {
  const bool source_wide = unit_ == 2;
  if (source_wide == o_.utf16_cells) return store_.text_set(row, column, bytes, size, o_.utf16_cells);
  if (o_.utf16_cells) {
    if (is_ascii(bytes, size)) {
      wchar_t* w = reinterpret_cast<wchar_t*>(converted_.length_set(size * 2));
      for (int i = 0; i < size; i++) w[i] = static_cast<unsigned char>(bytes[i]);
    } else {
      multibyte_to_wide(bytes, size, converted_, format_ == TEXT_UTF8 ? CODEPAGE_UTF8 : o_.codepage);
    }
  } else {
    wide_to_multibyte(reinterpret_cast<const wchar_t*>(bytes), size / 2, converted_, o_.codepage);
  }
  return store_.text_set(row, column, converted_, o_.utf16_cells);
}

bool CsvLoader::cell_from_span(int row, int column, const CSV_FieldSpan& span, long long offset) {
  const int at = span.start * unit_;
  const int size = span.length * unit_;
  if (span.plain && offset >= 0) {
    r_.adopted_fields++;
    return store_.text_refer(row, column, image_, static_cast<int>(offset + at), size, o_.utf16_cells);
  }
  r_.copied_fields++;
  if (span.plain) return cell_converted(row, column, record_.data + at, size);
  field_.assign(record_.data + at, size);
  if (unit_ == 2)
    csv_unquote_field_w(field_, o_.flags);
  else
    csv_unquote_field(field_, o_.flags);
  return cell_converted(row, column, field_.data, field_.length);
}

bool CsvLoader::row_add(int fields, long long offset) {
  int row = store_.row_count();
  if (!store_.rows_insert(row, 1)) return false;
  int need = first_column_ + fields;
  if (need > store_.column_count() && !store_.columns_insert(store_.column_count(), need - store_.column_count()))
    return false;
  if (first_column_) {
    // The row number, in the cells' encoding.
    char number[16];
    wchar_t wide[16];
    int n = std::snprintf(number, sizeof number, "%d", row + 1);
    for (int i = 0; i < n; i++) wide[i] = static_cast<unsigned char>(number[i]);
    const char* bytes = o_.utf16_cells ? reinterpret_cast<const char*>(wide) : number;
    if (!store_.text_set(row, 0, bytes, o_.utf16_cells ? n * 2 : n, o_.utf16_cells)) return false;
  }
  for (int k = 0; k < fields; k++)
    if (!cell_from_span(row, first_column_ + k, spans_[k], offset)) return false;
  return true;
}

// The index column and the reader's separator, once the first record has
// told it.
bool CsvLoader::columns_start(char separator) {
  r_.separator = separator;
  r_.format = format_;
  first_column_ = o_.index_column ? 1 : 0;
  span_capacity_ = 64;
  spans_ = new CSV_FieldSpan[span_capacity_];
  return first_column_ == 0 || store_.columns_insert(0, 1);
}

// Once kEstimateAfter records are in, room for the rows the rest of the
// text will bring at the same bytes per record (and a little more).
void CsvLoader::rows_estimate(long long read, long long length) {
  if (store_.row_count() != kEstimateAfter || read <= 0 || length <= 0) return;
  long long estimate = static_cast<long long>(kEstimateAfter) * length / read;
  estimate += estimate / 50 + 16;
  if (estimate < INT32_MAX) store_.rows_reserve(static_cast<int>(estimate));
}

bool CsvLoader::run(String& image) {
  if (store_.column_count() != 0) return false;
  char* data = image.data;
  int length = image.length;
  String owned;
  // The format decides whether the image can be adopted, so it is read
  // from the mark before the image changes hands.
  {
    BorrowedStream probe(data, length);
    format_detect(probe.stream);
  }
  adopted_ = o_.utf16_cells ? format_ == TEXT_UTF16LE : (format_ == TEXT_ANSI || format_ == TEXT_UTF8);
  if (adopted_) {
    image_ = store_.image_adopt(image);
    if (image_ < 0) return false;
    base_ = data;
  } else {
    owned.take(image);
  }
  BorrowedStream borrowed(data, length);
  StringStream& s = borrowed.stream;
  format_detect(s);
  char separator = separator_detect(s);
  const char separators[2] = {separator, 0};
  bool ok = columns_start(separator);
  while (ok) {
    int before = s.cursor;
    if (!csv_read_record(s, record_, format_, o_.flags, separators, nullptr)) break;
    int fields = record_split(separators);
    ok = row_add(fields, record_locate(before, s.cursor));
    if (ok) rows_estimate(s.cursor, length);
  }
  if (adopted_) store_.image_adopt_end();
  store_.trim();
  r_.rows = store_.row_count();
  r_.columns = store_.column_count();
  return ok;
}

// Reads one record into record_ (with no separators: tracking quotes only)
// from the view over the piece buffer, `start` being where the reading
// begins. A reading that came to the end of the buffer before the end of
// the source may have cut a record, a line break pair or a comment line: the
// buffer then keeps the text from `start` on, takes the next piece and the
// record is read again. False when no record is left.
bool CsvLoader::record_read_whole(BorrowedStream& view, PieceBuffer& in, const char* separators, int& start) {
  StringStream& s = view.stream;
  for (;;) {
    start = s.cursor;
    bool got = csv_read_record(s, record_, format_, o_.flags, separators, nullptr);
    if (s.cursor < in.length() || in.ended()) return got;
    in.refill(start);
    view.lend(in.data(), in.length());
    s.cursor = 0;
  }
}

bool CsvLoader::run_pieces(const TableStoreLoadSource& source) {
  if (store_.column_count() != 0) return false;
  PieceBuffer in(source, o_.piece_size);
  // Enough bytes for the longest byte-order mark, then the first record
  // whole for the separator.
  while (in.length() < 4 && in.refill(0)) {
  }
  BorrowedStream view(in.data(), in.length());
  StringStream& s = view.stream;
  format_detect(s);
  int start = s.cursor;
  char separator = o_.separator;
  if (!separator) {
    separator = ',';
    if (record_read_whole(view, in, nullptr, start)) separator = csv_detect_separator(record_, format_);
    s.seek(start);
  }
  const char separators[2] = {separator, 0};
  bool ok = columns_start(separator);
  while (ok && record_read_whole(view, in, separators, start)) {
    int fields = record_split(separators);
    ok = row_add(fields, -1);
    if (ok) rows_estimate(in.offset() + s.cursor, source.length);
  }
  store_.trim();
  r_.rows = store_.row_count();
  r_.columns = store_.column_count();
  return ok && !in.failed();
}

}  // namespace

bool table_store_load_csv(TableCellStore& store, String& image, const TableStoreLoadOptions& options,
                          TableStoreLoadResult* result) {
  TableStoreLoadResult local;
  TableStoreLoadResult& r = result ? *result : local;
  r = TableStoreLoadResult();
  CsvLoader loader(store, options, r);
  return loader.run(image);
}

bool table_store_load_csv_pieces(TableCellStore& store, const TableStoreLoadSource& source,
                                 const TableStoreLoadOptions& options, TableStoreLoadResult* result) {
  TableStoreLoadResult local;
  TableStoreLoadResult& r = result ? *result : local;
  r = TableStoreLoadResult();
  CsvLoader loader(store, options, r);
  return loader.run_pieces(source);
}
