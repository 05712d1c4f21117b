// For the editor's tests that associate: the association module's registry
// roots pointed at scratch keys under HKEY_CURRENT_USER\Software for the
// life of the object (the real classes root is shared machine-wide), and
// the elevated restart recorded instead of started.
#pragma once

#include <windows.h>

#include <string>

#include "qx/forms/file_association.h"
#include "qx/system/shell_verbs.h"

class ScratchAssociationRoots {
 public:
  explicit ScratchAssociationRoots(const wchar_t* name = L"Software\\QxEditorAssociationTest") : base_(name) {
    RegDeleteTreeW(HKEY_CURRENT_USER, base_.c_str());
    RegCreateKeyExW(HKEY_CURRENT_USER, (base_ + L"\\classes").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                    &classes, nullptr);
    RegCreateKeyExW(HKEY_CURRENT_USER, (base_ + L"\\user").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &user,
                    nullptr);
    AssociationRoots roots;
    roots.classes = classes;
    roots.current_user = user;
    roots.current_user_name = L"CURRENT_USER\\" + base_ + L"\\user";
    old_roots_ = association_roots_set(roots);
    old_query_ = association_command_query_set(command_query);
    old_shell_ = shell_execute_w_function_set(shell_record);
    starts() = 0;
  }
  ~ScratchAssociationRoots() {
    shell_execute_w_function_set(old_shell_);
    association_command_query_set(old_query_);
    association_roots_set(old_roots_);
    RegCloseKey(classes);
    RegCloseKey(user);
    RegDeleteTreeW(HKEY_CURRENT_USER, base_.c_str());
  }
  ScratchAssociationRoots(const ScratchAssociationRoots&) = delete;
  ScratchAssociationRoots& operator=(const ScratchAssociationRoots&) = delete;

  // A text value of classes\path ("" when absent; exists tells).
  std::wstring value(const std::wstring& path, const wchar_t* name, bool* exists = nullptr) const {
    wchar_t buffer[1024] = {};
    DWORD size = sizeof buffer - sizeof(wchar_t);
    LONG error = RegGetValueW(classes, path.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer, &size);
    if (exists) *exists = error == ERROR_SUCCESS;
    return error == ERROR_SUCCESS ? std::wstring(buffer) : std::wstring();
  }
  void value_set(const std::wstring& path, const wchar_t* name, const std::wstring& text) const {
    HKEY k = nullptr;
    if (RegCreateKeyExW(classes, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) != ERROR_SUCCESS)
      return;
    RegSetValueExW(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(k);
  }
  bool key_exists(const std::wstring& path) const {
    HKEY k = nullptr;
    if (RegOpenKeyExW(classes, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
  }
  // How many elevated starts were asked for.
  static int& starts() {
    static int count = 0;
    return count;
  }

  HKEY classes = nullptr;
  HKEY user = nullptr;

 private:
  // Nobody owns an extension in the scratch roots' eyes but what they hold:
  // the question is tested with the core.
  static std::wstring command_query(const std::wstring&) { return std::wstring(); }
  static HINSTANCE WINAPI shell_record(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT) {
    ++starts();
    return reinterpret_cast<HINSTANCE>(42);
  }

  std::wstring base_;
  AssociationRoots old_roots_;
  AssociationCommandQuery old_query_ = nullptr;
  ShellExecuteWFunction old_shell_ = nullptr;
};
