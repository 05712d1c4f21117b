// Menu lookup, editing, radio state and sorting.
#include <cstdlib>

#include "qx/window/menu.h"
#include "qx/containers/throng.h"
#include "qx/window/picture.h"

namespace {

// Looks up, edits, checks and sorts the options of a menu. Lookups through a tree share one
// depth-first search, find_in, and differ in the test they pass to it; index-based methods stay
// within one menu's list. An option without text counts as a separator, which sets the limits for
// renumbering and for sorting the last group. Sorting and removal shift options in the list, so an
// index held across them can end up naming another option.
Deque<MenuOption>& options_of(const Menu* menu) { return const_cast<Deque<MenuOption>&>(menu->options); }

// Depth-first search for the first option that `test` accepts.
template <class Test>
MenuOption* find_in(Menu* menu, Menu** holder, int* index, Test test) {
  if (!menu) return nullptr;
  for (int i = 0; i < menu->options.count; ++i) {
    MenuOption* option = menu->options.get(i);
    if (!option) continue;
    if (test(*option)) {
      // The outputs are written on a match only, so after a miss they keep the caller's values.
      // They name the menu that directly holds the option, which may be a nested one.
      if (holder) *holder = menu;
      if (index) *index = i;
      return option;
    }
    // An option is tested before its submenu, so a parent wins over a descendant with the same
    // command. The recursion ends only if no submenu leads back to a menu above it.
    if (option->submenu) {
      if (MenuOption* found = find_in(option->submenu, holder, index, test)) return found;
    }
  }
  return nullptr;
}

}  // namespace

// ---- lookup in a tree ----

MenuOption* MenuOption::find_by_command(Menu* menu, int32_t command, Menu** holder, int* index) {
  return find_in(menu, holder, index,
                 [command](const MenuOption& o) { return o.command == command; });
}

MenuOption* MenuOption::find_submenu_by_parent(Menu* menu, int32_t parent_command, Menu** holder,
                                               int* index) {
  return find_in(menu, holder, index, [parent_command](const MenuOption& o) {
    // Only submenus hanging from an option are tested. The parent command of the starting menu
    // itself is not, which is why menu_bar_submenu_find checks that separately.
    return o.submenu && o.submenu->parent_command == parent_command;
  });
}

bool MenuOption::enable_set(Menu* menu, int32_t command, bool enabled) {
  MenuOption* option = find_by_command(menu, command);
  if (!option) return false;
  if (enabled)
    option->flags &= ~menu_option_disabled;
  else
    option->flags |= menu_option_disabled;
  return true;
}

bool MenuOption::enable_set(Deque<Menu>& menus, int32_t command, bool enabled) {
  // Stops at the first menu that holds the command; a duplicate in a later menu keeps its state.
  for (Menu& menu : menus)
    if (enable_set(&menu, command, enabled)) return true;
  return false;
}

// ---- lookup and editing in one menu ----

int Menu::command_index(int32_t command) const {
  // Submenus are not searched, unlike in check_command, because the index is meant for this menu's
  // own list.
  for (int i = 0; i < options.count; ++i) {
    const MenuOption* option = options_of(this).get(i);
    if (option && option->command == command) return i;
  }
  return -1;
}

MenuOption* Menu::option_at(int index) const { return options_of(this).get(index); }

bool Menu::check_command(int32_t command, bool checked) {
  MenuOption* option = MenuOption::find_by_command(this, command);
  if (!option) return false;
  option->check_set(checked);
  return true;
}

bool Menu::option_remove(int index) {
  MenuOption* option = option_at(index);
  if (!option) return false;
  // The flag is read now because the option is gone after the removal.
  bool numbered = (option->flags & menu_option_numbered) != 0;
  options.remove_range(index, index);
  if (numbered) {
    // Closes the gap in a numbered run: with commands 101, 102 and 103, removing the second turns
    // 103 into 102. The loop starts at the removed index, where the next option now stands, and
    // ends at a separator.
    for (int i = index; i < options.count && !is_separator(i); ++i) option_at(i)->command -= 1;
  }
  return true;
}

bool Menu::option_remove_by_command(int32_t command) { return option_remove(command_index(command)); }

bool Menu::is_separator(int index) const {
  const MenuOption* option = option_at(index);
  // A missing option counts as a separator too, so is_inactive may dereference the option once
  // this returns false.
  return !option || option->text.length <= 0;
}

bool Menu::is_inactive(int index) const {
  if (is_separator(index)) return true;
  return (option_at(index)->flags & menu_option_disabled) != 0;
}

int Menu::last_separator_index() const {
  // The result -1 makes options_sort_last_group start at index 0, so a menu without separators is
  // sorted whole.
  for (int i = options.count - 1; i >= 0; --i)
    if (is_separator(i)) return i;
  return -1;
}

bool Menu::is_blank() const {
  for (int i = 0; i < options.count; ++i)
    if (!is_separator(i)) return false;
  return true;
}

bool Menu::gutter_needed() const {
  for (int i = 0; i < options.count; ++i) {
    const MenuOption* o = option_at(i);
    if (!o) continue;
    if ((o->flags & menu_option_bound_check) || o->radio_value != menu_radio_none || o->picture ||
        o->user_value != 0 || o->color < 0x1000000)
      return true;
  }
  return false;
}

// ---- radio state ----

bool Menu::radio_check(int32_t value, int32_t group, bool recurse) {
  bool matched = false;
  for (int i = 0; i < options.count; ++i) {
    MenuOption* option = option_at(i);
    if (!option) continue;
    // Options of the group with another value are unchecked here, so a value that matches nothing
    // clears the group.
    if (option->radio_value != menu_radio_none && option->radio_group == group) {
      bool on = option->radio_value == value;
      option->check_set(on);
      if (on) matched = true;
    }
    // The search goes on after a match, so that old check marks in later submenus are cleared as
    // well.
    if (recurse && option->submenu && option->submenu->radio_check(value, group, true))
      matched = true;
  }
  // The bound variable changes only if the value was found in this menu or, when recursing, below
  // it.
  if (matched && bound_radio) *bound_radio = value;
  return matched;
}

// ---- sorting ----

namespace {

int compare_ascending(const void* a, const void* b) {
  // The sort hands over the addresses of list slots, and the slots hold option pointers, hence the
  // double indirection.
  const MenuOption* x = *static_cast<MenuOption* const*>(a);
  const MenuOption* y = *static_cast<MenuOption* const*>(b);
  return x->text_w.compare_w_exact(y->text_w);
}

int compare_descending(const void* a, const void* b) { return compare_ascending(b, a); }

}  // namespace

void Menu::options_sort(bool descending) {
  options.sort(descending ? compare_descending : compare_ascending);
}

void Menu::options_sort_range(int first, int last, bool descending) {
  options.sort_range(descending ? compare_descending : compare_ascending, first, last);
}

void Menu::options_sort_last_group(bool descending) {
  options_sort_range(last_separator_index() + 1, options.count - 1, descending);
}

void Menu::radio_options_sort(int32_t first_command, int32_t last_command, int* tracked_index,
                              bool renumber) {
  int32_t low = first_command < last_command ? first_command : last_command;
  int32_t high = first_command < last_command ? last_command : first_command;
  Throng<int> collected;
  // The matching positions need not be adjacent. Sorting exchanges options among these positions
  // alone, so separators and options outside the command range stay where they are.
  for (int i = 0; i < options.count; ++i) {
    const MenuOption* option = option_at(i);
    if (option && option->command >= low && option->command <= high) collected.add(i);
  }
  int n = collected.count;
  // Bubble sort over the collected positions, case-insensitive by text_w;
  // equal texts never change places.
  for (int pass = n - 1; pass > 0; --pass) {
    bool exchanged = false;
    for (int k = 0; k < pass; ++k) {
      int a = *collected.at(k), b = *collected.at(k + 1);
      if (option_at(a)->text_w.compare_w_nocase(option_at(b)->text_w) > 0) {
        options.swap(a, b);
        if (tracked_index) {
          // The tracked index follows its option: if it is 2 and positions 2 and 5 are exchanged,
          // it becomes 5.
          if (*tracked_index == a)
            *tracked_index = b;
          else if (*tracked_index == b)
            *tracked_index = a;
        }
        exchanged = true;
      }
    }
    if (!exchanged) break;
  }
  if (renumber) {
    // Numbers are given in sorted order without gaps: commands 10, 12 and 15 become 10, 11 and 12.
    int32_t next = low;
    for (int k = 0; k < n; ++k) option_at(*collected.at(k))->command_id_set(next++);
  }
}
