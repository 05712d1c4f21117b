// ListboxControl: the context menu, the menu commands and the feature
// buttons (listbox.h).
#include "qx/controls/form_window.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/system/clipboard.h"
#include "qx/window/glyph_pictures.h"
#include "qx/window/keyboard_input.h"

namespace {

// Builds the list's feature buttons and context menu and carries out their commands. A stock
// button starts as a constant record, which stock_button_add passes to feature_button_add and then
// dresses with a glyph or strips of its caption. The context menu is put together from the list's
// flags, its current entry and its entry count, with hooks of the list and the window called
// between the groups. Buttons and menu items share one set of command numbers, which menu_command
// maps to the list's methods.
constexpr uint32_t button_look_flags = 0xc0;
constexpr double menu_button_side_padding = 0.2;

// The caption without its hotkey marks.
String caption_without_marks(const char* caption) {
  String out;
  // A null caption counts as empty. Every backquote is dropped, so "`Add" becomes "Add".
  for (const char* p = caption ? caption : ""; *p; ++p)
    if (*p != '`') out += *p;
  return out;
}

}  // namespace

// ---- feature buttons ----

ListboxFeatureButton* ListboxControl::feature_button_add(const char* caption, int command, const char* balloon,
                                                         uint32_t button_flags, Picture* picture) {
  ListboxFeatureButton* record = feature_buttons.add_new();
  record->flags = button_flags;
  auto* b = new ButtonControl();
  record->button = b;
  subcontrol_add(b);
  b->flags |= button_look_flags;
  b->setup(caption ? caption : "", picture, command, nullptr);
  // The balloon is given the caption without marks as well as its own text; without a balloon text
  // none is set.
  if (balloon && *balloon) b->balloon_help_set(caption_without_marks(caption).c_str(), balloon, nullptr, nullptr);
  b->font_spec_apply(font);
  // A list that has no window yet can still take buttons; the window is then not passed on here.
  if (window) b->window_set(window);
  // Gives the new button its place in the row at once, if the list is already shown and has a
  // rectangle.
  layout_update();
  return record;
}

namespace {

struct StockButton {
  const char* caption;
  int command;
  const char* balloon;
  // Copied to the button's record, where feature_buttons_update reads it; with 0 that method
  // leaves the button's enabled state alone.
  uint32_t flags;
  // Zero means no glyph, and glyph_set is not called.
  int glyph;
  GlyphKind picture;  // glyph_kind_count: none
};

// The stock pictures of the check-all and uncheck-all buttons: the check
// mark and the cross in the text colour, made once from the glyph
// bitmaps and kept for the life of the process (buttons borrow them).
constexpr uint32_t stock_picture_color = 0x000000;
constexpr uint32_t stock_picture_backdrop = 0xFFFFFF;

Picture* listbox_stock_picture(GlyphKind kind) {
  static Picture* check_mark = nullptr;
  static Picture* cross = nullptr;
  // Any kind but the check mark shares the cross's slot, so only these two kinds may be asked for.
  Picture*& kept = kind == glyph_kind_check_mark ? check_mark : cross;
  if (kept) return kept;
  Picture* glyph = glyph_picture(kind, stock_picture_color, stock_picture_backdrop);
  // A failure is not kept, so the next call tries again.
  if (!glyph || glyph->is_empty()) return nullptr;
  kept = new Picture(*glyph);
  return kept;
}

// This button adds an entry whatever the list's flags say, unlike the menu's
// list_command_add_or_insert, which needs one of the two insertion flags.
const StockButton stock_add = {"Add", list_command_add_entry, "Add a new entry to the list.", 0, list_glyph_add,
                               glyph_kind_count};
const StockButton stock_check_all = {"Check All", list_command_select_all, "Select all entries in the list.", 0, 0,
                                     glyph_kind_check_mark};
const StockButton stock_uncheck_all = {"Uncheck All", list_command_deselect_all, "Deselect all entries in the list.",
                                       0, 0, glyph_kind_cross};
const StockButton stock_delete = {"Delete", list_command_delete_selection, "Delete the current entry.",
                                  list_button_when_selected, list_glyph_delete, glyph_kind_count};
const StockButton stock_up = {"Move Up", list_command_move_up, "Move the current entry up.",
                              list_button_when_selected, list_glyph_up, glyph_kind_count};
const StockButton stock_down = {"Move Down", list_command_move_down, "Move the current entry down.",
                                list_button_when_selected, list_glyph_down, glyph_kind_count};
const StockButton stock_rename = {"Rename", list_command_rename,
                                  "Rename the current entry.  Press Enter when you are done.",
                                  list_button_when_selected, list_glyph_rename, glyph_kind_count};

}  // namespace

// A stock button: with a picture style it gets its stock picture, or the
// stock glyph where this layer draws it as a glyph; style 3 drops the
// caption.
static ListboxFeatureButton* stock_button_add(ListboxControl* list, const StockButton& s, int style) {
  // In the glyph style a record with a picture kind gets no picture; if its glyph is 0 too, the
  // caption alone is left.
  Picture* picture = s.picture != glyph_kind_count && style != list_button_style_glyph
                         ? listbox_stock_picture(s.picture)
                         : nullptr;
  ListboxFeatureButton* b = list->feature_button_add(s.caption, s.command, s.balloon, s.flags, picture);
  if (s.glyph) b->button->glyph_set(s.glyph);
  // The caption is cleared only now because feature_button_add has already used it for the
  // balloon.
  if (style == list_button_style_picture_only) b->button->text_set("");
  return b;
}

ListboxFeatureButton* ListboxControl::feature_button_add_add(int style) { return stock_button_add(this, stock_add, style); }

ListboxFeatureButton* ListboxControl::feature_button_check_all_add() {
  return stock_button_add(this, stock_check_all, list_button_style_picture);
}

ListboxFeatureButton* ListboxControl::feature_button_uncheck_all_add() {
  return stock_button_add(this, stock_uncheck_all, list_button_style_picture);
}

ListboxFeatureButton* ListboxControl::feature_button_delete_add(int style) {
  return stock_button_add(this, stock_delete, style);
}

void ListboxControl::feature_buttons_move_add(int style) {
  stock_button_add(this, stock_up, style);
  stock_button_add(this, stock_down, style);
  // The same flag makes the context menu offer its two move items, so adding these buttons changes
  // the menu too.
  list_flags |= list_movable;
}

ListboxFeatureButton* ListboxControl::feature_button_rename_add(int style) {
  return stock_button_add(this, stock_rename, style);
}

ListboxFeatureButton* ListboxControl::menu_button_add() {
  ListboxFeatureButton* b = feature_button_add("", list_command_menu_button, nullptr, 0, nullptr);
  b->button->glyph_set(list_glyph_menu);
  b->button->flags |= control_fixed_width;
  b->button->label.margins.left = menu_button_side_padding;
  b->button->label.margins.right = menu_button_side_padding;
  return b;
}

void ListboxControl::feature_buttons_update() {
  // While the list is disabled the buttons keep the state they have.
  if (flags & control_disabled) return;
  bool any_selected = selected_count() > 0;
  for (ListboxFeatureButton& b : feature_buttons) {
    if (!b.button) continue;
    // The first matching flag decides: selected goes before entries, and entries before focused. A
    // button with none of the three is not touched.
    if (b.flags & list_button_when_selected)
      b.button->enable(any_selected);
    else if (b.flags & list_button_when_entries)
      b.button->enable(entries.count > 0);
    else if (b.flags & list_button_when_focused)
      b.button->enable(has_focus());
  }
}

// Ignores the conditions in the records; the next feature_buttons_update on an enabled list
// applies them again.
void ListboxControl::feature_buttons_enable_all() {
  for (ListboxFeatureButton& b : feature_buttons)
    if (b.button) b.button->enable(true);
}

// ---- the context menu ----

bool ListboxControl::context_menu_entries_add(Control* requester, int x, int y) {
  // Every path returns false, this one and the last alike, so the result does not tell whether
  // items were added.
  if ((flags & control_disabled) || is_renaming()) return false;
  int32_t serial_before = serial;
  // The hooks may destroy the list, so this is asked after each pair of them. The live mark is
  // tested first, so that serial is not read from a dead list.
  auto alive = [&]() { return control_is_alive(this) && serial == serial_before; };
  menu_hook_first(menu);
  if (window) window->menu_hook_first(this);
  if (!alive()) return false;
  menu_separator_add();
  bool multiple = (list_flags & list_multiple) != 0, check = (list_flags & list_check_list) != 0;
  int n = entries.count;
  if ((list_flags & list_alphabetize_offered) && n > 1 && !(list_flags & list_sorted_now))
    menu_option_add("Alphabetize list", list_command_alphabetize);
  if ((list_flags & list_renamable) && has_current()) menu_option_add("Rename entry\tEnter", list_command_rename);
  if (list_flags & list_add_at_end)
    menu_option_add("Add entry\tIns", list_command_add_or_insert);
  else if (list_flags & list_insert_at_current)
    menu_option_add("Insert entry\tIns", list_command_add_or_insert);
  // This item is for single-selection lists; the one further down is for multiple selection, so
  // the two never appear together.
  if (has_current() && !multiple && (list_flags & list_clear_selection_offered))
    menu_option_add("Clear selection", list_command_deselect_all);
  if ((list_flags & list_deletable) && has_current()) {
    // The plural needs a multiple-selection list with more than one entry selected.
    String text = String::from_format("Delete selection%s\tDel", multiple && count_selected() > 1 ? "s" : "");
    menu_option_add(text.c_str(), list_command_delete_selection);
  }
  if (list_flags & list_delete_all_offered) menu_option_add("Delete all", list_command_delete_all);
  if ((list_flags & list_movable) && has_current()) {
    menu.item_add_key("Move selection up\tAlt+Up", MenuKeystroke{key_arrow_up, modifier_alt});
    menu.item_add_key("Move selection down\tAlt+Down", MenuKeystroke{key_arrow_down, modifier_alt});
  }
  if (n > 0 && multiple) {
    String text(check ? "Check all" : "Select all");
    if (!(list_flags & list_no_select_all_key)) text += "\tCtrl+A";
    menu_option_add(text.c_str(), list_command_select_all);
  }
  // A check list offers this even without a current entry, as entries may be checked all the same.
  if ((list_flags & list_clear_selection_offered) && multiple && (has_current() || check))
    menu_option_add(check ? "Uncheck all" : "Deselect all", list_command_deselect_all);
  if (n > 1 && has_current()) {
    // Each jump is left out when the current entry is already at that end: in a list of 5, entry 0
    // gets only the bottom item.
    if (current != 0) menu_option_add("Top of list\tHome", list_command_first_entry);
    if (current != n - 1) menu_option_add("Bottom of list\tEnd", list_command_last_entry);
  }
  menu_hook_middle(menu);
  if (window) window->menu_hook_middle(this);
  if (!alive()) return false;
  if (n > 0 && !(list_flags & list_no_tools)) {
    // The tools go straight into this menu or into a submenu; if no submenu comes back they are
    // left out.
    Menu* tools = &menu;
    if (list_flags2 & list2_tools_in_menu)
      menu_separator_add();
    else
      tools = menu_submenu_add("Listbox tools", nullptr, 0);
    if (tools) {
      if (has_current()) tools->item_add("Copy entry text", list_command_copy_entry);
      tools->item_add("Copy entire list", list_command_copy_list);
      String clip;
      // The flag is tested first, so the clipboard is read only for lists that allow pasting.
      if ((list_flags & list_paste_allowed) && clipboard_get_text_w(clip) && !clip.is_empty())
        tools->item_add_key("Paste clipboard into list\tCtrl+V", MenuKeystroke{'V', modifier_ctrl});
      if (!(list_flags & list_no_search)) {
        tools->item_add("Search list\tCtrl+F", list_command_search);
        if (!listbox_search_text().is_empty()) tools->item_add("Search/continue\tF3", list_command_search_continue);
      }
      tools->item_add("Statistics", list_command_statistics);
    }
  }
  menu_hook_last(menu);
  if (window) window->menu_hook_last(this);
  if (!alive()) return false;
  hot_entry = -1;
  return false;
}

bool ListboxControl::menu_command(int command) {
  switch (command) {
    case list_command_move_up:
      // The comma runs the action, drops any result and reports the command as handled, even if
      // the action changed nothing.
      return current_entry_move(key_arrow_up, 0), true;
    case list_command_move_down:
      return current_entry_move(key_arrow_down, 0), true;
    case list_command_copy_list:
      return copy_entire_list(), true;
    case list_command_delete_all:
      return all_delete(), true;
    case list_command_deselect_all:
      return deselect_all(false), true;
    case list_command_search_continue:
      return list_search(false), true;
    case list_command_search:
      return list_search(true), true;
    case list_command_copy_entry:
      return copy_entry_text(), true;
    case list_command_first_entry:
      return current_entry_set(0, list_change_menu_ends), true;
    case list_command_duplicates:
      return duplicates_show(), true;
    case list_command_last_entry:
      return current_entry_set(entries.count - 1, list_change_menu_ends), true;
    case list_command_add_entry:
      return new_entry_for_naming(), true;
    case list_command_delete_selection:
      return selection_delete(), true;
    case list_command_add_or_insert:
      // Without either flag nothing is inserted, yet the command still counts as handled.
      if (list_flags & (list_add_at_end | list_insert_at_current)) new_entry_for_naming();
      return true;
    case list_command_rename:
      return rename_begin(current, 0, list_change_plain), true;
    case list_command_select_all:
      return select_all(false), true;
    case list_command_statistics:
      return statistics_show(), true;
    case list_command_alphabetize:
      // A list still marked as sorted is not sorted again.
      if (!(list_flags & list_sorted_now)) sort();
      return true;
    default:
      return Control::menu_command(command);
  }
}

bool ListboxControl::new_entry_for_naming() {
  // With 5 entries and no list_add_at_end, current 2 inserts at 2, before the current entry, while
  // current 4, the last, inserts at 5. Without a current entry the new one also goes to the end.
  bool at_end = !has_current() || current == entries.count - 1 || (list_flags & list_add_at_end);
  return insert_for_naming(at_end ? entries.count : current);
}
