// RegistryKey: paths, opening, reading, writing, deleting, the required-key
// report and the security of created keys.
#include <gtest/gtest.h>

#include <windows.h>
#include <aclapi.h>

#include <string>
#include <vector>

#include "qx/core/var.h"
#include "qx/system/message_seam.h"
#include "qx/system/registry_key.h"
#include "qx/system/vendor_info.h"
#include "registry_test_support.h"
#include "system_test_support.h"

namespace {

// Exercises RegistryKey on a private key under HKEY_CURRENT_USER, with the message hook replaced
// so that reports land in a list. Many tests use the class on one side and raw Windows calls or
// the helper key on the other, so a mistake in the class cannot hide itself. An open object holds
// a current key and its path; opening a subkey goes one level down, and close returns to the level
// above. The last test needs a child process because it ends the program.
std::vector<std::pair<std::wstring, std::wstring>> boxes;

int record_box(const wchar_t* text, const wchar_t* title, unsigned) {
  boxes.emplace_back(text, title);
  return IDOK;
}

class RegistryKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The list is global and outlives the fixture, so boxes from an earlier test must be dropped.
    boxes.clear();
    old_hook = system_message_hook_set(record_box);
  }
  void TearDown() override { system_message_hook_set(old_hook); }

  // Adds the final backslash that key_path carries. Each byte is widened on its own, which is
  // right for ASCII names only.
  std::wstring full_path(const std::string& tail = "") {
    std::string n = "HKEY_CURRENT_USER\\" + (tail.empty() ? reg.name() : reg.sub(tail)) + "\\";
    return std::wstring(n.begin(), n.end());
  }
  // Writes through the Windows call, so the type and the byte count, with or without a terminator,
  // are stored exactly as given.
  void set_raw(const char* name, DWORD type, const void* data, DWORD size) {
    HKEY k = reg.create();
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(k, name, 0, type, static_cast<const BYTE*>(data), size));
    RegCloseKey(k);
  }

  PrivateRegistryKey reg;
  SystemMessageHook old_hook = nullptr;
};

TEST_F(RegistryKeyTest, SetPathEntersSegmentsFollowedBySeparator) {
  RegistryKey rk;
  // The result 2 means the key was created and 1 that it existed, which is why the second open
  // below gives 1.
  ASSERT_EQ(2, rk.open(HKEY_CURRENT_USER, reg.name().c_str(), 0, RK_ACCESS_WRITE));
  // Lets set_path create the keys that are missing on the way.
  rk.writing = true;
  EXPECT_TRUE(rk.set_path("A\\B\\"));
  EXPECT_EQ(full_path("A\\B"), ws(rk.key_path));
  EXPECT_TRUE(reg.exists("A\\B"));
  rk.close_all();
  ASSERT_EQ(1, rk.open(HKEY_CURRENT_USER, reg.name().c_str(), 0, RK_ACCESS_WRITE));
  rk.writing = true;
  // Only a segment followed by a backslash is entered, so the path stops at C and D does not
  // become a key.
  EXPECT_TRUE(rk.set_path("C\\D"));
  EXPECT_EQ(full_path("C"), ws(rk.key_path));
  EXPECT_FALSE(reg.exists("C\\D"));
  // No root: a leading separator fails at once, an empty path too.
  EXPECT_FALSE(rk.set_path("\\A\\"));
  EXPECT_FALSE(rk.set_path(""));
  EXPECT_FALSE(rk.set_path(nullptr));
}

TEST_F(RegistryKeyTest, ReadingThroughTheStoreInterfaceCreatesNothing) {
  RegistryKey rk;
  ASSERT_NE(0, rk.open(HKEY_CURRENT_USER, reg.name().c_str(), 0, RK_ACCESS_WRITE));
  // The key was opened with write access, yet nothing is created: the writing flag decides, not
  // the access.
  EXPECT_FALSE(rk.set_path("Missing\\"));
  EXPECT_FALSE(reg.exists("Missing"));
  rk.writing = true;
  ASSERT_TRUE(rk.enter("Win"));
  Var v;
  v.int_set(7);
  // The same call works both ways: it stores the variable while writing is set and fills it once
  // the flag is off.
  EXPECT_TRUE(rk.exchange("Pos", v));
  // Names are entered relative to the current key, so the object must leave Win before entering it
  // again.
  rk.go_up();
  rk.writing = false;
  ASSERT_TRUE(rk.enter("Win"));
  Var back;
  EXPECT_TRUE(rk.exchange("Pos", back));
  EXPECT_EQ(7, back.to_int());
}

TEST_F(RegistryKeyTest, OpenPathNamesTheRoots) {
  RegistryKey rk;
  // The root may be abbreviated and in lower case, but key_path shows its full name.
  std::string path = "\\hkcu\\" + reg.name();
  EXPECT_EQ(2, rk.open_path(path.c_str(), 0, RK_ACCESS_WRITE));
  EXPECT_EQ(full_path(), ws(rk.key_path));
  RegistryKey root;
  EXPECT_EQ(1, root.open_path("\\HKLM", RK_OPEN_ONLY, RK_ACCESS_READ));
  EXPECT_EQ(L"HKEY_LOCAL_MACHINE\\", ws(root.key_path));
  RegistryKey bad;
  // Without the leading backslash the path is refused with error 161 (bad path name) and no key is
  // opened.
  EXPECT_EQ(0, bad.open_path("HKLM\\X", 0, RK_ACCESS_READ));
  EXPECT_EQ(161u, GetLastError());
  EXPECT_EQ(nullptr, bad.key);
}

TEST_F(RegistryKeyTest, OpenTellsExistingFromCreatedAndReportsFailures) {
  RegistryKey a;
  EXPECT_EQ(2, a.open(HKEY_CURRENT_USER, reg.name().c_str(), 0, RK_ACCESS_WRITE));
  RegistryKey b;
  EXPECT_EQ(1, b.open(HKEY_CURRENT_USER, reg.name().c_str(), 0, RK_ACCESS_WRITE));
  RegistryKey c;
  std::string missing = reg.sub("Nope");
  EXPECT_EQ(0, c.open(HKEY_CURRENT_USER, missing.c_str(), RK_OPEN_ONLY, RK_ACCESS_READ));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
  // The first failure was silent because only RK_REPORT asks for a box.
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(0, c.open(HKEY_CURRENT_USER, missing.c_str(), RK_OPEN_ONLY | RK_REPORT, RK_ACCESS_READ));
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ(L"Registry Error", boxes[0].second);
  EXPECT_FALSE(boxes[0].first.empty());
  EXPECT_FALSE(reg.exists("Nope"));
  RegistryKey none;
  // A subkey needs an open parent; on an empty object the call fails as an invalid handle.
  EXPECT_EQ(0, none.open_subkey("x", 0, RK_ACCESS_READ));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
}

// The size is kept apart from the text because it decides whether the terminator is stored: abc
// with size 4 includes it, with size 3 it does not.
struct TextCase {
  const char* label;
  const char* bytes;
  DWORD size;
  int flags;
  int expected_length;
};

TEST_F(RegistryKeyTest, TextValuesLoseOneTerminator) {
  const TextCase cases[] = {
      {"no terminator", "abc", 3, 0, 3},
      {"with terminator", "abc", 4, 0, 3},
      {"kept terminator", "abc", 4, RK_KEEP_TERMINATOR, 4},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.label);
    set_raw("t", REG_SZ, c.bytes, c.size);
    RegistryKey rk;
    ASSERT_NE(0, rk.open(HKEY_CURRENT_USER, reg.name().c_str(), RK_OPEN_ONLY, RK_ACCESS_READ));
    Var v;
    // Reading drops one terminator if there is one: 3 bytes stay 3, 4 become 3, and the keep flag
    // leaves all 4.
    ASSERT_TRUE(rk.query_value("t", v, c.flags));
    EXPECT_EQ(VAR_STRING, v.type);
    EXPECT_EQ(c.expected_length, v.str.length);
    EXPECT_EQ(0, memcmp(v.str.c_str(), "abc", 3));
  }
}

TEST_F(RegistryKeyTest, ValueTypesAndSizes) {
  DWORD dword = 0x12345678;
  uint64_t qword = 5;
  std::string forty(39, 'x');  // 40 bytes with the terminator
  // One byte more than 1 MiB (0x100000), and the read below must fail.
  std::string huge(0x100001, 'y');
  set_raw("d", REG_DWORD, &dword, 4);
  set_raw("q", REG_QWORD, &qword, 8);
  set_raw("long", REG_SZ, forty.c_str(), 40);
  set_raw("huge", REG_BINARY, huge.data(), static_cast<DWORD>(huge.size()));
  RegistryKey rk;
  ASSERT_NE(0, rk.open(HKEY_CURRENT_USER, reg.name().c_str(), RK_OPEN_ONLY, RK_ACCESS_READ));
  Var v;
  ASSERT_TRUE(rk.query_value("d", v, 0));
  EXPECT_EQ(VAR_INT, v.type);
  EXPECT_EQ(0x12345678, v.to_int());
  // The 64-bit type is refused instead of being cut down to an int.
  EXPECT_FALSE(rk.query_value("q", v, 0));
  Var text;
  ASSERT_TRUE(rk.query_value("long", text, 0));
  // 40 bytes are stored and 39 characters come back, since the terminator is removed.
  EXPECT_EQ(forty, ns(text.str));
  Var big;
  EXPECT_FALSE(rk.query_value("huge", big, 0));
  Var wide_text;
  ASSERT_TRUE(rk.query_value_w(L"long", wide_text, 0));
  EXPECT_EQ(std::wstring(39, L'x'), ws(wide_text.str));
  EXPECT_EQ("fallback", ns(rk.read_string("missing", "fallback", 0)));
  // The default is false, so true can come only from the non-zero number in the registry.
  EXPECT_TRUE(rk.read_bool("d", false, 0));
}

TEST_F(RegistryKeyTest, WritingAndDeleting) {
  RegistryKey rk;
  ASSERT_NE(0, rk.open(HKEY_CURRENT_USER, reg.name().c_str(), 0, RK_ACCESS_WRITE | KEY_ALL_ACCESS));
  Var null_value;
  // Writing a null variable succeeds but stores nothing, as the 2 (no such value) from the delete
  // shows.
  EXPECT_TRUE(rk.write_var("nothing", null_value, 0));
  EXPECT_EQ(2, rk.delete_value("nothing"));
  // There is no value to delete here, so the result is false; the same flag gives true further
  // down, where n exists.
  EXPECT_FALSE(rk.write_cstring("nothing", "", RK_DELETE_EMPTY));
  Var n;
  n.int_set(-2);
  EXPECT_TRUE(rk.write_var("n", n, 0));
  Var s;
  s.cstr_set("text");
  // The flag changes the stored type from plain to expandable text, which the raw query below
  // confirms.
  EXPECT_TRUE(rk.write_var("s", s, RK_EXPAND));
  DWORD type = 0, size = 0;
  HKEY k = reg.create();
  RegQueryValueExA(k, "n", nullptr, &type, nullptr, &size);
  EXPECT_EQ(static_cast<DWORD>(REG_DWORD), type);
  RegQueryValueExA(k, "s", nullptr, &type, nullptr, &size);
  EXPECT_EQ(static_cast<DWORD>(REG_EXPAND_SZ), type);
  RegCloseKey(k);
  EXPECT_EQ("text", ns(rk.read_string("s", "", 0)));
  EXPECT_EQ(1, rk.delete_value("s"));
  // Deleting tells a removed value (1) from one that was already gone (2).
  EXPECT_EQ(2, rk.delete_value("s"));
  Var empty_text;
  empty_text.cstr_set("");
  EXPECT_TRUE(rk.write_var("n", empty_text, RK_DELETE_EMPTY));
  EXPECT_EQ(2, rk.delete_value("n"));
  RegistryKey closed;
  EXPECT_FALSE(closed.write_var("x", n, 0));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
}

TEST_F(RegistryKeyTest, NestedOpensUnwindInOrder) {
  RegistryKey rk;
  rk.close();  // nothing open: nothing happens
  EXPECT_EQ(nullptr, rk.key);
  ASSERT_NE(0, rk.open(HKEY_CURRENT_USER, reg.name().c_str(), 0, RK_ACCESS_WRITE));
  std::wstring first = ws(rk.key_path);
  ASSERT_NE(0, rk.open_subkey("a", 0, RK_ACCESS_WRITE));
  ASSERT_NE(0, rk.open_subkey("b", 0, RK_ACCESS_WRITE));
  ASSERT_NE(0, rk.open_subkey("c", 0, RK_ACCESS_WRITE));
  EXPECT_EQ(full_path("a\\b\\c"), ws(rk.key_path));
  // Two closes go from a\b\c over a\b to a, so each undoes exactly one open.
  rk.close();
  rk.close();
  EXPECT_EQ(full_path("a"), ws(rk.key_path));
  rk.close();
  EXPECT_EQ(first, ws(rk.key_path));
  EXPECT_NE(nullptr, rk.key);
  // Closing the first level leaves no key and an empty parent list.
  rk.close();
  EXPECT_EQ(nullptr, rk.key);
  EXPECT_EQ(0, rk.parent_keys.count);
}

TEST_F(RegistryKeyTest, EnumeratesSubkeys) {
  // Creating returns an open handle; closing it leaves the key in place.
  RegCloseKey(reg.create("one"));
  RegCloseKey(reg.create("two"));
  RegistryKey rk;
  ASSERT_NE(0, rk.open(HKEY_CURRENT_USER, reg.name().c_str(), RK_OPEN_ONLY, RK_ACCESS_READ));
  std::vector<std::string> names;
  EXPECT_EQ(2, rk.enum_subkeys([&](const String& n) { names.push_back(ns(n)); }));
  // Reaching the end of the list is normal, so it must not remain as the last error.
  EXPECT_EQ(0u, GetLastError());
  ASSERT_EQ(2u, names.size());
}

TEST_F(RegistryKeyTest, ReadersByNameOpenExistingKeysOnly) {
  std::string missing = reg.sub("Absent");
  String out;
  out.assign("untouched");
  EXPECT_FALSE(RegistryKey::read_string_in(HKEY_CURRENT_USER, missing.c_str(), "v", out, 0));
  // A failed read leaves the output alone.
  EXPECT_EQ("untouched", ns(out));
  EXPECT_TRUE(RegistryKey::read_bool_at(HKEY_CURRENT_USER, missing.c_str(), "v", true, 0));
  // In these paths the part after the last backslash is the value name and the rest is the key.
  std::string at = missing + "\\v";
  EXPECT_EQ("dflt", ns(RegistryKey::read_string_at(HKEY_CURRENT_USER, at.c_str(), "dflt", 0)));
  EXPECT_FALSE(reg.exists("Absent"));
  set_raw("v", REG_SZ, "yes", 4);
  std::string present = reg.name() + "\\v";
  EXPECT_EQ("yes", ns(RegistryKey::read_string_at(HKEY_CURRENT_USER, present.c_str(), "", 0)));
  // An empty name is the key's default value; 14 bytes are the 13 characters and the terminator.
  // The path that reads it ends in a backslash, which leaves the value name empty.
  set_raw("", REG_SZ, "default value", 14);
  std::string key_default = reg.name() + "\\";
  EXPECT_EQ("default value", ns(RegistryKey::read_string_at(HKEY_CURRENT_USER, key_default.c_str(), "", 0)));
  EXPECT_EQ("dflt", ns(RegistryKey::read_string_at(HKEY_CURRENT_USER, "", "dflt", 0)));
}

// The well-known SID of everybody appears in no entry of a created key.
TEST_F(RegistryKeyTest, CreatedKeysKeepInheritedSecurity) {
  RegistryKey rk;
  ASSERT_EQ(2, rk.open(HKEY_CURRENT_USER, reg.name().c_str(), RK_NO_SECURITY, RK_ACCESS_WRITE));
  // Opened without the flag that the outer key got, so the check below covers a key created with
  // plain flags.
  ASSERT_EQ(2, rk.open_subkey("inner", 0, RK_ACCESS_WRITE));
  rk.close_all();
  HKEY k = nullptr;
  std::string inner = reg.sub("inner");
  // READ_CONTROL is the access right needed to read the security of a key.
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, inner.c_str(), 0, READ_CONTROL, &k));
  DWORD size = 0;
  // The first call passes a size of 0 and only learns how many bytes are needed.
  RegGetKeySecurity(k, DACL_SECURITY_INFORMATION, nullptr, &size);
  std::vector<BYTE> sd(size ? size : 1);
  ASSERT_EQ(ERROR_SUCCESS, RegGetKeySecurity(k, DACL_SECURITY_INFORMATION, sd.data(), &size));
  RegCloseKey(k);
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  ASSERT_TRUE(GetSecurityDescriptorDacl(sd.data(), &present, &dacl, &defaulted));
  BYTE everyone[SECURITY_MAX_SID_SIZE];
  DWORD everyone_size = sizeof everyone;
  ASSERT_TRUE(CreateWellKnownSid(WinWorldSid, nullptr, everyone, &everyone_size));
  // A missing or null list has no entries to walk, so the loop is skipped.
  if (present && dacl) {
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
      ACCESS_ALLOWED_ACE* ace = nullptr;
      ASSERT_TRUE(GetAce(dacl, i, reinterpret_cast<void**>(&ace)));
      // Allow and deny entries keep their SID at the same offset, so one cast serves both.
      EXPECT_FALSE(EqualSid(reinterpret_cast<PSID>(&ace->SidStart), everyone)) << "entry " << i;
    }
  }
}

TEST_F(RegistryKeyTest, RequiredValueEndsTheProgram) {
  // The product name is set inside the statement and so changes only in the child. The expected
  // text is a pattern, so backslashes and full stops in it are escaped.
  EXPECT_EXIT(
      {
        vendor_info.product_name = "Tabrelle";
        RegistryKey rk;
        rk.open(HKEY_CURRENT_USER, "Software", RK_OPEN_ONLY, RK_ACCESS_READ);
        Var v;
        rk.query_value("QxNeeded", v, RK_REQUIRED);
      },
      ::testing::ExitedWithCode(1),
      "The following registry key is required by Tabrelle, but is invalid or does not exist:\n\n"
      "HKEY_CURRENT_USER\\\\Software\\\\QxNeeded\n\nIf you have tried moving this program to a "
      "different computer by copying files, this will not work\\.  This program must be reinstalled\\.");
}

}  // namespace
