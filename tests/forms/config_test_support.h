// Shared set-up of the settings-store tests: a scratch user folder and
// shared folder, a recorder for broadcasts and skin operations, a test cipher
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
  // The skin operations as they start, in the short names above.
  static void skin_call(const String& call) {
    std::string text(call.c_str());
    auto starts = [&](const char* prefix) { return text.rfind(prefix, 0) == 0; };
    if (text == "apply_default_skin") {
      calls().push_back("default-skin");
    } else if (starts("save_skin_colors ")) {
      calls().push_back("save-colors(" + text.substr(17, 1) + "," + text.substr(19, 1) + ")");
    } else if (starts("switch_to_skin ")) {
      calls().push_back("switch:" + text.substr(15));
    } else if (starts("reload_settings_colors ")) {
      calls().push_back("reload:" + std::to_string(std::stoi(text.substr(23), nullptr, 16)));
    }
  }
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
    skin_call_recorder_set(ConfigRecord::skin_call);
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
    skin_call_recorder_set(nullptr);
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
