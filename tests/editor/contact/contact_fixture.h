// Fixture of the "Contact Us" tests: the settings table over scratch
// folders (the globals INI among them), the window classes, boxes recorded
// with queued answers, the shell's two execute calls recorded, the product
// identity with test addresses, and an owner window. The window is driven
// through its start hook: each showing runs the next script.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "editor/contact_dialog.h"
#include "editor/product_identity.h"
#include "qx/controls/button.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/system/main_thread.h"
#include "qx/system/shell_verbs.h"
#include "qx/system/vendor_info.h"
#include "qx/window/error_box.h"
#include "tests/forms/form_fixture.h"
#include "tests/net/net_test_env.h"

namespace contact_test {

inline std::wstring wide_of(const String& s) { return std::wstring(s.c_str_w(), s.length_w()); }
inline std::string text_of(const String& s) { return std::string(s.c_str(), s.length); }

struct SeenBox {
  std::wstring caption;
  std::wstring text;
};

class ContactTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    main_thread_id_record();
    saved_vendor_ = vendor_info;
    vendor_info_init();
    product_identity_set();
    vendor_info.support_mail_address = "help@support.test";
    vendor_info.support_page_address = "http://support.test/help";
    vendor_info.contact_form_address = nullptr;
    vendor_info.update_info_address = nullptr;
    boxes.clear();
    shell_files.clear();
    scripts.clear();
    showings = 0;
    old_box_ = message_box_hook_set(box_record);
    old_a_ = shell_execute_a_function_set(shell_a_record);
    old_w_ = shell_execute_w_function_set(shell_w_record);
    old_start_ = contact_dialog_start_set(script_run);
    ASSERT_TRUE(owner.create_with_style(0x3F | creation_unicode));
  }
  void TearDown() override {
    if (owner.hwnd) DestroyWindow(owner.hwnd);
    contact_dialog_start_set(old_start_);
    shell_execute_w_function_set(old_w_);
    shell_execute_a_function_set(old_a_);
    message_box_hook_set(old_box_);
    vendor_info = saved_vendor_;
    FormTest::TearDown();
  }

  static int box_record(const MessageBoxRequest& r) {
    boxes.push_back({wide_of(r.caption), wide_of(r.text)});
    return box_button_first;
  }
  static HINSTANCE WINAPI shell_a_record(HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, INT) {
    std::string f = file ? file : "";
    shell_files.push_back(std::wstring(f.begin(), f.end()));
    return reinterpret_cast<HINSTANCE>(42);
  }
  static HINSTANCE WINAPI shell_w_record(HWND, LPCWSTR, LPCWSTR file, LPCWSTR, LPCWSTR, INT) {
    shell_files.push_back(file ? file : L"");
    return reinterpret_cast<HINSTANCE>(42);
  }
  // Each showing of the window runs the next script; without one the
  // window is cancelled.
  static void script_run(ContactDialog& d) {
    ++showings;
    if (scripts.empty()) {
      press(d, d.cancel_button);
      return;
    }
    auto script = scripts.front();
    scripts.pop_front();
    script(d);
  }
  static void press(ContactDialog& d, Control* button) { d.end_dialog(d.form.index_of(button)); }
  static void type(ContactDialog& d, const wchar_t* from, const wchar_t* body) {
    d.from_box->text_set_w(from);
    d.body_box->text_set_w(body);
  }

  static inline std::vector<SeenBox> boxes;
  static inline std::vector<std::wstring> shell_files;
  static inline std::deque<std::function<void(ContactDialog&)>> scripts;
  static inline int showings = 0;

  WindowBase owner;

 private:
  VendorInfo saved_vendor_{};
  MessageBoxRunner old_box_ = nullptr;
  ShellExecuteAFunction old_a_ = nullptr;
  ShellExecuteWFunction old_w_ = nullptr;
  ContactDialogStart old_start_ = nullptr;
};

}  // namespace contact_test
