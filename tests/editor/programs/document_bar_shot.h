// What the document windows' screenshot programs share about the bar of
// open documents: its colours (no skin is loaded there) and the points the
// check reads on the screen.
#pragma once

#include <windows.h>

#include <string>

#include "editor/document_window.h"
#include "qx/composite/bar_drawer.h"
#include "qx/window/skin_surfaces.h"
#include "qx/window/surface.h"

// Handles the waiting messages, lays the window out and paints it now; its
// client area on the screen.
inline RECT document_window_settle(DocumentWindow& w) {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  w.arrange();
  InvalidateRect(w.hwnd, nullptr, FALSE);
  UpdateWindow(w.hwnd);
  RECT client{};
  GetClientRect(w.hwnd, &client);
  POINT top_left{0, 0};
  ClientToScreen(w.hwnd, &top_left);
  return RECT{top_left.x, top_left.y, top_left.x + client.right, top_left.y + client.bottom};
}

// The bar's points for the check (on the screen): right of the last tab,
// and inside the open tab; empty while the bar does not show.
inline std::string bar_points(DocumentWindow& w, POINT top_left) {
  BarDrawerControl* bar = w.document_bar.get();
  if (!bar || !bar->is_visible() || bar->folder_count() == 0) return std::string();
  DrawerFolder* last = bar->folder_at(bar->folder_count() - 1);
  DrawerFolder* open = bar->current_folder_get();
  int row_middle = (bar->row_rect.top + bar->row_rect.bottom) / 2;
  return " " + std::to_string(top_left.x + last->tab_rect.right + 10 - bar->scroll) + " " +
         std::to_string(top_left.y + row_middle) + " " + std::to_string(top_left.x + open->tab_rect.left + 4 - bar->scroll) +
         " " + std::to_string(top_left.y + open->tab_rect.top + 4);
}

// No skin is loaded here: the bar's colours are given.
inline void bar_colours_set() {
  skin_element_surface(element_bar_background)->color_set(0xD8D8D8);
  skin_element_surface(element_bar_open_tab)->color_set(0xFFFFFF);
  skin_element_surface(element_bar_open_tab_text)->color_set(0x000000);
  skin_element_surface(element_bar_text)->color_set(0x000000);
}
