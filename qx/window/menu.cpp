// Menu and MenuOption: construction, copying, texts, titles, commands, the
// check state and the builders.
#include "qx/window/menu.h"

#include <cstdarg>

#include "qx/core/codepage.h"
#include "qx/window/picture.h"

// Implements the menu data model: options hold text, command and check state, and menus own
// ordered lists of them. The builders append an option, fill it through its setters and return it
// for further changes; submenu builders return the new child menu instead. Each text setter
// converts between the 8-bit and UTF-16 forms through this one code page, so both follow the same
// choice. Copying recurses through submenus, while bound variables, owners and pictures stay
// shared by pointer.
int menu_text_codepage() { return CODEPAGE_ANSI; }

// ---- MenuOption ----

void MenuOption::assign(const MenuOption& other) {
  // The old submenu is deleted before other is read, so other must be neither this option nor one
  // inside its submenu.
  owned_free();
  flags = other.flags;
  command_kind = other.command_kind;
  command = other.command;
  target = other.target;
  radio_group = other.radio_group;
  radio_value = other.radio_value;
  keystroke = other.keystroke;
  // The Menu copy constructor copies its options through this same method, so the whole tree below
  // is duplicated.
  submenu = other.submenu ? new Menu(*other.submenu) : nullptr;
  text = other.text;
  text_w = other.text_w;
  bound = other.bound;
  user_value = other.user_value;
  // A picture cannot be copied: the copy refers to it without owning it.
  picture = other.picture;
  // Clearing the flag prevents a double delete; the picture must outlive the copy.
  picture_owned = false;
  color = other.color;
  display_text = other.display_text;
  display_text_w = other.display_text_w;
  width_before = other.width_before;
  width_mnemonic = other.width_mnemonic;
  width_after = other.width_after;
  width_accel = other.width_accel;
  accel_start = other.accel_start;
  mnemonic_index = other.mnemonic_index;
  mnemonic_char = other.mnemonic_char;
  note = other.note;
  note_value = other.note_value;
}

void MenuOption::owned_free() {
  delete submenu;
  submenu = nullptr;
  if (picture_owned) delete picture;
  picture = nullptr;
  picture_owned = false;
}

void MenuOption::text_set(const char* value) {
  text.assign(value ? value : "");
  // When conversion fails the 8-bit text stays, so the option is still no separator.
  if (!multibyte_to_wide(text.c_str(), text.length, text_w, menu_text_codepage())) text_w.clear();
}

void MenuOption::text_set_w(const wchar_t* value) {
  text_w.assign_w(value ? value : L"");
  // A failed conversion empties the 8-bit text, and is_separator() then answers true even though
  // text_w keeps its string.
  if (!wide_to_multibyte(text_w.c_str_w(), text_w.length_w(), text, menu_text_codepage(), "?",
                         CODEPAGE_NO_BEST_FIT))
    text.clear();
}

void MenuOption::text_get(String& out) const { out.assign(text); }

void MenuOption::text_get_w(String& out) const {
  if (text_w.length <= 0)
    out.assign_w(L"");
  else
    out.assign(text_w);
}

void MenuOption::command_id_set(int32_t id) {
  command = id;
  // Zero and negative ids are stored too, but with kind none, so command_kind has to be checked
  // along with command.
  command_kind = id > 0 ? menu_command_number : menu_command_none;
}

void MenuOption::keystroke_set(const MenuKeystroke& key) {
  // The key code shares the field used for command numbers; command_kind tells the two apart.
  command = key.key;
  keystroke = key.modifiers;
  command_kind = menu_command_keystroke;
}

bool MenuOption::is_checked() const {
  // Both the flag and the pointer are needed. An option with the flag but no variable keeps its
  // state in menu_option_checked.
  if ((flags & menu_option_bound_check) && bound) {
    bool value = *bound;
    return (flags & menu_option_inverted) ? !value : value;
  }
  return (flags & menu_option_checked) != 0;
}

// Mirrors is_checked(), so reading back gives the value just set: checking an inverted bound
// option stores false in the caller's variable. The option's own checked flag is left alone in the
// bound case.
void MenuOption::check_set(bool checked) {
  if ((flags & menu_option_bound_check) && bound) {
    *bound = (flags & menu_option_inverted) ? !checked : checked;
    return;
  }
  if (checked)
    flags |= menu_option_checked;
  else
    flags &= ~menu_option_checked;
}

Menu* MenuOption::submenu_create(int32_t parent_command) {
  // Pointers to the earlier submenu, or to options inside it, are invalid from here on.
  delete submenu;
  submenu = new Menu;
  submenu->parent_command = parent_command;
  return submenu;
}

// ---- Menu ----

Menu::Menu() { reset(); }

// The default member initialisers run first, so the assignment works on a constructed, empty menu.
Menu::Menu(const Menu& other) { *this = other; }

Menu& Menu::operator=(const Menu& other) {
  if (this == &other) return *this;
  // The live tag is copied like any other field, so the source must itself be a live menu.
  tag = other.tag;
  parent_command = other.parent_command;
  title = other.title;
  owner_control = other.owner_control;
  submenu_hook = other.submenu_hook;
  options = other.options;  // each option deep-copied through MenuOption::assign
  mnemonic = other.mnemonic;
  layout_value = other.layout_value;
  bound_radio = other.bound_radio;
  placement = other.placement;
  scale = other.scale;
  extra = other.extra;
  return *this;
}

Menu::~Menu() {
  // Written through a volatile access so that the store survives the end
  // of the object's lifetime: a stale pointer then reads a dead tag.
  *static_cast<volatile uint32_t*>(&tag) = 0;
  options.clear();
  title.reset();
}

// Leaves placement and extra untouched as well as the title and options.
void Menu::reset() {
  tag = menu_live_tag;
  owner_control = nullptr;
  submenu_hook = nullptr;
  mnemonic = 0;
  parent_command = 0;
  layout_value = layout_value_default;
  bound_radio = nullptr;
  scale = 1.0;
}

namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// Takes the first single '&' as the mnemonic mark: "A && &Big" skips the pair and gives 'b'. The
// title keeps its ampersands.
void Menu::title_set(const char* value) {
  title.assign(value ? value : "");
  mnemonic = 0;
  const char* p = title.c_str();
  for (int i = 0; i < title.length; ++i) {
    if (p[i] != '&') continue;
    if (i + 1 < title.length && p[i + 1] == '&') {
      ++i;  // "&&" is a plain '&'
      continue;
    }
    // A lone '&' at the very end marks nothing and gives 0.
    mnemonic = i + 1 < title.length ? ascii_lower(p[i + 1]) : 0;
    break;
  }
}

void Menu::title_set(const char* value, Control* owner) {
  title_set(value);
  owner_control = owner;
}

// ---- builders ----

namespace {

// A null or empty picture leaves the option without one. Otherwise the caller keeps ownership and
// must keep the picture alive as long as the option refers to it.
void picture_keep(MenuOption* option, Picture* picture) {
  if (picture && !picture->is_empty()) {
    option->picture = picture;
    option->picture_owned = false;
  }
}

}  // namespace

// The returned option belongs to this menu. Null or empty text produces a separator, whatever the
// command.
MenuOption* Menu::item_add(const char* text, int32_t command, Picture* picture, uint32_t flags) {
  MenuOption* option = options.add_new();
  option->text_set(text);
  option->command_id_set(command);
  option->flags |= flags;
  picture_keep(option, picture);
  return option;
}

MenuOption* Menu::item_add_w(const wchar_t* text, int32_t command, Picture* picture,
                             uint32_t flags) {
  MenuOption* option = options.add_new();
  option->text_set_w(text);
  option->command_id_set(command);
  option->flags |= flags | menu_option_wide_text;
  picture_keep(option, picture);
  return option;
}

MenuOption* Menu::item_add_value(const char* text, int32_t command, int32_t user_value,
                                 uint32_t flags) {
  MenuOption* option = item_add(text, command, nullptr, flags);
  option->user_value = user_value;
  return option;
}

MenuOption* Menu::item_add_value_w(const wchar_t* text, int32_t command, int32_t user_value,
                                   uint32_t flags) {
  MenuOption* option = item_add_w(text, command, nullptr, flags);
  option->user_value = user_value;
  return option;
}

MenuOption* Menu::item_add_key(const char* text, const MenuKeystroke& key, Picture* picture,
                               uint32_t flags) {
  MenuOption* option = item_add(text, 0, picture, flags);
  // Replaces the command 0 and kind none that item_add just stored.
  option->keystroke_set(key);
  return option;
}

MenuOption* Menu::item_add_key_w(const wchar_t* text, const MenuKeystroke& key, Picture* picture,
                                 uint32_t flags) {
  MenuOption* option = item_add_w(text, 0, picture, flags);
  option->keystroke_set(key);
  return option;
}

MenuOption* Menu::check_item_add(const char* text, int32_t command, bool* variable,
                                 uint32_t flags) {
  MenuOption* option = item_add(text, command, nullptr, flags | menu_option_bound_check);
  // The variable is read each time the check state is asked for, so it must outlive the option.
  option->bound = variable;
  return option;
}

MenuOption* Menu::check_item_add_w(const wchar_t* text, int32_t command, bool* variable,
                                   uint32_t flags) {
  MenuOption* option = item_add_w(text, command, nullptr, flags | menu_option_bound_check);
  option->bound = variable;
  return option;
}

MenuOption* Menu::check_item_add(const char* text, int32_t command, uint32_t flags) {
  // With bound left null, passing menu_option_checked in flags makes the option start checked.
  return item_add(text, command, nullptr, flags | menu_option_bound_check);
}

MenuOption* Menu::radio_item_add(const char* text, int32_t value, int32_t group, uint32_t flags) {
  // Value 5 with menu_option_radio_command gives command 5; without the flag the command is 0 and
  // the kind none, leaving just the radio value to identify the choice.
  MenuOption* option =
      item_add(text, (flags & menu_option_radio_command) ? value : 0, nullptr, flags);
  option->radio_value = value;
  option->radio_group = group;
  return option;
}

MenuOption* Menu::radio_item_add_w(const wchar_t* text, int32_t value, int32_t group,
                                   uint32_t flags) {
  MenuOption* option =
      item_add_w(text, (flags & menu_option_radio_command) ? value : 0, nullptr, flags);
  option->radio_value = value;
  option->radio_group = group;
  return option;
}

// Repeated calls do not stack separators: a trailing one is returned again. An empty menu does get
// a leading separator.
MenuOption* Menu::separator_add() {
  if (options.count > 0) {
    MenuOption* last = options.get(options.count - 1);
    if (last && last->is_separator()) return last;
  }
  // A fresh option has empty text, which is what makes it a separator.
  return options.add_new();
}

Menu* Menu::submenu_add(const char* title_text, Picture* picture, int32_t command) {
  MenuOption* option = item_add(title_text, command, picture, 0);
  // The option and its submenu carry the same command, and the option owns the returned menu.
  return option->submenu_create(command);
}

Menu* Menu::submenu_add_w(const wchar_t* title_text, Picture* picture, int32_t command) {
  MenuOption* option = item_add_w(title_text, command, picture, 0);
  return option->submenu_create(command);
}

Menu* Menu::radio_submenu_add(const char* title_text, int32_t* variable, int32_t command,
                              Picture* picture, const MenuRadioEntry* entries) {
  Menu* sub = submenu_add(title_text, picture, command);
  // A null table gives an empty submenu.
  for (const MenuRadioEntry* e = entries; e && e->name; ++e) {
    MenuOption* option = sub->radio_item_add(e->name, e->value, 0, 0);
    // All entries share one command: values 1 and 2 under command 40 both send 40, and radio_value
    // tells them apart.
    option->command_id_set(command);
  }
  if (variable) sub->radio_check(*variable, 0);
  // The pointer is kept, so the variable must stay valid while the submenu uses it.
  sub->bound_radio = variable;
  return sub;
}

Menu* Menu::radio_submenu_add_v(const char* title_text, int32_t* variable, int32_t command,
                                Picture* picture, ...) {
  Menu* sub = submenu_add(title_text, picture, command);
  va_list args;
  va_start(args, picture);
  for (;;) {
    // The closing null must be passed as a pointer; a plain 0 is an int and may be narrower than
    // what is read here.
    const char* name = va_arg(args, const char*);
    if (!name) break;
    // Each name must be followed by its int, or later arguments are read out of step.
    int32_t value = va_arg(args, int);
    MenuOption* option = sub->radio_item_add(name, value, 0, 0);
    option->command_id_set(command);
  }
  va_end(args);
  if (variable) sub->radio_check(*variable, 0);
  sub->bound_radio = variable;
  return sub;
}

MenuOption* Menu::option_add_copy(const MenuOption& option) {
  MenuOption* copy = options.add_new();
  copy->assign(option);
  return copy;
}

Menu* menu_bar_menu_add(Deque<Menu>& menus, const char* title, Control* owner, int index) {
  // With 3 menus, -1 and menu_index_end both become 3, which appends.
  if (index < 0 || index > menus.count) index = menus.count;
  Menu* menu = menus.insert_new_at(index);
  menu->title_set(title, owner);
  return menu;
}

Menu* menu_bar_menu_add(Deque<Menu>& menus, const char* title, Control* owner,
                        int32_t parent_command, int index) {
  Menu* menu = menu_bar_menu_add(menus, title, owner, index);
  // Set after the insertion, since title_set leaves parent_command alone.
  menu->parent_command = parent_command;
  return menu;
}
