// The row engine and the button row (arrange_rows.h).
#include "qx/controls/arrange_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <vector>

#include "qx/controls/control.h"
#include "qx/controls/form_window.h"
#include "qx/core/numeric.h"
#include "qx/window/interface_metrics.h"

// Lays out a null-terminated list of controls in rows. controls_arrange_rows checks its arguments
// and runs a RowEngine made for that one call. The engine first turns the entries into rows of
// entities, then settles widths, heights and finally rectangles; later passes read what earlier
// ones left in rows_, total_ and spare_, so their order matters. ArrangeList keeps the list
// terminated for callers. buttons_align is called by the last pass for the collected dialog
// buttons and works on its own as well.
ArrangeHooks arrange_hooks;

// ---- ArrangeList ----

ArrangeList::ArrangeList() { entries_.add(ArrangeEntry{}); }

// Fills the present terminator in place and appends a fresh one, so the list is terminated between
// calls. The null entry added by the constructor is what makes count - 1 a valid index here.
ArrangeEntry* ArrangeList::add(Control* control, uint32_t flags) {
  ArrangeEntry* last = entries_[entries_.count - 1];
  last->control = control;
  last->flags = flags;
  entries_.add(ArrangeEntry{});
  return entries_[entries_.count - 2];
}

// The list must end with a null of pointer type, because the end is read as a Control*; a plain 0
// would be passed as an int.
void ArrangeList::add_many(Control* control, ...) {
  va_list args;
  va_start(args, control);
  while (control) {
    uint32_t flags = va_arg(args, uint32_t);
    add(control, flags);
    control = va_arg(args, Control*);
  }
  va_end(args);
}

int controls_arrange_rows_list(FormWindow& window, uint32_t flags, ArrangeList& list, const Rect& area) {
  return controls_arrange_rows(window, flags, list.entries(), area);
}

namespace {

// Both bits give an entity its preferred width, but row_widths may still stretch one that has
// arrange_fixed alone; arrange_fixed_preferred rules that out.
constexpr uint32_t fixed_bits = arrange_fixed | arrange_fixed_preferred;

// A width of INT_MIN means not decided yet: row_widths settles the fixed entities and
// flexible_widths the rest. A maximum_width of INT_MAX means no limit, and group -1 means no
// group.
struct Entity {
  Control* control = nullptr;
  uint32_t flags = 0;
  int gap_after = 0;
  int indent = 0;
  int preferred_width = 0;
  int maximum_width = INT_MAX;
  int width = INT_MIN;
  int height = 0;
  int group = -1;
  bool keeps_height = true;
  bool stretchable = false;
  Rect rect;
};

// gap_below separates the row from the next one and also the stacked entities inside it. slider is
// null without a vertical slider; with several, the last one placed counts.
struct Row {
  std::vector<Entity> entities;
  Control* slider = nullptr;
  int height = 0;
  int gap_below = 0;
  uint32_t row_flags = 0;
  bool stretchable = false;
};

// An installed role hook decides alone; the test of kind and flag is the fallback.
ArrangeRole role_of(Control* c) {
  if (arrange_hooks.role) return arrange_hooks.role(c);
  if (c->kind == control_kind_scrollbar && (c->flags & control_fills_row_height)) return arrange_role_vertical_scrollbar;
  return arrange_role_plain;
}

// Without a hook the value is 0.5, which splits a row in halves and moves no height between rows.
double slider_value(Control* c) { return arrange_hooks.slider_value ? arrange_hooks.slider_value(c) : 0.5; }

void slider_drag_length_set(Control* c, int length) {
  if (arrange_hooks.slider_drag_length_set) arrange_hooks.slider_drag_length_set(c, length);
}

class RowEngine {
 public:
  // The area includes both its edges, hence the + 1: left 10 and right 109 give a width of 100.
  RowEngine(FormWindow& window, uint32_t flags, const Rect& area)
      : window_(window), flags_(flags), area_(area), width_(area.right - area.left + 1),
        gap_(window.gap_pixels_font()) {}

  // Widths come before heights because a control is asked its preferred height for a given width.
  // The slider moves height between rows that have already been stretched, filling_heights needs
  // the final row heights, and spread gets the spare height that stretching left over.
  int run(const ArrangeEntry* entries) {
    rows_build(entries);
    for (Row& row : rows_) {
      if (row.entities.empty()) continue;
      row_widths(row);
      row_heights(row);
    }
    spare_height_share();
    horizontal_slider_apply();
    for (Row& row : rows_) filling_heights(row);
    int offset = spread();
    return place(offset);
  }

 private:
  FormWindow& window_;
  uint32_t flags_;
  Rect area_;
  int width_;
  int gap_;
  std::vector<Row> rows_;
  int total_ = 0;
  int spare_ = 0;
  // The widest preferred width per group, gathered over all rows, so that members in different
  // rows can line up. Groups run from 1 to 7; 0 in the flags means none.
  int group_width_[8] = {};

  bool measuring() const { return (flags_ & arrange_measure) != 0; }

  // ---- pass 1: building rows ----
  struct BuildState {
    // Holds the indents, fixed widths and gaps of the current row; flexible entries are counted
    // apart in flex_count and flex_max.
    int used = 0;
    int flex_count = 0;
    int flex_max = 0;
    int wrap_index = -1;
    size_t wrap_count = 0;
    bool rewinding = false;
    bool no_gap = false;
    bool no_vgap = false;
    bool seen = false;
  };

  void rows_build(const ArrangeEntry* entries) {
    rows_.emplace_back();
    BuildState s;
    s.no_gap = (flags_ & arrange_no_hgap) != 0;
    s.no_vgap = (flags_ & arrange_no_vgap) != 0;
    for (int i = 0; entries[i].control; ++i) {
      if (!entry_add(entries, i, s)) {
        // The loop's ++i then lands on the wrap point itself. With a wrap point at entry 2 and an
        // overflow at entry 4, i becomes 1 and entry 2 is added again, this time as the start of a
        // new row.
        i = s.wrap_index - 1;  // resume at the wrap point
        s.wrap_index = -1;
      }
    }
    rows_.back().gap_below = (s.no_vgap || (flags_ & arrange_no_last_gap)) ? 0 : gap_;
  }

  // Runs after an entry is placed, so its flag affects the gap below its own row and not the gap
  // above it, which row_open has already set.
  static void vgap_state_update(uint32_t f, BuildState& s) {
    if (f & arrange_no_vgap) s.no_vgap = true;
    if (f & arrange_vgap_resume) s.no_vgap = false;
  }

  // An entry's flags as the row builder reads them: a vertical scroll bar
  // is fixed, a rewound entry starts a row, a wrap point is remembered, a
  // grouped entry is fixed; the horizontal gap state follows the entry.
  uint32_t entry_flags(const ArrangeEntry* entries, int i, ArrangeRole role, BuildState& s, int& group) {
    uint32_t f = entries[i].flags;
    if (role == arrange_role_vertical_scrollbar) f |= arrange_fixed;
    // A rewound entry does not record its wrap point again; otherwise the build could return to
    // the same place without end.
    if (s.rewinding) {
      f |= arrange_new_row;
    } else if (f & arrange_wrap_point) {
      s.wrap_index = i;
      s.wrap_count = rows_.back().entities.size();
    }
    group = static_cast<int>((f >> arrange_group_shift) & 7);
    if (group == 0) group = -1;
    else f |= arrange_fixed;
    if (f & arrange_no_hgap) s.no_gap = true;
    if (f & arrange_hgap_resume) s.no_gap = false;
    return f;
  }

  // The width the row has used so far, with the entry's indent and its
  // preferred width (fixed) or its share of the flexible width.
  static void width_account(uint32_t& f, int w, int indent, BuildState& s) {
    s.used += indent;
    // A stacked entry takes no width of its own and must stay in the row of the entity above it,
    // so wrapping is turned off for it.
    if (f & arrange_stacked) {
      f |= arrange_no_wrap;
    } else if (f & fixed_bits) {
      s.used += w;
    } else {
      // Flexible entries are expected to get equal shares, so the row needs the largest preferred
      // width once for each. With 100 used and preferred widths of 50 and 80, that is 100 + 2 * 80
      // = 260.
      ++s.flex_count;
      s.flex_max = std::max(s.flex_max, w);
    }
  }

  // Whether the entry stays in the row, starts the next (arrange_new_row
  // set in f) or the row is cut back to its wrap point (false: the build
  // starts again from there).
  bool wrap_decide(Row& row, uint32_t& f, BuildState& s) {
    // The first entity stays even when it is wider than the area, since a new row would give it no
    // more room. Clearing the flag also avoids leaving an empty row behind.
    if (row.entities.empty()) {
      f &= ~arrange_new_row;
      s.rewinding = false;
    } else if (!(f & arrange_new_row) && ((f | flags_) & arrange_no_wrap)) {
    } else if (s.used + s.flex_max * s.flex_count > width_) {
      // wrap_count must be above 0: cutting the row back to nothing would leave it empty.
      if (s.wrap_index >= 0 && s.wrap_count > 0) {
        row.entities.resize(s.wrap_count);
        // The entities that stay may now have room to spare, so those marked for it give up their
        // fixed preferred width.
        for (Entity& e : row.entities)
          if (e.flags & arrange_unfix_at_wrap) e.flags &= ~arrange_fixed_preferred;
        s.rewinding = true;
        return false;
      }
      f |= arrange_new_row;
    }
    return true;
  }

  // The entity of control c in row: its flags as placed (a vertical slider
  // is fixed and not stacked on; when nothing fills, an entry that would
  // fill keeps its height), widths and group. False when the entity does
  // not count as a control seen (a slider).
  bool entity_place(Row& row, Control* c, ArrangeRole role, uint32_t f, int indent, int w, int m, int group,
                    BuildState& s) {
    Entity e;
    e.control = c;
    e.gap_after = s.no_gap ? 0 : gap_;
    // A control without a preferred width cannot be fixed at it, so it becomes flexible and takes
    // a share of what is left.
    if (w <= 0) {
      w = 0;
      f &= ~fixed_bits;
    }
    bool counts_as_seen = true;
    if (role == arrange_role_vertical_slider) {
      slider_drag_length_set(c, width_);
      row.slider = c;
      f = (f | arrange_fixed) & ~arrange_stacked;
      // The result becomes BuildState's seen, which makes entry_add drop arrange_stacked from the
      // entry after a slider, so nothing is stacked under it.
      counts_as_seen = false;
    }
    // Nothing fills: neither an entry marked so nor a control that fills
    // its row by its own kind (a multi-line text field), which would
    // otherwise take an unbounded measuring area's whole height.
    if ((flags_ & arrange_nothing_fills) && ((f & arrange_fills_height) || (c->flags & control_fills_row_height)))
      f = (f & ~arrange_fills_height) | arrange_keeps_height;
    e.flags = f;
    e.indent = indent;
    e.preferred_width = w;
    e.maximum_width = m;
    e.group = group;
    if (group > 0) group_width_[group] = std::max(group_width_[group], w);
    entity_push(row, e, s);
    vgap_state_update(f, s);
    return counts_as_seen;
  }

  // False when the row was cut back to its wrap point.
  bool entry_add(const ArrangeEntry* entries, int i, BuildState& s) {
    Control* c = entries[i].control;
    ArrangeRole role = role_of(c);
    int group = -1;
    uint32_t f = entry_flags(entries, i, role, s, group);
    // A skipped entry takes no room, yet its gap flags still count: the horizontal ones were
    // applied in entry_flags, the vertical ones are applied here.
    if ((f & arrange_skip) || (c->flags2 & control2_kept_hidden)) {
      vgap_state_update(f, s);
      return true;
    }
    // The control gets its window before it is asked for its widths. A measuring run leaves the
    // control's window as it is.
    if (!((f | flags_) & arrange_no_attach) && !measuring()) c->window_set(&window_);
    int w = c->width_preferred_get();
    int m = c->width_maximum_get();
    if (!s.seen) f &= ~arrange_stacked;
    // An indent is 4 percent of the area's width, rounded down: 20 pixels for a width of 500.
    int indent = (f & arrange_indent) ? static_cast<int>(std::floor(width_ * 0.04)) : 0;
    // The entry is added to the row's use first, because wrap_decide tests the row with the entry
    // in it.
    width_account(f, w, indent, s);
    Row* row = &rows_.back();
    if (!wrap_decide(*row, f, s)) return false;
    if (f & arrange_new_row) row = row_open(f, indent, w, s);
    s.seen = entity_place(*row, c, role, f, indent, w, m, group, s);
    return true;
  }

  // Closes the current row and opens the next one with the entry that did
  // not fit as its first.
  Row* row_open(uint32_t& f, int indent, int w, BuildState& s) {
    rows_.back().gap_below = s.no_vgap ? 0 : gap_;
    rows_.emplace_back();
    s.wrap_index = -1;
    s.rewinding = false;
    // The new row has no entity above this one to stack on.
    f &= ~arrange_stacked;
    // width_account charged the entry to the row just closed, so the counts start afresh here with
    // this entry alone.
    s.used = indent;
    if (f & fixed_bits) {
      s.used += w;
      s.flex_count = 0;
      s.flex_max = 0;
    } else {
      s.flex_count = 1;
      s.flex_max = w;
    }
    return &rows_.back();
  }

  // A stacked entry widens the entity above it instead of taking room.
  void entity_push(Row& row, const Entity& e, BuildState& s) {
    if (e.flags & arrange_stacked) {
      // Looks back past other stacked entities to the one that heads the column, as the whole
      // column shares that entity's width.
      for (size_t j = row.entities.size(); j-- > 0;) {
        Entity& above = row.entities[j];
        if (above.flags & arrange_stacked) continue;
        above.preferred_width = std::max(above.preferred_width, e.preferred_width);
        break;
      }
    } else {
      s.used += e.gap_after;
    }
    row.entities.push_back(e);
  }

  // ---- pass 2: widths and heights of a row ----
  void row_widths(Row& row) {
    std::vector<Entity>& es = row.entities;
    int v = width_;
    int n = static_cast<int>(es.size());
    int stretch_count = 0;
    int flex_after = 0;
    bool after_slider = false;
    size_t last = 0;
    for (size_t j = 0; j < es.size(); ++j)
      if (!(es[j].flags & arrange_stacked)) last = j;
    // Nothing stands to the right of the last column, so its gap is given back to the row.
    for (size_t j = last; j < es.size(); ++j) es[j].gap_after = 0;
    for (Entity& e : es) {
      if (e.flags & arrange_row_stretches) row.row_flags |= arrange_row_stretches;
      if (e.control == row.slider) after_slider = true;
      if (e.flags & arrange_stacked) {
        --n;
        continue;
      }
      v -= e.indent + e.gap_after;
      if (e.flags & fixed_bits) {
        e.width = e.preferred_width;
        v -= e.width;
        --n;
      } else if (after_slider) {
        ++flex_after;
      }
      // Entities with arrange_fixed alone qualify too, but the stretching below happens only in a
      // row without flexible entities, which would otherwise take the rest.
      if (!(e.flags & arrange_fixed_preferred) && e.maximum_width == INT_MAX) {
        e.stretchable = true;
        ++stretch_count;
      }
    }
    if (v > 0) v = groups_grow(es, v);
    // v may be negative here, in which case the stretchable entities shrink to fit.
    if (n == 0 && v != 0) {
      for (Entity& e : es) {
        if (!e.stretchable || stretch_count <= 0) continue;
        // Dividing by the number still to serve uses up the remainder: 10 pixels among 3 entities
        // give 3, 3 and 4.
        int share = v / stretch_count;
        e.width += share;
        v -= share;
        --stretch_count;
      }
    }
    flexible_widths(row, v, n, flex_after);
  }

  // Widens fixed group members towards the group's widest, using only room that the flexible
  // entities do not need for their preferred widths. Returns the width still free.
  int groups_grow(std::vector<Entity>& es, int v) {
    int d = v;
    for (Entity& e : es)
      if (!(e.flags & arrange_stacked) && e.width == INT_MIN) d -= e.preferred_width;
    if (d <= 0) return v;
    for (Entity& e : es) {
      if (e.width == INT_MIN || e.group < 0) continue;
      // Limited by the group, the room and the control's own maximum. In a group 90 wide, a member
      // of 60 grows by 30 if d is at least 30; if d is 10 it grows by 10 and later members get
      // nothing.
      int grow = std::min({group_width_[e.group] - e.width, d,
                           e.maximum_width == INT_MAX ? INT_MAX : e.maximum_width - e.width});
      if (grow <= 0) continue;
      e.width += grow;
      v -= grow;
      d -= grow;
    }
    return v;
  }

  void flexible_widths(Row& row, int v, int n, int flex_after) {
    // Index 0 is the part left of the slider, index 1 the part from it on. With 201 pixels and a
    // value of 0.5 the parts get 100 and 101; without a slider everything is in part 0.
    int remaining[2] = {v, 0};
    int count[2] = {n, 0};
    if (row.slider) {
      remaining[0] = static_cast<int>(std::floor(v * slider_value(row.slider)));
      remaining[1] = v - remaining[0];
      count[0] = n - flex_after;
      count[1] = flex_after;
    }
    int part = 0;
    Entity* above = nullptr;
    for (Entity& e : row.entities) {
      if (e.control == row.slider) part = 1;
      if (e.flags & arrange_stacked) {
        // Columns are headed by a non-stacked entity, whose width is settled by the time its
        // stacked followers are reached.
        if (above) e.width = above->width;
        continue;
      }
      above = &e;
      if (e.width != INT_MIN) continue;
      int share = count[part] > 0 ? remaining[part] / count[part] : remaining[part];
      // What a capped entity leaves goes to those after it: 300 among three, the first limited to
      // 50, gives 50, 125 and 125. In an overfull row the share is 0, and control_place then hides
      // the control unless its hidden state is to be kept.
      share = std::clamp(share, 0, std::max(0, e.maximum_width));
      e.width = share;
      remaining[part] -= share;
      if (count[part] > 0) --count[part];
    }
  }

  void row_heights(Row& row) {
    bool blocks = false;
    bool fills = false;
    for (Entity& e : row.entities) {
      if (e.flags & arrange_keeps_height) {
        if (!(e.flags & arrange_stacked)) blocks = true;
      } else if (e.flags & arrange_fills_height) {
        e.keeps_height = false;
        fills = true;
      } else if (e.control->kind != control_kind_text) {
        if (e.control->flags & control_fills_row_height) {
          e.keeps_height = false;
          fills = true;
        } else {
          blocks = true;
        }
      }
    }
    int height = 0;
    int column = 0;
    for (Entity& e : row.entities) {
      e.height = e.control->height_preferred_get(e.width);
      // Stacked heights add up with the gaps between them: 20 and 30 with a gap of 5 make a column
      // of 55. The tallest column sets the row's height.
      if (e.flags & arrange_stacked) column += row.gap_below + e.height;
      else column = e.height;
      height = std::max(height, column);
    }
    row.height = height;
    row.stretchable = (fills && !blocks) || (row.row_flags & arrange_row_stretches);
    total_ += row.gap_below + row.height;
  }

  // ---- passes 3 to 6: heights ----
  int area_height() const { return area_.bottom - area_.top + 1; }

  void spare_height_share() {
    // Rows are not shrunk when they exceed the area; a spare height of zero or less ends the pass.
    spare_ = area_height() - total_;
    int stretchable = 0;
    for (Row& row : rows_)
      if (row.stretchable && !row.entities.empty()) ++stretchable;
    if (stretchable == 0 || spare_ <= 0) return;
    RationalStepper stepper;
    stepper.set(spare_, stretchable);
    for (Row& row : rows_) {
      if (!row.stretchable || row.entities.empty() || spare_ < 1) continue;
      int step = stepper.step();
      row.height += step;
      // The remainder stays in spare_ for spread to use.
      spare_ -= step;
    }
  }

  // The amount may be negative; division rounds towards zero, so -10 among 3 rows gives -3, -3 and
  // -4, and the sum is kept exactly.
  static void share_among(std::vector<Row*>& rows, int amount) {
    int count = static_cast<int>(rows.size());
    for (Row* row : rows) {
      int share = amount / count;
      row->height += share;
      amount -= share;
      --count;
    }
  }

  // Only the first row that holds nothing but a horizontal slider acts as a splitter. It moves
  // height from the stretchable rows on one side to those on the other, leaving the total
  // unchanged.
  void horizontal_slider_apply() {
    size_t split = rows_.size();
    for (size_t j = 0; j < rows_.size(); ++j) {
      if (rows_[j].entities.size() == 1 &&
          role_of(rows_[j].entities[0].control) == arrange_role_horizontal_slider) {
        split = j;
        break;
      }
    }
    if (split == rows_.size()) return;
    Control* slider = rows_[split].entities[0].control;
    slider_drag_length_set(slider, area_height());
    std::vector<Row*> before, after;
    for (size_t j = 0; j < rows_.size(); ++j) {
      if (j == split || !rows_[j].stretchable || rows_[j].entities.empty()) continue;
      (j < split ? before : after).push_back(&rows_[j]);
    }
    // Both sides need a stretchable row, or there would be nothing to balance the shift.
    if (before.empty() || after.empty()) return;
    // In an area 400 high, a value of 0.75 gives x = 100: the rows above gain 100 and those below
    // lose 100.
    int x = static_cast<int>(std::floor(area_height() * (slider_value(slider) - 0.5)));
    share_among(before, x);
    share_among(after, -x);
  }

  static void filling_heights(Row& row) {
    std::vector<Entity>& es = row.entities;
    // Works column by column: a head entity and the stacked ones that follow it.
    for (size_t start = 0; start < es.size();) {
      size_t end = start + 1;
      while (end < es.size() && (es[end].flags & arrange_stacked)) ++end;
      int others = static_cast<int>(end - start - 1) * row.gap_below;
      int fillers = 0;
      for (size_t j = start; j < end; ++j) {
        if (es[j].keeps_height) others += es[j].height;
        else ++fillers;
      }
      if (fillers > 0) {
        // In a row 200 high with a gap of 5, a label of 20 above one filling control leaves it 200
        // - 25 = 175.
        int share = (row.height - others) / fillers;
        for (size_t j = start; j < end; ++j)
          if (!es[j].keeps_height) es[j].height = share;
      }
      start = end;
    }
  }

  int spread() {
    if (!(flags_ & arrange_spread) || spare_ <= 0) return 0;
    RationalStepper stepper;
    // Two parts per row: with 3 rows, one part goes above the first, two into each gap between
    // rows and one below the last, 6 in all.
    stepper.set(spare_, 2 * static_cast<int>(rows_.size()));
    int top = stepper.step();
    for (size_t j = 0; j < rows_.size(); ++j) {
      rows_[j].gap_below += stepper.step();
      if (j + 1 < rows_.size()) rows_[j].gap_below += stepper.step();
    }
    return top;
  }

  // ---- pass 7: placement ----
  int place(int offset) {
    // Both are shared by all rows, so once an entry has arrange_button_row, push buttons in later
    // rows are collected too.
    Throng<Control*> buttons;
    bool button_row = false;
    for (Row& row : rows_) {
      row_place(row, area_.top + offset, buttons, button_row);
      offset += row.gap_below + row.height;
    }
    if (!measuring()) buttons_align(justification_right, area_, window_, buttons);
    return offset;
  }

  static int stack_height(const Row& row, size_t start) {
    int h = row.entities[start].height;
    for (size_t j = start + 1; j < row.entities.size() && (row.entities[j].flags & arrange_stacked); ++j)
      h += row.gap_below + row.entities[j].height;
    return h;
  }

  void row_place(Row& row, int y, Throng<Control*>& buttons, bool& button_row) {
    int used = 0;
    for (const Entity& e : row.entities)
      if (!(e.flags & arrange_stacked)) used += e.indent + e.width + e.gap_after;
    // Half the unused width: with 300 available and 200 used, an entry with arrange_shift_half
    // moves 50 to the right, which centres a row that starts with it.
    int free_half = std::max(0, width_ - used) / 2;
    int x = area_.left;
    Entity* above = nullptr;
    for (size_t j = 0; j < row.entities.size(); ++j) {
      Entity& e = row.entities[j];
      int left, top;
      if ((e.flags & arrange_stacked) && above) {
        left = above->rect.left;
        // Rectangles include their bottom edge, so the + 1 steps to the first free pixel before
        // the gap is counted.
        top = above->rect.bottom + row.gap_below + 1;
      } else {
        x += e.indent;
        if (e.flags & arrange_shift_half) x += free_half;
        left = x;
        top = y;
        // The whole column is centred, not just its head; the stacked entities follow from the
        // head's rectangle.
        int h = stack_height(row, j);
        if (((e.flags & arrange_centre_vertical) || (e.control->flags2 & control2_centred_in_row)) && h < row.height)
          top += (row.height - h) / 2;
      }
      e.rect = Rect(left, top, left + e.width - 1, top + e.height - 1);
      above = &e;
      if (e.flags & arrange_button_row) button_row = true;
      if (!measuring()) control_place(e, buttons, button_row);
      if (!(e.flags & arrange_stacked)) x += e.gap_after + e.width;
    }
  }

  void control_place(const Entity& e, Throng<Control*>& buttons, bool button_row) {
    Control* c = e.control;
    c->rect_set(e.rect);
    // Unless the hidden state is to be kept, it is set both ways: a control hidden earlier is
    // shown again when no reason to hide it remains.
    if (!((flags_ | e.flags) & arrange_keep_hidden_state))
      c->hidden_set((flags_ & arrange_hidden) || e.width < 1 || (e.flags & arrange_hidden));
    if (!(flags_ & arrange_no_attach)) c->shown_set(true);
    if (button_row && c->kind == control_kind_button) buttons.add(c);
  }
};

}  // namespace

// A fresh engine is needed for each call, since total_, spare_ and the group widths build up
// during a run.
int controls_arrange_rows(FormWindow& window, uint32_t flags, const ArrangeEntry* entries, const Rect& area) {
  if (!window.hwnd || (window.state & state_closing)) return -1;
  if (!entries || !entries[0].control || area.right - area.left + 1 < 1) return -1;
  RowEngine engine(window, flags, area);
  return engine.run(entries);
}

// ---- the button row ----

void buttons_align(int justification, const Rect& area, FormWindow& window, const Throng<Control*>& buttons) {
  // The first pass measures and the second places, as the common width is unknown until all
  // visible buttons have been seen. Just left and right are changed; top and bottom stay as the
  // rows set them.
  auto& list = const_cast<Throng<Control*>&>(buttons);
  int gap = window.gap_pixels_font();
  int visible = 0, captioned = 0, kept = 0, widest = 0;
  for (int i = 0; i < list.count; ++i) {
    Control* b = *list[i];
    if (b->is_hidden()) continue;
    ++visible;
    int w = b->width_preferred_get();
    if (b->text_get().is_empty()) {
      kept += w;
    } else {
      ++captioned;
      widest = std::max(widest, w);
    }
  }
  // Without a captioned button, or when the row would not fit below, the buttons stay where they
  // were.
  if (captioned == 0) return;
  int common = widest + units_to_pixels_int(2, &window);
  // For two captioned buttons with a common width of 74, one of 20 without a caption and gaps of
  // 6: 20 + 148 + 12 = 180.
  int row_width = kept + captioned * common + (visible - 1) * gap;
  int area_width = area.right - area.left + 1;
  if (row_width >= area_width) return;
  int x = area.left;
  // In an area from 0 to 299, a row of 180 starts at 60 when centred and at 120 when set to the
  // right, where it ends exactly on 299.
  if (justification == justification_centre) x = static_cast<int>(std::floor((area.left + area.right - row_width + 1) / 2.0));
  else if (justification == justification_right) x = area.right - row_width + 1;
  for (int i = 0; i < list.count; ++i) {
    Control* b = *list[i];
    if (b->is_hidden()) continue;
    int w = b->text_get().is_empty() ? b->width_preferred_get() : common;
    Rect r = b->rect;
    r.left = x;
    r.right = x + w - 1;
    b->rect_set(r);
    x += w + gap;
  }
}
