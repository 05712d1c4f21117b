// The row engine: places an ordered list of (control, flags) entries left to
// right in rows inside an area of a form window, wraps full rows, shares the
// spare width among flexible controls, gives the rows their heights, lets
// rows stretch to fill the height, honours sliders as splitters, and lines
// up the dialog buttons of the button row at the right (buttons_align).
//
// The entry flags below are the vocabulary of the form builder; where a flag
// says "global" the same bit in the engine's own flags argument has that
// meaning. Sliders live in a higher layer: they take part through
// `arrange_hooks`, which that layer fills at start-up.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/containers/throng.h"
#include "qx/core/geometry.h"

class Control;
class FormWindow;

enum ArrangeFlag : uint32_t {
  arrange_no_attach = 0x1,          // global: also do not show the controls
  arrange_hidden = 0x2,             // global: all hidden
  arrange_no_hgap = 0x4,            // until arrange_hgap_resume
  arrange_no_vgap = 0x8,            // until arrange_vgap_resume
  arrange_hgap_resume = 0x10,
  arrange_vgap_resume = 0x20,
  arrange_no_wrap = 0x40,
  arrange_shift_half = 0x80,        // this entry and the rest of its row
  arrange_centre_vertical = 0x100,
  arrange_window_grow = 0x200,      // global only
  arrange_window_fit = 0x400,       // global only
  arrange_nothing_fills = 0x800,    // global only
  arrange_keep_hidden_state = 0x1000,
  arrange_spread = 0x2000,          // global only
  arrange_wrap_point = 0x4000,
  arrange_group_mask = 0x70000,
  arrange_no_last_gap = 0x80000,    // global only
  arrange_fixed_preferred = 0x100000,
  arrange_measure = 0x200000,       // global only
  arrange_new_row = 0x400000,
  arrange_skip = 0x800000,
  arrange_fixed = 0x1000000,
  arrange_keeps_height = 0x2000000,
  arrange_fills_height = 0x4000000,
  arrange_indent = 0x8000000,
  arrange_stacked = 0x10000000,
  arrange_unfix_at_wrap = 0x20000000,
  arrange_row_stretches = 0x40000000,
  arrange_button_row = 0x80000000,
};
constexpr int arrange_group_shift = 16;

// One entry; a list of entries ends with a null control.
struct ArrangeEntry {
  Control* control = nullptr;
  uint32_t flags = 0;
};

// A growable list of entries that always ends with one null entry.
class ArrangeList {
 public:
  ArrangeList();
  // Inserts before the terminator; returns the new entry.
  ArrangeEntry* add(Control* control, uint32_t flags);
  // (control, flags) pairs up to a null control.
  void add_many(Control* control, ...);
  const ArrangeEntry* entries() { return entries_[0]; }
  int count() const { return entries_.count - 1; }

 private:
  Throng<ArrangeEntry> entries_;
};

// How the engine sees a control beyond its Control operations.
enum ArrangeRole : int {
  arrange_role_plain = 0,
  arrange_role_vertical_scrollbar = 1,  // always fixed width
  arrange_role_vertical_slider = 2,     // splits its row
  arrange_role_horizontal_slider = 3,   // alone in a row: splits the rows around it
};

// The sliders' part in the row arrangement. A plug point the program fills:
// slider_arrange_hooks_install (run by every slider's constructor) puts
// the slider layer's entries in; tests replace them with their own.
struct ArrangeHooks {
  // Null: vertical scroll bars are told by their kind and the fills-row flag.
  ArrangeRole (*role)(Control* control) = nullptr;
  // Slider value, 0 to 1.
  double (*slider_value)(Control* slider) = nullptr;
  void (*slider_drag_length_set)(Control* slider, int length) = nullptr;
};
extern ArrangeHooks arrange_hooks;

// Places the entries in the inclusive rectangle `area` and returns the height
// used; -1 without a window handle, while the window closes, for no entries
// or an area under one pixel wide.
int controls_arrange_rows(FormWindow& window, uint32_t flags, const ArrangeEntry* entries, const Rect& area);
int controls_arrange_rows_list(FormWindow& window, uint32_t flags, ArrangeList& list, const Rect& area);

// Lines up push buttons in a row inside `area` (justification 96 left,
// 97 centre, 98 right): hidden ones are ignored, captioned ones share the
// widest preferred width plus two units, captionless ones keep theirs.
void buttons_align(int justification, const Rect& area, FormWindow& window, const Throng<Control*>& buttons);
