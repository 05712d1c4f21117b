// The window system's settings as a test program sets them: values and
// flags by index, read through the WindowSettingsAccess functions; an index
// never set reads 0. A fixture derives its own table (Tag: the deriving
// struct, so each keeps maps of its own) and sets its defaults in reset().
#pragma once

#include <cstdint>
#include <map>

#include "qx/window/window_settings.h"

template <class Tag>
struct SettingsValues {
  static inline std::map<int, double> values;
  static inline std::map<int, uint32_t> flags;

  static int int_get(int index) { return static_cast<int>(double_get(index)); }
  static double double_get(int index) {
    auto it = values.find(index);
    return it == values.end() ? 0.0 : it->second;
  }
  static uint32_t flags_get(int index) {
    auto it = flags.find(index);
    return it == flags.end() ? 0 : it->second;
  }
  static void clear() {
    values.clear();
    flags.clear();
  }
  static WindowSettingsAccess access() { return WindowSettingsAccess{int_get, double_get, flags_get}; }
};
