/*
 * Wraps the Windows heap calls and moves Strings into and out of movable global blocks. A movable
 * block has no usable address until it is locked, so both conversions lock, copy and unlock on
 * each path that got a lock.
 */
#include "qx/system/system_memory.h"

#include <malloc.h>

#include <climits>
#include <cstring>

#include "qx/core/string.h"

size_t heap_size(const void* block, HANDLE heap) {
  return HeapSize(heap ? heap : GetProcessHeap(), 0, block);
}

void heap_compact(HANDLE heap) {
  using Fn = SIZE_T(WINAPI*)(HANDLE, DWORD);
  // Looked up on the first call and kept; when the name is not found, each call returns without
  // doing anything.
  static Fn compact = reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "HeapCompact")));
  if (!compact) return;
  try {
    compact(heap ? heap : GetProcessHeap(), 0);
  } catch (...) {
  }
}

void heap_compact_all() {
  heap_compact(reinterpret_cast<HANDLE>(_get_heap_handle()));
  heap_compact(nullptr);
  _heapmin();
}

HGLOBAL global_alloc(size_t bytes) { return GlobalAlloc(GMEM_MOVEABLE, bytes); }

HGLOBAL global_from_string(const String& text) {
  if (text.is_empty()) return nullptr;
  // Exactly length bytes are asked for and copied; no terminating zero is added.
  HGLOBAL block = global_alloc(static_cast<size_t>(text.length));
  if (!block) return nullptr;
  void* p = GlobalLock(block);
  if (!p) {
    GlobalFree(block);
    return nullptr;
  }
  std::memcpy(p, text.data, static_cast<size_t>(text.length));
  GlobalUnlock(block);
  return block;
}

size_t global_size(HGLOBAL block) { return GlobalSize(block); }
void* global_lock(HGLOBAL block) { return GlobalLock(block); }
// GlobalUnlock returns zero when the last lock goes, so false here is also the normal result of a
// final unlock.
bool global_unlock(HGLOBAL block) { return GlobalUnlock(block); }

bool global_to_string(HGLOBAL block, String& out) {
  out.clear();
  void* p = block ? GlobalLock(block) : nullptr;
  if (!p) return false;
  size_t size = GlobalSize(block);
  // String lengths are int: a block above 2147483645 bytes is refused before the cast could
  // overflow.
  if (size > static_cast<size_t>(INT_MAX - 2)) {
    GlobalUnlock(block);
    return false;
  }
  out.assign(static_cast<const char*>(p), static_cast<int>(size));
  GlobalUnlock(block);
  return true;
}

bool is_readable_memory(const void* p, ptrdiff_t size) {
  return p && size > 0 && !IsBadReadPtr(p, static_cast<UINT_PTR>(size));
}

bool is_writable_memory(void* p, ptrdiff_t size) {
  return p && size > 0 && !IsBadWritePtr(p, static_cast<UINT_PTR>(size));
}
