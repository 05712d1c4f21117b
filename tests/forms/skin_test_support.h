// Shared set-up of the skin tests: the settings table over scratch folders,
// the colours at their defaults, skin files written into the shared folder
// and the built-in skin's seams.
#pragma once

#include <windows.h>

#include <string>

#include "config_test_support.h"
#include "qx/forms/skins.h"
#include "qx/system/ini_file.h"
#include "qx/window/skin_colors.h"
#include "qx/window/surface.h"

class SkinFixture : public ::testing::Test, public ConfigFixture {
 protected:
  // The window system reads fonts and settings through the store the
  // forms start-up fills, as a running program has it.
  SkinFixture() {
    build_settings_table();
    window_settings_store_fill();
    reset_skin_colors();
  }
  ~SkinFixture() override {
    skin_seams_set(nullptr);
    reset_skin_colors();
  }

  // A skin file of the shared folder (the name with its extension).
  void put_skin(const std::wstring& name, const std::string& text) {
    std::wstring path = shared_file_w(name);
    ScratchFolder::write(path, text);
    ini_flush_cache(W(path.c_str()));
  }
  void put_user(const std::wstring& name, const std::string& text) {
    std::wstring path = file_w(name);
    ScratchFolder::write(path, text);
    ini_flush_cache(W(path.c_str()));
  }
  String shared_path(const std::wstring& name) const { return path_from_wide(W(shared_file_w(name).c_str()), 0); }

  static std::string text_of(int element) {
    String t;
    skin_element(element)->to_text(t);
    return t.c_str();
  }
  static uint32_t color_of(int element) { return skin_element(element)->color1; }
  static uint32_t default_of(int element) { return skin_element_info(element)->default_color.value; }
  // "Colors" lines giving every saved element the colour, the listed
  // element the other one.
  static std::string colors_all(const char* rgb) {
    std::string text = "[Colors]\r\n";
    for (int i = 0; i < skin_element_count; ++i)
      if (const char* key = skin_element_info(i)->key_name) text += std::string(key) + "=" + rgb + "\r\n";
    return text;
  }
};
