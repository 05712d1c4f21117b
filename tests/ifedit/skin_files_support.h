// Shared set-up of the skin-file, settings-file and skin-browser tests: the
// settings table over scratch user and shared folders, the colours at their
// defaults, three small skin files, and answering seams for the file
// dialogs and the message boxes that record what they were asked.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "qx/forms/skins.h"
#include "qx/system/file_ops.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_dialogs.h"
#include "qx/window/skin_colors.h"
#include "qx/window/surface.h"
#include "tests/forms/form_fixture.h"

// What a file dialog was asked, and the answer it gives.
struct DialogAsked {
  bool save = false;
  std::wstring title, start_name, start_folder, default_extension, filter;
  DWORD flags = 0;
};

struct IfeditSeams {
  static std::vector<DialogAsked>& dialogs() {
    static std::vector<DialogAsked> list;
    return list;
  }
  // The path the next dialog answers; empty: cancelled.
  static std::wstring& answer() {
    static std::wstring text;
    return text;
  }
  static std::vector<MessageBoxRequest>& boxes() {
    static std::vector<MessageBoxRequest> list;
    return list;
  }
  static int& box_answer() {
    static int answer = box_button_first;
    return answer;
  }

  static BOOL file_dialog(OPENFILENAMEW* d, bool save) {
    DialogAsked a;
    a.save = save;
    a.title = d->lpstrTitle ? d->lpstrTitle : L"";
    a.start_name = d->lpstrFile ? d->lpstrFile : L"";
    a.start_folder = d->lpstrInitialDir ? d->lpstrInitialDir : L"";
    a.default_extension = d->lpstrDefExt ? d->lpstrDefExt : L"";
    a.filter = d->lpstrFilter ? d->lpstrFilter : L"";
    a.flags = d->Flags;
    dialogs().push_back(a);
    if (answer().empty()) return FALSE;
    wcsncpy(d->lpstrFile, answer().c_str(), d->nMaxFile);
    return TRUE;
  }
  static int box(const MessageBoxRequest& r) {
    boxes().push_back(r);
    return box_answer();
  }
};

inline std::string narrow_w(const String& text_w) { return path_from_wide(text_w, 0).c_str(); }
inline std::string narrow_w(const std::wstring& text) { return path_from_wide(W(text.c_str()), 0).c_str(); }

class IfeditFixture : public FormTest {
 protected:
  IfeditFixture() {
    reset_skin_colors();
    IfeditSeams::dialogs().clear();
    IfeditSeams::boxes().clear();
    IfeditSeams::answer().clear();
    IfeditSeams::box_answer() = box_button_first;
    before_dialog = file_dialog_runner_set(IfeditSeams::file_dialog);
    before_box = message_box_hook_set(IfeditSeams::box);
    // Three small skins: each paints the window background its own colour
    // and carries a skin setting (control font bold).
    put_skin(L"Air.skin", skin_text("255,0,0", true, 3));
    put_skin(L"Blue.skin", skin_text("0,0,255", false, 0));
    put_skin(L"Coal.skin", skin_text("32,32,32", true, 1));
    // The user's files exist, as after the settings start-up.
    ScratchFolder::write(file_w(L"settings.ini"), "[Quillox]\r\n");
    ScratchFolder::write(file_w(L"globals.ini"), "[ConfigEditor]\r\n");
  }
  ~IfeditFixture() override {
    file_dialog_runner_set(before_dialog);
    message_box_hook_set(before_box);
    reset_skin_colors();
    for (const std::wstring& f : read_only_files) SetFileAttributesW(f.c_str(), FILE_ATTRIBUTE_NORMAL);
    unlock();
  }

  // The colours of the three skins' window background (COLORREF).
  static constexpr uint32_t air = RGB(255, 0, 0), blue = RGB(0, 0, 255), coal = RGB(32, 32, 32);

  // Holds the file open without write sharing: nobody can write it while
  // the lock lasts (a read-only attribute alone does not stop a process
  // that runs as root under Wine).
  void lock(const std::wstring& path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    locks.push_back(h);
  }
  void unlock() {
    for (HANDLE h : locks) CloseHandle(h);
    locks.clear();
  }

  static std::string skin_text(const char* rgb, bool bold, int version) {
    std::string text = "[Colors]\r\n";
    text += std::string(skin_element_info(0)->key_name) + "=" + rgb + "\r\n";
    text += std::string("[Quillox]\r\nControlFontBold=") + (bold ? "1" : "0") + "\r\n";
    if (version > 0) text += "[Meta]\r\nVersion=" + std::to_string(version) + "\r\n";
    return text;
  }
  void put_skin(const std::wstring& name, const std::string& text) {
    std::wstring path = shared_file_w(name);
    ScratchFolder::write(path, text);
    ini_flush_cache(W(path.c_str()));
  }
  void read_only(const std::wstring& path) {
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
    read_only_files.push_back(path);
  }
  static String wide(const std::wstring& text) { return W(text.c_str()); }
  static std::string file_text(const std::wstring& path) {
    ini_flush_cache(W(path.c_str()));
    return ScratchFolder::read(path);
  }
  static int version_of(const std::wstring& path) { return skin_file_version(path_from_wide(W(path.c_str()), 0)); }
  static uint32_t color_of_background() { return skin_element(0)->color1; }
  static std::string background_text() {
    String t;
    skin_element(0)->to_text(t);
    return t.c_str();
  }

  FileDialogRunner before_dialog = nullptr;
  MessageBoxRunner before_box = nullptr;
  std::vector<std::wstring> read_only_files;
  std::vector<HANDLE> locks;
};
