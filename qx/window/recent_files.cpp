// The recent-files list of a window, its menu entries, its settings form
// and the feedback mail link.
#include "qx/window/recent_files.h"

#include "qx/core/codepage.h"
#include "qx/system/settings_store.h"
#include "qx/system/shell_verbs.h"
#include "qx/system/vendor_info.h"
#include "qx/system/version_text.h"
#include "qx/window/menu.h"
#include "qx/window/window_base.h"

namespace {

// Null means that nobody is told of a change.
OptionsChangedFunction options_changed = nullptr;

// An empty text counts as blank too, since the loop never runs.
bool blank_text(const String& text) {
  for (int i = 0; i < text.length; ++i) {
    char c = text.byte_at(i);
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

}  // namespace

OptionsChangedFunction options_changed_function_set(OptionsChangedFunction function) {
  OptionsChangedFunction old = options_changed;
  options_changed = function;
  return old;
}

// Gives the first match from the front, or -1. The cast serves reading only; the list is not
// changed.
int WindowBase::recent_file_index(const String& path) const {
  auto& list = const_cast<Deque<String>&>(recent_files);
  for (int i = 0; i < list.count; ++i)
    if (list.at(i)->equals_nocase_str(path)) return i;
  return -1;
}

void WindowBase::recent_file_add(const String& path, int flags) {
  if (path.is_empty() || blank_text(path)) return;
  int index = recent_file_index(path);
  if (index >= 0) {
    // A known path moves to the front even with recent_add_append, and one already there stays
    // put. It is copied first because remove_at takes the element out of the list.
    if (index > 0) {
      String moved = *recent_files.at(index);
      recent_files.remove_at(index);
      recent_files.insert(0, moved);
    }
  } else {
    if (flags & recent_add_append) {
      recent_files.add(path);
    } else {
      recent_files.insert(0, path);
    }
    // A 31st path pushes out the last entry. When appending to a full list, the new path is itself
    // the last one and is dropped.
    if (recent_files.count > recent_files_max) recent_files.count_set(recent_files_max);
  }
  state_clear(state_no_recent_files);
  if (!(flags & recent_add_quiet) && options_changed) options_changed(*this);
}

void WindowBase::recent_file_remove(int index) {
  // The -1 that recent_file_index gives for an unknown path is ignored here, so its result can be
  // passed on directly.
  if (index < 0 || index >= recent_files.count) return;
  recent_files.remove_at(index);
}

void WindowBase::recent_files_exchange(SettingsStore& store) {
  store.string_list_exchange(recent_files_key, recent_files, recent_files_max);
  // Only a list just read needs the limit applied again. The state bit is cleared even if that
  // list is empty; the next recent_files_menu_add sets it again.
  if (!store.writing) {
    if (recent_files.count > recent_files_max) recent_files.count_set(recent_files_max);
    state_clear(state_no_recent_files);
  }
}

void recent_files_menu_add(WindowBase* window, Menu* menu) {
  if (!window || !menu) return;
  for (int command = recent_file_command_first; command <= recent_file_command_last; ++command)
    while (menu->option_remove_by_command(command)) {
    }
  if (window->recent_files.count == 0) {
    window->state_set(state_no_recent_files);
    return;
  }
  menu->separator_add();
  int n = window->recent_files.count < recent_files_menu_max ? window->recent_files.count : recent_files_menu_max;
  for (int i = 0; i < n; ++i) {
    String path_w;
    // Converted before measuring, so the display limit counts UTF-16 units and the cut cannot
    // split a multibyte character of the code page.
    multibyte_to_wide_str(*window->recent_files.at(i), path_w, CP_ACP);
    int length = path_w.length_w();
    if (length > recent_file_display_max) {
      String shortened;
      shortened.assign_w(L"...");
      // A path of 75 units is copied from unit 18 on: 57 units after the three dots make 60, and
      // the file name at the end stays visible.
      shortened.append_w(path_w.c_str_w() + length - (recent_file_display_max - 3), recent_file_display_max - 3);
      path_w.take(shortened);
    }
    String text;
    text.format_w_set(L"&%d  %ls", i + 1, path_w.c_str_w());
    // The command less recent_file_command_first is the path's index in the list: "&1" has command
    // 11023 and index 0.
    menu->item_add_w(text.c_str_w(), recent_file_command_first + i, nullptr, recent_file_option_flags);
  }
}

String feedback_link_make(const char* address) {
  String to(address ? address : "");
  // A blank address falls back to the vendor's support address, and to an empty one when that is
  // null.
  if (blank_text(to)) to = String(vendor_info.support_mail_address ? vendor_info.support_mail_address : "");
  String subject("Feedback - ");
  String version;
  version_text_make(version);
  subject.append(version);
  // Encoded before the link is put together, so the "mailto:" and "?subject=" parts keep their own
  // punctuation. The address is inserted as given.
  subject.url_encode();
  String link("mailto:");
  link.append(to);
  link.append("?subject=");
  link.append(subject);
  return link;
}

bool WindowBase::feedback_mail_open(const char* address) {
  focus_drop();
  String link = feedback_link_make(address);
  return shell_execute(link.c_str(), nullptr, nullptr, nullptr, SW_SHOWNORMAL);
}
