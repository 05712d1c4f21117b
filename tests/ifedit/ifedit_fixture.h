// Shared set-up of the interface editor's tests: the form tests' settings
// table, window classes and refused boxes, the forms layer's hooks (the
// surface picture loader among them), the key tables, and the three-texture test module put
// as the shared folder's skin.dll on request.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "qx/forms/forms_hooks.h"
#include "qx/forms/skins.h"
#include "qx/ifedit/ifedit_install.h"
#include "qx/window/key_tables.h"
#include "qx/window/skin_colors.h"
#include "tests/forms/form_fixture.h"

class IfeditTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    key_tables_fill();
    forms_hooks_install();
    ifedit_install();
  }
  void TearDown() override {
    module_remove();
    message_box_hook_set(unexpected_box);
    FormTest::TearDown();
  }
  // The test module beside the test program, as the shared folder's skin.dll.
  bool module_install() {
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring module(exe);
    module = module.substr(0, module.find_last_of(L"\\/") + 1) + L"ifedit_skin_module.dll";
    return CopyFileW(module.c_str(), shared_file_w(L"skin.dll").c_str(), FALSE) && skin_module_load();
  }
  // A shared folder without skin.dll: the loaded module is let go.
  void module_remove() {
    config_folders_set(path_from_wide(W(user_w().c_str()), 0), path_from_wide(W(user_w().c_str()), 0));
    skin_module_load();
    config_folders_set(path_from_wide(W(user_w().c_str()), 0), path_from_wide(W(shared_w().c_str()), 0));
  }

  // The boxes asked for, recorded by the hook below.
  struct Box {
    int kind;
    std::wstring caption;
    std::wstring heading;
    std::wstring text;
    uint32_t style;
  };
  static std::vector<Box>& boxes() {
    static std::vector<Box> list;
    return list;
  }
  static int box_recorder(const MessageBoxRequest& r) {
    auto w = [](const String& s) { return s.length > 0 ? std::wstring(s.c_str_w(), s.length_w()) : std::wstring(); };
    boxes().push_back(Box{r.kind, w(r.caption), w(r.heading), w(r.text), r.style});
    return 0;
  }
  static void boxes_record() {
    boxes().clear();
    message_box_hook_set(box_recorder);
  }
};
