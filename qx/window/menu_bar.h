// The window's own menu bar: its items, the hot item, scrolling, mnemonics,
// stepping between the items' menus, its width and height, and the lookup
// of submenus and option texts across the bar.
//
// The operations are WindowBase's (declared with the window). The frame
// lays the bar out and paints it: it stores each item's rectangle (window
// coordinates) in its menu's `placement`, the visible part of the bar in
// `menu_bar_items_rect` and the last scroll position in
// `menu_bar_scroll_max`; the operations here read them back.
//
// Invariants: the hot item is -1 or a valid index; the scroll position
// stays within 0 and the last scroll position. Main thread only.
#pragma once

#include <cstdint>

#include "qx/containers/deque.h"
#include "qx/window/menu.h"

class WindowBase;

// The menu-bar scroll timer: its id (the message handlers' table), its
// first tick and the time between two held-arrow steps.
constexpr uint32_t menu_bar_scroll_first_ms = 66;
constexpr uint32_t menu_bar_scroll_repeat_ms = 200;
// The smallest gap on either side of a title.
constexpr int menu_bar_gap_min = 3;
// Parent command of the "&Window" menu.
constexpr int32_t window_menu_command = 11248;
constexpr const char* window_menu_title = "&Window";

// The title as shown: each single '&' (the mnemonic marker) dropped, "&&"
// shown as '&'.
String menu_bar_title_text(const Menu& menu);

// Inserts a new menu into the menu-bar list at the index (menu_index_end
// or past the end: at the end) with that title and owner control.
Menu* menu_bar_menu_insert(Deque<Menu>& bar, int index, const char* title, Control* owner);
// Appends the "&Window" menu to the bar.
Menu* menu_window_add(WindowBase* window, Deque<Menu>& bar);
// The held-arrow step of the scroll timer.
void menu_bar_scroll_tick(WindowBase* window);
