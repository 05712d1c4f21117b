// TreeControl: laying the branches out (sizes, positions, the visible and
// all-branch chains, display order), placing the scroll bars and feature
// buttons, scrolling branches into view and the scroll offsets
// (tree_control.h).
#include <algorithm>
#include <cmath>

#include "qx/controls/form_window.h"
#include "qx/stdcontrols/balloon_help.h"
#include "qx/stdcontrols/table_collation.h"
#include "qx/stdcontrols/tree_control.h"
#include "qx/window/canvas.h"
#include "qx/window/font_data.h"
#include "qx/window/interface_metrics.h"

namespace {

// Shares of the text height in pixels. For a collapsable tree with text 20 high, a level indents
// by lround(13.4) = 13, a line is int(1.8) = 1 wide and the furler margin is int(3.2) = 3.
constexpr double tree_level_width_share = 0.67;
constexpr double tree_line_width_share = 0.09;
constexpr double tree_furler_margin_share = 0.16;
constexpr double tree_font_points_min = 2.0;
constexpr double tree_font_points_max = 200.0;
constexpr int tree_button_gap = 2;

// The collation keys of the names being sorted, by their places in the
// table's chain. Main thread only.
const std::vector<String>* tree_sort_keys = nullptr;

// The keys order as the names' case-insensitive comparison does (the
// collation tests hold them to it), so the sort sees the same signs.
int tree_compare_name_keys(const void* a, const void* b) {
  // The sorted elements are places, not branches, so the comparison reaches the keys through
  // tree_sort_keys, which must be set for as long as the sort runs.
  return table_collation_key_compare((*tree_sort_keys)[*static_cast<const int32_t*>(a)],
                                     (*tree_sort_keys)[*static_cast<const int32_t*>(b)]);
}

}  // namespace

// Fills out with the table's branches in the table's own order, or sorted by name. A null table
// gives an empty result, since out is cleared first.
void tree_display_order(TreeBranchTable* table, bool alphabetized, Throng<TreeControlBranch*>& out) {
  out.clear();
  if (!table) return;
  for (TreeControlBranch& b : *table) out.add(&b);
  if (!alphabetized || out.count < 2) return;
  // A key per name instead of a system comparison per pair; the places
  // are sorted as the branches would be.
  std::vector<String> keys(out.count);
  Throng<int32_t> places;
  for (int i = 0; i < out.count; ++i) {
    const TreeControlBranch* b = out.data[out.front + i];
    table_collation_key(b->name.c_str_w(), b->name.length_w(), keys[i]);
    places.add(i);
  }
  // The pointer refers to a local vector, so it is set just around the sort and cleared before the
  // vector goes away.
  tree_sort_keys = &keys;
  places.sort(tree_compare_name_keys);
  tree_sort_keys = nullptr;
  Throng<TreeControlBranch*> chain;
  // The permutation is applied from a copy, because writing into out directly would overwrite
  // pointers still to be read. Names b, c, a sort to places 2, 0, 1, so slot 0 takes the branch at
  // place 2, which is a.
  chain.assign_from(out);
  for (int i = 0; i < out.count; ++i) out.data[out.front + i] = chain.data[chain.front + *places.at(i)];
}

FontSpec TreeControl::branch_font(const TreeControlBranch* branch, Canvas& canvas) const {
  FontSpec spec = font;
  if (!branch) return spec;
  // A branch can add styles to the tree's font but cannot take one away, as the bits are only
  // joined.
  spec.style |= branch->font_style;
  // An unscaled branch keeps the tree's size exactly, without a round trip through pixels. A
  // scaled one starts from text_height, so the layout must have measured the font first.
  if (branch->text_scale != 1.0) {
    double points = canvas.pixels_to_points(std::lround(text_height * branch->text_scale));
    spec.size = std::clamp(points, tree_font_points_min, tree_font_points_max);
  }
  return spec;
}

// Just marks the layout as stale and asks for a repaint. The work is done by the next
// layout_branches call, so several changes in a row cost one layout.
void TreeControl::layout_invalidate() {
  tree_flags &= ~tree_layout_valid;
  repaint();
}

// ---- the layout ----

namespace {

// What a branch's text width depends on besides the tree's font: its name,
// suffix, font style and scale (64-bit FNV-1a).
uint64_t measure_key(const TreeControlBranch* b) {
  uint64_t h = 14695981039346656037ull;
  auto mix = [&h](const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  mix(b->name.data, static_cast<size_t>(b->name.length));
  // Marks where the name ends, so that name "ab" with suffix "c" does not feed the hash the same
  // bytes as name "a" with suffix "bc".
  const uint32_t separator = 0xFFFFFFFFu;
  mix(&separator, sizeof separator);
  mix(b->suffix.data, static_cast<size_t>(b->suffix.length));
  mix(&b->font_style, sizeof b->font_style);
  mix(&b->text_scale, sizeof b->text_scale);
  return h;
}

}  // namespace

// Returns the width of the branch's text in pixels, measuring only when the stored width is out of
// date. The tree's own font must already be selected on the canvas, since a branch without a style
// or scale is measured with the current font.
int TreeControl::branch_text_width(TreeControlBranch* b, Canvas& canvas) {
  // Printing measures on the printer's canvas, never from the cache.
  bool cached = !printing;
  uint64_t key = cached ? measure_key(b) : 0;
  // The epoch covers changes to the tree's font and the key covers changes to the branch itself.
  // Both must match, and a negative width never counts as measured.
  if (cached && b->measured_epoch == measure_epoch && b->measured_key == key && b->measured_width >= 0)
    return b->measured_width;
  String text = display_text(b);
  bool own_font = b->font_style != 0 || b->text_scale != 1.0;
  FontData* fd = own_font ? canvas.font_select(branch_font(b, canvas)) : canvas.font_current();
  int w = fd ? fd->text_width_w(canvas.hdc, text.c_str_w(), text.length_w())
             : canvas.text_width_w(text.c_str_w(), text.length_w());
  // Puts the tree's font back, because the next branch may be measured with whatever font is
  // current.
  if (own_font) font_select(canvas);
  if (cached) {
    b->measured_width = w;
    b->measured_epoch = measure_epoch;
    b->measured_key = key;
  }
  return w;
}

// Brings sizes, positions and chains up to date, and costs next to nothing when they already are.
// Methods that read rects or the visible chain call this first and give up on false, which means
// there is no window, the tree is not shown or no font could be selected.
bool TreeControl::layout_branches(uint32_t layout_flags) {
  if (layout_is_valid()) return true;
  if (!window || !is_shown()) return false;
  Canvas& canvas = printing && print_canvas ? *print_canvas : *window;
  // Step 1.
  FontData* fd = font_select(canvas);
  if (!fd) return false;
  // Set before the branches are placed, not after: bars_place at the end calls
  // branch_scroll_into_view, which does nothing while the layout is not valid. The failing returns
  // above leave the flag clear, so a later call tries again.
  tree_flags |= tree_layout_valid;
  // Steps 2 to 6: the measures of this font.
  content_padding_px = content_padding.to_pixels(window);
  label_padding_px = label_padding.to_pixels(window);
  branch_gap_px = units_to_pixels_int(branch_gap, window);
  visible_count = branch_count = content_width = greatest_level = 0;
  text_height = fd->height;
  // Raising the epoch makes the stored widths of the whole tree stale in one step, without
  // visiting the branches. The height is compared too, since the same font can come out at another
  // height on another canvas.
  if (!(font == measured_font) || text_height != measured_text_height) {
    measured_font = font;
    measured_text_height = text_height;
    ++measure_epoch;
  }
  branch_height = text_height + label_padding_px.top + label_padding_px.bottom;
  image_gap = std::max(1, static_cast<int>(std::lround(text_height * image_gap_factor)));
  main_branch_gap_px = units_to_pixels_int(main_branch_gap, window);
  level_width = collapsable ? static_cast<int>(std::lround(text_height * tree_level_width_share)) : text_height;
  line_width = std::max(1, static_cast<int>(text_height * tree_line_width_share));
  furler_width = collapsable ? text_height : 0;
  furler_margin = static_cast<int>(furler_width * tree_furler_margin_share);
  // Keeps the furler and the line both odd or both even, so that a centred line has equal space on
  // both sides. A furler of 20 with a line of 1 becomes 19, leaving 9 on each side. The margin
  // above was taken from the width before this step.
  if (furler_width > 0 && (furler_width - line_width) % 2 != 0) --furler_width;
  // Step 7: the branches.
  int y = content_padding_px.top;
  // The chains are rebuilt from nothing by branch_layout. The hint is dropped as well, since it
  // may point to a branch that is no longer shown.
  first_visible = all_first = last_visible = all_last = view_hint = nullptr;
  shown_rows.clear();
  sibling_rows.clear();
  // Starts true when neither gap is negative, and branch_layout can only clear it. While it holds,
  // shown_branch_at_y may search the rows by halving.
  rows_ascending = branch_gap_px >= 0 && main_branch_gap_px >= 0;
  children_layout(&main_branches, nullptr, y, 0, true, canvas);
  content_height = y + content_padding_px.bottom;
  view_hint = first_visible;
  canvas.font_restore();
  // Runs last, because the need for bars depends on the finished content_width and content_height.
  bars_place(layout_flags);
  return true;
}

// A sorted order is kept until a branch is made or removed anywhere, so
// that a toggle lays out again without sorting.
const Throng<TreeControlBranch*>& TreeControl::display_order_cached(TreeBranchTable* table, bool alphabetized,
                                                                    Throng<TreeControlBranch*>& scratch) {
  // An unsorted or trivial order is built in the caller's scratch, while a sorted one lives in the
  // cache. The result may refer to scratch, so it must not outlive it.
  if (!alphabetized || !table || table->count < 2) {
    tree_display_order(table, false, scratch);
    return scratch;
  }
  if (sorted_stamp != structure_stamp) {
    sorted_orders.clear();
    sorted_stamp = structure_stamp;
  }
  if (sorted_orders.bucket_count() == 0) sorted_orders.clear(16);
  sorted_orders.grow_if_loaded(4, 2.0);
  auto* e = sorted_orders.bucket_find_or_add(table);
  // Tables handled here hold at least two branches, so an entry with no branches yet differs in
  // count and is sorted now. An entry already filled is returned as it is.
  if (e->value.count != table->count) tree_display_order(table, true, e->value);
  return e->value;
}

void TreeControl::children_layout(TreeBranchTable* table, TreeControlBranch* parent, int& y, int level, bool shown,
                                  Canvas& canvas) {
  Throng<TreeControlBranch*> scratch;
  const Throng<TreeControlBranch*>& order = display_order_cached(table, is_alphabetized(parent), scratch);
  // The siblings take one run before their children's runs follow.
  const int begin = static_cast<int>(sibling_rows.size());
  for (int i = 0; i < order.count; ++i) {
    TreeControlBranch* b = order.data[order.front + i];
    // With main branches A and B, and C and D under A, sibling_rows becomes A, B, C, D. A and B
    // get slots 0 and 1, and the run for C and D begins at 2.
    b->sibling_slot = begin + i;
    sibling_rows.push_back(b);
  }
  TreeControlBranch* prev = nullptr;
  for (int i = 0; i < order.count; ++i) {
    TreeControlBranch* b = order.data[order.front + i];
    b->parent = parent;
    b->prev_sibling = prev;
    b->next_sibling = nullptr;
    if (prev) prev->next_sibling = b;
    branch_layout(b, y, level, shown, canvas);
    // The extra gap goes between main branches and not after the last one, so it does not add to
    // content_height at the end.
    if (!parent && i + 1 < order.count) y += main_branch_gap_px;
    prev = b;
  }
}

void TreeControl::branch_layout(TreeControlBranch* b, int& y, int level, bool shown, Canvas& canvas) {
  // Steps 1 and 2: counted and chained.
  ++branch_count;
  greatest_level = std::max(greatest_level, level);
  b->level = level;
  // A hidden parent hides its whole subtree through the shown argument. A branch marked as not
  // printed is left out while printing but stays on the screen.
  bool show = shown && !(printing && (b->flags & branch_not_printed));
  if (show)
    b->flags |= branch_shown;
  else
    b->flags &= ~branch_shown;
  b->next_all = nullptr;
  b->prev_all = all_last;
  if (all_last)
    all_last->next_all = b;
  else
    all_first = b;
  all_last = b;
  // Step 3: hidden with its children.
  if (!show) {
    // Hidden branches are still visited, so that branch_count, levels and the all-branch chain
    // stay complete. They take no height and their rect is not updated, so code must check
    // branch_shown before using it.
    b->next_visible = b->prev_visible = nullptr;
    int unused = y;
    children_layout(b->children.get(), b, unused, level + 1, false, canvas);
    b->offspring_height = 0;
    return;
  }
  // Step 4: shown.
  ++visible_count;
  b->next_visible = nullptr;
  b->prev_visible = last_visible;
  if (last_visible)
    last_visible->next_visible = b;
  else
    first_visible = b;
  last_visible = b;
  shown_rows.push_back(b);
  b->text_height = static_cast<int>(std::lround(text_height * b->text_scale));
  int w = branch_text_width(b, canvas);
  // Steps 5 to 8: the box.
  if (collapsable) w += furler_width;
  int h = b->text_height;
  if (show_images && b->image) {
    int s = static_cast<int>(std::lround(b->text_height * b->image_scale));
    w += s + image_gap;
    h = std::max(h, s);
  }
  b->space_above_px = units_to_pixels_int(b->space_above, window);
  y += b->space_above_px;
  // Rects are in content coordinates and include their last pixel. At level 2 with levels 13 wide
  // and a left padding of 4, left is 30. A w of 100 with label padding 2 on both sides gives right
  // = 30 + 99 + 4 = 133, a box 104 wide.
  b->rect.left = level_width * level + content_padding_px.left;
  b->rect.top = y;
  b->rect.right = b->rect.left + w - 1 + label_padding_px.left + label_padding_px.right;
  b->rect.bottom = y + h - 1 + label_padding_px.top + label_padding_px.bottom;
  // A width: the box ends at rect.right, its last pixel.
  content_width = std::max(content_width, b->rect.right + 1 + content_padding_px.right);
  b->row_height = b->rect.bottom - b->rect.top + 1;
  // A negative space or an empty row can make a bottom lie above an earlier one, which would break
  // the search by halving, so lookups fall back to walking the chain.
  if (b->space_above_px < 0 || b->row_height < 1) rows_ascending = 0;
  y += b->row_height + branch_gap_px;
  // Step 9: the children.
  int children_top = y;
  children_layout(b->children.get(), b, y, level + 1, b->is_unfurled(), canvas);
  // Counts the gaps after the descendants too: three plain children 20 high with gaps of 2 give
  // 66. It is 0 for a folded branch, since hidden children leave y alone.
  b->offspring_height = y - children_top;
}

// ---- bars and buttons ----

int TreeControl::header_height() {
  if (watermark.is_empty()) return 0;
  // Before the first layout text_height may still be 0, so the control's line height stands in for
  // it.
  int lh = text_height > 0 ? text_height : line_height;
  return lh + 2 * units_to_pixels_int(tree_band_margin_units, window) + 2 * padding;
}

int TreeControl::button_row_height() {
  int n = 0;
  ButtonControl* first = nullptr;
  for (TreeFeatureButton& b : feature_buttons) {
    if (!b.button) continue;
    if (!first) first = b.button;
    ++n;
  }
  // With the bars always on, the first button sits in the corner between them, so a single button
  // needs no row of its own.
  if (!first || ((tree_flags & tree_bars_always) && n <= 1)) return 0;
  return first->height_preferred_get(0);
}

void TreeControl::bars_place(uint32_t layout_flags) {
  // Step 1: the areas.
  int buttons = button_row_height();
  int band = header_height();
  Rect outer(rect.left, rect.top + band, rect.right, rect.bottom - buttons);
  Rect inner(outer.left + padding, outer.top + padding, outer.right - padding, outer.bottom - padding);
  // Step 2: each need tested again after the other narrowed the area.
  int bar = scrollbar_size_get();
  bool always = (tree_flags & tree_bars_always) != 0;
  bool need_h = false, need_v = false;
  // A vertical bar found in the first pass can create the need for a horizontal one. In a 200 by
  // 100 area with bars of 16, content of 190 by 150 fits across at first, but the vertical bar
  // leaves 184 and the second pass adds the horizontal bar. A need once found is never withdrawn,
  // so two passes settle it.
  for (int pass = 0; pass < 2; ++pass) {
    if (!need_h && (always || content_width > inner.width())) {
      need_h = true;
      inner.bottom -= bar;
    }
    if (!need_v && (always || content_height > inner.height())) {
      need_v = true;
      inner.right -= bar;
    }
  }
  hbar_needed = need_h ? 1 : 0;
  vbar_needed = need_v ? 1 : 0;
  // Step 3: the bars.
  if (need_h) {
    // With the bars always on, the horizontal bar stops short of the corner, where the first
    // feature button goes.
    hbar.rect_set(Rect(outer.left + padding, inner.bottom + 1, (always ? inner.right : outer.right - padding),
                       inner.bottom + bar));
    hbar.shown_set(is_visible());
  } else {
    hbar.rect_set(Rect(0, 0, 0, 0));
    hbar.shown_set(false);
    scroll_x = 0;
  }
  if (need_v) {
    vbar.rect_set(Rect(inner.right + 1, inner.top, inner.right + bar, inner.bottom));
    vbar.shown_set(is_visible());
  } else {
    vbar.rect_set(Rect(0, 0, 0, 0));
    vbar.shown_set(false);
    scroll_y = 0;
  }
  // Step 4: the content, and the current branch in view.
  content_rect = inner;
  // The content may have shrunk or the view grown since the last layout. An offset of 200 in a
  // view of 100 falls to 150 when the content goes from 300 to 250.
  scroll_y = std::clamp(scroll_y, 0, std::max(0, content_height - inner_height()));
  scroll_x = std::clamp(scroll_x, 0, std::max(0, content_width - inner_width()));
  if (!(layout_flags & tree_layout_no_scroll)) {
    // On true the offsets moved and view_changed has already updated the bars and repainted.
    // False, which includes having no current branch, leaves that to be done here.
    if (!branch_scroll_into_view(current, tree_view_minimal, 0)) {
      update_scrollbars();
      repaint();
    }
  }
  // Step 5: the feature buttons.
  int x = rect.left + padding;
  bool first = true;
  for (TreeFeatureButton& b : feature_buttons) {
    if (!b.button) continue;
    if (first && always) {
      first = false;
      b.button->rect_set(Rect(inner.right + 1, inner.bottom + 1, inner.right + bar, inner.bottom + bar));
      b.button->shown_set(is_visible());
      continue;
    }
    first = false;
    bool in_row = buttons > 0;
    if (in_row) {
      int w = std::max(b.button->width_preferred_get(), buttons);
      b.button->rect_set(Rect(x, rect.bottom - buttons + 1, x + w - 1, rect.bottom));
      x += w + tree_button_gap;
    }
    b.button->shown_set(in_row && is_visible());
  }
}

void TreeControl::update_scrollbars() {
  // Setting up a bar may report a new value through scroll_notify. The flag makes that method
  // return at once, so the tree's own update is not taken for a user's scroll.
  bar_updating = 1;
  if (vbar_needed) vbar.configure(0, std::max(0, content_height - 1), std::max(1, inner_height()), scroll_y);
  if (hbar_needed) hbar.configure(0, std::max(0, content_width - 1), std::max(1, inner_width()), scroll_x);
  bar_updating = 0;
}

void TreeControl::scroll_notify(ControlArg bar, ControlArg value) {
  if (bar_updating) return;
  if (bar == reinterpret_cast<ControlArg>(&vbar))
    scroll_y = vbar_needed ? static_cast<int>(value) : 0;
  else if (bar == reinterpret_cast<ControlArg>(&hbar))
    scroll_x = hbar_needed ? static_cast<int>(value) : 0;
  else
    return;
  if (balloon_help_owner_get() == this) balloon_help_hide();
  repaint();
  POINT cursor{};
  HWND handle = hwnd();
  if (window && handle && GetCursorPos(&cursor) && ScreenToClient(handle, &cursor)) {
    Point p = window->point_to_logical(Point(cursor.x, cursor.y));
    // The rows moved under a pointer that stayed still, so a mouse move is sent by hand to let the
    // tree notice which branch now lies beneath it.
    mouse_move_dispatch(p.x, p.y, 0);
  }
}

void TreeControl::view_changed() {
  update_scrollbars();
  repaint();
  if (balloon_help_owner_get() == this) balloon_help_hide();
}

// ---- scrolling ----

bool TreeControl::branch_scroll_into_view(TreeControlBranch* branch, int mode, uint32_t view_flags) {
  if (!branch || !layout_is_valid() || !(branch->flags & branch_shown)) return false;
  int old_x = scroll_x, old_y = scroll_y;
  const Rect& r = branch->rect;
  if (hbar_needed && !(view_flags & tree_view_keep_x)) {
    int view_w = inner_width();
    if (scroll_x < r.right - view_w) scroll_x = r.right - view_w;
    // Applied after the right edge, so the left edge wins when the box is wider than the view.
    // With a view of 100, content of 300 and a box from 50 to 219, the offset first goes to 119
    // and then back to 50.
    int left = std::max(0, std::min(content_width - view_w, r.left));
    if (left < scroll_x) scroll_x = left;
  }
  if (vbar_needed && !(view_flags & tree_view_keep_y)) {
    int h = inner_height();
    int low, high;
    if (mode == tree_view_centred) {
      // The offset moves only when outside low to high. A row from 200 to 219 in a view of 100
      // gives 169 to 189, so coming from 0 the view stops at 169 and coming from 400 at 189.
      low = r.bottom - h / 2;
      high = low + r.bottom - r.top + 1;
    } else {
      // The same row gives low 120, where its bottom just shows, and high 200, where its top does,
      // if the content is long enough. For a row taller than the view low exceeds high, and the
      // later test against high keeps its top in view.
      low = r.bottom - h + 1;
      high = std::min(content_height - h, r.top);
    }
    low = std::max(0, low);
    high = std::max(0, high);
    if (scroll_y < low) scroll_y = low;
    if (scroll_y > high) scroll_y = high;
    // Centring the last rows must not scroll past the end the bar can show.
    scroll_y = std::min(scroll_y, std::max(0, content_height - h));
  }
  bool changed = scroll_x != old_x || scroll_y != old_y;
  // A quiet caller must call view_changed itself, as branch_show_offspring does to update the bars
  // and repaint once for two moves.
  if (changed && !(view_flags & tree_view_quiet)) view_changed();
  return changed;
}

void TreeControl::branch_show_offspring(TreeControlBranch* branch) {
  if (!branch || !layout_branches(tree_layout_no_scroll)) return;
  bool changed = branch_scroll_into_view(branch, tree_view_minimal, tree_view_quiet);
  if (vbar_needed && scroll_y <= branch->rect.top && (branch->flags & branch_shown)) {
    int h = inner_height();
    // Capped at the view's height so that the branch itself never scrolls off the top. For a row
    // at 200, 20 high with 60 of offspring in a view of 100, need is 180; with 500 of offspring it
    // is 200, which puts the branch at the top.
    int length = std::min(branch->row_height + branch->offspring_height, h);
    int need = branch->rect.top + length - h;
    if (scroll_y < need) {
      scroll_y = need;
      changed = true;
    }
  }
  if (changed) view_changed();
}

void TreeControl::scroll_after_select(TreeControlBranch* branch, uint32_t select_flags) {
  if (!branch || !layout_branches(tree_layout_no_scroll)) return;
  switch (select_flags & tree_scroll_mask) {
    case tree_scroll_minimal:
      branch_scroll_into_view(branch, tree_view_minimal, 0);
      break;
    case tree_scroll_centre_offspring:
      // Centring comes first, and the offspring step then scrolls further down only if the
      // children do not fit below.
      branch_scroll_into_view(branch, tree_view_centred, 0);
      branch_show_offspring(branch);
      break;
    case tree_scroll_centre:
      branch_scroll_into_view(branch, tree_view_centred, 0);
      break;
    default:
      break;
  }
}

void TreeControl::scroll_reset() {
  scroll_x = scroll_y = 0;
  view_changed();
}

bool TreeControl::scroll_y_set(int y) {
  int limit = vbar_needed ? std::max(0, content_height - inner_height()) : 0;
  y = std::clamp(y, 0, limit);
  if (y == scroll_y) return false;
  scroll_y = y;
  view_changed();
  return true;
}

bool TreeControl::scroll_x_set(int x) {
  int limit = hbar_needed ? std::max(0, content_width - inner_width()) : 0;
  x = std::clamp(x, 0, limit);
  if (x == scroll_x) return false;
  scroll_x = x;
  view_changed();
  return true;
}

// Relies on scroll_y_set to cut the value down to the greatest offset, which is 0 when there is no
// vertical bar.
void TreeControl::scroll_to_bottom() { scroll_y_set(INT_MAX); }

// The shown branch before the first one in view, or after the last one
// fully in view, comes into view.
bool TreeControl::scroll_one_step(bool down) {
  if (!layout_branches(tree_layout_no_scroll)) return false;
  int top = scroll_y, bottom = scroll_y + inner_height() - 1;
  TreeControlBranch* b = first_visible;
  if (down) {
    TreeControlBranch* last_full = nullptr;
    for (; b; b = b->next_visible) {
      if (b->rect.top >= top && b->rect.bottom <= bottom) last_full = b;
      if (b->rect.top > bottom) break;
    }
    TreeControlBranch* next = last_full ? last_full->next_visible : nullptr;
    // When no row is wholly in view there is no next one and the step fails. The sideways offset
    // is kept, so stepping moves the view only up or down.
    return next && branch_scroll_into_view(next, tree_view_minimal, tree_view_keep_x);
  }
  while (b && b->rect.bottom < top) b = b->next_visible;
  TreeControlBranch* before = b ? b->prev_visible : nullptr;
  // A first row cut off at the top is brought fully into view before the one above it gets its
  // turn.
  if (b && b->rect.top < top) before = b;
  return before && branch_scroll_into_view(before, tree_view_minimal, tree_view_keep_x);
}

void TreeControl::bars_enable(bool on) {
  hbar.enable(on);
  vbar.enable(on);
}

// Room for a bar is counted whether or not one is needed now.
int TreeControl::width_needed() { return scrollbar_height_get() + content_width + 2 * padding; }

TreeControlBranch* TreeControl::shown_branch_at_y(int content_y) {
  if (!layout_branches(tree_layout_no_scroll)) return nullptr;
  if (rows_ascending && !shown_rows.empty()) {
    // The bottoms never go back: the first reaching down to the y, halving.
    auto found = std::lower_bound(shown_rows.begin(), shown_rows.end(), content_y,
                                  [](const TreeControlBranch* b, int y) { return b->rect.bottom < y; });
    // This is the nearest row, not always one that contains the y. With bottoms at 19 and 41 and a
    // gap of 2, a y of 20 gives the second row although it starts at 22, and a y below the last
    // row gives the last. Callers must test the rect themselves.
    view_hint = found != shown_rows.end() ? *found : shown_rows.back();
    return view_hint;
  }
  // Walks from the previous answer, which is short when successive lookups are close together, as
  // with a moving pointer.
  TreeControlBranch* b = view_hint ? view_hint : first_visible;
  if (!b) return nullptr;
  while (b->prev_visible && b->prev_visible->rect.bottom >= content_y) b = b->prev_visible;
  while (b->rect.bottom < content_y && b->next_visible) b = b->next_visible;
  view_hint = b;
  return b;
}

TreeControlBranch* TreeControl::branch_at_point(int x, int y) {
  // Without the no-scroll flag, a stale layout redone here may also scroll the current branch into
  // view, so the offsets are read only afterwards.
  if (!layout_branches(0)) return nullptr;
  if (x < content_rect.left || x > content_rect.right || y < content_rect.top || y > content_rect.bottom)
    return nullptr;
  int cy = y - content_rect.top + scroll_y;
  int cx = x - content_rect.left + scroll_x;
  TreeControlBranch* b = shown_branch_at_y(cy);
  // Rejects the nearest row when the point lies in a gap, below the last row or beside the box, so
  // empty space gives null.
  if (b && cy >= b->rect.top && cy <= b->rect.bottom && cx >= b->rect.left && cx <= b->rect.right) return b;
  return nullptr;
}
