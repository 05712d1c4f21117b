// Registry path texts, deletion of keys with their subkeys, the value
// helpers by path, and every user's hive, on scratch keys below HKCU.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/user_hives.h"
#include "qx/core/var.h"
#include "qx/system/message_seam.h"
#include "qx/system/registry_key.h"
#include "qx/system/registry_paths.h"
#include "tests/installer/installer_test_support.h"
#include "tests/installer/registry_scratch.h"

namespace {

// Checks the registry path functions and the calls of RegistryKey that take paths, on text alone
// and on real keys below HKCU. The tests with keys prepare them through RegistryScratch, which
// talks to the system directly, run the code under test and then look again, mostly through the
// same scratch helpers. Deletion of trees runs once for each registry view. The tests of user
// hives redirect the profile list and the users root into the scratch key through a replaceable
// source, and the message test replaces the message hook; both have to be put back before the test
// ends.
String ansi(const char* text) { return String(text); }

// One text for the root split. A null root means that no root name was found, and then the path
// has to come back unchanged.
struct RootCase {
  const char* path;
  HKEY root;
  const char* rest;  // the path after the split
};

// The root name has to be the whole first part of the path: "HKLMX" is not HKLM with an X after
// it, and "Software\\HKLM" has the name in the wrong place. A leading backslash goes only together
// with a known root, so "\\HKLMX\\Software" keeps it.
const RootCase root_cases[] = {
    {"\\HKLM\\Software\\X", HKEY_LOCAL_MACHINE, "Software\\X"},
    {"hkey_local_machine\\Software\\X", HKEY_LOCAL_MACHINE, "Software\\X"},
    {"HKLMX\\Software", nullptr, "HKLMX\\Software"},
    {"\\HKLMX\\Software", nullptr, "\\HKLMX\\Software"},
    {"\\hkcu", HKEY_CURRENT_USER, ""},
    {"HKCR\\.csv", HKEY_CLASSES_ROOT, ".csv"},
    {"HKEY_USERS\\S-1\\Software", HKEY_USERS, "S-1\\Software"},
    {"\\HKCC\\System", HKEY_CURRENT_CONFIG, "System"},
    {"HKDD\\x", HKEY_DYN_DATA, "x"},
    {"Software\\HKLM", nullptr, "Software\\HKLM"},
    {"", nullptr, ""},
};

TEST(RegistryPaths, RootSplitInBothForms) {
  for (const RootCase& c : root_cases) {
    SCOPED_TRACE(c.path);
    String path = ansi(c.path);
    // The split returns the root and shortens its argument in place, so the rest is read from the
    // same string afterwards.
    EXPECT_EQ(registry_root_split(path), c.root);
    EXPECT_EQ(std_of(path), c.rest);
    // Widening char by char is right for ASCII text only, which is what the table holds.
    std::wstring wide(c.path, c.path + strlen(c.path));
    String path_w = wide_of(wide.c_str());
    EXPECT_EQ(registry_root_split_w(path_w), c.root);
    EXPECT_EQ(wstd_of(path_w), std::wstring(c.rest, c.rest + strlen(c.rest)));
  }
}

TEST(RegistryPaths, SplitLastJoinAndSplitRootAndLast) {
  // Without a backslash the whole text is the last part and the rest becomes empty; a backslash at
  // the end gives an empty last part, as "a\\" shows.
  struct {
    const char* path;
    const char* rest;
    const char* last;
  } cases[] = {{"a\\b\\c", "a\\b", "c"}, {"abc", "", "abc"}, {"a\\", "a", ""}, {"\\a", "", "a"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    String path = ansi(c.path);
    EXPECT_EQ(std_of(registry_path_split_last(path)), c.last);
    EXPECT_EQ(std_of(path), c.rest);
    std::wstring wide(c.path, c.path + strlen(c.path));
    String path_w = wide_of(wide.c_str());
    String last_w = registry_path_split_last_w(path_w);
    EXPECT_EQ(wstd_of(last_w), std::wstring(c.last, c.last + strlen(c.last)));
  }
  // The join leaves exactly one backslash between the parts, whether the two sides bring two or
  // none. An empty left side adds none, so "b" stays relative.
  EXPECT_EQ(std_of(registry_path_join(ansi("a\\"), ansi("\\b"))), "a\\b");
  EXPECT_EQ(std_of(registry_path_join(ansi("a"), ansi("b"))), "a\\b");
  EXPECT_EQ(std_of(registry_path_join(ansi(""), ansi("b"))), "b");
  // Several backslashes at the end of the left side go too, not just one.
  EXPECT_EQ(wstd_of(registry_path_join_w(wide_of(L"a\\\\"), wide_of(L"b"))), L"a\\b");

  String parent, last;
  // The root goes first and the last part next: "\\HKCU\\Software\\X\\Y" becomes "Software\\X\\Y",
  // then "Software\\X" and "Y".
  EXPECT_EQ(registry_path_split_root_and_last(ansi("\\HKCU\\Software\\X\\Y"), parent, last), HKEY_CURRENT_USER);
  EXPECT_EQ(std_of(parent), "Software\\X");
  EXPECT_EQ(std_of(last), "Y");
  EXPECT_EQ(registry_path_split_root_and_last(ansi("HKLMX\\Y"), parent, last), nullptr);
  // The parent still held "Software\\X" from the call before, so being empty shows that a failed
  // split clears it.
  EXPECT_TRUE(parent.is_empty());
  String parent_w, last_w;
  EXPECT_EQ(registry_path_split_root_and_last_w(wide_of(L"hkey_current_user\\A"), parent_w, last_w),
            HKEY_CURRENT_USER);
  // A key directly below the root has an empty parent, which is still a success because the root
  // was found.
  EXPECT_EQ(wstd_of(parent_w), L"");
  EXPECT_EQ(wstd_of(last_w), L"A");
}

TEST(RegistryPaths, BothSpellingsOfARootNameOneKey) {
  RegistryScratch scratch;
  ASSERT_TRUE(scratch.set_text(L"", L"v", L"same"));
  std::wstring below = scratch.sub(L"");
  std::string tail(below.begin(), below.end());
  // The last part of the path names the value, not a key. The default "none" differs from the
  // stored text, so a read that misses the key cannot pass.
  EXPECT_EQ(std_of(RegistryKey::read_value_path(("\\HKCU\\" + tail + "\\v").c_str(), "none", 0)), "same");
  EXPECT_EQ(std_of(RegistryKey::read_value_path(("hkey_current_user\\" + tail + "\\v").c_str(), "none", 0)),
            "same");
}

// Deletion of a tree of keys, in each registry view.
class RegistryDelete : public ::testing::TestWithParam<REGSAM> {};

TEST_P(RegistryDelete, KeyWithSubkeysGoesDepthFirst) {
  RegistryScratch scratch;
  // Six siblings (each with a child): deleting by a rising index would
  // leave every other one behind.
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(scratch.make(L"A\\k" + std::to_wstring(i) + L"\\child"));
  // One branch goes a level deeper than its siblings, so the deletion has to descend through k0
  // and child before it can remove A.
  ASSERT_TRUE(scratch.make(L"A\\k0\\child\\grandchild"));
  EXPECT_EQ(RegistryKey::delete_key_path(scratch.full_ansi(L"A").c_str(), 0, GetParam()), RK_DELETE_DONE);
  EXPECT_FALSE(scratch.exists(L"A"));
  // Deletion ends at the named key; its parent, the scratch key, stays.
  EXPECT_TRUE(scratch.exists(L""));
  EXPECT_EQ(RegistryKey::delete_key_path(scratch.full_ansi(L"A").c_str(), 0, GetParam()), RK_DELETE_NOT_FOUND);
}

TEST_P(RegistryDelete, AllSubkeysReportNoneAndAll) {
  RegistryScratch scratch;
  RegistryKey rk;
  ASSERT_TRUE(rk.open_w(HKEY_CURRENT_USER, scratch.sub(L"").c_str(), RK_OPEN_ONLY, RK_ACCESS_FULL | GetParam()));
  // A key without subkeys answers "not found" and not "done", so a caller can tell that there was
  // nothing to delete.
  EXPECT_EQ(rk.delete_all_subkeys(0, GetParam()), RK_DELETE_NOT_FOUND);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(scratch.make(L"s" + std::to_wstring(i) + L"\\x"));
  // Only direct subkeys count: each of the five has a child x, yet the count is 5 and not 10.
  EXPECT_EQ(rk.subkey_count(), 5);
  EXPECT_EQ(rk.delete_all_subkeys(0, GetParam()), RK_DELETE_DONE);
  EXPECT_EQ(rk.subkey_count(), 0);
  // Only the empty ones: one that stays makes the result "failed", and the
  // keys after it still go.
  for (const wchar_t* key : {L"e0", L"full\\x", L"e2"}) ASSERT_TRUE(scratch.make(key));
  EXPECT_EQ(rk.delete_all_subkeys(RK_DELETE_ONLY_EMPTY, GetParam()), RK_DELETE_FAILED);
  EXPECT_EQ(rk.subkey_count(), 1);
  EXPECT_TRUE(scratch.exists(L"full\\x"));
}

// HKCU\\Software is shared by the 64-bit and 32-bit views, so keys which the scratch helpers make
// without a view flag are found in each of them.
INSTANTIATE_TEST_SUITE_P(Views, RegistryDelete,
                         ::testing::Values(REGSAM{0}, REGSAM{KEY_WOW64_64KEY}, REGSAM{KEY_WOW64_32KEY}));

TEST(RegistryDeleteResults, OnlyEmptyKeepsKeyAndSubkey) {
  RegistryScratch scratch;
  // With RK_DELETE_ONLY_EMPTY a tree has to be taken down from the inside: A is refused while B
  // exists, and goes once B has gone.
  ASSERT_TRUE(scratch.make(L"A\\B"));
  EXPECT_EQ(RegistryKey::delete_key_path(scratch.full_ansi(L"A").c_str(), RK_DELETE_ONLY_EMPTY, 0),
            RK_DELETE_NOT_EMPTY);
  // The last error belongs to the result, so it is read before another registry call can change
  // it.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
  EXPECT_TRUE(scratch.exists(L"A\\B"));
  EXPECT_EQ(RegistryKey::delete_key_path(scratch.full_ansi(L"A\\B").c_str(), RK_DELETE_ONLY_EMPTY, 0),
            RK_DELETE_DONE);
  EXPECT_EQ(RegistryKey::delete_key_path(scratch.full_ansi(L"A").c_str(), RK_DELETE_ONLY_EMPTY, 0), RK_DELETE_DONE);
  EXPECT_FALSE(scratch.exists(L"A"));
}

TEST(RegistryDeleteResults, NoKeyNoNameNoRoot) {
  RegistryKey closed;
  EXPECT_EQ(closed.delete_subkey(L"x", 0, 0), RK_DELETE_NOT_FOUND);
  EXPECT_EQ(closed.delete_all_subkeys(0, 0), RK_DELETE_NOT_FOUND);
  // The count is -1 for a closed key, which keeps it apart from 0 for an open key without subkeys.
  EXPECT_EQ(closed.subkey_count(), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  RegistryScratch scratch;
  RegistryKey rk;
  ASSERT_TRUE(rk.open_w(HKEY_CURRENT_USER, scratch.sub(L"").c_str(), RK_OPEN_ONLY, RK_ACCESS_FULL));
  // The system's registry functions take an empty subkey name as the open key itself, so an empty
  // name has to be refused before it can reach the wrong key.
  EXPECT_EQ(rk.delete_subkey(L"", 0, 0), RK_DELETE_NO_NAME);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_PATHNAME));
  EXPECT_EQ(rk.delete_subkey(L"absent", 0, 0), RK_DELETE_NOT_FOUND);

  // An unknown root gives the same result as a missing name. "Not found" is kept for a well-formed
  // path whose key or value is absent.
  EXPECT_EQ(RegistryKey::delete_key_path("HKLMX\\Software", 0, 0), RK_DELETE_NO_NAME);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_PATHNAME));
  EXPECT_EQ(RegistryKey::delete_value_path("HKLMX\\Software\\v"), RK_DELETE_NO_NAME);
  // A parent that cannot be opened: not found.
  EXPECT_EQ(RegistryKey::delete_key_at(HKEY_CURRENT_USER, "Software\\TabrellexTest\\none", "x", 0, 0),
            RK_DELETE_NOT_FOUND);
}

TEST(RegistryValues, ExistsDwordAndPaths) {
  RegistryScratch scratch;
  RegistryKey rk;
  ASSERT_TRUE(rk.open_w(HKEY_CURRENT_USER, scratch.sub(L"").c_str(), RK_OPEN_ONLY, RK_ACCESS_FULL));
  EXPECT_FALSE(rk.value_exists("n"));
  // RK_DELETE_EMPTY matters only for an empty value: 7 is stored in spite of it, 0 without the
  // flag is stored as 0, and 0 with the flag removes the value.
  EXPECT_TRUE(rk.write_dword("n", 7, RK_DELETE_EMPTY));
  EXPECT_TRUE(rk.value_exists("n"));
  EXPECT_TRUE(rk.value_exists_w(L"n"));
  EXPECT_TRUE(rk.write_dword("n", 0, 0));
  EXPECT_TRUE(rk.value_exists("n"));
  EXPECT_TRUE(rk.write_dword("n", 0, RK_DELETE_EMPTY));
  EXPECT_FALSE(rk.value_exists("n"));

  // Writing by path creates the key; UTF-16 text with RK_WIDE.
  std::string value = scratch.full_ansi(L"new\\deeper") + "\\name";
  EXPECT_EQ(std_of(RegistryKey::read_value_path(value.c_str(), "default", 0)), "default");
  // The umlaut and the sharp s lie outside ASCII, so the comparison below shows that the wide text
  // arrives whole.
  EXPECT_TRUE(RegistryKey::write_value_path(value.c_str(), wide_of(L"gr\u00fc\u00dfe"), RK_WIDE));
  std::wstring text;
  DWORD type = 0;
  ASSERT_TRUE(scratch.get(L"new\\deeper", L"name", &text, &type));
  EXPECT_EQ(text, L"gr\u00fc\u00dfe");
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_TRUE(RegistryKey::write_value_path(value.c_str(), String("plain"), 0));
  EXPECT_EQ(std_of(RegistryKey::read_value_path(value.c_str(), "default", 0)), "plain");
  EXPECT_FALSE(RegistryKey::write_value_path("HKLMX\\a\\b", String("x"), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_PATHNAME));

  // Deleting a value leaves its key in place even when the key is then empty. A second deletion,
  // and one below a missing key, both report "not found".
  EXPECT_EQ(RegistryKey::delete_value_path(value.c_str()), RK_DELETE_DONE);
  EXPECT_EQ(RegistryKey::delete_value_path(value.c_str()), RK_DELETE_NOT_FOUND);
  EXPECT_TRUE(scratch.exists(L"new\\deeper"));
  EXPECT_EQ(RegistryKey::delete_value_path((scratch.full_ansi(L"gone") + "\\v").c_str()), RK_DELETE_NOT_FOUND);
}

// A box that records and answers OK.
std::vector<std::wstring> boxes;
// Answers in place of a real message box, which would hold up the run until somebody closed it.
int record_box(const wchar_t* text, const wchar_t*, unsigned) {
  boxes.push_back(text);
  return IDOK;
}

TEST(RegistryDeleteResults, FailureReportedOnlyWithReportFlag) {
  // A key handle no registry knows: the deletion itself fails.
  SystemMessageHook previous = system_message_hook_set(record_box);
  boxes.clear();
  RegistryKey rk;
  rk.key = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x7FFFFFF0));
  // Both results are kept and compared only after the hook is back. The two calls fail alike, so
  // the single recorded box comes from the one with RK_REPORT.
  int quiet = rk.delete_subkey(L"A", 0, 0);
  int reported = rk.delete_subkey(L"A", RK_REPORT, 0);
  // The made-up handle was never opened, so it is taken out before the key object ends.
  rk.key = nullptr;
  system_message_hook_set(previous);
  EXPECT_EQ(quiet, RK_DELETE_FAILED);
  EXPECT_EQ(reported, RK_DELETE_FAILED);
  EXPECT_EQ(boxes.size(), 1u);
}

// Every user's hive, with the profile list and HKEY_USERS both below the
// scratch key.
class UserHives : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.make(L"Users"));
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, scratch.sub(L"Users").c_str(), 0, KEY_ALL_ACCESS, &users), 0);
    profile_key = scratch.sub(L"ProfileList");
    source.profile_list_root = HKEY_CURRENT_USER;
    // The source borrows this pointer, so profile_key is a member and must not change while the
    // source is in use.
    source.profile_list_key = profile_key.c_str();
    source.users_root = users;
    previous = user_hive_source_set(&source);
    // The ProfileList key is left out on purpose: a test that wants it makes it, and the others
    // run on the hives below Users.
    for (const wchar_t* hive : {L".DEFAULT", L"S-1-5-21-1", L"S-1-5-21-1_Classes", L"S-1-5-21-2"})
      ASSERT_TRUE(scratch.make(std::wstring(L"Users\\") + hive));
  }
  void TearDown() override {
    // The source goes back before the handle it refers to is closed. The scratch key is removed
    // later still, when the fixture's members end.
    user_hive_source_set(previous);
    RegCloseKey(users);
  }
  std::vector<std::wstring> listed() {
    List<String> hives;
    user_hives_list(hives);
    std::vector<std::wstring> out;
    for (const String& h : hives) out.push_back(wstd_of(h));
    return out;
  }
  RegistryScratch scratch;
  HKEY users = nullptr;
  std::wstring profile_key;
  UserHiveSource source;
  const UserHiveSource* previous = nullptr;
};

TEST_F(UserHives, ProfileListFirstElseLoadedHivesWithoutDefaultAndClasses) {
  // Without a profile list the four keys below Users are the source, less .DEFAULT and the one
  // ending in _Classes, which leaves two.
  EXPECT_EQ(listed(), (std::vector<std::wstring>{L"S-1-5-21-1", L"S-1-5-21-2"}));
  ASSERT_TRUE(scratch.make(L"ProfileList\\S-1-5-18"));
  ASSERT_TRUE(scratch.make(L"ProfileList\\S-1-5-21-1"));
  // Once the profile list has entries it alone decides: S-1-5-18 is listed without a key below
  // Users, and S-1-5-21-2 drops out although its hive is there.
  EXPECT_EQ(listed(), (std::vector<std::wstring>{L"S-1-5-18", L"S-1-5-21-1"}));
}

TEST_F(UserHives, CreateAndDeleteInEveryHive) {
  String path = wide_of(L"Software\\Tabby\\Sub");
  EXPECT_TRUE(all_users_key_create(path, 0));
  EXPECT_TRUE(scratch.exists(L"Users\\S-1-5-21-1\\Software\\Tabby\\Sub"));
  EXPECT_TRUE(scratch.exists(L"Users\\S-1-5-21-2\\Software\\Tabby\\Sub"));
  EXPECT_FALSE(scratch.exists(L"Users\\.DEFAULT\\Software"));
  EXPECT_FALSE(scratch.exists(L"Users\\S-1-5-21-1_Classes\\Software"));
  // The same tree in the skipped hives stays.
  ASSERT_TRUE(scratch.make(L"Users\\.DEFAULT\\Software\\Tabby\\Sub"));

  // An empty path would name the hive itself, so nothing is deleted, and the call still reports
  // success.
  EXPECT_TRUE(all_users_key_delete(String(), 0, 0));
  EXPECT_TRUE(scratch.exists(L"Users\\S-1-5-21-1\\Software\\Tabby\\Sub"));
  // Tabby holds Sub, so it stays in each listed hive; a key kept because it is not empty does not
  // count as a failure here.
  EXPECT_TRUE(all_users_key_delete(wide_of(L"Software\\Tabby"), RK_DELETE_ONLY_EMPTY, 0));
  EXPECT_TRUE(scratch.exists(L"Users\\S-1-5-21-1\\Software\\Tabby\\Sub"));
  EXPECT_TRUE(all_users_key_delete(wide_of(L"Software\\Tabby"), 0, 0));
  EXPECT_FALSE(scratch.exists(L"Users\\S-1-5-21-1\\Software\\Tabby"));
  EXPECT_FALSE(scratch.exists(L"Users\\S-1-5-21-2\\Software\\Tabby"));
  // Only the named key goes; Software stays, although nothing is left in it.
  EXPECT_TRUE(scratch.exists(L"Users\\S-1-5-21-1\\Software"));
  EXPECT_TRUE(scratch.exists(L"Users\\.DEFAULT\\Software\\Tabby\\Sub"));
}

}  // namespace
