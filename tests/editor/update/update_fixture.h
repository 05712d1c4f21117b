// Fixture of the update check's tests: the real nginx of the network
// peers serves each test's case folder (Products.INI variants, a history
// text, installers), written into its document root; statuses nginx cannot
// give come from a loopback peer. The program's folder is a scratch folder
// (ConfigSeams), boxes are recorded and answered from a queue, the shell's
// ShellExecuteW and the desktop steps are recorded. Tests skip without
// nginx.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <wincrypt.h>

#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "editor/product_identity.h"
#include "editor/update_check.h"
#include "editor/update_verify.h"
#include "qx/forms/qx_config.h"
#include "qx/system/main_thread.h"
#include "qx/system/shell_verbs.h"
#include "qx/system/vendor_info.h"
#include "qx/window/error_box.h"
#include "qx/window/message_handlers.h"
#include "qx/window/window_base.h"
#include "qx/window/window_class.h"
#include "tests/net/net_test_env.h"
#include "tests/support/scratch_folder.h"

namespace update_test {

// Runs a whole update check with no real desktop behind it. SetUp makes a folder for the case
// under the nginx root and points vendor_info at it, serve and serve_products fill it, and the
// check then finds its boxes, shell call and desktop steps led to the record functions. Those are
// plain functions without an object, so their records and scripted answers are static members,
// emptied by SetUp before a test. The shell call and the close, minimise, priority and quit steps
// share the list events, which shows their order across the separate hooks. TearDown destroys the
// owner window before it takes the hooks out.
inline std::wstring wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }
inline std::wstring wide_of(const String& s) { return std::wstring(s.c_str_w(), s.length_w()); }

// A Linux path of the fixture as Wine sees it.
inline std::wstring wine_path(const std::string& linux_path) {
  std::wstring out = L"Z:" + wide(linux_path);
  for (wchar_t& c : out)
    if (c == L'/') c = L'\\';
  return out;
}

inline bool file_write(const std::wstring& path, const std::string& bytes) {
  // CREATE_ALWAYS empties an existing file, so a test can serve the same name again with other
  // bytes. Share mode 0 makes the call fail while another handle to the file is open.
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  bool ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
  CloseHandle(f);
  return ok;
}

inline std::string file_read(const std::wstring& path) {
  // This share mode refuses a file still open for writing, so a caller that polls gets an empty
  // string until the writer has closed its handle. A missing file and an empty one look the same
  // to the caller.
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return std::string();
  std::string out;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(f, buffer, sizeof buffer, &got, nullptr) && got > 0) out.append(buffer, got);
  CloseHandle(f);
  return out;
}

inline bool file_exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The throw-away signing set (scripts/make-test-signer); empty when the
// fixture did not make it.
inline std::wstring signing_folder() {
  const char* dir = getenv("QX_UPDATE_SIGNING");
  if (!dir || !*dir) return std::wstring();
  std::wstring folder = wide(dir);
  // Only signed.exe is looked for, as the mark of a complete set; an empty result tells callers to
  // skip.
  return file_exists(folder + L"\\signed.exe") ? folder : std::wstring();
}

// The test authority trusted in this prefix's machine Root store while the
// object lives.
class TrustedAuthority {
 public:
  // A failure is not reported here: added_ stays null, and a test has to ask trusted() before it
  // relies on the certificate.
  explicit TrustedAuthority(const std::wstring& folder) {
    std::string der = file_read(folder + L"\\ca.der");
    store_ = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"Root");
    if (!store_ || der.empty()) return;
    // Replacing takes over a certificate left by an aborted run, and added_ receives the store's
    // own entry, which the destructor needs to delete it.
    CertAddEncodedCertificateToStore(store_, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(der.data()),
                                     static_cast<DWORD>(der.size()), CERT_STORE_ADD_REPLACE_EXISTING, &added_);
  }
  ~TrustedAuthority() {
    // Deleting also frees the context, so no separate free follows, and it has to happen while the
    // store is still open.
    if (added_) CertDeleteCertificateFromStore(added_);
    if (store_) CertCloseStore(store_, 0);
  }
  TrustedAuthority(const TrustedAuthority&) = delete;
  TrustedAuthority& operator=(const TrustedAuthority&) = delete;
  bool trusted() const { return added_ != nullptr; }

 private:
  HCERTSTORE store_ = nullptr;
  const CERT_CONTEXT* added_ = nullptr;
};

// A box as the check asked for it.
struct SeenBox {
  int kind = 0;
  std::wstring caption;
  std::wstring text;
  std::wstring buttons;
};

// A ShellExecuteW call.
struct ShellCall {
  std::wstring file, parameters, folder;
  int show = 0;
};

// The button answers (box_cancelled: the box closed).
constexpr int answer_first = 0, answer_second = 1, answer_third = 2, answer_fourth = 3;

class UpdateCheckTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    window_class_register_w(window_class_framework, nullptr, -1);
    window_class_register(window_class_menu, nullptr, 0x20023);
    message_handlers_install(RegisteredMessages{});
    main_thread_id_record();
  }

  void SetUp() override {
    auto peers = net_test::peer_values();
    port_ = peers.count("NGINX_PORT") ? std::atoi(peers["NGINX_PORT"].c_str()) : 0;
    // The skip leaves SetUp at once, but TearDown still runs afterwards.
    if (port_ == 0 || !peers.count("NGINX_ROOT")) GTEST_SKIP() << "no nginx peer";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name keeps cases apart: a test X gets the folder update_X and an address ending
    // in /update_X. The folder is not removed at the end, so files of an earlier run can still be
    // served.
    case_name_ = std::string("update_") + info->name();
    case_folder_ = wine_path(peers["NGINX_ROOT"]) + L"\\" + wide(case_name_);
    CreateDirectoryW(case_folder_.c_str(), nullptr);
    home_page_ = "http://127.0.0.1:" + std::to_string(port_) + "/" + case_name_;
    saved_vendor_ = vendor_info;
    vendor_info_init();
    product_identity_set();
    // These values come after the two calls above, which would otherwise overwrite them.
    vendor_info.portable = false;
    vendor_info.update_info_address = home_page_.c_str();
    vendor_info.product_page_address = nullptr;
    vendor_info.support_mail_address = "support@maker.test";
    vendor_info.update_signer_name = "Tabrellex Test Signer";
    program_folder_ = program.path();
    ConfigSeams seams{};
    seams.program_folder = program_folder_seam;
    config_seams_set(&seams);
    boxes.clear();
    answers.clear();
    shell_calls.clear();
    events.clear();
    texts.clear();
    closes = 0;
    // No close has the number -1, so by default none is refused.
    close_refused_at = -1;
    // ShellExecuteW reports success with a value above 32; 42 is simply one of those.
    shell_result = reinterpret_cast<HINSTANCE>(42);
    old_box_ = message_box_hook_set(box_record);
    old_shell_ = shell_execute_w_function_set(shell_record);
    UpdateCheckSeams desktop{window_close_record, desktop_minimize_record, priority_raise_record, quit_post_record,
                             text_show_record};
    update_check_seams_set(&desktop);
    ASSERT_TRUE(owner.create_with_style(0x3F | creation_unicode));
  }

  void TearDown() override {
    if (owner.hwnd) DestroyWindow(owner.hwnd);
    update_check_seams_set(nullptr);
    update_verifier_set(nullptr);
    shell_execute_w_function_set(old_shell_);
    message_box_hook_set(old_box_);
    config_seams_set(nullptr);
    if (port_) vendor_info = saved_vendor_;
    // Empties the thread's queue, a quit message included, so that nothing posted by this test
    // reaches the next one.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  }

  // A file of the case folder on the server.
  void serve(const std::string& name, const std::string& bytes) {
    std::wstring path = case_folder_ + L"\\" + wide(name);
    for (size_t at = path.find(L'/'); at != std::wstring::npos; at = path.find(L'/')) path[at] = L'\\';
    size_t slash = path.rfind(L'\\');
    // Makes one folder level only: files/setup.exe works, while a/b/setup.exe needs a to exist
    // already.
    CreateDirectoryW(path.substr(0, slash).c_str(), nullptr);
    // A failed assertion returns from this helper only; the calling test goes on, marked as
    // failed.
    ASSERT_TRUE(file_write(path, bytes)) << name;
  }
  void serve_products(const std::string& newest, const std::string& installer, const std::string& history) {
    // An empty installer or history leaves its key out altogether, so a test can serve a product
    // without one.
    std::string ini = "[Tabrelle]\r\nCurrentVersion=" + newest + "\r\n";
    if (!installer.empty()) ini += "Installer=" + installer + "\r\n";
    if (!history.empty()) ini += "[31597]\r\nHistory=" + history + "\r\n";
    serve("Products.INI", ini);
  }
  // The saved installer's path in the scratch program folder.
  std::wstring saved(const char* version) const {
    return program_folder_ + L"\\Updates\\Setup Tabrelle " + wide(version) + L".exe";
  }

  static String program_folder_seam() {
    String s;
    s.assign_w(program_folder_.c_str());
    return s;
  }
  static int box_record(const MessageBoxRequest& r) {
    boxes.push_back({r.kind, wide_of(r.caption), wide_of(r.text), wide_of(r.buttons)});
    // With no answer left the box counts as closed, so an unexpected extra question does not wait
    // for a user.
    if (answers.empty()) return box_cancelled;
    int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  static HINSTANCE WINAPI shell_record(HWND, LPCWSTR, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder, INT show) {
    shell_calls.push_back({file ? file : L"", parameters ? parameters : L"", folder ? folder : L"", show});
    events.push_back("shell");
    // Set after the recording, whose allocations could change the last error, so the caller finds
    // the reason for the failure.
    if (reinterpret_cast<INT_PTR>(shell_result) <= 32) SetLastError(ERROR_FILE_NOT_FOUND);
    return shell_result;
  }
  static bool window_close_record(HWND) {
    // Counts from 0 over the whole test, and clearing events does not restart it: close_refused_at
    // = 1 refuses the second close.
    int index = closes++;
    events.push_back("close");
    return index != close_refused_at;
  }
  static void desktop_minimize_record() { events.push_back("minimize"); }
  static void priority_raise_record() { events.push_back("priority"); }
  static void quit_post_record(int code) { events.push_back("quit " + std::to_string(code)); }
  static void text_show_record(WindowBase*, const char* caption, const String& text) {
    texts.push_back(std::string(caption) + "|" + std::string(text.c_str(), text.length));
  }

  std::string joined_events() const {
    std::string out;
    for (const auto& e : events) out += (out.empty() ? "" : ",") + e;
    return out;
  }

  static inline std::vector<SeenBox> boxes;
  static inline std::deque<int> answers;
  static inline std::vector<ShellCall> shell_calls;
  static inline std::vector<std::string> events;
  static inline std::vector<std::string> texts;
  static inline int closes = 0;
  static inline int close_refused_at = -1;
  static inline HINSTANCE shell_result = reinterpret_cast<HINSTANCE>(42);
  static inline std::wstring program_folder_;

  int port_ = 0;
  std::string case_name_;
  std::wstring case_folder_;
  std::string home_page_;
  ScratchFolder program;
  WindowBase owner;

 private:
  VendorInfo saved_vendor_{};
  MessageBoxRunner old_box_ = nullptr;
  ShellExecuteWFunction old_shell_ = nullptr;
};

}  // namespace update_test
