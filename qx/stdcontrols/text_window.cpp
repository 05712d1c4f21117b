// TextWindow: setup, feature buttons, the automatic size, the commands and
// the copy opened in an external editor.
#include "qx/stdcontrols/text_window.h"

#include <algorithm>
#include <string>

#include "qx/controls/popup_services.h"
#include "qx/system/display_metrics.h"
#include "qx/system/file.h"
#include "qx/system/file_transfer.h"
#include "qx/system/busy_state.h"
#include "qx/system/message_pump.h"
#include "qx/system/program_entry.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/keyboard_input.h"

namespace {

// Shows a text in a window of its own with optional buttons below it. setup does the work in a
// fixed order: options, buttons, text, creation of the window, size, arrangement and display.
// Buttons made before the window exists are attached by on_after_create, later ones at once.
// on_command either performs a command on the text or closes the window with the button's command
// as the result, which run returns when its message loop ends.
constexpr double margin_horizontal_units = 0.3;
constexpr double margin_vertical_units = 0.25;
constexpr double menu_button_scale = 0.2;
constexpr int many_lines = 24;
constexpr double many_lines_chars = 70;
constexpr int min_text_lines = 4;
constexpr double button_units = 5;
constexpr double work_area_share = 0.9;
constexpr int layout_height = 2000;

// The casts matter because a plain char may be signed, and 0xFF would then compare as -1.
bool starts_with_utf16_mark(const String& text) {
  return text.length >= 2 && static_cast<uint8_t>(text.data[0]) == 0xFF && static_cast<uint8_t>(text.data[1]) == 0xFE;
}

}  // namespace

void TextWindowText::tab_stops_update() {
  // The caller's distance replaces the settings' stops altogether; the layout is dropped because
  // lines broken with the old stops no longer fit.
  if (fixed_tab_distance <= 0) {
    BoxTextControl::tab_stops_update();
    return;
  }
  layout.tab_set(fixed_tab_distance, tab_unit_pixels);
  layout.layout_drop();
  invalidate();
}

TextWindow::TextWindow() {
  text_control.focusable_set(true);
  text_control.flags &= ~control_transparent;
  text_control.layout.margins = Margins(margin_horizontal_units, margin_vertical_units, margin_horizontal_units,
                                        margin_vertical_units);
  text_control.options &= ~editbox_no_vertical_bar;
  // These keys only send commands, so they take the same path through on_command as a button or
  // menu entry.
  accelerator_add('A', input_ctrl, text_command_select_all);
  accelerator_add('P', input_ctrl, text_command_print);
  accelerator_add('S', input_shift | input_alt, text_command_speak);
  accelerator_add('S', input_ctrl | input_shift, text_command_save_as);
}

TextWindow::~TextWindow() {
  // Closes while the text control and the buttons still exist, since members are destroyed after
  // this body.
  if (hwnd) close_now(close_no_ask);
}

ButtonControl* TextWindow::feature_button_add(const char* caption, int command, const char* balloon,
                                              Picture* picture, const char* key_hint) {
  auto* button = new ButtonControl();
  // The window owns the button from here on, and the returned pointer is only borrowed. It stays
  // valid when the vector grows, since only the owning pointers move.
  feature_buttons.emplace_back(button);
  button->text_set(caption ? caption : "");
  // INT_MIN asks for a number: the button's position counted from 1, so the third button gets 3.
  button->command_plain = command == INT_MIN ? static_cast<int>(feature_buttons.size()) : command;
  if (balloon) {
    std::string title = caption ? caption : "";
    // The backquotes in a caption, as in "E`xit", are removed for the balloon's title.
    title.erase(std::remove(title.begin(), title.end(), '`'), title.end());
    button->balloon_help_set(title.c_str(), balloon, key_hint, nullptr);
  }
  (void)picture;  // a button owns its picture: the borrowed one is not handed over
  // Before creation there is no window to attach to; on_after_create does it then.
  if (hwnd) button->window_set(this);
  return button;
}

int TextWindow::feature_row_count() const {
  int n = static_cast<int>(feature_buttons.size());
  if (buttons_per_row < 2) return n;
  // Rounds up: 21 buttons at 20 a row give (21 + 19) / 20 = 2 rows.
  return (n + buttons_per_row - 1) / buttons_per_row;
}

int TextWindow::feature_rows_height() {
  if (feature_buttons.empty()) return 0;
  return feature_row_count() * edit_height();
}

int TextWindow::min_text_height() {
  text_control.layout_attach();
  // Lines of 16 pixels give 64. The height is held at 1 or more so that the minimum never falls to
  // zero.
  return min_text_lines * std::max(1, text_control.layout.line_height());
}

void TextWindow::setup(WindowBase* owner_window, const char* caption_text, const String& text, uint32_t flags) {
  BusyCursor busy;
  busy.begin();
  options = flags;
  WindowBase* o = owner_window;
  while (o && is_alive(o) && !o->hwnd) o = o->owner;
  // The loop has climbed past live owners that have no window handle yet; without a usable one the
  // owner is left as it was.
  if (o && is_alive(o)) owner_set(o);
  if (options & text_window_path) text_control.layout.escape = '\\';
  if (options & text_window_centred) text_control.justification = justification_centre;
  if (options & text_window_no_wrap) text_control.word_wrap_set(false);
  if (options & text_window_plain_control) text_control.flags &= ~0x410u;
  if (options & text_window_copy_button)
    feature_button_add("`Copy", command_copy_text, "Copy the text to the clipboard.", nullptr, nullptr);
  if (options & text_window_print_button)
    feature_button_add("`Print", text_command_print, "Print the text.", nullptr, nullptr);
  if (options & text_window_save_button)
    feature_button_add("`Save As", text_command_save_as, "Save the text to a file.", nullptr, nullptr);
  if (options & text_window_exit_button)
    feature_button_add("E`xit", text_command_exit, "Close the window.", nullptr, nullptr);
  // The mask combines the print, save, copy and exit bits, so any one of those buttons brings the
  // menu button, placed last.
  if (options & text_window_any_button) {
    ButtonControl* menu = feature_button_add("", text_command_menu, nullptr, nullptr, nullptr);
    menu->glyph_set(text_menu_glyph);
    menu->icon_height_scale = static_cast<float>(1.0 + menu_button_scale);
  }
  // Text: FF FE marks UTF-16 (the mark is not shown).
  if (starts_with_utf16_mark(text)) {
    String body;
    // The mark is skipped and an odd last byte dropped. The copy also supplies the closing zero
    // that assign_w needs, as it is given no length.
    std::wstring w(reinterpret_cast<const wchar_t*>(text.data + 2), (text.length - 2) / 2);
    body.assign_w(w.c_str());
    // The mark decides before the options are looked at, so marked text is UTF-16 even without
    // text_window_utf16.
    text_control.text_put(body, true);
  } else if (options & text_window_utf16) {
    text_control.text_put(text, true);
  } else {
    text_control.text_put(text, false);
  }
  caption_set(caption_text ? caption_text : "");
  create_with_style(creation_caption | creation_sysmenu | creation_sizable | creation_maximize_box |
                    creation_minimize_box);
  // Sizing, arranging and showing all need the window, so a failed creation ends the setup here.
  if (!hwnd) return;
  // The size comes first, so that arrange lays the controls out in the final client area.
  size_auto();
  arrange();
  min_height_set(min_text_height());
  if (options & text_window_activate) {
    show(true);
    activate();
    activate_if_top();
  } else {
    show(true);
  }
}

void TextWindow::on_after_create() {
  FormWindow::on_after_create();
  text_control.flags |= control_fills_row_height;
  text_control.window_set(this);
  text_control.shown_set(true);
  for (auto& b : feature_buttons) b->window_set(this);
}

int TextWindow::arrange() {
  if (!hwnd) return 0;
  ArrangeList list;
  list.add(&text_control, arrange_fills_height);
  for (size_t i = 0; i < feature_buttons.size(); ++i) {
    uint32_t f = arrange_fixed;
    // The first test keeps the remainder from dividing by zero. At 20 a row, buttons 0, 20 and 40
    // each start a new row.
    if (buttons_per_row > 0 && i % buttons_per_row == 0) f |= arrange_new_row;
    if (feature_buttons[i]->command_plain == text_command_menu) f |= arrange_no_wrap;
    list.add(feature_buttons[i].get(), f);
  }
  return controls_arrange_list(arrange_no_hgap | arrange_no_vgap, list);
}

void TextWindow::size_auto() {
  if (!hwnd) return;
  Rect work = work_area_get();
  // The edges are inclusive, hence the + 1: a work area from 0 to 1919 is 1920 wide and gives a
  // limit of 1728.
  int limit = static_cast<int>(work_area_share * (work.right - work.left + 1));
  // The control gets the widest allowed size before it is measured.
  text_control.rect_set(Rect(0, 0, limit, layout_height));
  int bar = ::vscroll_width();
  // Room for the vertical bar is added, so that showing it does not take width from the text.
  int w = std::min(limit, text_control.width_preferred_get() + bar);
  int h = text_control.text_height_at(limit) + text_control.layout.margins.vertical_pixels(this) +
          2 * text_control.padding + feature_rows_height();
  w = std::max(w, caption_min_width());
  // When the buttons fill more than one row, the width follows from a full row at 5 units a
  // button; a single row uses the buttons' own widths.
  if (static_cast<int>(feature_buttons.size()) > buttons_per_row) {
    w = std::max(w, buttons_per_row * units_to_pixels_int(button_units, this));
  } else {
    int sum = 0;
    for (auto& b : feature_buttons) sum += b->width_preferred_get();
    w = std::max(w, sum);
  }
  // Unwrapped lines can need a horizontal bar, which would otherwise cover part of the text's
  // height.
  if (options & text_window_no_wrap) h += ::hscroll_height();
  int most_height = static_cast<int>(work_area_share * (work.bottom - work.top + 1));
  // The cap is applied last, so on a very low work area it wins over the four-line minimum.
  h = std::min(std::max(h, min_text_height()), most_height);
  if (text_control.line_count_at(limit) > many_lines)
    w = std::max(w, static_cast<int>(many_lines_chars * control_char_width()));
  client_size_set(Size(w, h));
}

int TextWindow::run() {
  result = 0;
  // Input still waiting from before must not reach the new window, where a key might press a
  // button.
  discard_input_messages();
  message_loop();
  return result;
}

bool TextWindow::external_editor_open() {
  bool wide = text_control.text_mode() == editbox_mode_utf16;
  String text = wide ? text_control.text_w() : text_control.text();
  String extension;
  extension.assign_w(L"txt");
  String path = temp_file_name_with_extension_w(extension);
  if (path.length <= 0) return false;
  File file;
  if (file.open(path, FOPEN_CREATE_ALWAYS | FOPEN_WRITE_ONLY | FOPEN_WIDE_NAME) != 0) return false;
  // The mark has to come first in the file, and a failed write stops the chain. An empty text
  // writes nothing more, and length counts bytes for UTF-16 too.
  bool written = (!wide || file.write("\xFF\xFE", 2)) && (text.length <= 0 || file.write(text.data, text.length));
  // Closed before the file is handed to another program, and also when writing failed.
  file.close();
  if (!written) return false;
  external_path_w = path;
  // Deleting at restart needs rights a normal user lacks: then at exit.
  if (!popup_services().restart_delete(path)) exit_delete_register_w(path);
  return popup_services().shell_open(path);
}

bool TextWindow::on_command(int id, LPARAM source) {
  for (auto& b : feature_buttons) {
    // The menu button never closes the window: its command goes on to the text control's list
    // below.
    if (b->command_plain != id || id == text_command_menu) continue;
    // Copy, print and save act on the text and leave the window open. Other button commands become
    // the result, so Exit makes run return 11140.
    if (id == command_copy_text || id == text_command_print || id == text_command_save_as) break;
    result = id;
    close(close_no_ask);
    return true;
  }
  if (id == text_command_external) return external_editor_open();
  if (id == command_copy_text) return text_control.clipboard_copy(0);
  // Commands from accelerators, such as select all, arrive here as well, whether or not a button
  // has them.
  for (int c : text_control_commands)
    if (c == id) return text_control.menu_command(id);
  return FormWindow::on_command(id, source);
}

bool TextWindow::button_pressed_hook(Control* button) { return false; }

bool TextWindow::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
  // A maximized or docked window takes its size from elsewhere, so the minimum is not forced on
  // it.
  if (message != WM_WINDOWPOSCHANGING || !hwnd || is_maximized_or_docked()) {
    return FormWindow::on_message(message, wparam, lparam);
  }
  auto* pos = reinterpret_cast<WINDOWPOS*>(lparam);
  // With SWP_NOSIZE set the proposed height is ignored, so there is nothing to correct.
  if (pos && !(pos->flags & SWP_NOSIZE)) {
    RECT window_r{}, client_r{};
    GetWindowRect(hwnd, &window_r);
    GetClientRect(hwnd, &client_r);
    int non_client = (window_r.bottom - window_r.top) - (client_r.bottom - client_r.top);
    // cy is the height of the whole window, so frame and caption are added: 64 pixels of text and
    // 40 of frame give at least 104.
    pos->cy = std::max(pos->cy, min_text_height() + non_client);
  }
  return false;
}

int text_window_show(TextWindow& window, WindowBase* owner, const char* caption, const String& text,
                     uint32_t options) {
  window.setup(owner, caption, text, options);
  // The window stays the caller's, so its result and text can still be read after it has closed.
  return window.run();
}

TextWindow* text_view_show(WindowBase* owner, const char* caption, const String& text, Picture* picture,
                           uint32_t options) {
  if (text.length <= 0) return nullptr;
  auto* window = new TextWindow();
  if (picture) window->icon_picture = picture;
  window->setup(owner, caption, text, options);
  // Returns without running a message loop of its own, so the caller's loop has to serve the
  // window.
  if (options & text_window_keep_open) return window;
  window->run();
  delete window;
  return nullptr;
}
