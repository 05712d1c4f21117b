// PrintPreviewWindow (print_preview.h): the toolbar, the page and zoom
// state, the layout, painting, panning and the settings.
#include "qx/forms/print_preview.h"

#include <algorithm>
#include <cstdlib>

#include "qx/forms/qx_config.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/system/ini_settings_store.h"
#include "qx/window/stock_pictures.h"
#include "qx/window/window_class.h"

namespace {

// Black fills the corner between the scroll bars, and the whole page area when the page cannot be
// rendered. The grey backdrop lies under and around a page that can.
constexpr uint32_t preview_black = 0x000000;
constexpr uint32_t preview_backdrop = 0x808080;

// A whole number or a decimal in the text; false for anything else.
bool text_number(const String& text, double& value) {
  // strtod stops at the first character it cannot use, and only spaces may follow: "12 " gives 12,
  // while "12x" is refused.
  const char* s = text.c_str();
  if (!s || !*s) return false;
  char* end = nullptr;
  double v = std::strtod(s, &end);
  while (end && *end == ' ') ++end;
  // The test v != v is true only for NaN, which strtod accepts as text. Infinity passes, so the
  // callers bound the value themselves. On failure the caller's value stays untouched.
  if (!end || *end || v != v) return false;
  value = v;
  return true;
}

}  // namespace

PrintPreviewWindow::PrintPreviewWindow() {
  icon_set(stock_picture_named("Print"));
  class_name.assign(window_class_framework);
  screen_fraction_set(preview_screen_fraction);
  vertical_bar.vertical_set(true);
  horizontal_bar.vertical_set(false);
  // The ranges stay empty until the first painted page reports its size to page_size_apply.
  for (ScrollbarControl* bar : {&vertical_bar, &horizontal_bar}) {
    bar->range_set(0, 0);
    bar->value_set(0, false);
  }
}

PrintPreviewWindow::~PrintPreviewWindow() {
  // A native window still up is closed here, while the toolbar and the scroll bars still exist as
  // members.
  if (hwnd) close(close_no_ask);
  controls_detach();
}

// ---- the toolbar ----

// A captioned button with its stock picture; without the picture (a program
// without the stock pictures) the caption alone stands on the button.
void PrintPreviewWindow::picture_button_add(const char* picture, int command, const char* description,
                                            const char* caption_text) {
  Picture* p = stock_picture_named(picture);
  if (p && !p->is_empty())
    toolbar.button_add(p, command, tool_group_push, description, caption_text, 0, caption_text);
  else
    toolbar.button_add_glyph(0, command, tool_group_push, description, caption_text, 0, caption_text);
}

void PrintPreviewWindow::toolbar_build() {
  toolbar.create(this, 0);
  picture_button_add("Print", preview_command_print_all, "Print the entire document.", "Print All");
  if (!no_page_buttons) {
    picture_button_add("Print Page", preview_command_print_page, "Print just the current page.", "Print Page");
    picture_button_add("Print Page Range", preview_command_page_range, "Print a page range of your choosing.",
                       "Print Page Range");
  }
  picture_button_add("Exit", preview_command_exit, "Exit without printing.", "Exit");
  toolbar.end_group();
  // Previous, Next and the two zoom buttons repeat while held down. First and Last have nothing to
  // repeat, as a second press would lead to the same page.
  auto repeating = [](ToolItem* item) {
    if (item) item->repeat_interval = preview_repeat_ms;
  };
  // Without navigation page_box is not set here, so page_box_update tests it for null before
  // writing.
  if (!no_navigation) {
    toolbar.label_add(" Page: ");
    toolbar.button_add_glyph(preview_glyph_first, preview_command_first, tool_group_push, "Go to the first page.",
                             "First Page");
    repeating(toolbar.button_add_glyph(preview_glyph_previous, preview_command_previous, tool_group_push,
                                       "Go to the previous page.", "Previous Page"));
    page_box = toolbar.combobox_add_plain(preview_page_box_chars, 0, nullptr, "Page");
    repeating(toolbar.button_add_glyph(preview_glyph_next, preview_command_next, tool_group_push,
                                       "Go to the next page.", "Next Page"));
    toolbar.button_add_glyph(preview_glyph_last, preview_command_last, tool_group_push, "Go to the last page.",
                             "Last Page");
    toolbar.end_group();
  }
  toolbar.label_add(" Zoom: ");
  repeating(toolbar.button_add_glyph(preview_glyph_zoom_out, preview_command_zoom_out, tool_group_push,
                                     "Make the page appear smaller.", "Zoom Out"));
  zoom_box = toolbar.combobox_add_plain(preview_zoom_box_chars, 0, nullptr, "Zoom");
  repeating(toolbar.button_add_glyph(preview_glyph_zoom_in, preview_command_zoom_in, tool_group_push,
                                     "Make the page appear larger.", "Zoom In"));
  toolbar.end_group();
  toolbar.activate();
}

void PrintPreviewWindow::on_after_create() {
  FormWindow::on_after_create();
  vertical_bar.window_set(this);
  horizontal_bar.window_set(this);
  // The toolbar comes before the two box updates at the end, which write into boxes that
  // toolbar_build creates.
  toolbar_build();
  // VK_ADD and VK_SUBTRACT are the numeric keypad's keys, hence two entries for each zoom command.
  // VK_PRIOR and VK_NEXT are Page Up and Page Down.
  accelerator_add('+', 0, preview_command_zoom_in);
  accelerator_add(VK_ADD, 0, preview_command_zoom_in);
  accelerator_add('-', 0, preview_command_zoom_out);
  accelerator_add(VK_SUBTRACT, 0, preview_command_zoom_out);
  accelerator_add(VK_PRIOR, 0, preview_command_previous);
  accelerator_add(VK_NEXT, 0, preview_command_next);
  page_box_update();
  zoom_box_update();
}

// ---- opening and running ----

bool PrintPreviewWindow::open(WindowBase* owner_window) {
  // Exit is the starting answer, so a window that ends in some other way than by Print All does
  // not lead to printing.
  end_result = preview_result_exit;
  if (owner_window && is_alive(owner_window)) owner_set(owner_window);
  caption_set(preview_caption);
  if (!create_with_style(preview_creation_style)) return false;
  {
    // Settings are read after creation, when the toolbar and its boxes exist, and before the
    // window is shown, so it does not appear first at another place. The block ends this store
    // before the loop, as closing_hook opens its own on the same file.
    INI_SettingsStore store(globals_ini_path());
    store.enter(preview_section);
    store.writing = false;
    settings_exchange(store);
  }
  show(true);
  bring_to_front();
  // The script may close the window, so hwnd is tested again before the loop. Without a window
  // nothing would end that loop.
  if (hwnd && start_script) start_script(*this);
  if (hwnd) message_loop();
  job_release();
  return end_result == preview_result_print_all;
}

void PrintPreviewWindow::closing_hook() {
  INI_SettingsStore store(globals_ini_path());
  store.enter(preview_section);
  store.writing = true;
  // Written before the toolbar closes, because the toolbar's own state is part of what is saved.
  settings_exchange(store);
  toolbar.close();
}

// One routine serves both directions, which keeps the names read and written the same. When
// reading, a missing or unreadable "Scale" leaves the current scale, and a number outside the
// limits is moved to the nearest one.
void PrintPreviewWindow::settings_exchange(SettingsStore& store) {
  exchange_position(store, "WindowPosition");
  toolbar.settings_exchange(store, "Toolbar", 0);
  String text = store.writing ? String::from_double(scale, -1) : String();
  double read = 0;
  if (store.exchange_string("Scale", text) && !store.writing && text_number(text, read))
    scale = std::clamp(read, preview_scale_min, preview_scale_max);
  store.exchange_bool("Outline", &outline);
  // The scale was assigned directly, not through scale_set, so the box has to be brought up to
  // date here.
  if (!store.writing) zoom_box_update();
}

// ---- page and zoom ----

bool PrintPreviewWindow::page_set(int n) {
  // An empty document still counts as one page, so page does not fall below 1. While the count is
  // unknown (INT_MAX) a page past the end is accepted, and count_apply pulls it back once the
  // count is reported.
  const int count = std::max(1, page_count);
  n = std::clamp(n, 1, count);
  // Stopping here also leaves the box's text alone while the user edits it without changing the
  // page.
  if (n == page) return false;
  page = n;
  redraw();
  page_box_update();
  return true;
}

bool PrintPreviewWindow::scale_set(double x) {
  // Clamping comes first, so that a huge or infinite entry is within bounds before the cast to
  // long long. The rounding then goes to thousandths: 1.1 + 0.1 gives 1.2000000000000002, which
  // becomes 1200 and then 1.2. This also makes the equality test below dependable.
  x = std::clamp(x, preview_scale_min, preview_scale_max);
  // Steps of a tenth: no drift from adding 0.1 many times.
  x = static_cast<double>(static_cast<long long>(x * 1000.0 + 0.5)) / 1000.0;
  if (x == scale) return false;
  scale = x;
  redraw();
  zoom_box_update();
  return true;
}

void PrintPreviewWindow::page_box_update() {
  if (!page_box) return;
  String text = String::from_int(page);
  // An unknown count is left out: page 3 shows as "3", and as "3/12" once twelve pages are known.
  if (page_count != INT_MAX) {
    text.append("/");
    text.append(String::from_int(page_count).c_str());
  }
  // change_hook returns early while this is set, so text written by the program is not taken for
  // the user's typing.
  boxes_updating = true;
  page_box->text_set(text.c_str());
  boxes_updating = false;
}

void PrintPreviewWindow::zoom_box_update() {
  if (!zoom_box) return;
  boxes_updating = true;
  zoom_box->text_set(String::from_double(scale, -1).c_str());
  boxes_updating = false;
}

void PrintPreviewWindow::change_hook(Control* control, int code) {
  FormWindow::change_hook(control, code);
  // The null test also keeps a null control from matching a page_box that was not created.
  if (boxes_updating || !control) return;
  if (control == static_cast<Control*>(page_box)) {
    // "n" or "n/count": the number before the slash.
    String text = page_box->text();
    int slash = text.find_char('/');
    String number;
    // "7/20" has its slash at index 1, so "7" is taken; without a slash the whole text is used.
    number.assign(text.c_str(), slash < 0 ? text.length : slash);
    double v = 0;
    // The range is checked before the cast, since converting a double that does not fit an int is
    // undefined. A fraction is cut off, so 2.9 means page 2, and page_set limits the number to the
    // page count.
    if (text_number(number, v) && v >= 1 && v <= INT_MAX) page_set(static_cast<int>(v));
  } else if (control == static_cast<Control*>(zoom_box)) {
    double v = 0;
    // Any number is accepted here because scale_set clamps it and, when the scale changes, writes
    // the result back into the box.
    if (text_number(zoom_box->text(), v)) scale_set(v);
  }
}

void PrintPreviewWindow::count_apply(int count) {
  // INT_MAX stands for a count not yet known and must not overwrite a known one.
  if (count == INT_MAX || count == page_count) return;
  page_count = std::max(0, count);
  // If page 5 was asked for and the document turns out to have 3 pages, page becomes 3 and another
  // paint is requested. With a count of 0 it becomes 1.
  if (page > std::max(1, page_count)) {
    page = std::max(1, page_count);
    redraw();
  }
  page_box_update();
}

void PrintPreviewWindow::page_size_apply(const Size& size) {
  // An empty size keeps the ranges and steps of the page before.
  if (size.cx <= 0 || size.cy <= 0) return;
  struct Axis {
    ScrollbarControl& bar;
    int extent;
  } axes[] = {{horizontal_bar, size.cx}, {vertical_bar, size.cy}};
  for (Axis& a : axes) {
    // This runs on each successful paint, so the range is set only when it differs. After zooming
    // out the old scroll position may lie beyond the smaller page, and clamp_value brings it back.
    if (a.bar.minimum != 0 || a.bar.maximum != a.extent) {
      a.bar.range_set(0, a.extent);
      a.bar.clamp_value();
    }
    // Integer division gives 0 for a small page, and a step of 0 would not scroll.
    a.bar.line_step = std::max(1, a.extent / preview_line_divisor);
    a.bar.page_step = std::max(1, a.extent / preview_page_divisor);
  }
}

// Finds an unknown count by rendering the current page off screen: page_render reports the count
// along with drawing, so the picture itself is thrown away and a bitmap of one pixel will do. If
// the count is still unknown afterwards, page_count stays INT_MAX.
void PrintPreviewWindow::page_count_settle() {
  if (page_count != INT_MAX || !hwnd) return;
  HDC screen = GetDC(hwnd);
  HDC memory = CreateCompatibleDC(screen);
  // Made from the window's DC, because a new memory DC holds a monochrome bitmap and would give
  // another one.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 1, 1);
  HGDIOBJ before = SelectObject(memory, bitmap);
  {
    Canvas canvas;
    canvas.dc_attach(memory);
    Size size(0, 0);
    int count = INT_MAX;
    if (page_render(canvas, Point(0, 0), size, count)) count_apply(count);
    // The canvas lets go of the DC, and ends with this block, before the DC is deleted below.
    canvas.dc_attach(nullptr);
  }
  // The former bitmap goes back first, as GDI does not delete a bitmap that is still selected into
  // a DC.
  SelectObject(memory, before);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(hwnd, screen);
}

void PrintPreviewWindow::redraw() {
  // Painting happens later, so callers may go on changing state after this call. FALSE skips
  // erasing the background, which would flicker during a drag.
  if (hwnd) InvalidateRect(hwnd, nullptr, FALSE);
}

// ---- commands ----

bool PrintPreviewWindow::on_command(int id, LPARAM source) {
  switch (id) {
    case preview_command_zoom_in: scale_step(preview_scale_step); return true;
    case preview_command_zoom_out: scale_step(-preview_scale_step); return true;
    // The menu item was given the address of outline, so this command has only to repaint.
    case preview_command_outline: redraw(); return true;
    case preview_command_previous: page_step(-1); return true;
    case preview_command_next: page_step(1); return true;
    case preview_command_first: page_set(1); return true;
    case preview_command_last:
      // The count is settled first, since page_set would otherwise take INT_MAX as the page to go
      // to.
      page_count_settle();
      page_set(page_count);
      return true;
    case preview_command_print_page: print_pages(page, page); return true;
    case preview_command_page_range: page_range_run(); return true;
    case preview_command_print_all:
      // Nothing is printed here. The answer is set before closing because open returns it once the
      // loop has ended, and printing is left to the caller.
      end_result = preview_result_print_all;
      close(close_no_ask);
      return true;
    case preview_command_exit:
      end_result = preview_result_exit;
      close(close_no_ask);
      return true;
    default: return FormWindow::on_command(id, source);
  }
}

void PrintPreviewWindow::page_range_run() {
  page_count_settle();
  // The range dialog needs a real count as its limit, so an empty document or an unknown count
  // does nothing.
  if (page_count < 1 || page_count == INT_MAX) return;
  PrintPageRangeDialog dialog(page_count);
  if (dialog.run_modal(this, nullptr) != dialog_result_ok) return;
  // The preview may have been closed while the dialog was running.
  if (!hwnd) return;
  print_pages(dialog.first, dialog.last);
}

void PrintPreviewWindow::window_menu_extend(Menu* menu) {
  FormWindow::window_menu_extend(menu);
  if (menu) menu->check_item_add("Outline printable area", preview_command_outline, &outline);
}

// ---- layout and painting ----

void PrintPreviewWindow::on_resized(const Size& client) {
  FormWindow::on_resized(client);
  int top = toolbar.hwnd ? std::max(0, toolbar.arrange(client.cx)) : 0;
  const int v = vertical_bar.thickness_get();
  const int h = horizontal_bar.thickness_get();
  // Rectangles here include their right and bottom edges. For a client area of 800 by 600, a
  // toolbar 30 high and bars 17 thick, the page covers 0 to 782 across and 30 to 582 down, the
  // vertical bar starts at 783, the horizontal one at 583, and the corner takes the remaining 17
  // by 17.
  const int right = client.cx - 1, bottom = client.cy - 1;
  vertical_bar.rect_set(Rect(right - v + 1, top, right, bottom - h));
  horizontal_bar.rect_set(Rect(0, bottom - h + 1, right - v, bottom));
  corner_rect = Rect(right - v + 1, bottom - h + 1, right, bottom);
  page_rect = Rect(0, top, right - v, bottom - h);
  redraw();
}

void PrintPreviewWindow::paint_content(Canvas& canvas) {
  ++paint_count;
  FormWindow::paint_content(canvas);
  canvas.rect_fill(corner_rect, preview_black);
  // With inclusive edges a right edge below the left one means an empty area, as in a very small
  // window. This return comes before the clip is pushed, so push and pop stay paired.
  if (page_rect.right < page_rect.left || page_rect.bottom < page_rect.top) return;
  canvas.clip_push_intersect(page_rect);
  canvas.rect_fill(page_rect, preview_backdrop);
  // Scrolling moves the page's origin the other way: with the page area at 30 and the vertical bar
  // at 100, the page is drawn from -70 and the clip hides what lies above the area.
  Point offset(page_rect.left - horizontal_bar.value, page_rect.top - vertical_bar.value);
  Size size(0, 0);
  int count = INT_MAX;
  // Size and count are known only after rendering, so the scroll ranges and the page box are
  // updated from inside painting.
  if (page_render(canvas, offset, size, count)) {
    page_size_apply(size);
    count_apply(count);
  } else {
    canvas.rect_fill(page_rect, preview_black);
  }
  canvas.clip_pop();
}

// ---- the mouse ----

bool PrintPreviewWindow::on_mouse_button(int button, int kind, const Point& p, int flags) {
  if (button == 0 && page_rect.contains(p)) {
    if (kind == 0) {
      dragging = true;
      drag_point = p;
      // Capture keeps the mouse messages coming when the pointer leaves the window during a drag.
      SetCapture(hwnd);
      return true;
    }
    if (dragging) {
      dragging = false;
      ReleaseCapture();
      return true;
    }
  }
  // Reached when the drag ends outside the page area. Capture is released here too, but the event
  // still goes on to the base class.
  if (button == 0 && kind != 0 && dragging) {
    dragging = false;
    ReleaseCapture();
  }
  return FormWindow::on_mouse_button(button, kind, p, flags);
}

void PrintPreviewWindow::on_mouse_move(const Point& p, int flags) {
  if (dragging) {
    // Old point minus new point, so the page follows the hand: moving 10 to the right lowers the
    // bar's value by 10 and draws the page 10 further right. Storing the new point makes each move
    // add just its own distance.
    const int dx = drag_point.x - p.x, dy = drag_point.y - p.y;
    drag_point = p;
    horizontal_bar.value_set(horizontal_bar.value + dx, false);
    vertical_bar.value_set(vertical_bar.value + dy, false);
    redraw();
    return;
  }
  FormWindow::on_mouse_move(p, flags);
}

int PrintPreviewWindow::on_set_cursor(const Point& screen_point) {
  // The point arrives in screen coordinates, while page_rect and corner_rect are in client
  // coordinates.
  POINT q{screen_point.x, screen_point.y};
  if (hwnd) ScreenToClient(hwnd, &q);
  const Point p(q.x, q.y);
  if (page_rect.contains(p)) {
    SetCursor(LoadCursor(nullptr, IDC_SIZEALL));
    return 0;
  }
  if (corner_rect.contains(p)) {
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return 0;
  }
  return FormWindow::on_set_cursor(screen_point);
}

bool PrintPreviewWindow::on_mouse_wheel(const Point& screen_point, double steps, int flags) {
  POINT q{screen_point.x, screen_point.y};
  if (hwnd) ScreenToClient(hwnd, &q);
  // Over the horizontal bar the wheel scrolls sideways; elsewhere it scrolls up and down.
  ScrollbarControl& bar = horizontal_bar.rect.contains(Point(q.x, q.y)) ? horizontal_bar : vertical_bar;
  // One step is three lines, and fractions are cut: half a step gives 1.5 and so one line.
  // Positive steps lower the value, which moves towards the start of the page.
  const int lines = static_cast<int>(steps * 3);
  bar.value_set(bar.value - lines * std::max(1, bar.line_step), false);
  redraw();
  return true;
}

// The arguments are not needed, because paint_content reads both bars' values itself.
void PrintPreviewWindow::scrollbar_scrolled(bool, int) { redraw(); }

void PrintPreviewWindow::control_scrolled(Control*, int) { redraw(); }
