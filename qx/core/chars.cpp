// Character classes and case mapping.
#include "qx/core/chars.h"

#include <cwchar>
#include <cstring>

#include "qx/core/dynamic_library.h"

namespace {

using CharTestFn = BOOL(WINAPI*)(WCHAR);
using CharMapFn = LPWSTR(WINAPI*)(LPWSTR);

// Classifies characters and changes the case of text in place under three rule sets: ASCII,
// single-byte Latin-1 and UTF-16. The public in-place functions pick a rule struct and run one of
// three shared template loops, which return how many units really changed. The UTF-16 rules go
// through the function pointers held here when they are set, and otherwise use built-in ranges.
// The table is filled before ordinary static initialisers run and can be replaced later through
// char_hooks_reset, without locking. The comparison functions at the end are separate and use no
// shared state.
struct CharHooks {
  CharTestFn is_lower;
  CharTestFn is_upper;
  CharTestFn is_alpha;
  CharMapFn to_lower;
  CharMapFn to_upper;
};

// Has no initialiser, so it starts zeroed at load time and no later start-up step overwrites what
// the early constructor stored.
CharHooks hooks;

void resolve_hooks() {
  HMODULE user32 = user32_module();
  if (!user32) user32 = load_library("user32.dll", LOAD_FROM_SYSTEM);  // held for good
  const ProcEntry table[] = {
      {"IsCharLowerW", &hooks.is_lower, 1}, {"IsCharUpperW", &hooks.is_upper, 1},
      {"IsCharAlphaW", &hooks.is_alpha, 1}, {"CharLowerW", &hooks.to_lower, 1},
      {"CharUpperW", &hooks.to_upper, 1},   {nullptr, nullptr, 0},
  };
  procs_get(user32, table);
}

// Before any ordinary static initialiser may classify a character.
__attribute__((constructor(101))) void resolve_hooks_at_start() { resolve_hooks(); }

// CharLowerW / CharUpperW map a single character passed in the low word of
// the pointer argument.
int map_with(CharMapFn fn, int code) {
  // The mask keeps the high part of the pointer zero, which is how these functions recognise a
  // character. Without it a value such as -1 would be taken for the address of a string.
  uintptr_t in = static_cast<uintptr_t>(code) & 0xFFFF;
  return static_cast<int>(reinterpret_cast<uintptr_t>(fn(reinterpret_cast<LPWSTR>(in))) & 0xFFFF);
}

// Shared loops over the three rule families.
struct AsciiRules {
  static bool letter(int c) { return is_alpha_ascii(c); }
  static bool lower(int c) { return is_lower_ascii(c); }
  static bool upper(int c) { return is_upper_ascii(c); }
  static int to_lower(int c) { return to_lower_ascii_char(c); }
  // Under ASCII rules a high byte cannot be classified, so it neither starts nor ends a word: in
  // the bytes E9 't' at the start of a text, the t is still capitalised.
  static int to_upper(int c) { return to_upper_ascii_char(c); }
  // Characters that leave the title-case word state as it is.
  static bool title_neutral(int c) { return c >= 128; }
};

struct Latin1Rules {
  static bool letter(int c) { return is_latin1_letter(c); }
  static bool lower(int c) { return is_lower_latin1(c); }
  static bool upper(int c) { return is_upper_latin1(c); }
  static int to_lower(int c) { return to_lower_latin1(c); }
  static int to_upper(int c) { return to_upper_latin1(c); }
  // to_upper_latin1 leaves 0xDF as it is, and this stops it from acting as a word break in the
  // middle of a word.
  static bool title_neutral(int c) { return c == 0xDF; }
};

struct WideRules {
  static bool letter(int c) { return is_letter(c); }
  static bool lower(int c) { return is_lower(c); }
  static bool upper(int c) { return is_upper(c); }
  static int to_lower(int c) { return to_lower_char(c); }
  static int to_upper(int c) { return to_upper_char(c); }
  static bool title_neutral(int) { return false; }
};

// INT_MAX asks for the length up to the terminator, so the text must then have one. Any other
// count is used as given, and zeros inside the text are processed like other units.
template <class Unit>
int measured(const Unit* p, int n) {
  if (n != INT_MAX) return n;
  int k = 0;
  while (p[k]) ++k;
  return k;
}

// Where char is signed, byte 0xE9 would arrive as -23 and miss every range test; the unsigned step
// makes it 233.
template <class Unit>
int code_of(Unit u) {
  if constexpr (sizeof(Unit) == 1) {
    return static_cast<unsigned char>(u);
  } else {
    return static_cast<unsigned short>(u);
  }
}

// Writes c into *p; true when that changed it.
template <class Unit>
bool put(Unit* p, int c) {
  // Converting before comparing puts both sides in the same type; otherwise a high byte held in a
  // signed char would never equal its code.
  Unit v = static_cast<Unit>(c);
  if (*p == v) return false;
  *p = v;
  return true;
}

enum class Change { Lower, Upper, Toggle };

// Lower skips the second branch, Upper skips the first and Toggle may take either, so toggling
// "aB" gives "Ab" and returns 2. A letter whose mapping is itself is not counted.
template <class Rules, class Unit>
int change_case(Unit* p, int n, Change how) {
  if (!p || n <= 0) return 0;
  n = measured(p, n);
  int changed = 0;
  for (int i = 0; i < n; ++i) {
    int c = code_of(p[i]);
    if (how != Change::Upper && Rules::upper(c)) {
      changed += put(p + i, Rules::to_lower(c));
    } else if (how != Change::Lower && Rules::lower(c)) {
      changed += put(p + i, Rules::to_upper(c));
    }
  }
  return changed;
}

template <class Rules, class Unit>
int sentence_case(Unit* p, int n) {
  if (!p || n <= 0) return 0;
  n = measured(p, n);
  int changed = 0;
  bool start = true;
  for (int i = 0; i < n; ++i) {
    int c = code_of(p[i]);
    if (start) {
      if (Rules::letter(c)) {
        if (Rules::lower(c)) changed += put(p + i, Rules::to_upper(c));
        start = false;
      }
    } else if (c == '\t' || c == '\n' || c == '\r') {
      // Tab, LF and CR begin a sentence by themselves. Only '.', '?' and '!' reach the next test,
      // which wants whitespace after them, so the point in "3.5" changes nothing.
      start = true;
    } else if (is_sentence_end_char(c) && i + 1 < n && is_whitespace(code_of(p[i + 1]))) {
      start = true;
      ++i;  // the whitespace after the sentence end
    } else if (Rules::upper(c)) {
      changed += put(p + i, Rules::to_lower(c));
    }
  }
  return changed;
}

// The first letter after a break is raised and later ones lowered. An apostrophe keeps the word
// going, while a digit counts as a break: "o'NEIL 3d" becomes "O'neil 3D" and returns 6.
template <class Rules, class Unit>
int title_case(Unit* p, int n) {
  if (!p || n <= 0) return 0;
  n = measured(p, n);
  int changed = 0;
  bool word_start = true;
  for (int i = 0; i < n; ++i) {
    int c = code_of(p[i]);
    if (Rules::lower(c)) {
      if (word_start) changed += put(p + i, Rules::to_upper(c));
      word_start = false;
    } else if (Rules::upper(c)) {
      if (!word_start) changed += put(p + i, Rules::to_lower(c));
      word_start = false;
    } else if (c != '\'' && !Rules::title_neutral(c) &&
               (c >= 32 || c == '\r' || c == '\n')) {
      word_start = true;
    }
  }
  return changed;
}

// Uses only the less-than operator, so a NaN on either side gives 0.
template <class T>
int order(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

void char_hooks_reset(bool use_system) {
  // Clearing first means that false leaves the built-in ranges in force.
  hooks = CharHooks{};
  if (use_system) resolve_hooks();
}

bool char_hooks_active() { return hooks.is_alpha || hooks.to_lower; }

bool is_word_char_w(int c) { return c == '_' || is_digit(c) || is_letter(c); }

bool is_sentence_end_char(int c) {
  // strchr also finds the terminator, so the lower bound keeps 0 from matching. The upper bound
  // stops larger codes from being cut to a char, where 0x12E would look like '.'.
  return c >= 1 && c <= 128 && std::strchr(".?!\r\n\t", c) != nullptr;
}

bool is_word_delimiter(int c) { return c > 0 && c < 256 && std::strchr(" -;>\t/\\", c); }

// Covers the Unicode blocks set aside for combining marks; marks that sit inside a script's own
// block give false.
bool is_combining_mark(int c) {
  return (c >= 0x300 && c <= 0x36F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
         (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
         (c >= 0xFE20 && c <= 0xFE2F);
}

bool is_letter(int c) {
  // The range test comes before the cast, which would otherwise turn 0x10041 into 'A'.
  if (hooks.is_alpha) return c >= 0 && c <= 0xFFFF && hooks.is_alpha(static_cast<WCHAR>(c));
  return is_alpha_ascii(c);
}

bool is_lower(int c) {
  if (hooks.is_lower) return c >= 0 && c <= 0xFFFF && hooks.is_lower(static_cast<WCHAR>(c));
  // 0xF7 is the division sign, which sits among the lower-case letters.
  return is_lower_ascii(c) || (c >= 0xE0 && c <= 0xFF && c != 0xF7);
}

bool is_upper(int c) {
  if (hooks.is_upper) return c >= 0 && c <= 0xFFFF && hooks.is_upper(static_cast<WCHAR>(c));
  return is_upper_ascii(c) || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || c == 0x9F;
}

int to_lower_latin1(int byte) {
  // Capitals and small letters lie 32 apart, so 0xC9 becomes 0xE9. 0xD7 is the multiplication sign
  // and must not turn into 0xF7.
  if (is_upper_ascii(byte) || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7)) return byte + 32;
  // This pair is not 32 apart, so it needs its own case; the UTF-16 mapping uses 0x178 in place of
  // 0x9F.
  if (byte == 0x9F) return 0xFF;
  return byte;
}

int to_upper_latin1(int byte) {
  if (is_lower_ascii(byte) || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7)) return byte - 32;
  if (byte == 0xFF) return 0x9F;
  return byte;
}

int to_lower_char(int code) {
  if (hooks.to_lower) return map_with(hooks.to_lower, code);
  if (code == 0x178) return 0xFF;
  if (is_upper_ascii(code) || (code >= 0xC0 && code <= 0xDE && code != 0xD7)) return code + 32;
  return code;
}

int to_upper_char(int code) {
  // The hook path keeps only the low 16 bits, so code should be a single UTF-16 unit.
  if (hooks.to_upper) return map_with(hooks.to_upper, code);
  if (code == 0xFF) return 0x178;
  if (is_lower_ascii(code) || (code >= 0xE0 && code <= 0xFE && code != 0xF7)) return code - 32;
  return code;
}

int lower_ascii_in_place(char* p, int n) { return change_case<AsciiRules>(p, n, Change::Lower); }
int upper_ascii_in_place(char* p, int n) { return change_case<AsciiRules>(p, n, Change::Upper); }
int lower_latin1_in_place(char* p, int n) { return change_case<Latin1Rules>(p, n, Change::Lower); }
int upper_latin1_in_place(char* p, int n) { return change_case<Latin1Rules>(p, n, Change::Upper); }
int lower_w_in_place(wchar_t* p, int n) { return change_case<WideRules>(p, n, Change::Lower); }
int upper_w_in_place(wchar_t* p, int n) { return change_case<WideRules>(p, n, Change::Upper); }
// Byte text toggles under Latin-1 rules, so accented letters switch as well.
int toggle_case_in_place(char* p, int n) { return change_case<Latin1Rules>(p, n, Change::Toggle); }
int toggle_case_w_in_place(wchar_t* p, int n) {
  return change_case<WideRules>(p, n, Change::Toggle);
}

int sentence_case_ascii_in_place(char* p, int n) { return sentence_case<AsciiRules>(p, n); }
int sentence_case_latin1_in_place(char* p, int n) { return sentence_case<Latin1Rules>(p, n); }
int sentence_case_w_in_place(wchar_t* p, int n) { return sentence_case<WideRules>(p, n); }
int title_case_ascii_in_place(char* p, int n) { return title_case<AsciiRules>(p, n); }
int title_case_latin1_in_place(char* p, int n) { return title_case<Latin1Rules>(p, n); }
int title_case_w_in_place(wchar_t* p, int n) { return title_case<WideRules>(p, n); }

int compare_doubles(double a, double b) { return order(a, b); }
int compare_floats(float a, float b) { return order(a, b); }
// Comparing instead of subtracting avoids overflow for pairs such as INT_MIN and 1.
int compare_ints(int a, int b) { return order(a, b); }
int compare_pointers(const void* a, const void* b) {
  // Ordering the addresses as integers works for pointers into unrelated objects, where comparing
  // them directly gives no specified order.
  return order(reinterpret_cast<uintptr_t>(a), reinterpret_cast<uintptr_t>(b));
}

// The first difference decides: {1, 5} against {1, 3} gives 1. A null array or a count below 1
// gives 0, the same as equal contents.
int compare_int_arrays(const int* a, const int* b, int n) {
  if (!a || !b) return 0;
  for (int i = 0; i < n; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}
