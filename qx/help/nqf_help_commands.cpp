// The help view's commands, its context menu, the two locate commands and
// its debug lines (nqf_help_view.h).
#include <windows.h>

#include "qx/controls/control_flags.h"
#include "qx/help/nqf_help_view.h"
#include "qx/system/sound.h"

namespace {

// Carries out the help view's commands by id and tells which of them can run now, so that menus
// can disable the rest. An id that on_command does not know goes on to NQFViewer::menu_command.
// The two locate commands tie the topic to the side panes: one selects the topic's title in the
// contents tree, the other takes the selected text as the start of an index entry. The context
// menu is put together from the feature flags and asks command_enabled about its history and print
// entries.
uint32_t enabled_flags(bool on) { return on ? 0u : static_cast<uint32_t>(menu_option_disabled); }

// The first entry of the list that starts with the text, ignoring case.
int prefix_find_nocase(ListboxControl& list, const String& text) {
  // An empty text is the start of every entry, so it counts as not found instead of matching entry
  // 0.
  if (text.length == 0) return -1;
  for (int i = 0; i < list.count(); ++i) {
    String entry = list.entry_text(i);
    if (entry.length < text.length) continue;
    // Only the first text.length bytes of the entry take part: "pri" is compared with the "Pri" of
    // "Printing" and matches. The length test above keeps this count inside the entry.
    if (CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, entry.c_str(), text.length, text.c_str(), text.length) ==
        CSTR_EQUAL)
      return i;
  }
  return -1;
}

// Takes the result of prefix_find_nocase as it is: -1 leaves the selection alone and gives false.
bool index_entry_select(NQFHelpView& view, int i) {
  if (i < 0) return false;
  view.index_list.text_selected_ex_set(view.index_list.entry_text(i).c_str(), true, 0);
  return true;
}

}  // namespace

// True means the id was taken, not that something happened: Back with no history still returns
// true.
bool NQFHelpView::on_command(int id) {
  // Options > Font size: the text size of the topics (the view's zoom).
  if (id >= command_font_tiny && id <= command_font_huge) {
    // The step is the distance from the normal size: command_font_normal gives 0, the id below it
    // -1. NQFHelpWindow::menu_enable does the reverse to mark the size.
    font_step_set(id - command_font_normal, true);
    return true;
  }
  switch (id) {
    case nqhelp_command_forward:
      history_forward();
      return true;
    case nqhelp_command_back:
      history_back();
      return true;
    case nqhelp_command_previous:
      topic_step(-1);
      return true;
    case nqhelp_command_next:
      topic_step(1);
      return true;
    case nqhelp_command_locate_contents:
      toc_locate(true);
      return true;
    case nqhelp_command_add_favorite:
      favorite_add();
      return true;
    case nqhelp_command_search:
      search_command();
      return true;
    case nqhelp_command_speak:
      speak_command();
      return true;
    case nqhelp_command_locate_index:
      index_locate_selection();
      return true;
    case nqhelp_command_print:
      print_command();
      return true;
    case nqhelp_command_tools:
      context_menu_popup(Rect(INT_MIN, INT_MIN, INT_MIN, INT_MIN), 0);
      return true;
    case nqhelp_command_index_typed:
      index_typed();
      return true;
    case nqhelp_command_page:
      scrollbar.page_forward();
      return true;
    default:
      return NQFViewer::menu_command(id);
  }
}

// An id without a case counts as enabled, so a command that depends on the view's state needs a
// case here.
bool NQFHelpView::command_enabled(int id) {
  const bool loaded = !document.empty && !print_busy;
  switch (id) {
    case nqhelp_command_print:
    case nqf_command_select_all:
      return loaded;
    case nqf_command_deselect:
    case nqf_command_copy:
    case nqhelp_command_locate_index:
      return loaded && has_selection;
    case nqhelp_command_back:
      return can_back();
    case nqhelp_command_forward:
      return can_forward();
    case nqhelp_command_previous:
      return can_previous();
    case nqhelp_command_next:
      return can_next();
    default:
      return true;
  }
}

// ---- locating ----

bool NQFHelpView::toc_locate(bool with_sound) {
  // With the contents hidden this fails without the error sound, even when with_sound is set.
  if (features & nqhelp_contents_hidden) return false;
  NQFTopic* topic = topic_shown();
  const bool found = topic && topic->title.length > 0 &&
                     toc.select_path(topic->title.c_str(), tree_select_expand | tree_select_silent, 0);
  if (found) {
    toc.invalidate();
    // Folder 0 of the drawer holds the contents and folder 1 the index, hence the different count
    // tests here and in index_locate_selection.
    if (drawer.folder_count() > 0) drawer.current_folder_set(0, 0);
    return true;
  }
  if (with_sound) sound_play_error();
  return false;
}

bool NQFHelpView::index_locate_selection() {
  String text = selected_text();
  text.trim_left_whitespace();
  text.trim_right_whitespace();
  // A selection of nothing but whitespace is empty after the trimming, finds no entry and ends in
  // the error sound.
  const int i = prefix_find_nocase(index_list, text);
  if (i < 0) {
    sound_play_error();
    return false;
  }
  if (drawer.folder_count() > 1) drawer.current_folder_set(1, 0);
  return index_entry_select(*this, i);
}

bool NQFHelpView::index_typed() {
  // Text that matches nothing keeps the present selection and makes no sound, unlike the locate
  // command.
  return index_entry_select(*this, prefix_find_nocase(index_list, index_search.text_get()));
}

// ---- context menu ----

void NQFHelpView::context_menu_build(Menu& target) {
  struct Entry {
    const char* text;
    int command;
  };
  if (!(features & nqhelp_history_hidden)) {
    const Entry steps[] = {{"&Back\tCtrl+B", nqhelp_command_back},
                           {"&Forward\tCtrl+F", nqhelp_command_forward},
                           {"&Previous topic\tCtrl+P", nqhelp_command_previous},
                           {"&Next topic\tCtrl+N", nqhelp_command_next}};
    // A step that cannot be taken stays in the menu, disabled, so the entries keep their places.
    for (const Entry& e : steps) target.item_add(e.text, e.command, nullptr, enabled_flags(command_enabled(e.command)));
  }
  target.separator_add();
  if (!(features & nqhelp_contents_hidden)) {
    target.item_add("&Locate in Table Of Contents\tCtrl+L", nqhelp_command_locate_contents);
    if (has_selection) target.item_add("Locate selection in Index\tCtrl+I", nqhelp_command_locate_index);
  }
  target.separator_add();
  if (!(features & nqhelp_printing_disabled))
    target.item_add("Print", nqhelp_command_print, nullptr, enabled_flags(command_enabled(nqhelp_command_print)));
  target.item_add("Speak\tAlt+Shift+S", nqhelp_command_speak);
  target.separator_add();
}

// The view's own entries go in first; the separator that ends context_menu_build divides them from
// those of NQFViewer.
bool NQFHelpView::context_menu_entries_add(Control* requester, int x, int y) {
  context_menu_build(menu);
  NQFViewer::context_menu_entries_add(requester, x, y);
  return false;
}

void NQFHelpView::debug_info_append(String& out) {
  NQFViewer::debug_info_append(out);
  out.append(String::from_format("Viewport width: %d\r\n", document.available_width));
  NQFTopic* topic = topic_shown();
  if (!topic) return;
  const int32_t height = topic->rendition.content_height;
  out.append(String::from_format("Topic justify_y: %d\r\n", topic_justify_y));
  // The scaled height comes first, cut to a whole number, then the layout height: 1000 at a
  // scale_y of 1.5 prints 1500/1000.
  out.append(String::from_format("Topic height(du/lu): %d/%d\r\n", static_cast<int>(height * scale_y), height));
  out.append(String::from_format("Topic origin: %d,%d\r\n", origin.x, origin.y));
}
