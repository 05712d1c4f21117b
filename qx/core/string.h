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
//     reset(), reserve_empty(), reserve(), sync_length() and
//     length_in_block_set().
//   - Code outside String that writes text into the block directly sets the
//     length only through length_in_block_set(), never by assigning it.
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

template <class T>
class Collection;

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
  // The one checked way to set the length after writing text into the block
  // directly: n bytes with 0 <= n <= capacity - 2 (n == 0 when there is no
  // block). Writes both terminating zeros and keeps the block, also for 0. A
  // length that does not fit the block is a broken invariant: the program
  // ends with the internal fatal error.
  void length_in_block_set(int n) {
    if (n < 0 || (data ? n > capacity - 2 : n != 0)) length_outside_block();
    length = n;
    if (data) {
      data[n] = 0;
      data[n + 1] = 0;
    }
  }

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
  // Cutting, removing, trimming, padding, prefixes and suffixes, counting.
  // Positions and counts are bytes (8-bit) or UTF-16 units (_w). Results are
  // the number of characters changed unless a line says otherwise.
  using CharTest = bool (*)(int c);

  // Cutting: the piece is removed from the text and returned.
  String cut(int pos, int count);
  String cut_w(int pos, int count);
  String cut_after_char(char c);
  String cut_before_char(char c);
  String cut_through_char(char c);
  String cut_before_char_w(wchar_t c);
  String cut_until_any_of_w(const wchar_t* set, int start);
  String cut_run_in_set_w(const wchar_t* set, int start);
  String cut_line();
  String cut_line_w();
  String cut_quoted(char quote, int pos);
  String cut_quoted_w(wchar_t quote, int pos);
  bool cut_trailing_group(char open, char close, String* out = nullptr);
  bool cut_trailing_group_int(char open, char close, int* out);
  bool cut_trailing_group_w(wchar_t open, wchar_t close, String* out = nullptr);
  bool cut_trailing_group_int_w(wchar_t open, wchar_t close, int* out);
  int cut_leading_number();
  char pop_front_byte();
  wchar_t pop_front_wchar();
  char pop_back_byte();

  // Splitting in two into other Strings; the text is unchanged.
  bool split_at(int i, String& before, String& after) const;
  bool split_at_w(int i, String& before, String& after) const;
  bool split_at_char(char c, String& before, String& after) const;
  bool split_at_char_w(wchar_t c, String& before, String& after) const;
  bool split_at_any_of(const char* set, String& before, String& after) const;
  bool split_at_text(const char* text, String& before, String& after) const;
  bool split_at_text_w(const wchar_t* text, String& before, String& after) const;

  // Removing.
  int drop_left(int n);
  int drop_right(int n);
  int drop_left_w(int n);
  int drop_right_w(int n);
  int drop_first_line();
  bool keep_first_line();
  bool truncate_at_char(char c);
  bool truncate_at_char(const char* set);
  bool truncate_at_char_w(const wchar_t* set);
  bool truncate_at_wchar(wchar_t unit);
  bool truncate_at_text_w(const wchar_t* text);
  bool truncate_at_whitespace();
  bool truncate_after_last_char(char c);
  bool truncate_at_last_char(char c);
  bool truncate_w(int n);
  bool truncate_visible_w(int n);
  int count_chars_w() const;
  int remove_char(char c, int start = 0, int count = INT_MAX);
  int remove_char_w(wchar_t c, int start = 0, int count = INT_MAX);
  bool remove_first_char(char c, int start = 0, int flags = 0);
  bool remove_first_wchar(wchar_t c, int start = 0, int flags = 0);
  // Flags of remove_chars (remove_first_char takes find_char's flags).
  enum : int {
    REMOVE_NOCASE = 0x1,
    REMOVE_ONCE = 0x8,          // stop after one removal
    REMOVE_SKIP_QUOTED = 0x10,  // pass over double-quoted runs
    REMOVE_BACKWARD = 0x20,     // walk backward
    REMOVE_UNTIL_KEPT = 0x40,   // stop at the first kept character
    REMOVE_NOT_IN_SET = 0x80,   // remove the characters not in the set
  };
  int remove_chars(const char* set, int start = 0, int flags = 0);
  int remove_chars_w(const wchar_t* set, int start = 0, int flags = 0);
  int keep_matching(CharTest test, int start = 0);
  int keep_matching_w(CharTest test, int start = 0);
  bool remove_w(int pos, int count);
  // Removes the characters at an ascending indexed collection of int
  // positions in one pass; returns how many were removed.
  template <class Positions>
  int remove_positions(Positions& positions) {
    return remove_positions_by(&positions, positions.count, &position_of<Positions>, 1);
  }
  template <class Positions>
  int remove_positions_w(Positions& positions) {
    return remove_positions_by(&positions, positions.count, &position_of<Positions>, 2);
  }
  // The walk behind remove_positions: position_at(positions, i) for i in
  // [0, count); unit is 1 for bytes, 2 for UTF-16 units.
  int remove_positions_by(void* positions, int count, int (*position_at)(void* positions, int i), int unit);
  template <class Positions>
  static int position_of(void* positions, int i) {
    const int* p = static_cast<Positions*>(positions)->get(i);
    return p ? *p : -1;
  }
  int remove_substring_w(const wchar_t* text, int n, bool exact);
  int strip_leading_zeros();
  bool strip_enclosing(char c);
  bool strip_enclosing_pair(char open, char close);
  bool strip_enclosing_w(wchar_t unit);
  int collapse_spaces();
  int collapse_spaces_w();
  void reverse();

  // Trimming, padding and spacing.
  int trim_left(const char* set);
  int trim_right(const char* set);
  int trim_left_w(const wchar_t* set);
  int trim_right_w(const wchar_t* set);
  int trim_left_char(char c);
  int trim_right_char(char c);
  int trim_left_wchar(wchar_t unit);
  int trim_right_wchar(wchar_t unit);
  int trim_left_whitespace();
  int trim_right_whitespace();
  int trim_left_whitespace_w();
  int trim_right_whitespace_w();
  int trim_and_unquote();
  int trim_and_unquote_w();
  int trim_line_ends();
  int trim_line_ends_w();
  int trim_line_starts();
  int trim_line_starts_w();
  int remove_whitespace_run_w(int index, bool forward);
  // Flags of pad_to and pad_to_w.
  enum : int {
    PAD_VISIBLE_CHARS = 0x1,  // _w: count the characters that are not combining marks
    PAD_CUT = 0x2,            // cut to width first
    PAD_AT_START = 0x4,       // fill at the start
  };
  int pad_to(int width, char fill, int flags);
  int pad_to_w(int width, wchar_t fill, int flags);
  int double_space_after_periods();
  int double_space_after_periods_w();
  bool is_blank() const;
  bool last_char_is(char c) const;

  // Prefixes and suffixes: true when something was removed or inserted.
  bool drop_prefix_char(char c);
  bool drop_prefix_wchar(wchar_t unit);
  bool drop_prefix(const char* p, int len = INT_MAX);
  bool drop_prefix_nocase(const char* p, int len = INT_MAX);
  bool drop_prefix_nocase(const String& p);
  bool drop_prefix_w(const wchar_t* p, int count = INT_MAX);
  bool drop_prefix_w(const String& p);
  bool drop_prefix_nocase_w(const wchar_t* p, int count = INT_MAX);
  bool drop_prefix_nocase_w(const String& p);
  bool drop_first_wchar_in_set(const wchar_t* set);
  bool drop_suffix_char(char c);
  bool drop_suffix_char_w(wchar_t unit);
  bool drop_suffix(const char* p, int len = INT_MAX);
  bool drop_suffix_nocase(const char* p, int len = INT_MAX);
  bool drop_suffix_w(const wchar_t* p, int count = INT_MAX);
  bool drop_suffix_nocase_w(const wchar_t* p, int count = INT_MAX);
  bool drop_trailing_newline();
  bool drop_trailing_newline_w();
  // Index of the occurrence kept at the start, -1 (no change) when absent.
  int drop_before(const char* text, bool exact);
  int drop_before_w(const wchar_t* text, bool exact);
  int drop_through_char(char c);
  int drop_through_char_w(wchar_t unit);
  int drop_through_last_char(char c);
  int drop_before_last_char_w(wchar_t unit);
  int drop_before_last_of(const char* set);
  int drop_leading_set_w(const wchar_t* set);
  int drop_through_last_of_w(const wchar_t* set);
  bool ensure_prefix_char(char c);
  bool ensure_prefix_wchar(wchar_t unit);
  bool ensure_prefix(const char* text, int n = INT_MAX);
  bool ensure_prefix_nocase_w(const wchar_t* text, int n = INT_MAX);
  bool ensure_suffix_char(char c);
  bool ensure_suffix_char_w(wchar_t unit);
  bool ensure_suffix(const char* text, int n = INT_MAX);
  bool ensure_suffix_w(const wchar_t* text, int n = INT_MAX);
  int double_char(char c);

  // Counting and walking.
  int count_leading_in_set(const char* set) const;
  int count_leading_in_set_w(const wchar_t* set) const;
  int count_chars_in_set(const char* set, int start = 0, int count = INT_MAX) const;
  int count_chars_in_set_w(const wchar_t* set, int start = 0, int count = INT_MAX) const;
  int count_char_unquoted(char c) const;
  int count_char_unquoted_w(wchar_t unit) const;
  int count_occurrences(const char* text, int start = 0, int flags = 0) const;
  int count_wchar(wchar_t unit) const;
  int count_high_bytes() const;
  int count_non_ascii_w() const;
  int count_trailing_char(char c) const;
  int count_trailing_matching(CharTest test) const;
  int replace_trailing_run(char c, char d);
  int skip_char(int& pos, char c) const;
  int skip_char_w(int& pos, wchar_t unit) const;
  int skip_whitespace(int& pos) const;
  int skip_whitespace_w(int& pos) const;
  bool skip_line_break(int& pos) const;
  bool skip_line_break_w(int& pos) const;
  bool skip_line_break_back(int& pos) const;
  bool skip_line_break_back_w(int& pos) const;
  bool length_grow_to(int n, int slack);
  bool copy_to_w(wchar_t* buffer, int n) const;

  // Numbered names: "name009" + 1 gives "name010". Returns the new value,
  // or INT_MIN when the text has no trailing number and default_value is
  // INT_MIN (otherwise default_value is appended and returned).
  int increment_trailing_number(int delta, int default_value, bool minus_is_separator);
  int increment_trailing_number_w(int delta, int default_value, bool minus_is_separator);
  int add_to_number_w(int delta, int start);
  // ---- end editing ----

  // ---- search and replace ----
  // The engine (options in qx/core/replace_options.h): the number of
  // occurrences counted, or with flag 8 the position replaced (-1 for none).
  // The _w form counts UTF-16 units.
  int search_replace(struct ReplaceOptions& options);
  int search_replace_w(struct ReplaceOptions& options);
  // A record of these values through search_replace.
  int replace_all(const char* find, const char* replacement, int flags = 0, int start = 0,
                  int max_count = INT_MAX, int skip = 0);
  int replace_all(const char* find, const String& replacement, int flags = 0, int start = 0,
                  int max_count = INT_MAX, int skip = 0);
  int replace_all(const char* find, int find_len, const char* replacement, int replacement_len,
                  int flags = 0, int start = 0, int max_count = INT_MAX, int skip = 0);
  int replace_all_w(const wchar_t* find, const wchar_t* replacement, int flags = 0, int start = 0,
                    int max_count = INT_MAX, int skip = 0);
  int replace_all_with_char(const char* find, char c, int flags = 0, int start = 0);
  // The first exact occurrence; false when there is none.
  bool replace_first(const char* find, const char* replacement);
  bool replace_first_w(const wchar_t* find, const wchar_t* replacement);
  // Every byte (unit) equal to from becomes to; not exact: compared in upper
  // case (ASCII for 8-bit text). Returns how many.
  int replace_char(char from, char to, bool exact = true);
  int replace_char_w(wchar_t from, wchar_t to, bool exact = true);
  // Every c found by find_char (flags as there) becomes text; the search goes
  // on behind the inserted text. Returns how many.
  int replace_char_with_text(char c, const char* text, int flags = 0);
  int replace_char_with_text_w(wchar_t c, const wchar_t* text, int flags = 0);
  // Every occurrence of text becomes the one unit c.
  int replace_text_with_char_w(const wchar_t* text, wchar_t c, int flags = 0);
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
  // A line break is CR, LF, CR LF or LF CR (the two-character forms count
  // once); new breaks are written as CR LF. The _w forms work on UTF-16
  // units. Operations return how many breaks, lines or characters they
  // changed unless a line says otherwise.

  // Every break becomes CR LF (LF CR is turned round, a lone CR or LF gets
  // its partner); returns the number of breaks changed.
  int to_crlf();
  int to_crlf_w();
  // Every break becomes LF; returns the number of two-character breaks
  // shortened (a lone CR becomes LF in place, uncounted).
  int to_lf();
  int to_lf_w();
  // Every break becomes text; returns how many.
  int replace_line_breaks(const char* text);
  int replace_line_breaks_w(const wchar_t* text);
  // CR and LF removed at both ends, then every break becomes one space.
  int trim_newlines_and_collapse();
  int trim_newlines_and_collapse_w();

  // 0 for an empty text, else 1 + the number of breaks (up to a first zero).
  int count_lines() const;
  int count_lines_w() const;
  // As count_lines, but a break at the very end starts no further line.
  int count_lines_ignoring_last_break() const;
  int count_lines_ignoring_last_break_w() const;
  int count_trailing_newlines() const;
  int count_trailing_newlines_w() const;
  // Lines walking from break to break, a break followed by further CR or LF
  // counting once; a final break starts no further line.
  int count_line_runs() const;
  int count_line_runs_w() const;
  // Pieces cut at sentence-end characters: those of more than 2 characters
  // count (and set the optional longest and shortest length, starting at 0
  // and INT_MAX); shorter ones join the next.
  int count_sentences(int* max_len = nullptr, int* min_len = nullptr) const;
  int count_sentences_w(int* max_len = nullptr, int* min_len = nullptr) const;
  // The length of the longest line (the first wins a tie); *start its index,
  // -1 when no line has a positive length.
  int longest_line(int* start = nullptr) const;
  int longest_line_w(int* start = nullptr) const;
  // The most words (runs of letters) on one line; *start where that line
  // begins, -1 when no line has a word.
  int line_with_most_words(int* start = nullptr) const;
  int line_with_most_words_w(int* start = nullptr) const;

  // CR LF appended when the text is non-empty and does not end in CR or LF
  // (the _always form: also to an empty text); true when appended.
  bool ensure_trailing_newline();
  bool ensure_trailing_newline_w();
  bool ensure_trailing_newline_always();
  // A non-empty text ends with (at least) two breaks afterwards.
  bool ensure_blank_line_w();
  // CR LF pairs appended until the text ends with at least n breaks.
  int pad_trailing_newlines(int n);
  // Nothing for a null or empty text; otherwise ensure_trailing_newline, then
  // the text.
  void append_line_if_text(const char* text);
  void append_line_if_text_w(const wchar_t* text);

  // Whole-text line commands. Each line keeps its own break.
  // Sorted ignoring case (then exactly); returns the number of lines.
  int sort_lines(bool descending);
  int sort_lines_w(bool descending);
  String reversed_lines() const;
  String reversed_lines_w() const;
  int reverse_lines();
  int reverse_lines_w();
  // Lines in a random order of the framework generator; a byte-order mark
  // stays at the start (UTF-16 marks select the UTF-16 form).
  int shuffle_lines();
  int shuffle_lines_w();
  // n > 0 inserts n copies of c at the start of every line; n < 0 removes up
  // to -n leading tabs and spaces. Returns the characters changed.
  int indent_lines(int n, char c);
  int indent_lines_w(int n, wchar_t c);
  // Later copies of a non-empty line removed (with their breaks); returns
  // how many.
  int remove_duplicate_lines();
  int remove_duplicate_lines_w();
  // Removes the line holding pos with its break; pos becomes that line's
  // start. False when there is no such line.
  bool delete_line_at(int& pos);
  bool delete_line_at_w(int& pos);

  // Lists of Strings.
  // Replaces the text by every element followed by terminator (null: none).
  void join_terminated(Collection<String>& list, const char* terminator);
  void join_terminated_reverse(Collection<String>& list, const char* terminator);
  // Zero-terminated strings (ended by an empty one or the text's end) added
  // to list as new Strings; returns how many.
  int split_multi_string(Collection<String>& list) const;
  int split_multi_string_w(Collection<String>& list) const;
  // ---- end lines ----

  // ---- search ----
  // Forwarders to the search engine (qx/core/text_search.h): index of the
  // match or -1. pattern_len INT_MAX measures the pattern.
  int find(const char* pattern, int start = 0, int flags = 0, int pattern_len = INT_MAX) const;
  int find_w(const wchar_t* pattern, int start = 0, int flags = 0, int pattern_len = INT_MAX) const;
  int find_pattern(const char* pattern, int pattern_len, int start, int flags) const;
  int find_pattern_w(const wchar_t* pattern, int pattern_len, int start, int flags) const;
  bool contains(const char* text, bool exact = true) const;
  bool contains_w(const wchar_t* text, int count = INT_MAX) const;
  // The same with a caller's occurrence list of '*' portions
  // (Deque<WildcardA_Portion>, qx/core/text_search.h).
  template <class Occurrences>
  int find(const char* pattern, int start, int flags, int pattern_len, Occurrences* occurrences) const {
    return find_in_text(data, length, pattern, pattern_len, start, flags, occurrences);
  }
  template <class Occurrences>
  int find_w(const wchar_t* pattern, int start, int flags, int pattern_len, Occurrences* occurrences) const {
    return find_in_text_w(data ? reinterpret_cast<const wchar_t*>(data) : L"", length / 2, pattern,
                          pattern_len, start, flags, occurrences);
  }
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
  // Single-character, set and predicate searches, line and word bounds,
  // prefix tests and splitting. Indices in bytes or UTF-16 units (_w), -1
  // for not found.
  // Flags of find_char and rfind_char (find_char_ptr ignores
  // SCAN_MISSING_AT_END).
  enum : int {
    SCAN_NOCASE = 0x1,            // ASCII case folded (all cases for _w)
    SCAN_SKIP_QUOTED = 0x10,      // double-quoted runs are passed over
    SCAN_MISSING_AT_END = 0x2000, // find_char: not found gives the length
  };
  int find_char(char ch, int start = 0, int flags = 0) const;
  int find_char_w(wchar_t ch, int start = 0, int flags = 0) const;
  char* find_char_ptr(char ch, int start = 0, int flags = 0) const;
  int rfind_char(char ch, int start = INT_MAX, int flags = 0) const;
  int rfind_char_w(wchar_t ch, int start = INT_MAX, int flags = 0) const;
  int rfind_byte(char ch, int start) const;
  int rfind_wchar(wchar_t ch, int start) const;
  int find_any_of(const char* set, int start = 0) const;
  int find_any_of_w(const wchar_t* set, int start = 0) const;
  int find_first_not_of(const char* set, int start = 0) const;
  int find_first_not_of_w(const wchar_t* set, int start = 0) const;
  int rfind_any_of(const char* set, int start = INT_MAX) const;
  int rfind_any_of_w(const wchar_t* set, int start = INT_MAX) const;
  int find_matching(int start, bool (*test)(int c)) const;
  int find_not_matching(int start, bool (*test)(int c)) const;
  int find_matching_w(int start, bool (*test)(int c)) const;
  int find_not_matching_w(int start, bool (*test)(int c)) const;
  int rfind_matching(int start, bool (*test)(int c)) const;
  int rfind_not_matching(int start, bool (*test)(int c)) const;
  int rfind_matching_w(int start, bool (*test)(int c)) const;
  int rfind_not_matching_w(int start, bool (*test)(int c)) const;
  int find_line_break_char(int start = 0) const;
  int find_whitespace(int start = 0) const;
  int find_whitespace_w(int start = 0) const;
  int find_number_char(int start = 0) const;
  int find_number_char_w(int start = 0) const;
  int find_number_start(int start = 0) const;
  bool find_digit_run_w(int& pos, int* len = nullptr) const;
  int rfind_line_break(int pos) const;
  // Flags of next_line_start and line_start.
  enum : int {
    LINE_SKIP_QUOTED = 0x10,      // line breaks inside double quotes do not count
    LINE_BREAK_INDEX = 0x40,      // next_line_start: the index of the break itself
    LINE_MISSING_AT_END = 0x80,   // next_line_start: the length instead of -1
    LINE_SWAPPED_UNITS = 0x1000,  // next_line_start_w: byte-swapped text
  };
  int next_line_start(int start, int flags = 0) const;
  int next_line_start_w(int start, int flags = 0) const;
  int line_start(int pos, int flags = 0) const;
  int line_start_w(int pos, int flags = 0) const;
  // Flags of word_at, and of next_word and prev_word.
  enum : int {
    WORD_TAKE_SPACES = 0x1,              // word_at: following spaces join the word
    WORD_SKIP_WHITESPACE_BEFORE = 0x1,   // next/prev_word: skip whitespace first
    WORD_SKIP_WHITESPACE_AFTER = 0x2,    //   and after the word
    WORD_SKIP_BLANKS_BEFORE = 0x4,       //   skip blanks first
    WORD_SKIP_BLANKS_AFTER = 0x8,        //   and after the word
  };
  bool word_at(int pos, int& start, int& end, int flags = 0) const;
  bool word_at_w(int pos, int& start, int& end, int flags = 0) const;
  bool next_word(int& pos, int flags = 0) const;
  bool next_word_w(int& pos, int flags = 0) const;
  bool prev_word(int& pos, int flags = 0) const;
  bool prev_word_w(int& pos, int flags = 0) const;

  bool starts_with_str(const String& other, int n = INT_MAX) const;
  bool starts_with(const char* text, int n = INT_MAX) const;
  bool starts_with_w(const wchar_t* text, int n = INT_MAX) const;
  bool starts_with_nocase(const char* text, int n = INT_MAX) const;
  bool starts_with_nocase_w(const wchar_t* text, int n = INT_MAX) const;
  // Null-terminated argument lists.
  bool starts_with_any(const char* first, ...) const;
  bool starts_with_any_nocase(const char* first, ...) const;
  bool starts_with_any_w(const wchar_t* first, ...) const;
  bool first_char_is_nocase(char ch) const;
  bool first_char_in_set(const char* set) const;
  bool first_char_in_set_w(const wchar_t* set) const;

  // Splits the text into pieces appended to a collection of String through
  // its add (and add_copy(nullptr) for a final empty piece); returns how
  // many.
  enum : int {
    SPLIT_KEEP_EMPTY = 0x1,
    SPLIT_NUL_ENDS = 0x2,         // a zero unit ends a piece
    SPLIT_LINE_BREAKS_END = 0x4,  // line breaks end pieces
    SPLIT_TRIM = 0x8,             // trim whitespace
    SPLIT_QUOTED = 0x10,          // separators inside double quotes do not split
    SPLIT_KEEP_SEPARATOR = 0x20,  // the ending separator stays with its piece
    SPLIT_UNQUOTE = 0x100,        // strip enclosing quotes
    SPLIT_UNDOUBLE = 0x200,       // with SPLIT_UNQUOTE: undouble quotes
    SPLIT_DOUBLED_SEPARATOR_STAYS = 0x400,  // a doubled separator does not split
    SPLIT_BACKSLASH_ESCAPES = 0x800,
  };
  template <class List>
  int split(List& list, const char* separators, int flags = 0) const {
    return split_pieces(separators, flags, &list, &split_sink<List>);
  }
  template <class List>
  int split_w(List& list, const wchar_t* separators, int flags = 0) const {
    return split_pieces_w(separators, flags, &list, &split_sink<List>);
  }
  // The walk behind split: sink(list, piece) for each piece, with a null
  // piece for the final empty one of SPLIT_KEEP_EMPTY.
  using SplitSink = void (*)(void* list, const String* piece);
  int split_pieces(const char* separators, int flags, void* list, SplitSink sink) const;
  int split_pieces_w(const wchar_t* separators, int flags, void* list, SplitSink sink) const;
  template <class List>
  static void split_sink(void* list, const String* piece) {
    if (piece)
      static_cast<List*>(list)->add(*piece);
    else
      static_cast<List*>(list)->add_copy(nullptr);
  }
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
  // Percent encoding; URL_ENCODE_KEEP_SLASH (qx/core/text_codecs.h) keeps '/'.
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

 private:
  [[noreturn]] static void length_outside_block();
};

String operator+(const String& a, const String& b);
String operator+(const String& a, const char* b);
String operator+(const String& a, char b);
String operator+(char a, const String& b);
