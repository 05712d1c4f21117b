// Dynamic libraries and resources.
#include "qx/core/dynamic_library.h"

#include <cstring>

namespace {

#ifndef LOAD_LIBRARY_AS_IMAGE_RESOURCE
#define LOAD_LIBRARY_AS_IMAGE_RESOURCE 0x20
#endif
#ifndef LOAD_LIBRARY_SEARCH_DEFAULT_DIRS
#define LOAD_LIBRARY_SEARCH_DEFAULT_DIRS 0x1000
#endif

bool has_folder(const char* name) {
  for (const char* p = name; *p; ++p) {
    if (*p == '\\' || *p == '/' || *p == ':') return true;
  }
  return false;
}

// Copies the pointer's bytes because the caller's variable has its own function-pointer type, so
// out must point to storage as large as a FARPROC.
void write_proc(void* out, FARPROC value) { std::memcpy(out, &value, sizeof value); }

}  // namespace

// Chooses between a full system-folder path, a bare name with a restricted search, and a name used
// as given. Comparing path with name by address further down tells whether a system path was
// built.
HMODULE load_library(const char* name, unsigned flags) {
  if (!name) return nullptr;
  DWORD ex_flags = (flags & LOAD_AS_RESOURCE) ? LOAD_LIBRARY_AS_IMAGE_RESOURCE : 0;
  const char* path = name;
  char buffer[1024];
  if (flags & LOAD_FROM_SYSTEM) {
    UINT n = GetSystemDirectoryA(buffer, sizeof buffer);
    // When the buffer is too small, the call returns the size it needs, so a value this large
    // means no usable path was stored.
    if (n >= sizeof buffer) return nullptr;
    if (n > 0) {
      size_t name_len = std::strlen(name);
      bool slash = buffer[n - 1] == '\\' || buffer[n - 1] == '/';
      // Counts folder, optional separator, name and terminator. A 19-character folder without a
      // trailing slash and "gdi32.dll" need 19 + 1 + 9 + 1 = 30 bytes.
      if (n + (slash ? 0 : 1) + name_len + 1 > sizeof buffer) return nullptr;
      if (!slash) buffer[n++] = '\\';
      std::memcpy(buffer + n, name, name_len + 1);
      path = buffer;
    }
  }
  if (path == name && !has_folder(name)) {
    // A bare name: keep the current folder and PATH out of the search.
    HMODULE m = LoadLibraryExA(name, nullptr, ex_flags | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    // Only a rejected flag leads on to the plain call; any other failure is final.
    if (m || GetLastError() != ERROR_INVALID_PARAMETER) return m;
    // Systems without the restricted search take the plain call.
  }
  return LoadLibraryExA(path, nullptr, ex_flags);
}

bool free_library(HMODULE module) { return module && FreeLibrary(module); }

// The load is real, so the library's startup code runs. Freeing drops just the reference taken
// here, and a library that was already loaded stays loaded.
bool can_load_library(const char* name) {
  HMODULE m = load_library(name, 0);
  if (!m) return false;
  free_library(m);
  return true;
}

// A failed lookup still stores null, so a stale address cannot survive in the caller's variable.
bool proc_get(HMODULE module, const char* name, void* out) {
  if (!out) return false;
  FARPROC p = module ? GetProcAddress(module, name) : nullptr;
  write_proc(out, p);
  return p != nullptr;
}

bool proc_by_ordinal_get(HMODULE module, uintptr_t ordinal, void* out) {
  // GetProcAddress takes a value up to 0xFFFF as an ordinal, but would read a larger one as the
  // address of a name.
  if (ordinal > 0xFFFF) {
    if (out) write_proc(out, nullptr);
    return false;
  }
  return proc_get(module, reinterpret_cast<const char*>(ordinal), out);
}

bool procs_get(HMODULE module, const ProcEntry* table) {
  bool ok = true;
  if (!table) return ok;
  for (const ProcEntry* e = table; e->out; ++e) {
    // The lookup comes first in the condition so that it runs for optional entries too.
    if (!proc_get(module, e->name, e->out) && !e->optional) ok = false;
  }
  return ok;
}

// These handles carry no added reference, so they must not be passed to free_library.
HMODULE exe_module_handle() { return GetModuleHandleA(nullptr); }
HMODULE module_handle(const char* name) { return GetModuleHandleA(name); }
HMODULE gdi32_module() { return GetModuleHandleA("gdi32.dll"); }
HMODULE kernel32_module() { return GetModuleHandleA("kernel32.dll"); }
HMODULE user32_module() { return GetModuleHandleA("user32.dll"); }

DWORD module_file_name_raw_w(HMODULE module, wchar_t* buffer, DWORD size) {
  return GetModuleFileNameW(module, buffer, size);
}

HRSRC find_resource(HMODULE module, uintptr_t id, const char* type) {
  if (id > 0xFFFF) return nullptr;
  return FindResourceA(module, reinterpret_cast<const char*>(id), type);
}

// The pointer refers to the module's own mapped memory: it needs no release, but is valid only
// while the module stays loaded.
const void* resource_lock(HMODULE module, HRSRC resource) {
  if (!resource) return nullptr;
  HGLOBAL g = LoadResource(module, resource);
  return g ? LockResource(g) : nullptr;
}

const void* load_resource_data(HMODULE module, uintptr_t id, const char* type, DWORD* size) {
  HRSRC r = find_resource(module, id, type);
  if (!r) return nullptr;
  if (size) *size = SizeofResource(module, r);
  return resource_lock(module, r);
}

bool dll_get_version(HMODULE module, DllVersionInfo* info) {
  if (!info) return false;
  std::memset(info, 0, sizeof *info);
  using GetVersionFn = HRESULT(CALLBACK*)(DllVersionInfo*);
  GetVersionFn fn = nullptr;
  if (!proc_get(module, "DllGetVersion", &fn)) return false;
  // The callee reads this field to learn which record layout it was given, so it must be set
  // before the call.
  info->size = sizeof *info;
  return fn(info) == 0;
}

// A failed load needs no branch, since both following calls accept a null module.
bool dll_version_of_file(const char* name, DllVersionInfo* info, unsigned flags) {
  HMODULE m = load_library(name, flags);
  bool ok = dll_get_version(m, info);
  free_library(m);
  return ok;
}

bool DynamicLibrary::load(const char* name, unsigned flags) {
  // The name is not compared: whichever module is held satisfies the call.
  if ((flags & LOAD_KEEP_HELD) && module) return true;
  free();
  module = load_library(name, flags);
  return module != nullptr;
}

bool DynamicLibrary::free() {
  bool ok = free_library(module);
  // Cleared even if freeing failed, so a later call or the destructor cannot release the handle
  // twice.
  module = nullptr;
  return ok;
}
