// Lengths of strings of unknown origin, measured within the readable memory
// the system reports, so a bad pointer gives 0 instead of a fault.
#include <windows.h>

#include <climits>
#include <cstring>

#include "qx/core/cstr.h"
#include "qx/core/wcstr.h"

namespace {

bool readable(const MEMORY_BASIC_INFORMATION& info) {
  const DWORD read_access = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                            PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  return info.State == MEM_COMMIT && (info.Protect & read_access) &&
         !(info.Protect & (PAGE_GUARD | PAGE_NOACCESS));
}

template <class Unit>
int guarded_length(const Unit* text) {
  if (!text) return 0;
  const char* at = reinterpret_cast<const char*>(text);
  const char* readable_end = at;  // every byte before it is known readable
  long long count = 0;
  for (;;) {
    while (readable_end - at < static_cast<ptrdiff_t>(sizeof(Unit))) {
      MEMORY_BASIC_INFORMATION info;
      if (!VirtualQuery(readable_end, &info, sizeof info) || !readable(info)) return 0;
      readable_end = static_cast<const char*>(info.BaseAddress) + info.RegionSize;
    }
    for (; readable_end - at >= static_cast<ptrdiff_t>(sizeof(Unit)); at += sizeof(Unit)) {
      Unit u;
      std::memcpy(&u, at, sizeof u);
      if (!u) return count > INT_MAX ? INT_MAX : static_cast<int>(count);
      ++count;
    }
  }
}

}  // namespace

int cstr_length_guarded(const char* p) { return guarded_length(p); }

int wcstr_length_guarded(const wchar_t* p) { return guarded_length(p); }
