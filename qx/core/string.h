// String: the framework's one text and byte-buffer type.
//
// A String holds 8-bit text (bytes in some code page, or raw binary data) or
// UTF-16 text; it does not record which. The caller chooses by calling an
// 8-bit operation or its UTF-16 twin (suffix _w, positions and counts in
// UTF-16 units).
//
// Invariants:
//   - data == nullptr means empty text, and then length == capacity == 0.
//   - Otherwise length <= capacity - 2 and the two bytes at data[length] and
//     data[length + 1] are zero, so the text ends both as an 8-bit and as a
//     UTF-16 C string. A block may exist with length 0 (after reset()).
//   - The block comes from the C run-time heap (realloc/free) and is owned by
//     this String alone: copies always copy the bytes.
//   - An operation that leaves the length at 0 frees the block, except
//     reset(), reserve_empty(), reserve() and sync_length().
//   - A source length of INT_MAX means "measure up to the terminating zero";
//     a count to remove or keep of INT_MAX means "to the end". The _w forms
//     pass INT_MAX on unchanged.
//   - Growth goes through realloc_retry (qx/core/memory.h); the throwing forms
//     end in throw_out_of_memory and leave the String as it was.
#pragma once

#include <climits>
#include <cstdarg>
#include <cstddef>
#include <cstdint>

// Capacity for a text of n bytes by the growth rule (used by length_set).
int string_growth_capacity(int n);
// Slack for a text of n bytes by the edit rule: a block that must grow during
// an edit becomes n + string_growth_capacity_fine(n) bytes.
int string_growth_capacity_fine(int n);

class String {
 public:
  char* data;
  int length;
  int capacity;

  // ---- construction, destruction, ownership ----
  String() : data(nullptr), length(0), capacity(0) {}
  explicit String(const char* text);
  String(const String& other);
  String(String&& other) noexcept;
  ~String() { clear(); }
  String& operator=(const String& other);
  String& operator=(String&& other) noexcept;

  static String from_cstr(const char* text);
  // Null-terminated argument lists of C strings.
  static String from_concat(const char* first, ...);
  static String from_concat_w(const wchar_t* first, ...);
  static String from_concat2(const char* a, const String& b);

  // Hands the block to the caller (who frees it with free()); leaves this empty.
  char* release_buffer();
  // Takes a block from the C run-time heap holding n bytes of text; when it
  // cannot be resized the block is freed and std::bad_alloc propagates.
  void adopt_buffer(char* p, int n);
  void adopt_buffer_w(wchar_t* p, int n);
  // Takes the other's block and fields, leaving it empty. other != this.
  void take(String& other);
  static void swap(String& a, String& b);

  // ---- length and block management ----
  char* length_set(int n);
  char* length_with_slack_set(int n, int slack);
  char* length_exact_set(int n);
  char* length_exact_set_w(int n);
  char* compact();
  char* try_set_length(int n);
  char* try_set_length_w(int n);
  char* try_set_length_exact(int n);
  wchar_t* reserve(int n);
  char* reserve_empty(int n);
  char* realloc_buffer(int n);
  char* try_realloc_buffer(int n);
  void reset();
  void clear();
  char* sync_length();
  int sync_length_w();
  void terminate();

  // Read-only views that are never null (the shared empty text for no block).
  const char* c_str() const;
  const wchar_t* c_str_w() const;
  bool is_empty() const { return length <= 0; }
  int length_w() const { return length / 2; }
  static const char* empty_text();

  // ---- replacement and insertion ----
  bool open_gap(int pos, int remove, int insert);
  bool replace(int pos, int remove, const char* src, int src_len);
  int replace_cstr(int pos, int remove, const char* text);
  bool replace_str(int pos, int remove, const String& other);
  bool replace_fill(int pos, int remove, char byte, int count);
  bool replace_repeat(int pos, int remove, const char* text, int times);
  bool open_gap_w(int pos, int remove, int insert);
  bool replace_w(int pos, int remove, const wchar_t* src, int count);
  bool replace_w(int pos, int remove, const wchar_t* text);
  bool replace_w(int pos, int remove, const String& other);
  bool replace_w(int pos, int remove, wchar_t unit);
  bool replace_fill_w(int pos, int remove, wchar_t unit, int count);
  bool insert_str(const String& other, int pos, int max = INT_MAX);
  bool insert_fill(char byte, int count, int pos);
  char* insert_space(int pos, int n);
  bool insert_w(const wchar_t* text, int pos);
  bool insert_w(wchar_t unit, int pos);
  bool insert_list(const char* const* list);
  void keep_range(int pos, int len);
  void keep_range_w(int pos, int len);
  bool enclose(char c);
  bool enclose_pair(char open, char close);
  bool enclose_text(const char* text);
  bool enclose_text_w(const wchar_t* text);

  // ---- assignment ----
  void assign(const char* p, int len = INT_MAX);
  void assign(const String& other);
  void assign_w(const wchar_t* p, int count = INT_MAX);
  void assign_max(const char* p, int max);
  bool assign_before_char(const char* p, char c);
  void assign_first_line(const char* p);
  void assign_first_line_w(const wchar_t* p);
  void assign_exact(const char* p, int len);
  void assign_exact(const char* text);
  void assign_exact_str(const String& other);
  void assign_exact_w(const wchar_t* p, int count);
  void assign_exact_w(const wchar_t* text);
  bool try_assign_exact(const char* p, int len);
  bool try_assign_exact(const String& other);
  bool try_assign_exact(const char* text);
  bool try_assign_exact(const wchar_t* text);
  void concat_set(const char* first, ...);
  void concat_set_v(const char* const* list);
  void concat_set_v(const char* first, va_list rest);
  void concat_set_w(const wchar_t* first, ...);
  void concat_w_v_set(const wchar_t* const* list);
  void concat_w_v_set(const wchar_t* first, va_list rest);
  void set_concat2(const char* p, int len, const char* q, int n);
  void concat2_set(const char* a, const char* b);
  void concat2_set(const char* a, const String& b);
  void concat2_set(const String& a, const char* b);
  void concat2_set(const wchar_t* a, const wchar_t* b);
  void concat2_set(const String& a, const wchar_t* b);
  void concat2_set(const wchar_t* a, const String& b);
  void concat_strs_set(const String& a, const String& b);

  // ---- appending ----
  bool append(const String& other);
  bool append(const char* p, int len = INT_MAX);
  bool append_w(const wchar_t* p, int count = INT_MAX);
  bool append_wchar(wchar_t unit);
  void append_line(const char* p, int len = INT_MAX);
  void append_line(const String& other);
  void append_line_w(const wchar_t* p, int count = INT_MAX);
  void append_many(const char* first, ...);
  void append_many_w(const wchar_t* first, ...);
  void append_list(const char* const* list);
  void append_list_w(const wchar_t* const* list);
  void append_pair(const String& a, const char* b);
  void append_pair(const String& a, const String& b);
  void append_pair(const char* a, const String& b);
  void append_pair_cstr(const char* a, const char* b);
  void append_pair_w(const wchar_t* a, const wchar_t* b);
  void append_pair_w(const String& a, const wchar_t* b);
  void append_int32_bytes(uint32_t v);
  char* append_space(int n);
  char* try_append_space(int n);
  wchar_t* append_space_w(int n);
  char* grow_by(int n);
  String& operator+=(const String& other) { append(other); return *this; }
  String& operator+=(const char* text) { append(text, INT_MAX); return *this; }
  String& operator+=(char c) { append(&c, 1); return *this; }

  // ---- equality ----
  bool operator==(const String& other) const { return equals(other); }
  bool operator!=(const String& other) const { return !equals(other); }
  bool operator==(const char* text) const { return equals(text); }
  bool equals(const String& other) const;
  bool equals(const char* text) const;
  bool equals(const char* p, int len) const;
  bool equals_any(const char* first, ...) const;
  bool equals_any_v(const char* const* list) const;
  bool equals_w(const String& other) const;
  bool equals_w(const wchar_t* text) const;
  bool equals_w(const wchar_t* p, int count) const;

  // ---- element access ----
  char& at(int i);
  const char& at(int i) const;
  char byte_at(int i) const;
  wchar_t wchar_at(int i) const;
  bool byte_at_set(int i, char b);
  bool wchar_at_set(int i, wchar_t unit);
  char* ptr_at(int i) const;
  wchar_t* wptr_at(int i) const;
  bool owns_pointer(const void* p) const;
  void fill(char b);
  bool copy_to(void* buffer, int size) const;
  String substr(int pos, int count) const;
  void substr_into(String& target, int count, int pos) const;
  String substr_w(int pos, int count) const;
  void substr_into_w(String& target, int count, int pos) const;

  // ---- character classes ----
  // Case changes in place; each returns how many characters it changed.
  // The 8-bit forms cover `length` bytes; to_lower_w / to_upper_w stop at the
  // first zero unit, the other _w forms cover length / 2 units.
  int to_lower_ascii();
  int to_upper_ascii();
  int to_lower();  // Latin-1 rules
  int to_upper();
  int to_lower_w();
  int to_upper_w();
  int to_sentence_case_ascii();
  int to_sentence_case();  // Latin-1 rules
  int to_sentence_case_w();
  int to_title_case();  // ASCII rules
  int to_title_case_latin1();
  int to_title_case_w();
  int toggle_case();  // Latin-1 rules
  int toggle_case_w();
  // The first byte, when 'a'..'z', becomes upper case; true when it did.
  bool capitalize_first();

  // Equality ignoring case: ASCII folding for 8-bit text, the system's
  // invariant-locale comparison for UTF-16 text. Lists end with null.
  bool equals_nocase_str(const String& other) const;
  bool equals_nocase(const char* text) const;
  bool equals_nocase(const char* p, int len) const;
  bool equals_any_nocase(const char* first, ...) const;
  bool equals_any_nocase_v(const char* const* list) const;
  bool equals_w_nocase(const String& other) const;
  bool equals_w_nocase(const wchar_t* text) const;
  bool equals_w_nocase(const wchar_t* p, int count) const;
  bool equals_any_w_nocase(const wchar_t* first, ...) const;
  bool equals_any_w_nocase_v(const wchar_t* const* list) const;

  // Ordering, -1/0/1: an empty other text orders first (0 when this is empty
  // too), a String without a block orders before any other text, otherwise
  // the terminators take part so a proper prefix orders first.
  int compare(const String& other) const;
  int compare(const char* text) const;
  // At most max bytes; ignoring ASCII case when exact is false.
  int compare(const char* text, bool exact, int max) const;
  int compare(const String& other, bool exact, int max) const;
  int compare_nocase(const String& other) const;
  int compare_nocase(const char* text) const;
  int compare_w_exact(const String& other) const;
  int compare_w_exact(const wchar_t* p, int count) const;  // INT_MAX measures
  int compare_w_nocase(const String& other) const;
  int compare_w_nocase(const wchar_t* p, int count) const;
  int compare_w(const wchar_t* p, bool exact, int count) const;
  int compare_w(const String& other, bool exact) const;
  // n bytes (units) of the text at pos against the start of text; INT_MAX
  // when n <= 0, pos < 0 or the n characters do not lie inside the text.
  int compare_at(int pos, int n, const char* text, bool exact) const;
  int compare_w_at(int pos, int n, const wchar_t* text, bool exact) const;

  // Content tests.
  bool contains_char(char c) const;
  bool contains_char_w(wchar_t unit) const;
  // A byte of [start, start + count), clipped to the text, has its top bit.
  bool has_high_bytes(int start = 0, int count = INT_MAX) const;
  // The predicate holds for every byte of the clipped range (true if empty).
  bool all_match(bool (*predicate)(int), int start = 0, int count = INT_MAX) const;
  bool is_ascii_w() const;
  bool is_latin1_w() const;
  // The last n bytes (units) of the text equal the last n of the string, n
  // clipped to the string's length; false for n <= 0.
  bool ends_with(const char* text, int n = INT_MAX) const;
  bool ends_with_w(const wchar_t* text, int n = INT_MAX) const;
  bool ends_with_nocase_w(const wchar_t* text, int n = INT_MAX) const;
  bool last_char_in_set(const char* set) const;
  bool last_char_in_set_w(const wchar_t* set) const;
  // ---- end character classes ----

  // ---- editing ----
  // ---- end editing ----

  // ---- search and replace ----
  // ---- end search and replace ----

  // ---- conversions ----
  // Widening and narrowing: 8-bit text here is bytes taken as Latin-1
  // characters, each one UTF-16 unit of the same value. Sources inside the
  // own text are allowed; an empty source clears.
  void assign_widened(const char* p, int len = INT_MAX);  // exact capacity
  void widen_in_place();
  void assign_narrowed(const wchar_t* p, int count = INT_MAX);  // low bytes
  void assign_narrowed_str(const String& other);
  // Keeps the bytes at even offsets (the low bytes of UTF-16 text).
  void narrow_from_utf16_low();
  // Assigns big-endian UTF-16 text (count units, INT_MAX measures) as
  // little-endian; count <= 0 clears. Returns true.
  bool assign_w_swapped(const wchar_t* p, int count = INT_MAX);
  // Swaps the two bytes of every 2-byte unit; an odd last byte stays.
  void swap_byte_pairs();

  // Byte-order mark at the start: 1 none, 2 UTF-16 LE (FF FE), 3 UTF-16 BE
  // (FE FF), 4 UTF-8 (EF BB BF). strip_bom also removes it.
  int detect_bom() const;
  int strip_bom();

  // Decimal text of integers; the _w forms give UTF-16 text.
  static String from_int(int i);
  void int_set(int i);
  bool append_int(int i);
  static String from_int_w(int i);
  void int_w_set(int i);
  bool append_int_w(int i);
  static String from_int64(int64_t v);
  bool append_int64(int64_t v);
  static String from_uint64(uint64_t v);
  static String from_int64_w(int64_t v);
  static String from_uint64_w(uint64_t v);
  // With thousands commas; a four-digit number stays ungrouped.
  static String from_int64_grouped(int64_t v);
  static String from_int64_grouped_w(int64_t v);
  // Inserts ',' every three digits into the integer part of the first number
  // of the text (old commas removed first). Four-digit integer parts stay as
  // they are unless group_four_digits.
  void group_thousands(bool group_four_digits);
  void group_thousands_w(bool group_four_digits);
  // Uppercase hexadecimal, no leading zeros, then '0'-padded to width.
  static String from_hex64(uint64_t v, int width);
  void hex64_set(uint64_t v, int width);

  // Floating point: precision < 0 gives "%.6f" with trailing zeros (and a
  // bare point) stripped; otherwise "%.*f". -0.0 is written as 0.
  void double_set(double x, int precision);
  static String from_double(double x, int precision);
  bool append_double(double x, int precision);
  void double_grouped_set(double x, int precision);
  static String from_double_grouped(double x, int precision);
  void double_w_set(double x, int precision);
  static String from_double_w(double x, int precision);
  void double_grouped_w_set(double x, int precision);
  static String from_double_grouped_w(double x, int precision);

  // printf-style text (C99 conversions on every build: %lld, %zu, %ls and
  // also %I64d). At most 65,535 bytes (units) are produced per call; longer
  // text is cut. A formatting error adds nothing.
  bool append_format(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
  bool append_format_va(const char* format, va_list args);
  bool format_set(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
  bool format_set_va(const char* format, va_list args);
  static String from_format(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
  static String from_format_va(const char* format, va_list args);
  bool prepend_format(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
  bool append_format_w(const wchar_t* format, ...);
  bool append_format_w_va(const wchar_t* format, va_list args);
  bool format_w_set(const wchar_t* format, ...);
  bool format_w_set_va(const wchar_t* format, va_list args);
  static String from_format_w(const wchar_t* format, ...);
  static String from_format_w_v(const wchar_t* format, va_list args);

  // Reading numbers at an in-out position (null reads from 0): a position
  // outside the text gives INT_MIN (-1.7e308 for doubles) and stays put;
  // no digit gives 0. The _w forms count UTF-16 units.
  int read_int(int* pos) const;
  int read_int_w(int* pos) const;
  // "<int> <separator> <int>" with optional whitespace around each part.
  bool read_int_pair(int& first, int& second, char separator, int* pos) const;
  double read_double(int* pos) const;
  double read_double_w(int* pos) const;
  // Whole-text parsers; the _from forms start at the first number character
  // (digit, '+', '-', '.') at or after start and accept thousands commas.
  int to_int() const;
  int to_int(int start) const;
  int to_int_w() const;
  int to_int_w_from(int start) const;
  int64_t to_int64() const;
  uint64_t to_uint64() const;
  int64_t to_int64_from(int start) const;
  double to_double_at(int pos) const;
  double to_double_from(int start) const;
  double to_double_w_at(int start) const;
  // "1.5 MB", "10 kbytes": a number and an optional KB/MB/GB/TB unit (binary
  // multiples, case ignored). -1.7e308 for an empty or blank text.
  double parse_size_with_units() const;
  double parse_size_with_units_w() const;

  // Replaces n bytes by 2n uppercase hexadecimal digits, the separator
  // between bytes.
  void to_hex(const char* separator = nullptr);
  // Removes the separator characters, then decodes digit pairs into bytes:
  // the new length, or -1 for an odd digit count, -2 for a non-digit.
  int from_hex(const char* separators);
  // Backslashes doubled, bytes below 32 as \XX; unescape_hex reverses it.
  void escape_control_chars();
  void unescape_hex();
  // ---- end conversions ----

  // ---- lines ----
  // ---- end lines ----

  // ---- search ----
  // ---- end search ----

  // ---- reader ----
  // ---- end reader ----

  // ---- streams ----
  // Binary values at byte offsets; out-of-range reads give -1 (32-bit) or
  // 0xFFFF (16-bit), out-of-range writes false.
  int32_t int32_at_get(int offset) const;
  bool int32_at_set(int offset, int32_t v);
  int32_t be32_at_get(int offset) const;
  uint16_t uint16_at_get(int offset) const;
  uint16_t be16_at_get(int offset) const;
  bool uint16_at_set(int offset, uint16_t v);
  // ---- end streams ----

  // ---- number parsing ----
  // Hexadecimal digits at pos (bytes; units for the _w form), pos advanced
  // past them; 0 when there are none.
  int read_hex(int& pos) const;
  int read_hex_w(int& pos) const;
  // XORs every byte of the text with b.
  void xor_bytes(unsigned char b);
  // Appends every signed decimal integer of the text (a minus directly
  // before the digits is its sign) to a collection of int through its add;
  // returns how many.
  template <class List>
  int extract_ints(List& list) const {
    return extract_numbers(false, &list, &number_sink<List, int>);
  }
  // The same for decimal numbers read as doubles; a number may start with a
  // full stop.
  template <class List>
  int extract_doubles(List& list) const {
    return extract_numbers(true, &list, &number_sink<List, double>);
  }
  // The walk behind both: sink(list, value) for each number found.
  using NumberSink = void (*)(void* list, double value);
  int extract_numbers(bool doubles, void* list, NumberSink sink) const;
  template <class List, class T>
  static void number_sink(void* list, double value) {
    static_cast<List*>(list)->add(static_cast<T>(value));
  }
  // ---- end number parsing ----

  // ---- scanners ----
  // ---- end scanners ----

  // ---- code pages ----
  // In place, through the converters of qx/core/codepage.h (same rules).
  bool to_wide(int codepage);
  bool to_multibyte(int codepage, const char* default_char = "?", unsigned flags = 0,
                    bool* lost = nullptr);
  bool utf8_to_codepage(int codepage, const char* default_char = "?", bool* lost = nullptr);
  bool codepage_to_utf8(int codepage);  // true without change for 65001
  bool utf7_to_codepage(int codepage);
  // to_wide unless the text is already UTF-16; true when nothing was to do.
  bool to_wide_if_ok(bool already_wide, int codepage);
  // ---- end code pages ----

  // ---- codecs ----
  // Transfer encodings in place (qx/core/text_codecs.h has the free forms).
  bool base64_decode();
  bool base64_encode(bool line_breaks = false);
  bool quoted_printable_decode();
  bool quoted_printable_encode(bool strict = false);
  // False (text unchanged) for a line that does not end in a line break.
  bool uudecode();
  bool uuencode();
  // Percent encoding; flag 0x40 keeps '/'.
  bool url_encode(int flags = 0);
  bool url_encode_component();
  bool url_encode_utf8();  // UTF-16 text to UTF-8, then the component set
  bool percent_escape();   // every byte outside 33..126 as %XX
  bool url_decode();
  bool url_decode_w();
  // Control text (in `codepage`, 1200 for UTF-16) to UTF-8 percent-escaped URL
  // text: references decoded, blanks trimmed, percent escapes decoded, line
  // breaks removed, then escaped again.
  bool normalize_url_text(int codepage);
  bool url_encode_utf8_trimmed();
  bool escape_backslash_hex();
  bool unescape_backslash_hex();
  // References &name; &#n; &#xh; to UTF-16 units; the result is UTF-16 text
  // whatever the code page of the source (1200 when it is UTF-16 already).
  bool decode_html_entities(int codepage);
  // Byte text of a code page (1200: UTF-16) to HTML; flag 1 keeps double
  // quotes, 0x20 line breaks as "<br>\r\n", 0x80 ".  " as ".&nbsp; ".
  bool html_encode(int flags, int codepage);
  bool html_encode_w(int flags);  // UTF-16 text to ASCII HTML
  bool codepage_to_utf7(int codepage);
  bool utf16_to_utf7();
  bool double_ampersands_w();
  // ---- end codecs ----

  // ---- html ----
  // UTF-16 file name made safe for mail and web: a name with a unit outside
  // 33..126 or one of ?%&_<>,:;'| becomes the MD5 digits of its bytes plus
  // its extension (a safe one only).
  bool hash_unsafe_name_w();
  // ---- end html ----

  // ---- number words ----
  // n as ordinal words ("Twenty First") and as digits with a suffix ("21st").
  static String from_ordinal_words(int n);
  static String from_ordinal_number(int n);
  // ---- end number words ----

  // ---- end of sections ----

};

String operator+(const String& a, const String& b);
String operator+(const String& a, const char* b);
String operator+(const String& a, char b);
String operator+(char a, const String& b);
