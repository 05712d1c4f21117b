/*
 * Spells numbers in English: amounts with several styles of fraction, years, and ordinals as words
 * or as digits with a suffix. Amounts go through words, which peels off millions, thousands and
 * hundreds; group calls words again for the count in front of each unit, and the fraction comes
 * last. Ordinals reuse words for the leading part and change just the ending. The helpers append
 * to the caller's String, so the order of calls is the order of the words.
 */
#include "qx/core/number_words.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

const char* const kSmall[20] = {
    "Zero",    "One",     "Two",       "Three",    "Four",     "Five",    "Six",
    "Seven",   "Eight",   "Nine",      "Ten",      "Eleven",   "Twelve",  "Thirteen",
    "Fourteen", "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};

const char* const kTens[8] = {"Twenty", "Thirty",  "Forty",  "Fifty",
                              "Sixty",  "Seventy", "Eighty", "Ninety"};

const char* const kOrdinalUnits[10] = {"",      "First",   "Second", "Third", "Fourth",
                                       "Fifth", "Sixth",   "Seventh", "Eighth", "Ninth"};

const char* const kOrdinalTens[8] = {"Twentieth", "Thirtieth",  "Fortieth",  "Fiftieth",
                                     "Sixtieth",  "Seventieth", "Eightieth", "Ninetieth"};

struct Eighth {
  double value;
  const char* words;
};
const Eighth kEighths[7] = {{0.125, "One Eighth"},   {0.25, "One Fourth"},
                            {0.375, "Three Eighths"}, {0.5, "One Half"},
                            {0.625, "Five Eighths"},  {0.75, "Three Fourths"},
                            {0.875, "Seven Eighths"}};

void put(String& out, const char* text) { out.append(text, (int)std::strlen(text)); }

// Cardinal words of the integer part of x >= 0, then the fraction by style.
void words(String& out, double x, int style);

// One "<count> Million" / "Thousand" / "Hundred" group. Returns false when
// nothing whole is left after it (the caller then goes to the fraction).
bool group(String& out, double& x, double unit, const char* name) {
  // The count may have groups of its own: 2,500,000,000 gives 2500 and reads Two Thousand Five
  // Hundred Million. The plain style keeps a fraction from appearing in the middle.
  double count = std::floor(x / unit);
  words(out, count, AMOUNT_WORDS_PLAIN);
  put(out, name);
  x -= count * unit;
  if (x < 0) x = 0;  // rounding of very large values
  // A bare fraction left over counts as nothing, so 1000 ends after Thousand instead of going on
  // with Zero.
  if (std::floor(x) == 0) return false;
  put(out, " ");
  return true;
}

void fraction(String& out, double f, int style) {
  char buffer[64];
  switch (style) {
    case AMOUNT_WORDS_CHEQUE:
      if (f == 0) {
        put(out, " and No/100");
      } else {
        std::snprintf(buffer, sizeof buffer, " and %.0f/100", f * 100);
        put(out, buffer);
      }
      break;
    case AMOUNT_WORDS_EIGHTHS:
      // A fraction too small to write is no fraction: nothing is said,
      // rather than a dangling " and ".
      if (f <= 0.00001) break;
      // Within 0.00001 of an eighth the named form is used; other fractions become thousandths, so
      // 0.3 reads 300/1000.
      for (const Eighth& e : kEighths) {
        if (std::fabs(e.value - f) <= 0.00001) {
          put(out, " and ");
          put(out, e.words);
          return;
        }
      }
      std::snprintf(buffer, sizeof buffer, " and %.0f/1000", f * 1000);
      put(out, buffer);
      break;
    case AMOUNT_WORDS_DIGITS: {
      put(out, " Point");
      std::snprintf(buffer, sizeof buffer, "%.3f", f);
      const char* digits = std::strchr(buffer, '.');
      if (!digits) break;
      digits++;
      int last = 0;  // at least one digit is said
      // Finds the last non-zero decimal so that trailing zeros are dropped: 0.25 prints as 0.250,
      // last becomes 1, and Two Five is said.
      for (int i = 0; digits[i]; i++)
        if (digits[i] != '0') last = i;
      for (int i = 0; i <= last && digits[i]; i++) {
        put(out, " ");
        put(out, kSmall[digits[i] - '0']);
      }
      break;
    }
    default:
      break;
  }
}

void words(String& out, double x, int style) {
  if (x < 0) {
    put(out, "Negative ");
    x = -x;
  }
  double whole = std::floor(x);
  // Must be taken before the groups, which reduce x as they go.
  double f = x - whole;
  bool more = true;
  if (x >= 1000000) more = group(out, x, 1000000, " Million");
  if (more && x >= 1000) more = group(out, x, 1000, " Thousand");
  if (more && x >= 100) more = group(out, x, 100, " Hundred");
  if (more) {
    int n = (int)x;
    // Keeps the kTens index within 0 to 7 even if rounding in the groups leaves x too large.
    if (n > 99) n = 99;
    if (n >= 20) {
      put(out, kTens[(n - 20) / 10]);
      if (n % 10) {
        put(out, " ");
        put(out, kSmall[n % 10]);
      }
    } else {
      put(out, kSmall[n]);
    }
  }
  fraction(out, f, style);
}

// Reads the year as two halves: 1985 is Nineteen Eighty Five, and 1905 is Nineteen Oh Five.
void year_words(String& out, int year) {
  int century = year / 100;
  int rest = year % 100;
  words(out, century, AMOUNT_WORDS_PLAIN);
  if (rest == 0) {
    // 1900 is "Nineteen Hundred", never "Nineteen Oh Zero".
    put(out, " Hundred");
    return;
  }
  put(out, " ");
  if (rest < 10) put(out, "Oh ");
  words(out, rest, AMOUNT_WORDS_PLAIN);
}

// Truncates to fit and terminates the buffer, but returns the full length, so a result of size or
// more means the text was cut.
int copy_out(const String& text, char* buffer, int size) {
  if (buffer && size > 0) {
    int n = text.length < size ? text.length : size - 1;
    if (n > 0) std::memcpy(buffer, text.data, (size_t)n);
    buffer[n] = 0;
  }
  return text.length;
}

// The wider type lets the lowest int be negated without overflow.
void ordinal(String& out, long long n) {
  if (n < 0) {
    put(out, "Negative ");
    n = -n;
  }
  int r = (int)(n % 100);
  int u = (int)(n % 10);
  // Twelve can't simply take "th", so it is split off: 112 becomes One Hundred plus Twelfth.
  if (r == 12) {
    if (n != 12) {
      words(out, (double)(n - 12), AMOUNT_WORDS_PLAIN);
      put(out, " ");
    }
    put(out, "Twelfth");
  } else if (r == 0 || (r >= 10 && r <= 19)) {
    words(out, (double)n, AMOUNT_WORDS_PLAIN);
    put(out, "th");
  } else if (u != 0) {
    if (n != u) {
      words(out, (double)(n - u), AMOUNT_WORDS_PLAIN);
      put(out, " ");
    }
    put(out, kOrdinalUnits[u]);
  } else {
    // Here r is a multiple of ten from 20 to 90: 140 gives One Hundred and then kOrdinalTens[2],
    // Fortieth.
    long long hundreds = n - r;
    if (hundreds > 0) {
      words(out, (double)hundreds, AMOUNT_WORDS_PLAIN);
      put(out, " ");
    }
    put(out, kOrdinalTens[r / 10 - 2]);
  }
}

}  // namespace

String amount_to_words(double x, int style) {
  String out;
  if (!std::isfinite(x)) return out;  // no words for infinity or NaN
  if (style == AMOUNT_WORDS_YEAR) {
    // Years whose last three digits are below 10 read better as plain numbers: 2005 is Two
    // Thousand Five, while 2010 is Twenty Ten. The range test comes first, so the cast can't
    // overflow.
    if (x > 100 && x < 10000 && (int)x % 1000 >= 10) {
      year_words(out, (int)x);
      return out;
    }
    style = AMOUNT_WORDS_PLAIN;
  }
  words(out, x, style);
  return out;
}

int ordinal_words(int n, char* buffer, int size) {
  String text;
  ordinal(text, n);
  return copy_out(text, buffer, size);
}

int ordinal_suffix_text(int n, char* buffer, int size) {
  const char* suffix = "th";
  if (n > 0 && !(n >= 4 && n <= 20)) {
    int r = n % 100;
    // 11 to 13 keep "th" in every hundred, so 111 gives 111th but 121 gives 121st.
    if (r < 11 || r > 13) {
      switch (n % 10) {
        case 1: suffix = "st"; break;
        case 2: suffix = "nd"; break;
        case 3: suffix = "rd"; break;
        default: break;
      }
    }
  }
  char local[24];
  int len = std::snprintf(local, sizeof local, "%d%s", n, suffix);
  if (buffer && size > 0) std::snprintf(buffer, (size_t)size, "%s", local);
  return len;
}

String String::from_ordinal_words(int n) {
  String out;
  ordinal(out, n);
  return out;
}

String String::from_ordinal_number(int n) {
  char buffer[24];
  ordinal_suffix_text(n, buffer, sizeof buffer);
  return String(buffer);
}
