// The start page: its list of recent files and the commands on them.
#include "editor/recent_files_panel.h"

#include "editor/start_button.h"

#include <algorithm>

#include "editor/document_window.h"
#include "qx/system/file_transfer.h"
#include "qx/system/folders.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_verbs.h"
#include "qx/system/system_errors.h"
#include "qx/system/message_pump.h"
#include "qx/system/vendor_info.h"
#include "qx/window/canvas.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/key_tables.h"
#include "qx/window/picture.h"
#include "qx/window/error_box.h"
#include "qx/window/keyboard_input.h"

namespace {

constexpr int32_t start_key_f2 = key_code_base + 0xC;
// The page's measures are in interface units, which arrange turns into pixels. The title takes one
// line of 1.5 units, the heading one and a half lines and the button row two.
constexpr double page_icon_units = 2.5;
constexpr double page_margin_units = 0.5;
constexpr double page_line_units = 1.5;
constexpr double heading_font_scale = 1.2;
constexpr double title_font_scale = 0.75;
// Canvas::text_draw_justified_w: centred.
constexpr int text_centred = 97;

std::wstring wide_text(const String& text_w) { return std::wstring(text_w.c_str_w(), text_w.length_w()); }

std::wstring wide_of_path_text(const String& path) { return wide_text(path_to_wide(path)); }

// Keeps the closing separator so that a file name can be appended directly: "C:\data\march.csv"
// gives "C:\data\". A path without a separator gives an empty string.
std::wstring folder_of(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// Accepts a colon in second place or two leading backslashes. A single leading backslash does not
// count, so rename_current_to would treat such a text as a name inside the old folder.
bool is_absolute(const std::wstring& text) {
  return (text.size() >= 2 && text[1] == L':') || (text.size() >= 2 && text[0] == L'\\' && text[1] == L'\\');
}

}  // namespace

// ---- the page's controls ----

PagePictureControl::PagePictureControl() {
  transparent_set(true);
  draw_flags |= image_draw_transparent;
  align = image_align_centre;
  margins = Margins{page_margin_units, page_margin_units, page_margin_units, page_margin_units};
}

void PageTextControl::draw(Canvas& canvas) {
  FontData* font = font_select(canvas);
  canvas.bk_transparent_set(true);
  Color color;
  text_color_get(color);
  const uint32_t before = canvas.text_color_set(color.value);
  canvas.text_draw_justified_w(rect, text.c_str(), text_centred);
  canvas.text_color_set(before);
  // font_restore is paired only with a font that font_select really selected.
  if (font) canvas.font_restore();
}

// normal_color is set by build: true on a page without a background picture, where the skin's
// colour applies.
void PageTextControl::text_color_get(Color& out) {
  if (normal_color) PlainControl::text_color_get(out);
  else out = Color(static_cast<uint32_t>(start_caption_plain_rgb));
}

void RecentFilesList::color_highlight_text_get(Color& out) {
  out = highlight ? start_focus_color() : Color(static_cast<uint32_t>(start_caption_focused_rgb));
}

bool RecentFilesList::context_menu_entries_add(Control* requester, int x, int y) {
  // No entries are added while a name is being edited, as the commands would act on the entry
  // under the editor.
  if (!panel || is_renaming()) return false;
  menu_separator_add();
  menu_option_add_w((L"Delete " + panel->kind_file_title).c_str(), start_command_delete);
  menu_option_add_w(L"Open containing folder", start_command_open_folder);
  menu_option_add_w((L"Remove " + panel->kind_lower + L" from list").c_str(), start_command_remove);
  menu_option_add_w((L"Rename " + panel->kind_file_title + L"\tF2").c_str(), start_command_rename);
  return true;
}

bool RecentFilesList::menu_command(int command) {
  // The range test works only while the ids of the page's menu commands lie between remove and
  // open folder. An id added outside it would go to the listbox instead of the panel.
  if (command >= start_command_remove && command <= start_command_open_folder && panel)
    return panel->on_command(command);
  return ListboxControl::menu_command(command);
}

bool RecentFilesList::key_down(int key, int modifiers) {
  // While renaming, and with any modifier held, the keys belong to the listbox. Otherwise the
  // command is posted to the window and not run here, so this handler has returned before a
  // command changes the list or the page.
  if (!is_renaming() && !modifiers && window && window->hwnd) {
    if (key == key_enter) return post_command(window->hwnd, start_command_open, 0);
    if (key == start_key_f2) return post_command(window->hwnd, start_command_rename, 0);
  }
  return ListboxControl::key_down(key, modifiers);
}

bool RecentFilesList::mouse_left_double(int x, int y, int keys) {
  // The listbox handles the click first, so has_current below sees the selection the click left
  // behind.
  ListboxControl::mouse_left_double(x, y, keys);
  if (window && window->hwnd && has_current()) post_command(window->hwnd, start_command_open, 0);
  return true;
}

// ---- the page ----

RecentFilesPanel::RecentFilesPanel(DocumentWindow* owner) : window(owner) { list.panel = this; }

RecentFilesPanel::~RecentFilesPanel() = default;

void RecentFilesPanel::build() {
  // Runs once. The heading, the balloon and the colours take the kind texts and the background as
  // they stand now, so these must be set before the call; built stops a later call from picking up
  // changes.
  if (built || !window) return;
  heading.text = L"Recent " + kind_title + L"s";
  heading.font_scale = heading_font_scale;
  title.font_scale = title_font_scale;
  std::wstring product = vendor_info.product_name_w ? vendor_info.product_name_w : window->display_name.c_str();
  title.text = product;
  if (vendor_info.version_text) {
    String version = path_to_wide(String(vendor_info.version_text));
    title.text += L" " + wide_text(version);
  }
  for (Control* c : {static_cast<Control*>(&icon), static_cast<Control*>(&title), static_cast<Control*>(&heading),
                     static_cast<Control*>(&list)})
    c->window_set(window);
  for (Control* b : buttons) b->window_set(window);
  // White and yellow texts are meant for a dark background picture; on a
  // page without one the labels and the buttons keep the skin's colours.
  const bool own_colors = background < 0;
  title.normal_color = heading.normal_color = own_colors;
  // The row may hold other controls than start buttons; the cast passes over them.
  for (Control* b : buttons)
    if (auto* start = dynamic_cast<StartButtonControl*>(b)) start->focus_colors = own_colors;
  std::wstring balloon = L"Before clicking an icon on the right, you can select one of these recently opened " +
                         kind_lower + L"s.  Otherwise, you will be prompted to choose a " + kind_file_lower +
                         L" from the hard drive.";
  list.balloon_help_w_set(heading.text.c_str(), balloon.c_str(), nullptr, nullptr);
  list.background_element = start_list_color_element;
  built = true;
}

// With rebuild the entries are read afresh from the window's recent files; without it the present
// entries are only sorted, if asked, and redrawn.
void RecentFilesPanel::refresh(bool rebuild) {
  if (!window) return;
  if (rebuild) {
    list.entries_clear();
    for (int i = 0; i < window->recent_files.count; ++i) {
      const String& path = *window->recent_files.at(i);
      std::wstring path_w = wide_of_path_text(path);
      // Empty and blank paths get no entry, so the list can be shorter than recent_files and their
      // indexes need not agree.
      if (path_w.find_first_not_of(L" \t") == std::wstring::npos) continue;
      std::wstring name = document_file_name(path);
      // Of two equal names the earlier shows its full path.
      for (int j = 0; j < list.count(); ++j)
        if (_wcsicmp(wide_text(list.entry_text_w(j)).c_str(), name.c_str()) == 0) {
          // Given C:\a\x.csv and then D:\b\X.csv, the first entry changes to its full path and the
          // second shows X.csv, since case is ignored. A third x.csv turns the second into its
          // full path too; only the last keeps the bare name.
          String data_w = path_to_wide(list.entry_data(j));
          list.entry_text_w_set(j, data_w);
        }
      String text_w;
      text_w.assign_w(name.c_str());
      // The full path travels as the entry's data. Commands use that and never the shown text,
      // which may be a bare name.
      list.entry_add(text_w, 0, path, list_add_wide);
    }
  }
  list.sorted_set(sort);
  if (sort) list.sort();
  list.invalidate();
}

void RecentFilesPanel::show(bool on) {
  if (!window) return;
  if (on) {
    // A clip_state of 1 means nothing is saved; 2 and 0 remember that the window's no-clip setting
    // was on or off. Showing the page twice in a row saves only once, so the page's own setting is
    // never mistaken for the window's. Hiding puts the saved value back and returns to 1.
    if (clip_state == 1) clip_state = window->no_clip() ? 2 : 0;
    window->no_clip_set(background >= 0);
  } else if (clip_state != 1) {
    window->no_clip_set(clip_state == 2);
    clip_state = 1;
  }
  // Set before arrange is called, because arrange does nothing for a hidden page.
  shown = on;
  if (on) refresh(true);
  for (Control* c : {static_cast<Control*>(&icon), static_cast<Control*>(&title), static_cast<Control*>(&heading),
                     static_cast<Control*>(&list)})
    c->shown_set(on && (c != &icon || icon.picture_held()));
  for (Control* b : buttons) b->shown_set(on);
  if (on) arrange();
}

// Top to bottom: the picture, the title, the heading, the list, and the
// buttons in a row at the bottom.
void RecentFilesPanel::arrange() {
  if (!window || !window->hwnd || !shown) return;
  RECT client{};
  GetClientRect(window->hwnd, &client);
  int margin = units_to_pixels_int(page_margin_units, nullptr);
  int line = units_to_pixels_int(page_line_units, nullptr);
  // Below the bars that took the top of the client area (a toolbar).
  int top = std::max(0, static_cast<int>(window->content_rect_get().top)) + margin;
  // A client rectangle starts at 0, so its right edge is its width.
  int width = client.right;
  if (icon.picture_held()) {
    // The picture's square where it always stood; the control around it
    // takes the margins as well.
    int side = units_to_pixels_int(page_icon_units, nullptr);
    icon.width = icon.height = side;
    // Both edges are halved from numbers of equal parity, so the square keeps its exact side
    // whenever the window is at least that wide: width 800 and side 41 give 379 to 420.
    Rect square((width - side) / 2, top, (width + side) / 2, top + side);
    icon.rect_set(Rect(square.left - margin, square.top - margin, square.right + margin, square.bottom + margin));
    top += side + margin;
  }
  title.rect_set(Rect(margin, top, width - margin, top + line));
  top += line;
  heading.rect_set(Rect(margin, top, width - margin, top + line * 3 / 2));
  top += line * 3 / 2;
  // The list ends where the button row and its margins begin. With a client height of 600, a
  // margin of 8 and a line of 24, the buttons are 48 high, bottom is 536, and the buttons run from
  // 544 to 592, leaving one margin below.
  int button_height = buttons.empty() ? 0 : line * 2;
  int bottom = client.bottom - margin - (button_height ? button_height + margin : 0);
  // In a very low window the list still keeps the height of one line.
  list.rect_set(Rect(margin, top, width - margin, std::max(top + line, bottom)));
  if (!buttons.empty()) {
    // Each share includes the gap to the next button. With width 800, margin 8 and three buttons a
    // share is 264: the buttons start at 8, 272 and 536, are 256 wide, and the last ends at 792,
    // one margin from the edge.
    int each = (width - margin) / static_cast<int>(buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i) {
      int left = margin + static_cast<int>(i) * each;
      buttons[i]->rect_set(Rect(left, bottom + margin, left + each - margin, bottom + margin + button_height));
    }
  }
  if (window->hwnd) InvalidateRect(window->hwnd, nullptr, FALSE);
}

// Lets the first arrow key enter the list when nothing is selected. Once there is a current entry
// this returns false, and the key goes its usual way.
bool RecentFilesPanel::on_key(int key, int flags) {
  if (!shown || (flags & input_modifier_mask)) return false;
  if (key != key_arrow_up && key != key_arrow_down) return false;
  if (list.has_current() || list.count() == 0) return false;
  // A disabled window usually has a modal box in front of it, and the focus must not be pulled
  // away from that.
  if (window && window->hwnd && !IsWindowEnabled(window->hwnd)) return false;
  // Up and down both start at the first entry.
  list.current_entry_set(0, 0);
  if (window) window->focus_to(&list, true);
  return true;
}

bool RecentFilesPanel::on_command(int id) {
  // On a hidden page no command is taken, so the caller can treat the id otherwise. The open
  // command is not handled here either, although the list posts it.
  if (!shown) return false;
  switch (id) {
    case start_command_remove: remove_current(); return true;
    case start_command_delete: delete_current(); return true;
    case start_command_rename: rename_current(); return true;
    case start_command_open_folder: open_current_folder(); return true;
    default: return false;
  }
}

// Returns an empty string when nothing is selected. Removing and opening the folder then do
// nothing, while deleting and renaming first call current_entry_check, which tells the user.
String RecentFilesPanel::selected_path() {
  if (!list.has_current()) return String();
  return list.current_entry_data();
}

bool RecentFilesPanel::current_entry_check(const std::wstring& title) {
  if (list.has_current()) return true;
  if (window) window->message_show(L"Please select a " + kind_lower + L" first.", title);
  return false;
}

// Takes the path out of the window's recent files and out of the list; the file itself is not
// touched. The two are searched separately because sorting and skipped blanks make their indexes
// differ. Pass a copy, as the callers do: a reference into either list would lose its string while
// it is still being compared.
void RecentFilesPanel::path_remove(const String& path) {
  if (!window) return;
  int history = window->recent_file_index(path);
  if (history >= 0) window->recent_file_remove(history);
  for (int i = 0; i < list.count(); ++i)
    if (document_paths_equal(list.entry_data(i), path)) {
      list.entry_delete(i);
      // Deleting shifts the entries behind it, so the loop must not go on with the same index.
      break;
    }
  list.invalidate();
}

void RecentFilesPanel::remove_current() {
  String path = selected_path();
  if (path.is_empty()) return;
  path_remove(path);
}

void RecentFilesPanel::delete_current() {
  std::wstring title = L"Delete " + kind_title + L"?";
  if (!current_entry_check(title)) return;
  String path = selected_path();
  String path_w = path_to_wide(path);
  DWORD attributes = GetFileAttributesW(path_w.c_str_w());
  // When the file cannot be found there is nothing to delete, so the entry goes without a
  // question.
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    path_remove(path);
    return;
  }
  MessageBoxRequest request;
  request.kind = box_kind_choice;
  request.owner = window;
  request.caption.assign_w(title.c_str());
  request.text.assign_w(
      (L"Are you sure you want to delete the " + kind_file_lower + L" \"" + wide_text(path_w) + L"\"?").c_str());
  request.buttons.assign_w(L"Delete\nCancel");
  // The result is the index of the chosen button: 0 is Delete, and anything else leaves file and
  // entry alone.
  if (message_box_request_run(request) != 0) return;
  if (!file_delete_w(path_w, DELETE_TO_RECYCLE_BIN)) {
    // Read straight after the failure, before another system call can replace the thread's last
    // error. The entry stays in the list.
    String error = last_error_text_w();
    window->message_show(L"The " + kind_file_lower + L" \"" + wide_text(path_w) + L"\" could not be deleted.\r\n\r\n" +
                             wide_text(error),
                         L"Error");
    return;
  }
  path_remove(path);
}

void RecentFilesPanel::rename_current() {
  std::wstring title = L"Rename " + kind_title;
  if (!current_entry_check(title)) return;
  String path = selected_path();
  String path_w = path_to_wide(path);
  if (GetFileAttributesW(path_w.c_str_w()) == INVALID_FILE_ATTRIBUTES) {
    window->message_show(L"The " + kind_file_lower + L" does not exist.  It will be removed from the list.", title);
    path_remove(path);
    return;
  }
  // Only starts the listbox's editing of the name; the file is moved in rename_current_to.
  list.menu_command(list_command_rename);
}

// Returns true only when the file was moved and both the list and the recent files follow. On
// false the file keeps its old name.
bool RecentFilesPanel::rename_current_to(const std::wstring& text) {
  if (!list.has_current() || !window) return false;
  int index = list.selection_index_get();
  String old_path = list.entry_data(index);
  std::wstring old_w = wide_of_path_text(old_path);
  std::wstring new_w = text;
  // A bare name stays in the old folder and gets the old extension: "sales" typed for
  // C:\data\march.csv gives C:\data\sales.csv. An absolute path is used exactly as typed, so it
  // can move the file to another folder and must bring its own extension.
  if (!is_absolute(text)) {
    std::wstring name = document_file_name(old_path);
    size_t dot = name.find_last_of(L'.');
    std::wstring extension = dot == std::wstring::npos ? std::wstring() : name.substr(dot);
    new_w = folder_of(old_w) + text + extension;
  }
  if (GetFileAttributesW(old_w.c_str()) == INVALID_FILE_ATTRIBUTES) {
    window->message_show(L"The " + kind_file_lower + L" does not exist.  It will be removed from the list.",
                         L"Rename " + kind_title);
    path_remove(old_path);
    return false;
  }
  // An unchanged name ends quietly. The comparison respects case, so changing only the case of
  // letters still goes on to the move.
  if (new_w == old_w) return false;
  String from, to;
  from.assign_w(old_w.c_str());
  to.assign_w(new_w.c_str());
  if (!file_move_w(from, to, MOVE_NO_OVERWRITE)) {
    String error = last_error_text_w();
    window->message_show(L"Rename failed.\r\n\r\n" + wide_text(error), L"Rename " + kind_title);
    // Puts the file's present name back in place of the text the user typed.
    String name_w;
    name_w.assign_w(document_file_name(old_path).c_str());
    list.entry_text_w_set(index, name_w);
    return false;
  }
  String new_path = path_from_wide(new_w.c_str());
  int history = window->recent_file_index(old_path);
  // Overwrites the entry where it stands, so the renamed file keeps its place among the recent
  // files.
  if (history >= 0) *window->recent_files.at(history) = new_path;
  String name_w;
  name_w.assign_w(document_file_name(new_path).c_str());
  list.entry_text_w_set(index, name_w);
  // The data must follow the text, or opening and deleting would still aim at the old path.
  list.entry_data_set(index, new_path);
  list.invalidate();
  return true;
}

void RecentFilesPanel::open_current_folder() {
  String path = selected_path();
  if (path.is_empty()) return;
  std::wstring folder = folder_of(wide_of_path_text(path));
  String folder_w;
  folder_w.assign_w(folder.c_str());
  // If the folder is gone, or the path has none, nothing is opened and no message is shown.
  if (!folder_exists_w(folder_w)) return;
  shell_explore_folder_w(folder_w, EXPLORE_OPEN);
}
