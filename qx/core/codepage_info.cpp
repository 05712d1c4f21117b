// Code-page facts: the pseudo code pages, display names, GDI character sets.
#include <windows.h>

#include <cstdlib>

#include "qx/containers/hashtable.h"
#include "qx/core/codepage.h"
#include "qx/core/dynamic_library.h"
#include "qx/core/string.h"

namespace {

using GetCPInfoExW_fn = BOOL(WINAPI*)(UINT, DWORD, LPCPINFOEXW);

// Resolved once; null when the kernel does not export it.
GetCPInfoExW_fn cp_info_ex_entry() {
  // The lambda runs on the first call only, and C++ makes other threads arriving meanwhile wait
  // for it. A null result is kept as well, so a failed lookup is not tried again.
  static const GetCPInfoExW_fn entry = [] {
    GetCPInfoExW_fn found = nullptr;
    proc_get(kernel32_module(), "GetCPInfoExW", &found);
    return found;
  }();
  return entry;
}

// Asks the system about the pseudo page and takes the real number from the CodePage field of the
// answer.
int cp_info_code_page(int pseudo, int fallback) {
  CPINFOEXW info;
  // info is not initialised, so its fields may be read only after a successful call.
  if (!cp_info_ex_get(pseudo, &info)) return fallback;
  return (int)info.CodePage;
}

// Charset to code page, filled as charsets are asked for and never emptied.
// Readers on other threads (MIME, XML) ask too, hence the lock.
class CharsetCache {
 public:
  bool find(int charset, int& codepage) {
    AcquireSRWLockShared(&lock_);
    const int* stored = map_.value_find(charset);
    bool found = stored != nullptr;
    // The pointer leads into the map, which a store on another thread may change, so the value is
    // copied out before the lock is released. On a miss codepage keeps its old value.
    if (found) codepage = *stored;
    ReleaseSRWLockShared(&lock_);
    return found;
  }
  void store(int charset, int codepage) {
    AcquireSRWLockExclusive(&lock_);
    map_.init_capacity(16);
    map_.set(charset, codepage);
    ReleaseSRWLockExclusive(&lock_);
  }

 private:
  SRWLOCK lock_ = SRWLOCK_INIT;
  HashTable<int, int> map_;
};

int charset_to_codepage_uncached(int charset) {
  switch (charset) {
    case -1: return -1;
    case DEFAULT_CHARSET: return (int)GetACP();
    case MAC_CHARSET: return 10000;
    case OEM_CHARSET: return 437;
  }
  CHARSETINFO info;
  // With TCI_SRCCHARSET the first argument carries the charset itself and not an address, hence
  // the casts. Going through unsigned keeps the value from being sign-extended to pointer width.
  if (!TranslateCharsetInfo((DWORD*)(UINT_PTR)(unsigned)charset, &info, TCI_SRCCHARSET))
    return -1;
  return (int)info.ciACP;
}

}  // namespace

// Works in place; a number that is none of these cases is left as it is.
void resolve_codepage(int& codepage) {
  switch (codepage) {
    case -1:
    case CODEPAGE_ANSI: codepage = (int)GetACP(); break;
    case CODEPAGE_OEM: codepage = (int)GetOEMCP(); break;
    case CODEPAGE_MAC: codepage = mac_codepage(); break;
    case CODEPAGE_THREAD_ANSI: codepage = thread_ansi_codepage(); break;
  }
}

// When the system gives no answer the result is CODEPAGE_MAC itself, so resolve_codepage then
// leaves its argument unchanged.
int mac_codepage() { return cp_info_code_page(CP_MACCP, CODEPAGE_MAC); }

int thread_ansi_codepage() { return cp_info_code_page(CP_THREAD_ACP, (int)GetACP()); }

bool cp_info_ex_get(int codepage, _cpinfoexW* info) {
  GetCPInfoExW_fn entry = cp_info_ex_entry();
  return entry && entry((UINT)codepage, 0, info);
}

String codepage_display_name(int codepage) {
  String name;
  CPINFOEXW info;
  if (cp_info_ex_get(codepage, &info)) {
    name.assign_w(info.CodePageName);
    int units = name.length_w();
    // Drops one space of the first double space: "1252  (ANSI - Latin I)" matches at i = 4 and
    // becomes "1252 (ANSI - Latin I)". The bound i + 1 keeps the second read inside the name.
    for (int i = 0; i + 1 < units; i++) {
      if (name.wchar_at(i) == L' ' && name.wchar_at(i + 1) == L' ') {
        name.replace_w(i, 1, nullptr, 0);
        break;
      }
    }
  }
  // Reached with an empty name when the system does not describe the page; one that is not UTF-16
  // then stays nameless.
  if (name.is_empty()) {
    if (codepage == CODEPAGE_UTF16LE) name.assign_w(L"Unicode LE");
    if (codepage == CODEPAGE_UTF16BE) name.assign_w(L"Unicode BE");
  }
  return name;
}

String codepage_display_name_a(int codepage) {
  String name = codepage_display_name(codepage);
  name.to_multibyte(CODEPAGE_ANSI, "?");
  return name;
}

int charset_to_codepage(int charset) {
  static CharsetCache cache;
  int codepage;
  if (cache.find(charset, codepage)) return codepage;
  // Runs without the lock, so two threads that miss together both convert and store the same
  // charset. A result of -1 is cached too.
  codepage = charset_to_codepage_uncached(charset);
  cache.store(charset, codepage);
  return codepage;
}

int codepage_to_charset(int codepage) {
  // Mirrors the fixed MAC_CHARSET answer of charset_to_codepage_uncached, ahead of the system
  // call.
  if (codepage == 10000) return MAC_CHARSET;
  CHARSETINFO info;
  if (!TranslateCharsetInfo((DWORD*)(UINT_PTR)(unsigned)codepage, &info, TCI_SRCCODEPAGE))
    return -1;
  return (int)info.ciCharset;
}

int locale_ansi_codepage(unsigned long locale) {
  char buffer[100];
  // The call may fill bytes 0 to 98 at most, leaving the last byte for the terminator. Its text is
  // decimal digits, such as "1252", which atoi turns into the number; failure gives 0.
  if (GetLocaleInfoA((LCID)locale, LOCALE_IDEFAULTANSICODEPAGE, buffer, 99) <= 0) return 0;
  buffer[99] = 0;
  return atoi(buffer);
}
