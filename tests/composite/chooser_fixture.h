// Fixture of the file and folder chooser tests: a shown form window, the
// choosers' dialogs through ChooserHooks with scripted answers, message
// boxes and control errors recorded (text and caption), the shell's verbs
// and the folder browser scripted, and a scratch folder.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "composite_fixture.h"
#include "qx/composite/chooser_hooks.h"
#include "qx/controls/control_error_box.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/system/shell_dialogs.h"
#include "qx/system/shell_verbs.h"
#include "tests/support/scratch_folder.h"

// Lets chooser tests run without real dialogs. ChooserScript has functions that record their
// arguments and answer from fields a test fills beforehand; ChooserTest resets the script,
// installs most of these functions over the global hooks and puts the saved ones back at the end.
// The hooks are plain function pointers with no object behind them, so the script's state is
// static and would carry over between tests without the reset. The helpers convert between String
// and the standard strings for recording and comparing.
inline std::wstring wide_std(const String& s) {
  return s.is_empty() ? std::wstring() : std::wstring(s.c_str_w(), static_cast<size_t>(s.length_w()));
}
inline String wide_of(const std::wstring& s) {
  String out;
  out.assign_w(s.c_str(), static_cast<int>(s.size()));
  return out;
}
// Built from pointer and length, so a zero byte inside the text does not cut it short.
inline std::string narrow_std(const String& s) { return std::string(s.c_str(), static_cast<size_t>(s.length)); }

// What the hooks saw, and what they answer.
struct ChooserScript {
  // The file dialog.
  static inline int dialog_calls = 0;
  static inline uint32_t dialog_flags = 0;
  static inline std::wstring dialog_start, dialog_filter, dialog_title, dialog_extension;
  // False plays a cancelled dialog: the chosen path is then ignored.
  static inline bool dialog_answer = false;
  static inline std::wstring dialog_chosen;
  // Boxes and control errors: "caption|text".
  static inline std::vector<std::wstring> boxes;
  static inline std::vector<std::wstring> errors;
  // The shell's verbs: "verb|file|folder"; each call takes the next answer
  // (true when none is left).
  static inline std::vector<std::wstring> verbs;
  // Taken from the front: {false, true} makes the first call fail, the second succeed and, with
  // the list used up, the third succeed as well.
  static inline std::vector<bool> verb_answers;
  // Other hooks.
  static inline bool delete_declined = false;
  static inline std::vector<std::wstring> opened_folders;
  static inline std::vector<std::wstring> text_views;
  static inline std::wstring picker_prompt, picker_start;
  static inline bool picker_answer = false;
  static inline std::wstring picker_chosen;
  static inline std::wstring browser_title;
  static inline bool browser_answer = false;
  static inline std::wstring browser_chosen;

  // A field added to the script must be cleared here too, or its value leaks into the next test.
  static void reset() {
    dialog_calls = 0;
    dialog_flags = 0;
    dialog_start.clear();
    dialog_filter.clear();
    dialog_title.clear();
    dialog_extension.clear();
    dialog_answer = false;
    dialog_chosen.clear();
    boxes.clear();
    errors.clear();
    verbs.clear();
    verb_answers.clear();
    delete_declined = false;
    opened_folders.clear();
    text_views.clear();
    picker_prompt.clear();
    picker_start.clear();
    picker_answer = false;
    picker_chosen.clear();
    browser_title.clear();
    browser_answer = false;
    browser_chosen.clear();
  }

  static bool file_dialog(WindowBase*, uint32_t flags, String& path_w, const wchar_t* filter, const wchar_t* title,
                          const wchar_t* extension) {
    ++dialog_calls;
    dialog_flags = flags;
    // path_w carries the start path in and the chosen path out, so it is recorded before the
    // answer overwrites it.
    dialog_start = wide_std(path_w);
    // The filter is a list of NUL-ended texts: '|' stands for each NUL.
    dialog_filter.clear();
    // Steps from text to text until an empty one ends the list: "Text", NUL, "*.txt", NUL, NUL is
    // recorded as "Text|*.txt|". A null filter leaves the record empty.
    for (const wchar_t* p = filter; p && *p; p += wcslen(p) + 1) dialog_filter += std::wstring(p) + L"|";
    dialog_title = title ? title : L"";
    dialog_extension = extension ? extension : L"";
    if (dialog_answer) path_w = wide_of(dialog_chosen);
    return dialog_answer;
  }
  static bool confirm_delete(WindowBase*, const String&, const String& caption_w, Picture*, uint32_t) {
    // Goes into the same list as the message boxes, so a test sees the order of both; the fixed
    // word stands in place of the question.
    boxes.push_back(wide_std(caption_w) + L"|confirm");
    return delete_declined;
  }
  static bool open_folder(WindowBase*, const String& path_w, uint32_t) {
    opened_folders.push_back(wide_std(path_w));
    return true;
  }
  static void text_view(FormWindow*, const String& title, const String& text) {
    // Each byte becomes one wide character without any decoding, so comparisons are meant for
    // ASCII text.
    text_views.push_back(std::wstring(title.c_str(), title.c_str() + title.length) + L"|" +
                         std::wstring(text.c_str(), text.c_str() + text.length));
  }
  static bool picker(WindowBase*, const String& prompt, String& folder) {
    picker_prompt = std::wstring(prompt.c_str(), prompt.c_str() + prompt.length);
    picker_start = wide_std(folder);
    if (picker_answer) folder = wide_of(picker_chosen);
    return picker_answer;
  }
  static int box(const MessageBoxRequest& r) {
    boxes.push_back(wide_std(r.caption) + L"|" + wide_std(r.text));
    // Every box is answered with its first button; a test cannot script another choice through
    // this function.
    return box_button_first;
  }
  static int control_error(WindowBase*, Control*, const String&, const String& message_w, const String&, Picture*,
                           uint32_t) {
    errors.push_back(wide_std(message_w));
    return 0;
  }
  static HINSTANCE WINAPI shell(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR folder, INT) {
    verbs.push_back(std::wstring(verb ? verb : L"(default)") + L"|" + (file ? file : L"") + L"|" +
                    (folder ? folder : L""));
    bool ok = true;
    if (!verb_answers.empty()) {
      ok = verb_answers.front();
      verb_answers.erase(verb_answers.begin());
    }
    if (!ok) SetLastError(ERROR_NO_ASSOCIATION);
    // ShellExecute reports success with a value above 32, so 42 passes and SE_ERR_NOASSOC, which
    // is 31, fails. The last error is set to match, for callers that read that instead.
    return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(ok ? 42 : SE_ERR_NOASSOC));
  }
  static bool browser(BROWSEINFOW* info, String& chosen) {
    browser_title = info && info->lpszTitle ? info->lpszTitle : L"";
    if (browser_answer) chosen = wide_of(browser_chosen);
    return browser_answer;
  }
};

class ChooserTest : public CompositeTest {
 protected:
  void SetUp() override {
    CompositeTest::SetUp();
    ChooserScript::reset();
    // The whole struct is copied, so TearDown also brings back the hooks that are set to null
    // below.
    saved_hooks_ = chooser_hooks;
    chooser_hooks.file_dialog = ChooserScript::file_dialog;
    chooser_hooks.confirm_delete_file = ChooserScript::confirm_delete;
    chooser_hooks.open_folder = ChooserScript::open_folder;
    chooser_hooks.choose_matching_file = nullptr;
    // ChooserScript::picker is not installed here; a test that wants its scripted answer sets this
    // hook itself.
    chooser_hooks.directory_picker_run = nullptr;
    chooser_hooks.preview_image_run = nullptr;
    saved_text_view_ = dialog_hooks.text_view_show;
    dialog_hooks.text_view_show = ChooserScript::text_view;
    saved_error_box_ = control_error_box_hooks.run;
    control_error_box_hooks.run = ChooserScript::control_error;
    message_box_hook_set(ChooserScript::box);
    saved_shell_ = shell_execute_w_function_set(ChooserScript::shell);
    saved_browser_ = browse_folder_runner_set(ChooserScript::browser);
    // Opened last, so the window already comes up under the scripted hooks.
    open(window_);
  }
  void TearDown() override {
    browse_folder_runner_set(saved_browser_);
    shell_execute_w_function_set(saved_shell_);
    // SetUp keeps no earlier box hook, so the one for unexpected boxes is named outright.
    message_box_hook_set(unexpected_box);
    control_error_box_hooks.run = saved_error_box_;
    dialog_hooks.text_view_show = saved_text_view_;
    chooser_hooks = saved_hooks_;
    CompositeTest::TearDown();
  }

  // Whether the command was posted to the window (with parameter 0).
  bool command_posted(int command) {
    MSG msg;
    bool found = false;
    // Takes every waiting WM_COMMAND off the queue, matching or not. A second call straight after
    // the first therefore finds nothing, and a test can ask about one command only for each batch.
    while (PeekMessageW(&msg, window_.hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE))
      found = found || (LOWORD(msg.wParam) == command && msg.lParam == 0);
    return found;
  }

  FormWindow window_;
  ScratchFolder scratch_;

 private:
  ChooserHooks saved_hooks_;
  void (*saved_text_view_)(FormWindow*, const String&, const String&) = nullptr;
  int (*saved_error_box_)(WindowBase*, Control*, const String&, const String&, const String&, Picture*,
                          uint32_t) = nullptr;
  ShellExecuteWFunction saved_shell_ = nullptr;
  BrowseFolderRunner saved_browser_ = nullptr;
};
