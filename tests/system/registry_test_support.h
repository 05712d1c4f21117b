// A private registry key under HKCU\Software for one test, deleted with its
// subkeys at the end.
#pragma once

#include <windows.h>

#include <string>

class PrivateRegistryKey {
 public:
  PrivateRegistryKey() {
    static int serial = 0;
    name_ = "Software\\QxRegTest_" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(GetTickCount()) +
            "_" + std::to_string(++serial);
  }
  ~PrivateRegistryKey() { RegDeleteTreeA(HKEY_CURRENT_USER, name_.c_str()); }
  PrivateRegistryKey(const PrivateRegistryKey&) = delete;
  PrivateRegistryKey& operator=(const PrivateRegistryKey&) = delete;

  // "Software\QxRegTest_..." (no trailing backslash).
  const std::string& name() const { return name_; }
  std::string sub(const std::string& tail) const { return name_ + "\\" + tail; }

  // Creates the key (and returns an open handle the caller closes).
  HKEY create(const std::string& tail = "") const {
    HKEY k = nullptr;
    std::string n = tail.empty() ? name_ : sub(tail);
    RegCreateKeyExA(HKEY_CURRENT_USER, n.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
    return k;
  }
  bool exists(const std::string& tail = "") const {
    HKEY k = nullptr;
    std::string n = tail.empty() ? name_ : sub(tail);
    if (RegOpenKeyExA(HKEY_CURRENT_USER, n.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
  }

 private:
  std::string name_;
};
