// Regex and RegexMatch over the 8-bit and 16-bit PCRE2 libraries.
#define PCRE2_CODE_UNIT_WIDTH 0
#include "qx/core/regex.h"

#include <pcre2.h>

#include <cstring>
#include <cwchar>

#include "qx/core/codepage.h"

// The pointer casts to PCRE2's 16-bit types below rely on this; a 32-bit wchar_t stops the build
// here.
static_assert(sizeof(wchar_t) == sizeof(PCRE2_UCHAR16), "UTF-16 text is passed to PCRE2 as is");

namespace {

pcre2_code_8* code8(void* p) { return static_cast<pcre2_code_8*>(p); }
pcre2_code_16* code16(void* p) { return static_cast<pcre2_code_16*>(p); }

// The pointer is untyped, so wide must name the library that created the block.
void free_match_data(void* data, bool wide) {
  if (!data) return;
  if (wide)
    pcre2_match_data_free_16(static_cast<pcre2_match_data_16*>(data));
  else
    pcre2_match_data_free_8(static_cast<pcre2_match_data_8*>(data));
}

// The subject's length in code units: INT_MAX measures, a negative one
// counts as empty.
size_t subject_units(const char* s, int length) {
  // Measuring needs a terminated subject; an explicit length also allows zeros inside the text.
  if (length == INT_MAX) return std::strlen(s);
  return length < 0 ? 0 : static_cast<size_t>(length);
}
size_t subject_units(const wchar_t* s, int length) {
  if (length == INT_MAX) return std::wcslen(s);
  return length < 0 ? 0 : static_cast<size_t>(length);
}
PCRE2_SIZE replacement_units(int length) {
  if (length == INT_MAX) return PCRE2_ZERO_TERMINATED;
  return length < 0 ? 0 : static_cast<PCRE2_SIZE>(length);
}

// A start offset PCRE2 rejects itself (PCRE2_ERROR_BADOFFSET) when negative.
PCRE2_SIZE start_offset(int start) {
  // Larger than any length an int can express, so the start lies past the end of the subject.
  return start < 0 ? ~static_cast<PCRE2_SIZE>(0) - 1 : static_cast<PCRE2_SIZE>(start);
}

// First size of the substitution buffer: the subject with a sixteenth of
// slack, at least one unit so that an empty subject has a buffer too.
size_t first_output_units(size_t length) {
  // 160 units give 170; below 16 units the slack is 0, so 10 give 10.
  size_t n = length + length / 16;
  return n < 1 ? 1 : n;
}

}  // namespace

// ---- RegexMatch ----

void RegexMatch::set(int count, void* data, bool wide_data) {
  // The old block goes first, while wide still describes it. This object then owns data: a count
  // of 0 or less frees it at once and leaves the match empty.
  free();
  if (!data) return;
  if (count <= 0) {
    free_match_data(data, wide_data);
    return;
  }
  result = count;
  match_data = data;
  wide = wide_data;
  if (wide_data) {
    auto* md = static_cast<pcre2_match_data_16*>(data);
    // The offsets live inside the match data, so ovector is valid only until free.
    ovector = pcre2_get_ovector_pointer_16(md);
    pairs = pcre2_get_ovector_count_16(md);
  } else {
    auto* md = static_cast<pcre2_match_data_8*>(data);
    ovector = pcre2_get_ovector_pointer_8(md);
    pairs = pcre2_get_ovector_count_8(md);
  }
}

// Pair 0 is the whole match and pair i is group i. A group that took no part holds PCRE2_UNSET,
// all bits set, which the cast turns into -1, the same answer as for a bad index.
int RegexMatch::offset(int i) const {
  if (i < 0 || static_cast<uint32_t>(i) >= pairs || !ovector) return -1;
  return static_cast<int>(ovector[2 * i]);
}

// A group that took no part has both ends unset and so gives 0, like an empty one; offset tells
// the two apart.
int RegexMatch::length(int i) const {
  if (i < 0 || static_cast<uint32_t>(i) >= pairs || !ovector) return -1;
  return static_cast<int>(ovector[2 * i + 1] - ovector[2 * i]);
}

void RegexMatch::free() {
  free_match_data(match_data, wide);
  result = 0;
  match_data = nullptr;
  ovector = nullptr;
  pairs = 0;
}

// ---- Regex: compiling ----

void Regex::free() {
  // wide must still have the value code was compiled with, so the compile methods change it only
  // after calling this.
  if (code) {
    if (wide)
      pcre2_code_free_16(code16(code));
    else
      pcre2_code_free_8(code8(code));
    code = nullptr;
  }
  pattern.clear();
  pattern_w.clear();
}

bool Regex::compile(const char* pattern_text, uint32_t options) {
  free();
  if (!pattern_text || !*pattern_text) {
    // An empty pattern never reaches PCRE2: the result is false with code 0, and the previously
    // compiled pattern is already gone.
    error_code = 0;
    error_offset = 0;
    return false;
  }
  wide = false;
  pattern.assign(pattern_text);
  // Both widths are kept because error_text quotes the wide one whichever method compiled the
  // pattern.
  multibyte_to_wide_str(pattern, pattern_w, CODEPAGE_ANSI);
  int err = 0;
  PCRE2_SIZE off = 0;
  code = pcre2_compile_8(reinterpret_cast<PCRE2_SPTR8>(pattern_text), PCRE2_ZERO_TERMINATED,
                         options, &err, &off, nullptr);
  error_code = err;
  error_offset = static_cast<int32_t>(off);
  return code != nullptr;
}

bool Regex::compile_w(const wchar_t* pattern_text, uint32_t options) {
  free();
  if (!pattern_text || !*pattern_text) {
    error_code = 0;
    error_offset = 0;
    return false;
  }
  wide = true;
  pattern_w.assign_w(pattern_text);
  // PCRE2 compiles pattern_text itself, so this conversion affects only the narrow copy.
  wide_to_multibyte_str(pattern_w, pattern, CODEPAGE_ANSI, "?");
  int err = 0;
  PCRE2_SIZE off = 0;
  code = pcre2_compile_16(reinterpret_cast<PCRE2_SPTR16>(pattern_text), PCRE2_ZERO_TERMINATED,
                          options, &err, &off, nullptr);
  error_code = err;
  error_offset = static_cast<int32_t>(off);
  return code != nullptr;
}

// ---- Regex: matching ----

int Regex::match(RegexMatch& result, const char* subject, int length, int start,
                 uint32_t options) {
  // Emptied before any early return, so that a failed call leaves no earlier match behind.
  result.free();
  if (!code) return 0;
  // Code from one library cannot be run by the other, so a width mismatch is refused before the
  // cast.
  if (wide) return PCRE2_ERROR_BADMODE;
  if (!subject) subject = "";
  // Sized from the pattern, with room for every group. A match then returns the highest group that
  // took part plus one: 2 when that is group 1.
  pcre2_match_data_8* md = pcre2_match_data_create_from_pattern_8(code8(code), nullptr);
  if (!md) return PCRE2_ERROR_NOMEMORY;
  int rc = pcre2_match_8(code8(code), reinterpret_cast<PCRE2_SPTR8>(subject),
                         subject_units(subject, length), start_offset(start), options, md,
                         nullptr);
  // set takes md over even when rc reports a failure, so md must not be used or freed after this.
  result.set(rc, md, false);
  return rc;
}

int Regex::match_w(RegexMatch& result, const wchar_t* subject, int length, int start,
                   uint32_t options) {
  result.free();
  if (!code) return 0;
  if (!wide) return PCRE2_ERROR_BADMODE;
  if (!subject) subject = L"";
  pcre2_match_data_16* md = pcre2_match_data_create_from_pattern_16(code16(code), nullptr);
  if (!md) return PCRE2_ERROR_NOMEMORY;
  int rc = pcre2_match_16(code16(code), reinterpret_cast<PCRE2_SPTR16>(subject),
                          subject_units(subject, length), start_offset(start), options, md,
                          nullptr);
  result.set(rc, md, true);
  return rc;
}

bool Regex::find(const char* subject, int length, int* position, int* match_length,
                 uint32_t options) {
  RegexMatch m;
  // The position is both input and output. Finding \d+ in "ab12" from 0 sets position 2 and length
  // 2, so the next search would start at 4. Without a match both keep their values.
  if (match(m, subject, length, position ? *position : 0, options) < 1) return false;
  if (position) *position = m.offset(0);
  if (match_length) *match_length = m.length(0);
  return true;
}

bool Regex::find_w(const wchar_t* subject, int length, int* position, int* match_length,
                   uint32_t options) {
  RegexMatch m;
  if (match_w(m, subject, length, position ? *position : 0, options) < 1) return false;
  // Counted in UTF-16 units: a surrogate pair counts as two.
  if (position) *position = m.offset(0);
  if (match_length) *match_length = m.length(0);
  return true;
}

// ---- Regex: substituting ----
//
// The first buffer has a sixteenth of slack over the subject. When PCRE2
// finds it too small it reports the length it needs (with the overflow-length
// option), so one more call with exactly that much room is enough.

int Regex::substitute(RegexMatch* result, const char* subject, int length,
                      const char* replacement, int replacement_length, String& out, int start,
                      uint32_t options) {
  // The early returns below leave the result empty but do not touch out.
  if (result) result->free();
  if (!code) return 0;
  if (wide) return PCRE2_ERROR_BADMODE;
  if (!subject) subject = "";
  if (!replacement) {
    replacement = "";
    replacement_length = 0;
  }
  size_t units = subject_units(subject, length);
  pcre2_match_data_8* md = nullptr;
  if (result) {
    // Created only when the caller wants a result; PCRE2 uses a block of its own when md is null.
    md = pcre2_match_data_create_from_pattern_8(code8(code), nullptr);
    if (!md) return PCRE2_ERROR_NOMEMORY;
  }
  size_t n = first_output_units(units);
  int rc = PCRE2_ERROR_NOMEMORY;
  PCRE2_SIZE produced = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Lengths are passed on as int, so a needed size beyond this limit ends like a failed
    // allocation.
    if (n > static_cast<size_t>(INT_MAX - 2) || !out.try_set_length(static_cast<int>(n))) {
      rc = PCRE2_ERROR_NOMEMORY;
      break;
    }
    // Goes in as the room available and comes back as the text length or, on overflow, as the size
    // needed including the terminating zero. A 10-unit text with n = 10 reports 11; the second
    // call then succeeds and returns 10.
    produced = n;
    rc = pcre2_substitute_8(code8(code), reinterpret_cast<PCRE2_SPTR8>(subject), units,
                            start_offset(start), options | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH, md,
                            nullptr, reinterpret_cast<PCRE2_SPTR8>(replacement),
                            replacement_units(replacement_length),
                            reinterpret_cast<PCRE2_UCHAR8*>(out.data), &produced);
    if (rc != PCRE2_ERROR_NOMEMORY || produced <= n) break;
    n = produced;
  }
  // out still has the size of the buffer here and is cut to the text.
  if (rc < 0 || produced == 0)
    out.clear();
  else
    out.try_set_length(static_cast<int>(produced));
  if (rc == PCRE2_ERROR_NOMEMORY) {
    // set is not called on this path, so md has to be freed here.
    free_match_data(md, false);
    return rc;
  }
  // The count stored here is the number of replacements, not of groups. With 0 replacements set
  // frees md and the result stays empty.
  if (result)
    result->set(rc, md, false);
  return rc;
}

int Regex::substitute_w(RegexMatch* result, const wchar_t* subject, int length,
                        const wchar_t* replacement, int replacement_length, String& out,
                        int start, uint32_t options) {
  if (result) result->free();
  if (!code) return 0;
  if (!wide) return PCRE2_ERROR_BADMODE;
  if (!subject) subject = L"";
  if (!replacement) {
    replacement = L"";
    replacement_length = 0;
  }
  size_t units = subject_units(subject, length);
  pcre2_match_data_16* md = nullptr;
  if (result) {
    md = pcre2_match_data_create_from_pattern_16(code16(code), nullptr);
    if (!md) return PCRE2_ERROR_NOMEMORY;
  }
  // Twice the narrow start: 100 units give 2 * 106 = 212.
  size_t n = 2 * first_output_units(units);
  int rc = PCRE2_ERROR_NOMEMORY;
  PCRE2_SIZE produced = 0;
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Half the narrow limit, since a unit takes two bytes: 1073741822 units are 2147483644 bytes,
    // which still fits an int.
    if (n > static_cast<size_t>(INT_MAX / 2 - 1) || !out.try_set_length_w(static_cast<int>(n))) {
      rc = PCRE2_ERROR_NOMEMORY;
      break;
    }
    produced = n;
    rc = pcre2_substitute_16(code16(code), reinterpret_cast<PCRE2_SPTR16>(subject), units,
                             start_offset(start), options | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH, md,
                             nullptr, reinterpret_cast<PCRE2_SPTR16>(replacement),
                             replacement_units(replacement_length),
                             reinterpret_cast<PCRE2_UCHAR16*>(out.data), &produced);
    if (rc != PCRE2_ERROR_NOMEMORY || produced <= n) break;
    n = produced;
  }
  if (rc < 0 || produced == 0)
    out.clear();
  else
    out.try_set_length_w(static_cast<int>(produced));
  if (rc == PCRE2_ERROR_NOMEMORY) {
    free_match_data(md, true);
    return rc;
  }
  if (result) result->set(rc, md, true);
  return rc;
}

// ---- error text ----

String Regex::error_text() const {
  String text;
  text.format_w_set(L"Code %d: ", error_code);
  PCRE2_UCHAR16 message[1024];
  // When PCRE2 gives no complete message the report goes on with the code number alone.
  if (pcre2_get_error_message_16(error_code, message, 1024) >= 0)
    text.append_w(reinterpret_cast<const wchar_t*>(message));
  // End with an empty line: add two line breaks, or one when one is there.
  int units = text.length_w();
  const wchar_t* p = text.c_str_w();
  // CR LF counts as one break here, so a text ending in a single CR LF gets just one more.
  bool one_break = units > 0 && (p[units - 1] == L'\n' || p[units - 1] == L'\r');
  bool two_breaks = one_break && (text.ends_with_w(L"\r\n\r\n") || text.ends_with_w(L"\n\n") ||
                                  text.ends_with_w(L"\r\r"));
  if (!one_break)
    text.append_w(L"\r\n\r\n");
  else if (!two_breaks)
    text.append_w(L"\r\n");
  // The pattern, marked where PCRE2 stopped.
  int count = pattern_w.length_w();
  // Clamped so that both pieces stay inside the pattern. With "a(b" and offset 3 the report ends
  // in "a(b <HERE> ", as nothing follows the mark.
  int at = error_offset < 0 ? 0 : (error_offset > count ? count : error_offset);
  const wchar_t* pw = pattern_w.c_str_w();
  if (at > 0) text.append_w(pw, at);
  text.append_w(L" <HERE> ");
  if (count > at) text.append_w(pw + at, count - at);
  return text;
}
