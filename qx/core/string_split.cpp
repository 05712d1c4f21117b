// Splitting a String into pieces under the split flags.
#include "qx/core/string.h"
#include "qx/core/string_scan_detail.h"

using namespace text_search_detail;

namespace {

constexpr int KEEP_EMPTY = String::SPLIT_KEEP_EMPTY;
constexpr int NUL_ENDS = String::SPLIT_NUL_ENDS;
constexpr int LINE_BREAKS_END = String::SPLIT_LINE_BREAKS_END;
constexpr int TRIM = String::SPLIT_TRIM;
constexpr int QUOTED = String::SPLIT_QUOTED;
constexpr int KEEP_SEPARATOR = String::SPLIT_KEEP_SEPARATOR;
constexpr int UNQUOTE = String::SPLIT_UNQUOTE;
constexpr int UNDOUBLE = String::SPLIT_UNDOUBLE;
constexpr int DOUBLED_SEPARATOR_STAYS = String::SPLIT_DOUBLED_SEPARATOR_STAYS;
constexpr int BACKSLASH_ESCAPES = String::SPLIT_BACKSLASH_ESCAPES;

template <class C>
void assign_units(String& s, const C* p, int n) {
  if constexpr (sizeof(C) == 1)
    s.assign(p, n);
  else
    s.assign_w(p, n);
}

// Trims, unquotes and undoubles one piece as the flags ask.
template <class C>
void tidy_piece(String& piece, int flags) {
  constexpr bool wide = sizeof(C) == 2;
  if (flags & TRIM) {
    if (wide) {
      piece.trim_left_whitespace_w();
      piece.trim_right_whitespace_w();
    } else {
      piece.trim_left_whitespace();
      piece.trim_right_whitespace();
    }
  }
  // Without UNQUOTE the piece is finished here, so UNDOUBLE alone changes nothing.
  if (!(flags & UNQUOTE)) return;
  bool unquoted = wide ? piece.strip_enclosing_w(L'"') : piece.strip_enclosing('"');
  if (unquoted && (flags & UNDOUBLE)) {
    // Every pair of quotes becomes one.
    C* p = reinterpret_cast<C*>(piece.data);
    int n = piece.length / static_cast<int>(sizeof(C));
    int k = 0;
    for (int i = 0; i < n; ++i) {
      // Compacts in place: k never passes i, so no unread unit is overwritten. For a""b, the
      // second quote is skipped and k ends at 3 of 4.
      p[k++] = p[i];
      if (p[i] == '"' && i + 1 < n && p[i + 1] == '"') ++i;
    }
    if (k < n) {
      if (wide)
        piece.remove_w(k, INT_MAX);
      else
        piece.replace(k, INT_MAX, nullptr, 0);
    }
  }
  // Trims again, for whitespace that stood inside the quotes just removed.
  if (flags & TRIM) {
    if (wide) {
      piece.trim_left_whitespace_w();
      piece.trim_right_whitespace_w();
    } else {
      piece.trim_left_whitespace();
      piece.trim_right_whitespace();
    }
  }
}

template <class C>
int split_in(const String& s, const C* separators, int flags, void* list, String::SplitSink sink) {
  TextView<C> t(s);
  if (t.n <= 0 || !sink) return 0;
  int count = 0;
  // One String serves all pieces. The next emit overwrites it, so a sink has to copy or take what
  // it wants to keep.
  String piece;
  auto emit = [&](int from, int to) {
    assign_units(piece, t.p + from, to - from);
    tidy_piece<C>(piece, flags);
    // Emptiness is judged after tidying: with TRIM, a piece of whitespace alone is dropped unless
    // KEEP_EMPTY is set.
    if (piece.length > 0 || (flags & KEEP_EMPTY)) {
      sink(list, &piece);
      ++count;
    }
  };
  int piece_start = 0;
  int i = 0;
  while (i < t.n) {
    int c = t.code(i);
    int end_len = 0;
    // Zero is handled before the separator set is looked at. Separators in turn come before
    // backslash, quote and line breaks, so a quote listed as a separator splits.
    if (c == 0) {
      if (!(flags & NUL_ENDS)) {
        ++i;
        continue;
      }
      end_len = 1;
    } else if (set_has(separators, c)) {
      if ((flags & DOUBLED_SEPARATOR_STAYS) && i + 1 < t.n && t.code(i + 1) == c) {
        // Both units stay in the piece: with this flag "a,,b" split at commas is one piece.
        i += 2;
        continue;
      }
      end_len = 1;
    } else if (c == '\\' && (flags & BACKSLASH_ESCAPES)) {
      // Skips the escaped unit so that it cannot split; the backslash stays in the piece. A
      // backslash at the very end moves i past t.n, which ends the loop, and the tail is still
      // emitted.
      i += 2;
      continue;
    } else if (c == '"' && (flags & QUOTED)) {
      int j = i + 1;
      while (j < t.n && t.code(j) != '"') j += (t.code(j) == '\\' && (flags & BACKSLASH_ESCAPES)) ? 2 : 1;
      // An unclosed quote runs to the end of the text.
      i = j + 1;
      continue;
    } else if (is_line_break_char(c) && (flags & LINE_BREAKS_END)) {
      end_len = i + 1 < t.n && is_break_partner(c, t.code(i + 1)) ? 2 : 1;
    } else {
      ++i;
      continue;
    }
    emit(piece_start, i + (flags & KEEP_SEPARATOR ? end_len : 0));
    i += end_len;
    piece_start = i;
  }
  if (piece_start < t.n) {
    emit(piece_start, t.n);
  } else if (flags & KEEP_EMPTY) {
    // The text ended with a separator. The empty piece after it is reported as a null pointer, so
    // "a," gives "a" and then null, count 2; a sink used with KEEP_EMPTY must accept null.
    sink(list, nullptr);
    ++count;
  }
  return count;
}

}  // namespace

int String::split_pieces(const char* separators, int flags, void* list, SplitSink sink) const {
  return split_in(*this, separators, flags, list, sink);
}

int String::split_pieces_w(const wchar_t* separators, int flags, void* list, SplitSink sink) const {
  return split_in(*this, separators, flags, list, sink);
}
