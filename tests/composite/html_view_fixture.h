// Shared parts of the HTML view's tests: a host window, boxes and shell
// opens recorded through their seams, a view whose browser object comes
// from the engine stand-ins, and DISPPARAMS built argument by argument.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "qx/composite/html_view.h"
#include "qx/system/shell_verbs.h"
#include "qx/window/error_box.h"
#include "tests/composite/html_view_fakes.h"

struct HtmlViewRecord {
  static inline std::vector<MessageBoxRequest> boxes;
  static inline std::vector<std::wstring> opened;  // shell opens: "file|verb|show"
  static inline bool shell_succeeds = true;
  static inline FakeBrowserRecord* browser = nullptr;
  static inline HRESULT creation_result = S_OK;

  static int box(const MessageBoxRequest& r) {
    boxes.push_back(r);
    return IDOK;
  }
  static HINSTANCE WINAPI shell(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, INT show) {
    opened.push_back(std::wstring(file ? file : L"") + L"|" + (verb ? verb : L"(default)") + L"|" +
                     std::to_wstring(show));
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(shell_succeeds ? 42 : 2));
  }
  // The browser maker of the tests: the stand-in browser of `browser`, or
  // creation_result when that is a failure.
  static HRESULT create(const CLSID& class_id, DWORD context, IUnknown** out) {
    EXPECT_TRUE(IsEqualCLSID(class_id, CLSID_WebBrowser));
    EXPECT_EQ(context, html_view_class_context);
    *out = nullptr;
    if (FAILED(creation_result)) return creation_result;
    *out = static_cast<IUnknown*>(fake_browser_make(browser));
    return S_OK;
  }
};

class HtmlViewTest : public ::testing::Test {
 protected:
  static HWND host() {
    static HWND hwnd = [] {
      WNDCLASSW wc{};
      wc.lpfnWndProc = DefWindowProcW;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = L"html view test host";
      RegisterClassW(&wc);
      return CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                             wc.hInstance, nullptr);
    }();
    return hwnd;
  }

  void SetUp() override {
    HtmlViewRecord::boxes.clear();
    HtmlViewRecord::opened.clear();
    HtmlViewRecord::shell_succeeds = true;
    HtmlViewRecord::creation_result = S_OK;
    browser_record = FakeBrowserRecord();
    HtmlViewRecord::browser = &browser_record;
    previous_box_ = message_box_hook_set(HtmlViewRecord::box);
    previous_shell_ = shell_execute_w_function_set(HtmlViewRecord::shell);
  }

  void TearDown() override {
    html_browser_creator_set(nullptr);
    message_box_hook_set(previous_box_);
    shell_execute_w_function_set(previous_shell_);
    html_view_warning_reset();
  }

  // Views made from here on get the stand-in browser.
  static void stand_in_browser() { html_browser_creator_set(HtmlViewRecord::create); }

  static void pump_for(DWORD ms) {
    DWORD start = GetTickCount();
    do {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      Sleep(10);
    } while (GetTickCount() - start < ms);
  }

  FakeBrowserRecord browser_record;

 private:
  MessageBoxRunner previous_box_ = nullptr;
  ShellExecuteWFunction previous_shell_ = nullptr;
};

// Event arguments given in the event's own order (the first parameter
// first); DISPPARAMS holds them from the last.
class EventArguments {
 public:
  explicit EventArguments(std::vector<VARIANT> in_order) : values_(in_order.rbegin(), in_order.rend()) {
    params_.rgvarg = values_.data();
    params_.cArgs = static_cast<UINT>(values_.size());
  }
  DISPPARAMS* params() { return &params_; }
  VARIANT& argument(UINT from_last) { return values_[from_last]; }

 private:
  std::vector<VARIANT> values_;
  DISPPARAMS params_{};
};

inline VARIANT empty_variant() {
  VARIANT v;
  VariantInit(&v);
  return v;
}
inline VARIANT bstr_variant(BSTR text) {
  VARIANT v = empty_variant();
  v.vt = VT_BSTR;
  v.bstrVal = text;
  return v;
}
inline VARIANT by_ref_variant(VARIANT* inner) {
  VARIANT v = empty_variant();
  v.vt = VT_BYREF | VT_VARIANT;
  v.pvarVal = inner;
  return v;
}
inline VARIANT by_ref_bool(VARIANT_BOOL* flag) {
  VARIANT v = empty_variant();
  v.vt = VT_BYREF | VT_BOOL;
  v.pboolVal = flag;
  return v;
}
inline VARIANT dispatch_variant(IDispatch* object) {
  VARIANT v = empty_variant();
  v.vt = VT_DISPATCH;
  v.pdispVal = object;
  return v;
}
