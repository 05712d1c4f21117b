// DocumentBar: the row of document tabs above the documents, one folder per
// open document, with the icon button that closes the current document.
//
// The bar only keeps names and the current folder; its window
// (DocumentWindow) keeps the documents in step with the folders. A change of
// folder made by a click is first offered to the window, which may refuse
// it (folder_change_hook), and reported afterwards (bar_folder_changed).
// Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qx/controls/plain_control.h"

class DocumentWindow;

class DocumentBar : public PlainControl {
 public:
  explicit DocumentBar(DocumentWindow* owner);

  // Adds a folder at the end; its index.
  int folder_add(const std::wstring& name);
  void folder_remove(int index);
  void folder_rename(int index, const std::wstring& name);
  // A folder's flag word (kept for the window that owns the folder).
  void folder_flags_set(int index, uint32_t value);
  uint32_t folder_flags(int index) const;
  int folder_count() const { return static_cast<int>(folders.size()); }
  const std::wstring& folder_name(int index) const { return folders.at(index); }
  // Makes the folder current; with `ask` the window may refuse (false).
  bool folder_select(int index, bool ask);

  int height_preferred_get(int available_width) override;
  void draw(Canvas& canvas) override;
  bool mouse_left_click(int x, int y, int keys) override;

  // The tab rectangle of a folder, and of the close icon, in the bar's
  // space.
  Rect tab_rect(int index) const;
  Rect close_icon_rect() const;

  DocumentWindow* owner = nullptr;
  std::vector<std::wstring> folders;
  std::vector<uint32_t> flags_of_folders;  // one per folder
  int32_t current = 0;
  // The close icon's balloon text ("Close the current " + noun + ".").
  std::wstring close_balloon;
  int32_t close_command = 0;
  int32_t tab_width = 120;
  int32_t bar_height = 22;
};
