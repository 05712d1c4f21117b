// EditboxMask: the input mask of an editbox.
//
// A mask is a fixed pattern of positions, each a literal, a separator, a
// placeholder for one typed character or the sign position. A masked box
// holds exactly one character per position (8-bit text). Positions left of
// the pivot fill from the right, as on a calculator (each new character
// pushes the earlier ones away from the pivot and separators appear as the
// number grows); positions from the pivot on fill from the left.
//
// The operations here work on the text alone (a String of 8-bit characters)
// and a caret position; the editbox stores the result and refreshes.
#pragma once

#include <cstdint>

#include "qx/containers/throng.h"
#include "qx/core/string.h"

// Kinds of a mask position.
enum EditboxFilterKind : int32_t {
  editbox_filter_literal = 0,
  editbox_filter_required = 1,
  editbox_filter_separator = 2,
  editbox_filter_optional = 3,
  editbox_filter_sign = 4,
  // Counts as a caret stop like a filled optional placeholder; no builder
  // makes it.
  editbox_filter_filled_stop = 5,
};

// One mask position: its kind and its character (the literal, the
// separator, the sign, or the placeholder: '#' or '0' a digit, 'a' an ASCII
// letter).
struct EditboxFilter {
  int32_t kind = editbox_filter_literal;
  char character = 0;
};

struct EditboxMask {
  int32_t pivot = -1;          // where the fill direction changes (-1: none)
  int32_t sign_position = -1;  // the sign position's index (-1: none)
  char sign_char = 0;
  Throng<EditboxFilter> positions;

  // ---- building ----
  void reset();
  // A literal (kind 0) or, with separator, a separator (kind 2).
  void literal_add(char c, bool separator = false);
  // A placeholder: required (kind 1) or optional (kind 3).
  void placeholder_add(char c, bool optional = false);
  // The sign position (records sign_position and sign_char).
  void sign_add(char c);
  // The next position added is the pivot.
  void pivot_here() { pivot = count(); }

  int count() const { return positions.count; }
  bool empty() const { return positions.count == 0; }
  const EditboxFilter& at(int p) const { return positions.data[positions.front + p]; }
  // -1 (leftwards) below the pivot, else +1.
  int direction(int p) const { return p < pivot ? -1 : 1; }
  // The character a placeholder or separator shows when empty (0 for a
  // literal or the sign).
  char empty_char(int p) const;
  bool is_placeholder(int p) const;
  bool is_blank(const String& text, int p) const;
  // A placeholder holding a character.
  bool is_filled(const String& text, int p) const;
  // Whether the placeholder at p takes c (an invalid placeholder character
  // ends the program).
  bool accepts(int p, int c) const;

  // ---- whole texts ----
  void template_text(String& out) const;
  bool is_blank_text(const String& text) const;
  // Formats a text into the mask; false (text unchanged) when it does not fit.
  bool fits(String& text) const;

  // ---- caret stops ----
  bool is_stop(int p, const String& text) const;
  int first_stop(const String& text) const;
  int last_stop(const String& text) const;
  void snap(const String& text, int& p, bool forward) const;

  // ---- editing (false: refused, the text unchanged) ----
  bool put(String& text, int& p, int c) const;
  bool insert(String& text, int& p, int c) const;
  bool literal_jump(const String& text, int& p, int c) const;
  bool clear_at(String& text, int& p) const;
  int clear_range(String& text, int first, int last) const;
  bool sign_toggle(String& text, int key) const;
  void sign_set(String& text, bool on) const;

 private:
  bool shift_in(String& text, int p, int c) const;
  bool fill_forward(const String& source, String& out) const;
  bool fill_backward(const String& source, String& out) const;
};
