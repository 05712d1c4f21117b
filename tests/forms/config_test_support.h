// Shared set-up of the settings-store tests: a scratch user folder and
// shared folder, a recorder for broadcasts and skin calls, a test cipher
// key and an empty settings table.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "../system/system_test_support.h"
#include "qx/forms/qx_config.h"
#include "qx/system/ini_profile.h"
#include "qx/system/path_text.h"

struct ConfigRecord {
  static std::vector<std::pair<uint32_t, int>>& broadcasts() {
    static std::vector<std::pair<uint32_t, int>> list;
    return list;
  }
  // Skin-layer calls in order: "default-skin", "save-colors(1,0)", "switch:<name>", "reload:<flags>".
  static std::vector<std::string>& calls() {
    static std::vector<std::string> list;
    return list;
  }
  static void broadcast(uint32_t code, int index) {
    broadcasts().emplace_back(code, index);
    calls().push_back("broadcast:" + std::to_string(code));
  }
  static void apply_default_skin() { calls().push_back("default-skin"); }
  static void save_skin_colors(bool write, bool system) {
    calls().push_back(std::string("save-colors(") + (write ? "1" : "0") + "," + (system ? "1" : "0") + ")");
  }
  static bool switch_to_skin(const char* name) {
    calls().push_back(std::string("switch:") + name);
    return true;
  }
  static void reload_colors(int flags) { calls().push_back("reload:" + std::to_string(flags)); }
};

// 16-byte test key: 01 02 ... 10.
inline void use_test_cipher_key() {
  uint8_t key[16];
  for (int i = 0; i < 16; ++i) key[i] = static_cast<uint8_t>(i + 1);
  settings_cipher_key_set(key, 16);
}

class ConfigFixture {
 public:
  ConfigFixture() {
    CreateDirectoryW(user_w().c_str(), nullptr);
    CreateDirectoryW(shared_w().c_str(), nullptr);
    config_folders_set(path_from_wide(W(user_w().c_str()), 0), path_from_wide(W(shared_w().c_str()), 0));
    ConfigRecord::broadcasts().clear();
    ConfigRecord::calls().clear();
    broadcast_hook_set(ConfigRecord::broadcast);
    SkinHooks hooks{};
    hooks.apply_default_skin = ConfigRecord::apply_default_skin;
    hooks.save_skin_colors = ConfigRecord::save_skin_colors;
    hooks.switch_to_skin = ConfigRecord::switch_to_skin;
    skin_hooks_set(&hooks);
    settings_table_clear();
    use_test_cipher_key();
    at_orvantis_forget();
    first_run_set(false);
  }
  ~ConfigFixture() {
    ini_flush_cache(W(file_w(L"settings.ini").c_str()));
    ini_flush_cache(W(file_w(L"globals.ini").c_str()));
    settings_table_clear();
    broadcast_hook_set(nullptr);
    skin_hooks_set(nullptr);
    settings_cipher_key_set_default();
    config_folders_set(String(), String());
  }

  std::wstring user_w() const { return folder.file(L"user"); }
  std::wstring shared_w() const { return folder.file(L"shared"); }
  std::wstring file_w(const std::wstring& name) const { return user_w() + L"\\" + name; }
  std::wstring shared_file_w(const std::wstring& name) const { return shared_w() + L"\\" + name; }
  // The bytes of a user file, after the system's profile cache is flushed.
  std::string bytes(const std::wstring& name) const {
    ini_flush_cache(W(file_w(name).c_str()));
    return ScratchFolder::read(file_w(name));
  }

  ScratchFolder folder;
};
