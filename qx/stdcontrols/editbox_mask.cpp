// EditboxMask: positions, stops, typing and deleting in a masked text
// (editbox_mask.h).
#include "qx/stdcontrols/editbox_mask.h"

#include "qx/system/fatal.h"
#include "qx/window/keyboard_input.h"

namespace {

bool mask_is_digit(int c) { return c >= '0' && c <= '9'; }
bool mask_is_letter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char mask_text_char(const String& text, int p) {
  return p >= 0 && p < text.length ? text.data[p] : 0;
}

// The character class of a placeholder character: 1 digits, 2 letters.
int mask_placeholder_class(char c) {
  if (c == '#' || c == '0') return 1;
  if (c == 'a') return 2;
  fatal_error("Bad editbox filter character '%c' (%d)", c, static_cast<unsigned char>(c));
}

}  // namespace

// ---- building ----

void EditboxMask::reset() {
  pivot = -1;
  sign_position = -1;
  sign_char = 0;
  positions.clear();
}

void EditboxMask::literal_add(char c, bool separator) {
  positions.add(EditboxFilter{separator ? editbox_filter_separator : editbox_filter_literal, c});
}

void EditboxMask::placeholder_add(char c, bool optional) {
  mask_placeholder_class(c);
  positions.add(EditboxFilter{optional ? editbox_filter_optional : editbox_filter_required, c});
}

void EditboxMask::sign_add(char c) {
  sign_position = count();
  sign_char = c;
  positions.add(EditboxFilter{editbox_filter_sign, c});
}

// ---- positions ----

bool EditboxMask::is_placeholder(int p) const {
  if (p < 0 || p >= count()) return false;
  int kind = at(p).kind;
  return kind == editbox_filter_required || kind == editbox_filter_optional ||
         kind == editbox_filter_filled_stop;
}

char EditboxMask::empty_char(int p) const {
  const EditboxFilter& f = at(p);
  switch (f.kind) {
    case editbox_filter_required:
      return mask_placeholder_class(f.character) == 2 ? '?' : f.character;
    case editbox_filter_separator:
    case editbox_filter_optional:
      return ' ';
    default:
      return 0;
  }
}

bool EditboxMask::is_blank(const String& text, int p) const {
  if (p < 0 || p >= count() || p >= text.length) return false;
  int kind = at(p).kind;
  if (kind != editbox_filter_required && kind != editbox_filter_optional && kind != editbox_filter_separator)
    return false;
  return text.data[p] == empty_char(p);
}

bool EditboxMask::is_filled(const String& text, int p) const {
  if (!is_placeholder(p) || p >= text.length) return false;
  if (at(p).kind == editbox_filter_filled_stop) return true;
  return text.data[p] != empty_char(p);
}

bool EditboxMask::accepts(int p, int c) const {
  if (mask_placeholder_class(at(p).character) == 1) return mask_is_digit(c);
  return mask_is_letter(c);
}

// ---- whole texts ----

void EditboxMask::template_text(String& out) const {
  char* d = out.length_set(count());
  for (int p = 0; p < count(); ++p) {
    const EditboxFilter& f = at(p);
    if (f.kind == editbox_filter_literal)
      d[p] = f.character;
    else if (f.kind == editbox_filter_separator || f.kind == editbox_filter_sign)
      d[p] = ' ';
    else if (f.kind == editbox_filter_filled_stop)
      d[p] = ' ';
    else
      d[p] = empty_char(p);
  }
}

bool EditboxMask::is_blank_text(const String& text) const {
  if (text.length > count()) return false;
  for (int p = 0; p < text.length; ++p) {
    int kind = at(p).kind;
    if (kind != editbox_filter_required && kind != editbox_filter_optional) continue;
    if (text.data[p] != empty_char(p)) return false;
  }
  return true;
}

// ---- caret stops ----

bool EditboxMask::is_stop(int p, const String& text) const {
  if (p == pivot) return true;
  if (p >= 0 && p < count()) {
    if (pivot >= 0 && p == pivot + 1) return true;
    if (at(p).kind == editbox_filter_required || is_filled(text, p)) return true;
  }
  if (p < pivot) return false;
  int q = p - 1;
  if (q < 0 || q >= count()) return false;
  return at(q).kind == editbox_filter_required || is_filled(text, q);
}

int EditboxMask::first_stop(const String& text) const {
  for (int p = 0; p <= count(); ++p)
    if (is_stop(p, text)) return p;
  return pivot < 0 ? 0 : (pivot > count() ? count() : pivot);
}

int EditboxMask::last_stop(const String& text) const {
  for (int p = count(); p >= 0; --p)
    if (is_stop(p, text)) return p;
  return pivot < 0 ? 0 : (pivot > count() ? count() : pivot);
}

void EditboxMask::snap(const String& text, int& p, bool forward) const {
  int step = forward ? 1 : -1;
  for (int q = p;; q += step) {
    if (q > count()) {
      p = last_stop(text);
      return;
    }
    if (q < 0) {
      p = first_stop(text);
      return;
    }
    if (is_stop(q, text)) {
      p = q;
      return;
    }
  }
}

// ---- typing ----

// Writes c at the placeholder found from p in the fill direction, pushing a
// character already there one place further first; shows the separators
// next to the written place on the pivot side. Nothing is written unless
// the whole shift succeeds.
bool EditboxMask::shift_in(String& text, int p, int c) const {
  int dir = direction(p);
  while (p >= 0 && p < count() && !is_placeholder(p)) p += dir;
  if (p < 0 || p >= count() || p >= text.length) return false;
  if (!accepts(p, c)) return false;
  if (is_filled(text, p) && !shift_in(text, p + dir, static_cast<unsigned char>(text.data[p]))) return false;
  text.data[p] = static_cast<char>(c);
  for (int s = p - dir; s >= 0 && s < count() && at(s).kind == editbox_filter_separator; s -= dir)
    text.data[s] = at(s).character;
  return true;
}

bool EditboxMask::insert(String& text, int& p, int c) const {
  if (c < 32 || c > 255) return false;
  int q = p;
  if (q > 0 && q <= pivot) {
    int kind = q < count() ? at(q).kind : editbox_filter_literal;
    if (q >= count() || kind == editbox_filter_literal || kind == editbox_filter_sign || is_filled(text, q)) --q;
  }
  int dir = direction(q);
  while (q >= 0 && q < count() && !is_placeholder(q)) q += dir;
  if (q < 0 || q >= count()) return false;
  if (!shift_in(text, q, c)) return false;
  // The caret goes past the written place, literals and shown separators.
  int caret = q + 1;
  while (caret < count() && caret != pivot) {
    int kind = at(caret).kind;
    if (kind == editbox_filter_separator && is_blank(text, caret)) break;
    if (kind != editbox_filter_literal && kind != editbox_filter_separator) break;
    ++caret;
  }
  p = caret;
  return true;
}

bool EditboxMask::put(String& text, int& p, int c) const {
  if (c < 32 || c > 255) return false;
  int q = p == pivot ? p - 1 : p;
  int dir = direction(q);
  while (q >= 0 && q < count() && !is_placeholder(q)) q += dir;
  if (q < 0 || q >= count() || q >= text.length) return false;
  if (!accepts(q, c)) return false;
  text.data[q] = static_cast<char>(c);
  p = q + 1;
  snap(text, p, true);
  return true;
}

bool EditboxMask::literal_jump(const String& text, int& p, int c) const {
  int last_filled = -1;
  for (int i = p < 0 ? 0 : p; i < count(); ++i) {
    const EditboxFilter& f = at(i);
    if (is_filled(text, i)) last_filled = i;
    bool literal = f.kind == editbox_filter_literal || f.kind == editbox_filter_sign ||
                   (f.kind == editbox_filter_separator && mask_text_char(text, i) == f.character);
    if (!literal || f.character != static_cast<char>(c)) continue;
    if (i == count() - 1 || at(i + 1).kind == editbox_filter_literal)
      p = last_filled >= 0 ? last_filled + 1 : p + 1;
    else
      p = i + 1;
    return true;
  }
  return false;
}

// ---- deleting ----

bool EditboxMask::clear_at(String& text, int& p) const {
  int q = p;
  if (q < 0 || q >= count()) return false;
  if (q == pivot && ++q >= count()) return false;
  if (q >= text.length) return false;
  int kind = at(q).kind;
  if (kind == editbox_filter_sign) {
    text.data[q] = ' ';
    return true;
  }
  if (!is_placeholder(q)) return false;
  // Close the gap: pull the characters beyond q one place towards it.
  int dir = direction(q), cls = mask_placeholder_class(at(q).character), free_place = q;
  for (;;) {
    int next = free_place + dir;
    while (next >= 0 && next < count() && at(next).kind == editbox_filter_separator) next += dir;
    if (!is_filled(text, next) || mask_placeholder_class(at(next).character) != cls) break;
    text.data[free_place] = text.data[next];
    free_place = next;
  }
  text.data[free_place] = empty_char(free_place);
  int freed_kind = at(free_place).kind;
  if (freed_kind == editbox_filter_optional || freed_kind == editbox_filter_separator) {
    if (p < pivot) ++p;
    // Separators with nothing left beyond them go blank again.
    for (int s = free_place - dir; s >= 0 && s < count() && at(s).kind == editbox_filter_separator; s -= dir) {
      if (is_blank(text, s) || is_filled(text, s + dir)) break;
      text.data[s] = ' ';
    }
  }
  return true;
}

int EditboxMask::clear_range(String& text, int first, int last) const {
  int left_end = last + 1 < pivot ? last + 1 : pivot;
  for (int i = first; i < left_end; ++i) {
    int q = i;
    clear_at(text, q);
  }
  int right_end = first - 1 > pivot ? first - 1 : pivot;
  for (int i = last; i > right_end; --i) {
    int q = i;
    clear_at(text, q);
  }
  if (last < pivot) return last + 1;
  if (first <= pivot && pivot <= last) return pivot;
  return first;
}

// ---- the sign ----

bool EditboxMask::sign_toggle(String& text, int key) const {
  if (sign_position < 0 || sign_position >= text.length) return false;
  bool sign_key = key == sign_char || (sign_char == '-' && (key == '+' || key == key_keypad_plus ||
                                                            key == key_keypad_minus));
  if (!sign_key) return false;
  char& shown = text.data[sign_position];
  shown = shown == sign_char ? ' ' : sign_char;
  return true;
}

void EditboxMask::sign_set(String& text, bool on) const {
  if (sign_position < 0 || sign_position >= text.length) return;
  text.data[sign_position] = on ? sign_char : ' ';
}

// ---- formatting a whole text ----

namespace {

// Fills the mask positions from..to (inclusive, stepping by step) from the
// source characters, read from the front when step is 1, else from the back.
// False when a placeholder meets a character it cannot hold or characters
// other than spaces are left over.
bool mask_fill_part(const EditboxMask& m, const char* src, int n, int from, int to, int step, String& out) {
  int k = step > 0 ? 0 : n - 1;
  auto has = [&] { return k >= 0 && k < n; };
  for (int p = from; p != to + step; p += step) {
    const EditboxFilter& f = m.at(p);
    char* d = out.data + p;
    switch (f.kind) {
      case editbox_filter_literal:
        *d = f.character;
        if (has() && src[k] == f.character) k += step;
        break;
      case editbox_filter_separator:
        if (!has()) {
          *d = ' ';
        } else if (src[k] == f.character) {
          *d = f.character;
          k += step;
        } else if (step < 0 && p + 1 < m.count() && src[k] == m.empty_char(p + 1)) {
          *d = ' ';
          if (src[k] == ' ') k += step;
        } else {
          *d = f.character;
        }
        break;
      case editbox_filter_sign:
        *d = ' ';
        break;
      default: {
        char empty = m.empty_char(p);
        if (!has()) {
          *d = empty;
          break;
        }
        char c = src[k];
        k += step;
        if (m.accepts(p, static_cast<unsigned char>(c)))
          *d = c;
        else if (c == empty || c == f.character)
          *d = empty;
        else
          return false;
      }
    }
  }
  for (; has(); k += step)
    if (src[k] != ' ') return false;
  return true;
}

}  // namespace

bool EditboxMask::fits(String& text) const {
  String source(text.c_str());
  bool signed_text = false;
  if (sign_position >= 0) {
    int kept = 0;
    for (int i = 0; i < source.length; ++i) {
      if (source.data[i] == sign_char) {
        signed_text = true;
        continue;
      }
      source.data[kept++] = source.data[i];
    }
    source.length_in_block_set(kept);
  }
  String out;
  template_text(out);
  bool ok;
  if (count() == 0)
    ok = source.length == 0;
  else if (pivot < 0 || pivot >= count())
    ok = pivot < 0 ? fill_forward(source, out) : fill_backward(source, out);
  else
    ok = fill_backward(source, out);
  if (!ok) return false;
  if (signed_text) sign_set(out, true);
  text = out;
  return true;
}

bool EditboxMask::fill_forward(const String& source, String& out) const {
  return mask_fill_part(*this, source.data, source.length, 0, count() - 1, 1, out);
}

// With a pivot: when the pivot is a literal, the text before it (all of it
// when the text lacks the literal) fills the positions left of the pivot
// from their end and the text after it those beyond the pivot from their
// start, so "1234.5" and "1234" read as amounts; otherwise the whole text
// fills from the last position backwards.
bool EditboxMask::fill_backward(const String& source, String& out) const {
  const char* src = source.data;
  int n = source.length;
  if (pivot >= 0 && pivot < count() && at(pivot).kind == editbox_filter_literal) {
    int split = -1;
    for (int i = 0; i < n; ++i)
      if (src[i] == at(pivot).character) {
        split = i;
        break;
      }
    int left = split >= 0 ? split : n;
    if (pivot > 0 && !mask_fill_part(*this, src, left, pivot - 1, 0, -1, out)) return false;
    if (pivot == 0 && left > 0) return false;
    if (split < 0) return true;
    if (pivot + 1 >= count()) return n - split - 1 == 0;
    return mask_fill_part(*this, src + split + 1, n - split - 1, pivot + 1, count() - 1, 1, out);
  }
  return mask_fill_part(*this, src, n, count() - 1, 0, -1, out);
}
