// Dynamic libraries and resources: loading and freeing modules, resolving
// exported functions one by one or through a table, module handles of the
// system libraries, resources of a module and the version a library reports.
//
// Nothing here shows a message or retries: a missing library, export or
// resource gives null or false, and the system's last-error value stays as
// the failing call left it.
//
// Search safety: a bare library name (no folder in it) that is not loaded
// from the system folder is searched in the program's folder and the system
// folders only, never in the current folder or along PATH, so a library
// placed beside a document cannot be picked up. System libraries are loaded
// with LOAD_FROM_SYSTEM (full path in the system folder).
#pragma once

#include <windows.h>

#include <cstdint>

// Load flags.
enum : unsigned {
  LOAD_FROM_SYSTEM = 1,      // the name is taken from the system folder
  LOAD_KEEP_HELD = 2,        // DynamicLibrary::load: keep a module already held
  LOAD_AS_RESOURCE = 4,      // map as an image resource only
};

// One entry of a table for procs_get; the table ends with out == nullptr.
// out is the address of the caller's function-pointer variable.
struct ProcEntry {
  const char* name;
  void* out;
  int32_t optional;
};

// The DllGetVersion record of the Windows shell; all fields 32-bit.
struct DllVersionInfo {
  uint32_t size;
  uint32_t major;
  uint32_t minor;
  uint32_t build;
  uint32_t platform;
};

static_assert(sizeof(DllVersionInfo) == 20, "DLLVERSIONINFO layout");

// Null for a null name, a system path that does not fit, or a failed load.
HMODULE load_library(const char* name, unsigned flags = 0);
bool free_library(HMODULE module);
// Loads (flags 0) and frees again: whether the library can be loaded.
bool can_load_library(const char* name);

// Exported functions. `out` points to a function-pointer variable; it
// receives the address or null. False for a null out (nothing written), a null
// module or a missing export.
bool proc_get(HMODULE module, const char* name, void* out);
// Ordinals are values up to 0xFFFF; anything larger gives null and false.
bool proc_by_ordinal_get(HMODULE module, uintptr_t ordinal, void* out);
// Resolves every entry (also after a failure); false when a non-optional
// entry was not found.
bool procs_get(HMODULE module, const ProcEntry* table);

// Module handles of modules already loaded (GetModuleHandleA).
HMODULE exe_module_handle();
HMODULE module_handle(const char* name);
HMODULE gdi32_module();
HMODULE kernel32_module();
HMODULE user32_module();
DWORD module_file_name_raw_w(HMODULE module, wchar_t* buffer, DWORD size);

// Resources with integer identifiers (up to 0xFFFF) only; a name pointer
// passed as id gives null. type is a MAKEINTRESOURCE value or a type name.
HRSRC find_resource(HMODULE module, uintptr_t id, const char* type);
const void* resource_lock(HMODULE module, HRSRC resource);
// The bytes of a resource or null; *size (when given) is written only when
// the resource was found.
const void* load_resource_data(HMODULE module, uintptr_t id, const char* type, DWORD* size);

// Zeroes *info, then asks the module's DllGetVersion; true when it answered
// success. False for a null module or a module without the export.
bool dll_get_version(HMODULE module, DllVersionInfo* info);
bool dll_version_of_file(const char* name, DllVersionInfo* info, unsigned flags = 0);

// Owns one module handle (null when nothing is loaded); destroying it frees
// the module. Not copyable.
class DynamicLibrary {
 public:
  HMODULE module = nullptr;

  DynamicLibrary() = default;
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;
  ~DynamicLibrary() { free(); }

  // With LOAD_KEEP_HELD and a module held: true at once. Otherwise frees what
  // is held and loads; true when a module was obtained.
  bool load(const char* name, unsigned flags = 0);
  bool free();
  bool is_loaded() const { return module != nullptr; }

  bool proc_get(const char* name, void* out) const { return ::proc_get(module, name, out); }
  bool get_proc_by_ordinal(uintptr_t ordinal, void* out) const {
    return proc_by_ordinal_get(module, ordinal, out);
  }
  bool procs_get(const ProcEntry* table) const { return ::procs_get(module, table); }
};
