// RecentFilesPanel: the start page a document window shows while no
// document is open: the product's name, a heading over the list of the
// window's recent files (text: the file name, data: the path) and the
// commands on a listed file: remove it from the list, delete it (to the
// Recycle Bin), rename it, open its folder.
//
// Invariant: the list holds the window's history paths in history order
// (or sorted when `sort`), one entry each.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "qx/controls/plain_control.h"
#include "qx/core/string.h"
#include "qx/stdcontrols/image_control.h"
#include "qx/stdcontrols/listbox.h"

class DocumentWindow;
class Picture;
class RecentFilesPanel;

// Commands of the page.
constexpr int start_command_remove = 12941;
constexpr int start_command_delete = 12942;
constexpr int start_command_rename = 12943;
constexpr int start_command_open_folder = 12944;
constexpr int start_command_open = 12946;
// The list's colour element.
constexpr int start_list_color_element = 59;

// The program picture (borrowed), 2.5 units wide inside margins of 0.5
// units, drawn transparent over the window's background; its context menu
// offers "Save image as".
class PagePictureControl : public PictureImageControl {
 public:
  PagePictureControl();
};

// A line of text, centred, over the window's background: in the control's
// default text colour with the normal-colour flag (a page without a
// background picture of its own), else white (for a dark picture).
class PageTextControl : public PlainControl {
 public:
  PageTextControl() { flags |= control_transparent; }
  void draw(Canvas& canvas) override;
  void text_color_get(Color& out) override;
  std::wstring text;
  bool normal_color = false;
};

// The list of recent files: its own context menu, Enter and a double click
// open the entry (12946), F2 renames it. The selected entry's text is the
// skin's window-text/highlight colour with the highlight flag, else yellow
// (on the selection's dark fill).
class RecentFilesList : public ListboxControl {
 public:
  void color_highlight_text_get(Color& out) override;
  bool highlight = false;
  bool context_menu_entries_add(Control* requester, int x, int y) override;
  bool menu_command(int command) override;
  bool key_down(int key, int modifiers) override;
  bool mouse_left_double(int x, int y, int keys) override;
  RecentFilesPanel* panel = nullptr;
};

class RecentFilesPanel {
 public:
  explicit RecentFilesPanel(DocumentWindow* owner);
  ~RecentFilesPanel();

  void build();
  void refresh(bool rebuild);
  void show(bool shown);
  void arrange();
  bool on_key(int key, int flags);
  bool on_command(int id);
  String selected_path();

  // The commands on the current entry.
  void remove_current();
  void delete_current();
  void rename_current();
  // Renames the current entry's file to the text (a name or a full path);
  // false when nothing was renamed.
  bool rename_current_to(const std::wstring& text);
  void open_current_folder();
  // Takes the path off the history and the list.
  void path_remove(const String& path);

  DocumentWindow* window = nullptr;
  std::wstring kind_lower = L"project";
  std::wstring kind_title = L"Project";
  std::wstring kind_file_lower = L"project file";
  std::wstring kind_file_title = L"Project File";
  int32_t clip_state = 1;
  int32_t background = -1;
  PagePictureControl icon;
  PageTextControl title;
  PageTextControl heading;
  RecentFilesList list;
  // The window's start buttons (borrowed), placed in a row under the list.
  std::vector<Control*> buttons;
  bool built = false;
  bool shown = false;
  bool sort = false;

 private:
  bool current_entry_check(const std::wstring& title);
};
