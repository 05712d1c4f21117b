// One archive entry's target and decision: the type table, the overwrite
// modes, the version and date rules, and names that would leave their folder.
#include "installer/install_file_decision.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/installer/installer_test_support.h"
#include "tests/support/child_process.h"

namespace {

FileTimestamp stamp(int year, int month, int day, int hour, int minute, int second) {
  FileTimestamp t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  return t;
}

// An entry dated 2026/05/01 10:00:00, the time that the file times in the tests below are measured
// against.
SetupFileEntry entry(uint32_t type, uint32_t flags, const char* name = "a.dll", const char* target = "") {
  SetupFileEntry e;
  e.type = type;
  e.flags = flags;
  e.name = bytes_of(name);
  e.target = bytes_of(target);
  e.time = stamp(2026, 5, 1, 10, 0, 0);
  return e;
}

// Five different roots, without trailing backslashes, so that a resolved path shows which one was
// taken. Only the uninstall folder lies below another, the install folder.
InstallTargetFolders folders() {
  InstallTargetFolders f;
  f.install_w = wide_of(L"C:\\Apps\\Tabby");
  f.shared_w = wide_of(L"C:\\Common\\Shared");
  f.uninstall_data_w = wide_of(L"C:\\Apps\\Tabby\\Uninst");
  f.fonts_w = wide_of(L"C:\\windows\\Fonts");
  f.system_w = wide_of(L"C:\\windows\\system32");
  return f;
}

const String PATH = wide_of(L"C:\\Apps\\Tabby\\a.dll");

// A row's position is its type number: row 1 goes to the shared folder, row 4 to the fonts, row 9
// is a versioned file in the install folder. Reordering the rows or the types breaks the match.
TEST(InstallFileTypes, TableOfTypes) {
  struct Row {
    DefaultFolder folder;
    bool creates;
    VersionRule rule;
    bool removal;
    bool shared;
  };
  const Row rows[FILE_TYPE_COUNT] = {
      {FOLDER_INSTALL, true, VERSION_RULE_NONE, true, false},
      {FOLDER_SHARED, false, VERSION_RULE_DATE, false, true},
      {FOLDER_NONE, false, VERSION_RULE_NONE, false, false},
      {FOLDER_NONE, false, VERSION_RULE_NONE, false, false},
      {FOLDER_FONTS, false, VERSION_RULE_DATE, false, false},
      {FOLDER_INSTALL, true, VERSION_RULE_NONE, true, false},
      {FOLDER_SYSTEM, false, VERSION_RULE_VERSION_AND_DATE, false, true},
      {FOLDER_SYSTEM, false, VERSION_RULE_VERSION_AND_DATE, false, true},
      {FOLDER_SYSTEM, false, VERSION_RULE_VERSION_AND_DATE, false, true},
      {FOLDER_INSTALL, true, VERSION_RULE_VERSION_AND_DATE, true, false},
      {FOLDER_INSTALL, true, VERSION_RULE_NONE, true, false},
      {FOLDER_INSTALL, true, VERSION_RULE_NONE, true, false},
      {FOLDER_INSTALL, true, VERSION_RULE_NONE, true, false},
  };
  for (uint32_t t = 0; t < FILE_TYPE_COUNT; t++) {
    SCOPED_TRACE(t);
    const InstallFileTypeRule* r = install_file_type_rule(t);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->folder, rows[t].folder);
    EXPECT_EQ(r->creates_folders, rows[t].creates);
    EXPECT_EQ(r->version_rule, rows[t].rule);
    EXPECT_EQ(r->removal_kind, rows[t].removal);
    EXPECT_EQ(r->shared_list, rows[t].shared);
  }
  // 13 is the first number past the table, types being 0 to 12.
  EXPECT_EQ(install_file_type_rule(13), nullptr);
}

TEST(InstallFileTypes, OverwriteModesAndSharedMarks) {
  // The mode sits in bits 2 to 4. The loop sets 0x23 as well, which lies outside them: for m = 3,
  // 0x0C | 0x23 is 0x2F and must still give OVERWRITE_IF_ABSENT. Mode 5 counts as skip, 6 and 7 as
  // normal.
  const OverwriteMode modes[8] = {OVERWRITE_NORMAL,       OVERWRITE_SKIP, OVERWRITE_IF_PRESENT, OVERWRITE_IF_ABSENT,
                                  OVERWRITE_IF_NOT_NEWER, OVERWRITE_SKIP, OVERWRITE_NORMAL,     OVERWRITE_NORMAL};
  for (uint32_t m = 0; m < 8; m++) EXPECT_EQ(overwrite_mode_of((m << 2) | 0x23), modes[m]) << m;
  EXPECT_EQ(shared_file_mark(FILE_TYPE_SYSTEM_SHARED, false), ' ');
  EXPECT_EQ(shared_file_mark(FILE_TYPE_COM_SERVER, false), '^');
  // The cast matters where char is signed: the mark is then negative and would not equal the int
  // 0xA9.
  EXPECT_EQ(shared_file_mark(FILE_TYPE_TYPE_LIBRARY, false), static_cast<char>(0xA9));
  EXPECT_EQ(shared_file_mark(FILE_TYPE_SHARED, false), 0);
  for (uint32_t t : {FILE_TYPE_SHARED, FILE_TYPE_COM_SERVER, FILE_TYPE_TYPE_LIBRARY})
    EXPECT_EQ(shared_file_mark(t, true), ' ');
}

struct TargetCase {
  uint32_t type;
  uint32_t flags;
  const char* name;
  const char* target;
  InstallTargetResult result;
  const wchar_t* path;
  bool creates;
};

TEST(InstallFileTargets, NamesAndTargetTexts) {
  // A name may not leave its folder, judged after the dots are worked out: sub\..\ok.txt stays
  // inside, sub\..\..\evil.exe doesn't. A target text may, as ..\Other\b.txt shows. Type 1 doesn't
  // create folders by itself, but does once a target text is given.
  const TargetCase cases[] = {
      {0, 0, "bin\\a.exe", "", TARGET_OK, L"C:\\Apps\\Tabby\\bin\\a.exe", true},
      {1, 0, "a.dll", "", TARGET_OK, L"C:\\Common\\Shared\\a.dll", false},
      {4, 0, "f.ttf", "", TARGET_OK, L"C:\\windows\\Fonts\\f.ttf", false},
      {7, 0, "c.dll", "", TARGET_OK, L"C:\\windows\\system32\\c.dll", false},
      {9, ENTRY_INTO_UNINSTALL_FOLDER, "u.exe", "", TARGET_OK, L"C:\\Apps\\Tabby\\Uninst\\u.exe", false},
      {2, 0, "a.txt", "", TARGET_NO_TARGET_TEXT, L"", false},
      {3, 0, "a.txt", "", TARGET_NO_TARGET_TEXT, L"", false},
      {0, 0, "a.txt", "b.txt", TARGET_OK, L"C:\\Apps\\Tabby\\b.txt", true},
      {2, 0, "a.txt", "b.txt", TARGET_NO_TARGET_TEXT, L"", false},
      {0, 0, "sub\\a.txt", "docs\\", TARGET_OK, L"C:\\Apps\\Tabby\\docs\\a.txt", true},
      {0, 0, "a.txt", "docs\\\\", TARGET_OK, L"C:\\Apps\\Tabby\\docs\\a.txt", true},
      {0, 0, "a.txt", "..\\Other\\b.txt", TARGET_OK, L"C:\\Apps\\Other\\b.txt", true},
      {0, 0, "a.txt", "\\Top\\", TARGET_OK, L"C:\\Top\\a.txt", true},
      {1, 0, "a.txt", "x\\", TARGET_OK, L"C:\\Common\\Shared\\x\\a.txt", true},
      {2, 0, "a.txt", "D:\\Data\\", TARGET_OK, L"D:\\Data\\a.txt", true},
      {0, 0, "..\\..\\evil.exe", "", TARGET_UNSAFE_NAME, L"", false},
      {0, 0, "sub\\..\\..\\evil.exe", "", TARGET_UNSAFE_NAME, L"", false},
      {0, 0, "C:\\windows\\evil.exe", "", TARGET_UNSAFE_NAME, L"", false},
      {0, 0, "\\evil.exe", "", TARGET_UNSAFE_NAME, L"", false},
      {0, 0, "a.txt", "..", TARGET_UNSAFE_NAME, L"", false},
      {0, 0, "sub\\..\\ok.txt", "", TARGET_OK, L"C:\\Apps\\Tabby\\ok.txt", true},
      {13, 0, "a.txt", "", TARGET_BAD_TYPE, L"", false},
  };
  for (const TargetCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " / " + c.target);
    InstallTarget t;
    ASSERT_EQ(install_target_resolve(entry(c.type, c.flags, c.name, c.target), folders(), t), c.result);
    if (c.result != TARGET_OK) continue;
    EXPECT_EQ(wstd_of(t.path_w), c.path);
    EXPECT_EQ(t.creates_folders, c.creates);
  }
}

TEST(InstallFileTargets, RemovableSharedTargetIsDropped) {
  InstallTargetFolders f = folders();
  f.shared_ignores_target = true;
  InstallTarget t;
  ASSERT_EQ(install_target_resolve(entry(1, 0, "a.dll", "sub\\"), f, t), TARGET_OK);
  EXPECT_EQ(wstd_of(t.path_w), L"C:\\Common\\Shared\\a.dll");
  EXPECT_FALSE(t.creates_folders);
}

// A file that is there with a readable time. A default ExistingFile, by contrast, stands for no
// file.
ExistingFile found(const FileTimestamp& time, const char* version = "") {
  ExistingFile x;
  x.exists = true;
  x.time_read = true;
  x.time = time;
  x.version = bytes_of(version);
  return x;
}

struct ModeCase {
  uint32_t flags;
  bool exists;
  int seconds_newer;  // the existing file's time against the entry's
  bool write;
  bool record;
  const wchar_t* log;
};

TEST(InstallFileDecisions, OverwriteModesOfARemovalKind) {
  // Mode 0x10 keeps a file that is 2 seconds newer but overwrites one that is 1 second newer. A
  // kept file is recorded for removal unless the entry is permanent, while a skipped entry (0x04,
  // 0x14) leaves neither a record nor a log text.
  const ModeCase cases[] = {
      {0x00, true, 100, true, false, L""},
      {0x18, true, 100, true, false, L""},
      {0x1C, false, 0, true, false, L""},
      {0x04, true, 0, false, false, L""},
      {0x14, false, 0, false, false, L""},
      {0x08, false, 0, false, false, L" was not installed because it does not already exist.\r\n"},
      {0x08, true, 0, true, false, L""},
      {0x0C, true, 0, false, true, L" was not installed because it already exists.\r\n"},
      {0x0C | ENTRY_PERMANENT, true, 0, false, false, L" was not installed because it already exists.\r\n"},
      {0x0C, false, 0, true, false, L""},
      {0x10, true, 2, false, true, L" was not installed because the existing file is newer.\r\n"},
      {0x10, true, 1, true, false, L""},
      {0x10, true, -5, true, false, L""},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.flags);
    SetupFileEntry e = entry(FILE_TYPE_PLAIN, c.flags);
    ExistingFile x;
    // The sign chooses which side moves: 2 puts the file at 10:00:02, while -5 leaves it at
    // 10:00:00 and moves the entry to 10:00:05, since seconds can't be negative.
    if (c.exists) x = found(stamp(2026, 5, 1, 10, 0, c.seconds_newer < 0 ? 0 : c.seconds_newer));
    if (c.seconds_newer < 0) e.time = stamp(2026, 5, 1, 10, 0, -c.seconds_newer);
    InstallFileDecision d = install_file_decide(e, PATH, x);
    EXPECT_EQ(d.write, c.write);
    EXPECT_EQ(d.record_removal, c.record);
    // False even in rows where the file is there: the plain type has no version rule. Types with a
    // date or version rule do report it, as the tests below show.
    EXPECT_FALSE(d.existed);
    EXPECT_EQ(wstd_of(d.log_w), *c.log ? wstd_of(PATH) + c.log : L"");
  }
}

TEST(InstallFileDecisions, ModeOnlyIfAbsentRecordsOnlyRemovalKinds) {
  for (uint32_t t = 0; t < FILE_TYPE_COUNT; t++) {
    InstallFileDecision d = install_file_decide(entry(t, 0x0C), PATH, found(stamp(2020, 1, 1, 0, 0, 0)));
    // The same types that have removal set in TableOfTypes; a change to one list has to be made in
    // the other.
    bool removal = t == 0 || t == 5 || t >= 9;
    EXPECT_EQ(d.record_removal, removal) << t;
  }
}

TEST(InstallFileDecisions, DateRuleOfSharedFilesAndFonts) {
  for (uint32_t t : {FILE_TYPE_SHARED, FILE_TYPE_FONT}) {
    SCOPED_TRACE(t);
    // One second newer counts as up to date; two seconds older, below, is replaced.
    InstallFileDecision same = install_file_decide(entry(t, 0), PATH, found(stamp(2026, 5, 1, 10, 0, 1)));
    EXPECT_FALSE(same.write);
    EXPECT_TRUE(same.existed);
    EXPECT_EQ(wstd_of(same.log_w), wstd_of(PATH) + L" is up to date.\r\n");
    InstallFileDecision older = install_file_decide(entry(t, 0), PATH, found(stamp(2026, 5, 1, 9, 59, 58)));
    EXPECT_TRUE(older.write);
    EXPECT_EQ(wstd_of(older.log_w), wstd_of(PATH) + L" is out of date and will be replaced.\r\n");
    // A later date than the entry's, but marked unreadable: the file is replaced, since a time
    // that could not be read must not protect it.
    ExistingFile unreadable = found(stamp(2030, 1, 1, 0, 0, 0));
    unreadable.time_read = false;
    EXPECT_TRUE(install_file_decide(entry(t, 0), PATH, unreadable).write);
    InstallFileDecision absent = install_file_decide(entry(t, 0), PATH, ExistingFile());
    EXPECT_TRUE(absent.write);
    EXPECT_FALSE(absent.existed);
    EXPECT_TRUE(absent.log_w.is_empty());
  }
}

struct VersionCase {
  uint32_t type;
  uint32_t flags;
  const char* entry_version;
  const char* found_version;
  FileTimestamp found_time;
  bool write;
  bool record;
  const wchar_t* log;
};

TEST(InstallFileDecisions, VersionAndDateRule) {
  const FileTimestamp older = stamp(2025, 1, 2, 3, 4, 5);
  const FileTimestamp newer = stamp(2027, 1, 2, 3, 4, 5);
  const VersionCase cases[] = {
      {9, 0, "2.1", "2.0", older, true, false,
       L" needs replacement because its version (2.1) is newer than 2.0 and its date (2026/05/01 10:00:00) is newer "
       L"than 2025/01/02 03:04:05\r\n"},
      {9, 0, "2.0", "2.1", older, false, true,
       L" was not installed because its version (2.0) is not newer than 2.1\r\n"},
      {9, ENTRY_PERMANENT, "2.0", "2.1", older, false, false,
       L" was not installed because its version (2.0) is not newer than 2.1\r\n"},
      {6, 0, "2.0", "2.1", older, false, false,
       L" was not installed because its version (2.0) is not newer than 2.1\r\n"},
      {9, 0, "2.1", "2.0", newer, false, true,
       L" was not installed because its date (2026/05/01 10:00:00) is not newer than 2027/01/02 03:04:05.\r\n"},
      {7, 0, "", "2.0", older, true, false,
       L" needs replacement because its date (2026/05/01 10:00:00) is newer than 2025/01/02 03:04:05\r\n"},
      {8, 0, "2.1", " ", older, true, false,
       L" needs replacement because its date (2026/05/01 10:00:00) is newer than 2025/01/02 03:04:05\r\n"},
  };
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(std::string(c.entry_version) + " vs " + c.found_version);
    SetupFileEntry e = entry(c.type, c.flags);
    e.label = bytes_of(c.entry_version);
    InstallFileDecision d = install_file_decide(e, PATH, found(c.found_time, c.found_version));
    EXPECT_EQ(d.write, c.write);
    EXPECT_EQ(d.record_removal, c.record);
    EXPECT_TRUE(d.existed);
    EXPECT_EQ(wstd_of(d.log_w), wstd_of(PATH) + c.log);
  }
  SetupFileEntry e = entry(9, 0);
  e.label = bytes_of("2.1");
  ExistingFile no_time = found(older, "2.0");
  // Without a readable time the version alone decides, and the log leaves the date out. With the
  // versions gone as well, nothing speaks for the old file and it is replaced.
  no_time.time_read = false;
  EXPECT_EQ(wstd_of(install_file_decide(e, PATH, no_time).log_w),
            wstd_of(PATH) + L" needs replacement because its version (2.1) is newer than 2.0\r\n");
  no_time.version = String();
  e.label = String();
  EXPECT_EQ(wstd_of(install_file_decide(e, PATH, no_time).log_w),
            wstd_of(PATH) + L" is out of date and will be replaced.\r\n");
}

TEST(InstallFileDecisions, ExistingFileIsReadFromDisk) {
  String probe = wide_of(test_program_path(L"version_probe.dll").c_str());
  ExistingFile x = existing_file_read(probe, true);
  EXPECT_TRUE(x.exists);
  EXPECT_TRUE(x.time_read);
  // Must match the version resource built into version_probe.dll.
  EXPECT_EQ(std_of(x.version), "2.1.0.7");
  // The second argument asks for the version; false leaves it empty for the same file.
  EXPECT_TRUE(existing_file_read(probe, false).version.is_empty());
  EXPECT_FALSE(existing_file_read(wide_of(L"C:\\no\\such\\file.dll"), true).exists);
}

}  // namespace
