// Menu: a menu of options (the window menu of every window, menu bars and
// popup menus). Built empty here; the menu code adds options, titles and
// running.
#pragma once

#include <cstdint>

#include "qx/core/string.h"

class Menu {
 public:
  Menu() = default;
  Menu(const Menu&) = delete;
  Menu& operator=(const Menu&) = delete;
  virtual ~Menu() = default;

  String title;
  int32_t option_count = 0;
  uint32_t flags = 0;
};
