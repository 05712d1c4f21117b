// Loading libraries, resolving exports and reading resources.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qx/core/dynamic_library.h"
#include "tests/support/scratch_folder.h"

namespace {

using GetTickFn = DWORD(WINAPI*)();

// A copy of a small system library with one RCDATA resource (id 321) added,
// made in a scratch folder for the tests that read resources.
class ResourceLibrary : public ::testing::Test {
 protected:
  // sizeof counts the terminating zero, so the stored resource is 25 bytes and can be read back as
  // a C string.
  static constexpr char kPayload[] = "quillox resource payload";
  ScratchFolder folder;
  std::string path;

  // A failed ASSERT in SetUp makes GoogleTest skip the test body, so the tests can rely on a
  // finished library at path.
  void SetUp() override {
    path = folder.file_ansi("qx_res_test.dll");
    char system[MAX_PATH];
    ASSERT_GT(GetSystemDirectoryA(system, MAX_PATH), 0u);
    std::string source = std::string(system) + "\\version.dll";
    ASSERT_TRUE(CopyFileA(source.c_str(), path.c_str(), FALSE)) << source;
    // FALSE keeps the resources that the copy already has.
    HANDLE update = BeginUpdateResourceA(path.c_str(), FALSE);
    ASSERT_NE(update, nullptr);
    ASSERT_TRUE(UpdateResourceA(update, MAKEINTRESOURCEA(10), MAKEINTRESOURCEA(321),
                                MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL),
                                const_cast<char*>(kPayload), sizeof kPayload));
    // The new resource reaches the file only here; FALSE means write the changes, not discard
    // them. The library must not be loaded from path before this.
    ASSERT_TRUE(EndUpdateResourceA(update, FALSE));
  }
};

}  // namespace

TEST(DynamicLibraryTest, LoadAndResolve) {
  EXPECT_EQ(load_library(nullptr, 0), nullptr);
  HMODULE k = load_library("kernel32.dll", LOAD_FROM_SYSTEM);
  ASSERT_NE(k, nullptr);
  // kernel32 is already loaded in a Windows process, so loading it again gives the same handle.
  EXPECT_EQ(k, kernel32_module());
  GetTickFn tick = nullptr;
  EXPECT_TRUE(proc_get(k, "GetTickCount", &tick));
  ASSERT_NE(tick, nullptr);
  EXPECT_GT(tick(), 0u);
  EXPECT_FALSE(proc_get(k, "NoSuchExportAnywhere", &tick));
  EXPECT_EQ(tick, nullptr);
  // A dummy non-null value shows that the output is cleared even when the module is null. A caller
  // can therefore test the pointer instead of the result.
  tick = reinterpret_cast<GetTickFn>(1);
  EXPECT_FALSE(proc_get(nullptr, "GetTickCount", &tick));
  EXPECT_EQ(tick, nullptr);
  EXPECT_FALSE(proc_get(k, "GetTickCount", nullptr));
  // Gives back the reference that load_library took above.
  EXPECT_TRUE(free_library(k));
  EXPECT_FALSE(free_library(nullptr));
  EXPECT_TRUE(can_load_library("version.dll"));
  EXPECT_FALSE(can_load_library("qx_no_such_library.dll"));
  EXPECT_EQ(load_library("qx_no_such_library.dll", LOAD_FROM_SYSTEM), nullptr);
  // Far longer than MAX_PATH, and still expected to end in a plain null like a missing file.
  std::string long_name(1100, 'a');
  EXPECT_EQ(load_library(long_name.c_str(), LOAD_FROM_SYSTEM), nullptr);
}

TEST(DynamicLibraryTest, Ordinals) {
  void* p = reinterpret_cast<void*>(1);
  // Ordinals have 16 bits, so 0x10000 is the first value out of range. GetProcAddress would take a
  // value that large for a pointer to a name.
  EXPECT_FALSE(proc_by_ordinal_get(kernel32_module(), 0x10000, &p));
  EXPECT_EQ(p, nullptr);
}

TEST(DynamicLibraryTest, ProcTable) {
  GetTickFn a = reinterpret_cast<GetTickFn>(1), b = reinterpret_cast<GetTickFn>(1);
  // A 1 in the last field marks an entry that may be missing, and a null name ends the table. This
  // call fails because of NoSuchTwo; NoSuchOne alone is tolerated in the next table, but its
  // pointer is null and must be tested before use.
  ProcEntry both_missing[] = {{"NoSuchOne", &a, 1}, {"NoSuchTwo", &b, 0}, {nullptr, nullptr, 0}};
  EXPECT_FALSE(procs_get(kernel32_module(), both_missing));
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b, nullptr);
  ProcEntry optional_missing[] = {
      {"NoSuchOne", &a, 1}, {"GetTickCount", &b, 0}, {nullptr, nullptr, 0}};
  EXPECT_TRUE(procs_get(kernel32_module(), optional_missing));
  EXPECT_EQ(a, nullptr);
  EXPECT_NE(b, nullptr);
  // A failure in the middle still resolves the rest.
  ProcEntry first_missing[] = {
      {"NoSuchTwo", &a, 0}, {"GetTickCount", &b, 0}, {nullptr, nullptr, 0}};
  // The table before has filled b, so it is cleared to prove that the next call resolves it anew.
  b = nullptr;
  EXPECT_FALSE(procs_get(kernel32_module(), first_missing));
  EXPECT_NE(b, nullptr);
}

TEST(DynamicLibraryTest, HolderKeepsOrReplaces) {
  DynamicLibrary lib;
  EXPECT_FALSE(lib.free());
  ASSERT_TRUE(lib.load("version.dll", LOAD_FROM_SYSTEM));
  HMODULE held = lib.module;
  // With LOAD_KEEP_HELD the held module stays, whatever the name.
  EXPECT_TRUE(lib.load("qx_no_such_library.dll", LOAD_KEEP_HELD));
  EXPECT_EQ(lib.module, held);
  void* fn = nullptr;
  // Resolving an export of version.dll shows that the held module is still usable.
  EXPECT_TRUE(lib.proc_get("GetFileVersionInfoSizeA", &fn));
  // Without it the old module goes and the failed load leaves nothing.
  EXPECT_FALSE(lib.load("qx_no_such_library.dll", 0));
  EXPECT_EQ(lib.module, nullptr);
  // fn still holds the address found above; the failed lookup on the empty holder has to clear it,
  // since that address belongs to the released module.
  EXPECT_FALSE(lib.proc_get("GetFileVersionInfoSizeA", &fn));
  EXPECT_EQ(fn, nullptr);
}

TEST(DynamicLibraryTest, ModuleHandlesAndNames) {
  EXPECT_NE(exe_module_handle(), nullptr);
  EXPECT_NE(gdi32_module() ? gdi32_module() : kernel32_module(), nullptr);
  wchar_t name[MAX_PATH] = {};
  DWORD n = module_file_name_raw_w(exe_module_handle(), name, MAX_PATH);
  ASSERT_GT(n, 0u);
  // Depends on the name of the test program: renaming the executable means changing this text.
  EXPECT_NE(std::wcsstr(name, L"qx_core_tests"), nullptr);
}

TEST(DynamicLibraryTest, DllVersion) {
  DllVersionInfo info;
  // Filled with a nonzero pattern so that the comparison below proves the failed call zeroes the
  // whole structure.
  std::memset(&info, 0xAB, sizeof info);
  EXPECT_FALSE(dll_get_version(kernel32_module(), &info));
  DllVersionInfo zero = {};
  EXPECT_EQ(std::memcmp(&info, &zero, sizeof info), 0);
  EXPECT_FALSE(dll_get_version(nullptr, &info));
  ASSERT_TRUE(dll_version_of_file("comctl32.dll", &info, LOAD_FROM_SYSTEM));
  // 20 bytes is the size of the Windows DLLVERSIONINFO structure, five 32-bit fields.
  EXPECT_EQ(info.size, 20u);
  EXPECT_GE(info.major, 5u);
}

TEST_F(ResourceLibrary, ReadsResourceOfImage) {
  HMODULE m = load_library(path.c_str(), LOAD_AS_RESOURCE);
  ASSERT_NE(m, nullptr);
  HRSRC r = find_resource(m, 321, MAKEINTRESOURCEA(10));
  ASSERT_NE(r, nullptr);
  const char* bytes = static_cast<const char*>(resource_lock(m, r));
  ASSERT_NE(bytes, nullptr);
  EXPECT_STREQ(bytes, kPayload);
  DWORD size = 0;
  const void* data = load_resource_data(m, 321, MAKEINTRESOURCEA(10), &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(size, sizeof kPayload);
  EXPECT_EQ(std::memcmp(data, kPayload, size), 0);
  // A sentinel: when the resource is not found the size is left alone, so callers must go by the
  // returned pointer and not by the size.
  size = 77;
  EXPECT_EQ(load_resource_data(m, 322, MAKEINTRESOURCEA(10), &size), nullptr);
  EXPECT_EQ(size, 77u);
  // A name pointer is not a numeric id.
  EXPECT_EQ(find_resource(m, reinterpret_cast<uintptr_t>("QX"), MAKEINTRESOURCEA(10)), nullptr);
  EXPECT_EQ(resource_lock(m, nullptr), nullptr);
  EXPECT_TRUE(free_library(m));
}
