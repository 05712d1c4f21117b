// TreeControl: painting (the header band, the background that moves with
// the content, furlers, linkage lines, the highlight, the hover frame,
// pictures and labels), the linkage fading, the hover tracking on the tick
// and the balloon of a clipped label (tree_control.h).
#include <algorithm>
#include <cmath>

#include "qx/controls/balloon_request.h"
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/balloon_help.h"
#include "qx/stdcontrols/caption_band.h"
#include "qx/stdcontrols/tree_control.h"
#include "qx/system/ticks.h"
#include "qx/window/canvas.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/pen.h"
#include "qx/window/surface.h"
#include "qx/window/window_frame.h"
#include "qx/window/window_settings.h"

namespace {

constexpr uint32_t tree_fade_in_ms = 250;
constexpr uint32_t tree_fade_out_ms = 750;
constexpr double tree_unfocused_highlight = 0.17;
constexpr uint32_t tree_edge_plain = 1;
constexpr uint32_t tree_color_none_above = 0xFFFFFF;
// The clipped-label balloon: shown at once, anywhere, even with balloon
// help switched off.
constexpr uint32_t tree_label_balloon_flags = 2110;
constexpr wchar_t tree_utf16_mark = 0xFEFF;

// The linkage's strength now: 0 hidden, 1 shown, between while fading.
float tree_fade_level_now(const TreeControl& t, uint32_t now) {
  if (t.linkage_fade_state == tree_fade_in || t.linkage_fade_state == tree_fade_out) {
    bool in = t.linkage_fade_state == tree_fade_in;
    uint32_t span = in ? tree_fade_in_ms : tree_fade_out_ms;
    float level = static_cast<float>(now - t.fade_start_tick) / static_cast<float>(span);
    level = std::clamp(level, 0.0f, 1.0f);
    return in ? level : 1.0f - level;
  }
  return t.linkage_fade_state == tree_fade_shown ? 1.0f : 0.0f;
}

}  // namespace

bool TreeControl::lines_drawn() const {
  if (linkage_lines_mode == 0) return false;
  if (linkage_lines_mode == 2) return true;
  return window_setting_bool(setting_tree_draw_linkage);
}

// ---- painting ----

void TreeControl::draw(Canvas& canvas) {
  // Step 1.
  if (!layout_branches(tree_layout_no_scroll)) return;
  update_scrollbars();
  if (!font_select(canvas)) return;
  // Step 2: the header band.
  int band = header_height();
  if (band > 0) {
    caption_band_draw(canvas, Rect(rect.left, rect.top, rect.right, rect.top + band - 1),
                      control_element_color(element_tree_caption_background).value,
                      control_element_color(element_tree_caption_text).value,
                      padding + units_to_pixels_int(tree_band_margin_units, window), watermark);
  }
  // Step 3: the background moves with the content.
  bool black_edge = window_setting_bool(setting_black_control_edge);
  Rect outer(content_rect.left - padding, content_rect.top - padding, content_rect.right + padding,
             content_rect.bottom + padding);
  Point offset(scroll_x, scroll_y);
  background_fill(canvas, outer, black_edge ? edge_black | tree_edge_plain : tree_edge_plain, &offset);
  // Step 4: the branches.
  canvas.clip_push_intersect(content_rect);
  Color c;
  color_text_get(c);
  text_color = c.value;
  draw_origin = Point(content_rect.left - scroll_x, content_rect.top - scroll_y);
  branches_draw(canvas);
  canvas.clip_pop();
  canvas.font_restore();
}

void TreeControl::branches_draw(Canvas& canvas) {
  // Step 1.
  label_padding_px = label_padding.to_pixels(window);
  background_color = control_element_color(background_element).value;
  canvas.text_color_set(text_color);
  bool was_transparent = canvas.bk_transparent_set(true);
  // Step 2: the linkage colour by the fade.
  if (linkage_fade_state == tree_fade_in || linkage_fade_state == tree_fade_out) {
    fade_level = tree_fade_level_now(*this, tick_now());
    linkage_color = Color(background_color).mix(Color(text_color), fade_level).value;
  } else {
    linkage_color = text_color;
    fade_level = 1.0f;
  }
  linkage_visible = linkage_fade_state != tree_fade_hidden && (lines_drawn() || collapsable);
  // Step 3.
  linkage_brush.solid_create(Color(linkage_color));
  Pen pen;
  pen.solid_create(Color(linkage_color), line_width);
  canvas.pen_push(pen.handle);
  // Layout left the display order in the sibling links.
  Rect clip = canvas.clip_box_get();
  // Main branches whose rows and offspring end above the clip draw
  // nothing; the search passes them over.
  TreeControlBranch* from = all_first;
  if (from && sibling_search_allowed(clip)) {
    int count = main_branches.count;
    int k = first_sibling_reaching(from->sibling_slot, count, clip.top);
    from = k < count ? sibling_rows[from->sibling_slot + k] : nullptr;
  }
  for (TreeControlBranch* m = from; m; m = m->next_sibling) {
    if (m->rect.top + draw_origin.y > clip.bottom) break;
    branch_draw(canvas, m, 0);
  }
  canvas.pen_pop();
  canvas.bk_transparent_set(was_transparent);
}

namespace {

// Where one branch's parts lie in the drawing pass.
struct TreeRowGeometry {
  Rect box;
  Rect square;
  int line_x = 0;
  bool children = false;
  bool forced_plus = false;
  bool bare_end = false;
  bool has_square = false;
  bool linkage = false;
  bool lines = false;
};

TreeRowGeometry tree_row_geometry(TreeControl& t, const TreeControlBranch* b, int parent_line_x) {
  TreeRowGeometry g;
  g.linkage = t.linkage_visible || t.printing;
  g.lines = t.lines_drawn();
  g.box = Rect(b->rect.left + t.draw_origin.x, b->rect.top + t.draw_origin.y, b->rect.right + t.draw_origin.x,
               b->rect.bottom + t.draw_origin.y);
  int sq_top = std::max((g.box.top + g.box.bottom) / 2 - t.furler_width / 2, t.label_padding_px.top);
  g.square = Rect(g.box.left + t.furler_margin, sq_top + t.furler_margin,
                  g.box.left + t.furler_width - 1 - t.furler_margin, sq_top + t.furler_width - 1 - t.furler_margin);
  if (t.collapsable) {
    g.line_x = (g.square.left + g.square.right) / 2;
  } else {
    g.line_x = b->parent ? parent_line_x + t.text_height : g.box.left + t.text_height / 2;
    g.square.bottom = g.box.bottom;
  }
  g.children = b->has_children();
  g.forced_plus = (t.tree_flags & tree_unloaded_children) && !(b->flags & branch_loaded);
  g.bare_end = t.collapsable && !g.forced_plus && !g.children && b->parent;
  g.has_square = t.collapsable && !g.bare_end;
  return g;
}

// The square with its plus or minus, filled unless the mouse is over the
// tree.
void tree_furler_draw(TreeControl& t, Canvas& canvas, const TreeControlBranch* b, const TreeRowGeometry& g) {
  const Rect& sq = g.square;
  if (!t.printing && !t.is_hot()) {
    uint32_t fill =
        Color(t.background_color).mix(control_element_color(element_tree_furler_background), t.fade_level).value;
    bool separate = window_setting_bool(setting_separate_focus);
    if (!t.has_focus() || !separate) canvas.rect_fill(sq, fill);
  }
  int lw = t.line_width;
  Pen frame;
  frame.solid_create(Color(t.linkage_color), lw);
  canvas.rect_frame_pen(sq, frame);
  if (!g.children && !g.forced_plus) return;
  int inset = 2 * lw;
  int cy = (sq.top + sq.bottom) / 2, cx = (sq.left + sq.right) / 2;
  canvas.rect_fill(Rect(sq.left + inset, cy - lw / 2, sq.right - inset, cy - lw / 2 + lw - 1), t.linkage_color);
  if (!b->is_unfurled() || g.forced_plus)
    canvas.rect_fill(Rect(cx - lw / 2, sq.top + inset, cx - lw / 2 + lw - 1, sq.bottom - inset), t.linkage_color);
}

// The highlight of the current branch and the hover frame; answers the
// label's text colour.
uint32_t tree_label_marks_draw(TreeControl& t, Canvas& canvas, const TreeControlBranch* b, const Rect& label) {
  uint32_t color = b->color >= 0 && static_cast<uint32_t>(b->color) <= tree_color_none_above
                       ? static_cast<uint32_t>(b->color)
                       : t.text_color;
  if (b == t.current && !t.printing) {
    Color hc;
    t.color_highlight_text_get(hc);
    color = hc.value;
    bool strong = t.has_focus() && !t.hot_branch;
    Surface* s = t.highlight_element_get();
    uint32_t highlight = control_element_color(t.highlight_background_element).value;
    if (!strong)
      canvas.rect_fill(label, Color(t.background_color).mix(Color(highlight), tree_unfocused_highlight).value);
    else if (s)
      canvas.surface_fill(label, *s);
    else
      canvas.rect_fill(label, highlight);
    if (strong) {
      Pen focus;
      focus.border_create(Color(color), 1);
      canvas.rect_frame_pen(label, focus);
    }
  }
  if (b == t.hot_branch && !t.printing) {
    Pen hover;
    if (t.marching_ants)
      hover.marching_create(Color(color), 1);
    else
      hover.border_create(Color(color), 1);
    canvas.rect_frame_pen(label, hover);
  }
  return color;
}

// The picture and the display text inside the label.
void tree_label_content_draw(TreeControl& t, Canvas& canvas, TreeControlBranch* b, const Rect& label,
                             uint32_t color) {
  int x = label.left + t.label_padding_px.left;
  if (t.show_images && b->image) {
    int s = static_cast<int>(std::lround(b->text_height * b->image_scale));
    int top = label.top + t.label_padding_px.top;
    canvas.picture_draw(*b->image, Rect(x, top, x + s - 1, top + s - 1), dib_draw_transparent,
                        window_setting_int(setting_control_icon_quality), 1.0);
    x += s + t.image_gap;
  }
  String text = TreeControl::display_text(b);
  bool own_font = b->font_style != 0 || b->text_scale != 1.0;
  if (own_font) canvas.font_select(t.branch_font(b, canvas));
  uint32_t before = canvas.text_color_set(color);
  int ty = label.top + std::max(0, (label.height() - b->text_height) / 2);
  Rect text_clip(label.left + t.label_padding_px.left, label.top, label.right - t.label_padding_px.right,
                 label.bottom);
  // The glyphs go where the label's width was measured (the font's own
  // advances and kerning, TreeControl::branch_text_width): left to place
  // them itself, the system may set them wider (it neither kerns nor, under
  // Wine, keeps to the advances it reports), and the clip then cuts off the
  // last letter.
  canvas.text_out_w(x, ty, text.c_str_w(), t.printing ? nullptr : &text_clip, text_kerning, text.length_w());
  canvas.text_color_set(before);
  if (own_font) t.font_select(canvas);
}

}  // namespace

int TreeControl::branch_draw(Canvas& canvas, TreeControlBranch* b, int parent_line_x) {
  if (!(b->flags & branch_shown)) return 0;
  // Steps 1 and 2.
  int covered = branch_gap_px + b->row_height;
  TreeRowGeometry g = tree_row_geometry(*this, b, parent_line_x);
  Rect clip = canvas.clip_box_get();
  // Steps 3 to 10, for a row that meets the clip.
  if (g.box.bottom >= clip.top && g.box.top <= clip.bottom) {
    int mid_y = (g.box.top + g.box.bottom) / 2;
    if (g.linkage && b->parent && g.lines) {
      int end = (g.bare_end || !collapsable) ? g.square.right + 1 : g.square.left + 1;
      canvas.rect_fill(Rect(parent_line_x, mid_y, end - 1, mid_y + line_width - 1), linkage_color);
    }
    if (collapsable && g.has_square && g.linkage) tree_furler_draw(*this, canvas, b, g);
    Rect label(g.box.left + (collapsable ? furler_width : 0), g.box.top, g.box.right, g.box.bottom);
    uint32_t color = tree_label_marks_draw(*this, canvas, b, label);
    b->label_rect = label;
    tree_label_content_draw(*this, canvas, b, label, color);
  }
  // Step 11.
  if (b->is_unfurled() && g.children) {
    int from = g.has_square ? g.square.bottom + 1 : g.box.bottom + 1;
    covered += children_draw(canvas, b, from, g.line_x, clip);
  }
  return covered + b->space_above_px;
}

// The first child in display order follows its parent in the chain of all
// branches; rows below the clip end the walk, subtrees above it are passed
// over. The connector runs from `from` to the middle of the last child.
int TreeControl::children_draw(Canvas& canvas, TreeControlBranch* b, int from, int line_x, const Rect& clip) {
  int covered = 0;
  TreeControlBranch* last = nullptr;
  bool below_clip = false;
  TreeControlBranch* start = b->next_all;
  if (start && sibling_search_allowed(clip)) {
    // The children passed over are those the walk would skip one by one;
    // their height is counted up to the end of the last one.
    int begin = start->sibling_slot, count = b->child_count();
    int k = first_sibling_reaching(begin, count, clip.top);
    if (k > 0) {
      last = sibling_rows[begin + k - 1];
      covered = last->rect.top + last->row_height + last->offspring_height - start->rect.top;
    }
    start = k < count ? sibling_rows[begin + k] : nullptr;
  }
  for (TreeControlBranch* child = start; child; child = child->next_sibling) {
    if (!(child->flags & branch_shown)) continue;
    int top = child->rect.top + draw_origin.y;
    if (top > clip.bottom) {
      below_clip = true;
      break;
    }
    int extent = top + child->row_height + child->offspring_height + branch_gap_px;
    int h = extent < clip.top ? child->row_height + child->offspring_height : branch_draw(canvas, child, line_x);
    covered += h;
    if (h > 0) last = child;
  }
  bool linkage = linkage_visible || printing;
  if (linkage && lines_drawn() && last) {
    int to = below_clip ? clip.bottom : last->rect.top + draw_origin.y + last->row_height / 2;
    from = std::max(from, clip.top);
    to = std::min(to, clip.bottom);
    if (to >= from) canvas.rect_fill(Rect(line_x, from, line_x + line_width - 1, to), linkage_color);
  }
  return covered;
}

// While printing, branches hidden from the page lie among their siblings
// with stale rows: only the walk passes them correctly.
bool TreeControl::sibling_search_allowed(const Rect& clip) const {
  return rows_ascending && !printing && clip.top <= clip.bottom && layout_is_valid();
}

int TreeControl::first_sibling_reaching(int begin, int count, int clip_top) const {
  int lo = 0, hi = count;
  while (lo < hi) {
    int mid = lo + (hi - lo) / 2;
    const TreeControlBranch* c = sibling_rows[begin + mid];
    int extent = c->rect.top + draw_origin.y + c->row_height + c->offspring_height + branch_gap_px;
    if (extent < clip_top)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// ---- fading, hovering and the tick ----

// The state is set at once, without fading: mode 0 hidden, 1 shown; mode 2
// shown while the mouse is inside or the setting is off; above, shown only
// while the mouse is inside.
void TreeControl::linkage_fade_mode_set(int mode) {
  linkage_fade_mode = mode;
  bool shown;
  if (mode <= 1)
    shown = mode == 1;
  else if (mode == 2)
    shown = mouse_inside || !window_setting_bool(setting_tree_hide_linkage);
  else
    shown = mouse_inside != 0;
  linkage_fade_state = shown ? tree_fade_shown : tree_fade_hidden;
  repaint();
}

bool TreeControl::linkage_fades() const {
  return linkage_fade_mode >= 3 || (linkage_fade_mode == 2 && window_setting_bool(setting_tree_hide_linkage));
}

// A change of "TreeHideLinkage" sets the fading mode 2 again.
void TreeControl::setting_changed(ControlArg code, ControlArg index) {
  Control::setting_changed(code, index);
  if (index == setting_tree_hide_linkage && linkage_fade_mode == 2) linkage_fade_mode_set(2);
}

void TreeControl::mouse_enter(int x, int y, int keys) {
  mouse_inside = 1;
  pressed = second_click = nullptr;
  if (!linkage_fades()) return;
  if (linkage_fade_state != tree_fade_shown && linkage_fade_state != tree_fade_in) {
    uint32_t now = tick_now();
    float level = tree_fade_level_now(*this, now);
    fade_start_tick = now - static_cast<uint32_t>(level * tree_fade_in_ms);
    linkage_fade_state = tree_fade_in;
    repaint();
  }
  leave_wanted = 1;
  tick_join();
}

void TreeControl::mouse_leave() {
  pending_rename = nullptr;
  leave_wanted = 0;
  mouse_inside = 0;
  hot_set_branch(nullptr);
  if (linkage_fade_state == tree_fade_hidden || linkage_fade_state == tree_fade_out) return;
  if (!linkage_fades()) return;
  uint32_t now = tick_now();
  float level = tree_fade_level_now(*this, now);
  fade_start_tick = now - static_cast<uint32_t>((1.0f - level) * tree_fade_out_ms);
  linkage_fade_state = tree_fade_out;
  tick_join();
  repaint();
}

bool TreeControl::mouse_move(int x, int y, int keys) {
  pending_rename = nullptr;
  if (!marching_ants || rename_box.get() || dragging) return false;
  hot_set_branch(branch_at_point(x, y));
  if (hot_branch) tick_join();
  return false;
}

void TreeControl::hot_set_branch(TreeControlBranch* branch) {
  if (branch == hot_branch) return;
  TreeControlBranch* old = hot_branch;
  hot_branch = branch;
  branch_repaint(old);
  branch_repaint(branch);
  if (!old || !branch) branch_repaint(current);
}

void TreeControl::tick() {
  bool busy = false;
  uint32_t now = tick_now();
  // Fades.
  if (linkage_fade_state == tree_fade_in || linkage_fade_state == tree_fade_out) {
    uint32_t span = linkage_fade_state == tree_fade_in ? tree_fade_in_ms : tree_fade_out_ms;
    if (now - fade_start_tick >= span)
      linkage_fade_state = linkage_fade_state == tree_fade_in ? tree_fade_shown : tree_fade_hidden;
    else
      busy = true;
    repaint();
  }
  // The cursor's place: a missed leave, and the hover.
  POINT cursor{};
  HWND handle = hwnd();
  bool known = window && handle && GetCursorPos(&cursor) && ScreenToClient(handle, &cursor);
  Point p = known ? window->point_to_logical(Point(cursor.x, cursor.y)) : Point(INT_MIN, INT_MIN);
  if (leave_wanted && !rect_contains(p)) mouse_leave();
  if (hot_branch) {
    bool inside = p.x >= content_rect.left && p.x <= content_rect.right && p.y >= content_rect.top &&
                  p.y <= content_rect.bottom;
    if (!inside)
      hot_set_branch(nullptr);
    else if (pen_dash_phase_due())
      branch_repaint(hot_branch);
    busy = busy || hot_branch != nullptr;
  }
  // A slow second click waits here for its rename.
  slow_rename_tick(now);
  busy = busy || pending_rename != nullptr;
  // A drag from this tree scrolls it while the pointer rests at an end.
  drag_tick(now);
  busy = busy || dragging;
  if (!busy && !leave_wanted) tick_leave();
}

// ---- the balloon of a clipped label ----

bool TreeControl::appearance_query(ControlArg request) {
  auto* r = reinterpret_cast<BalloonHelpRequest*>(request);
  if (!r || rename_box.get() || !window) return false;
  POINT cursor{};
  HWND handle = hwnd();
  if (!handle || !GetCursorPos(&cursor) || !ScreenToClient(handle, &cursor)) return false;
  Point p = window->point_to_logical(Point(cursor.x, cursor.y));
  TreeControlBranch* b = branch_at_point(p.x, p.y);
  if (!b) return false;
  const Rect& l = b->label_rect;
  bool inside = l.left >= content_rect.left && l.right <= content_rect.right && l.top >= content_rect.top &&
                l.bottom <= content_rect.bottom;
  if (inside) return false;
  String text;
  text.append_wchar(tree_utf16_mark);
  String shown = display_text(b);
  text.append_w(shown.c_str_w(), shown.length_w());
  r->text = text;
  Rect at(std::max(l.left, content_rect.left), l.top, l.right, l.bottom);
  POINT corners[2] = {{at.left, at.top}, {at.right, at.bottom}};
  MapWindowPoints(handle, nullptr, corners, 2);
  r->position = Rect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
  r->flags = tree_label_balloon_flags;
  r->padding = label_padding;
  if (show_images && b->image && b->image_scale > 1.0f) r->fixed_height = l.height();
  r->force = true;
  r->owner_control = this;
  return true;
}
