// Rotating backups in a scratch folder, with a recording log callback.
#include "qx/system/rotate_backups.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "qx/system/path_text.h"
#include "system_test_support.h"

namespace {

// Collects what the rotation passes to record(), which reaches it through the untyped user
// pointer. A test reads the lines after the rotation has returned.
struct LogRecord {
  std::vector<std::string> lines;       // 8-bit lines
  std::vector<std::wstring> wide_lines; // UTF-16 lines
  std::vector<std::pair<int64_t, int64_t>> steps;
  bool wide = false;
  // The default of -1 matches no call, because the index compared with it starts at 0.
  int stop_at = -1;  // stop at this call (0-based)
};

// The log callback of these tests. A true result asks the rotation to stop, which it answers with
// ROTATE_STOPPED. The wide flag has to agree with ROTATE_LOG_WIDE, since it alone decides whether
// the line is read as UTF-16 or as 8-bit text.
bool record(int64_t done, int64_t total, const String& line, void* user) {
  auto* r = static_cast<LogRecord*>(user);
  r->steps.push_back({done, total});
  if (r->wide)
    r->wide_lines.push_back(ws(line));
  else
    r->lines.push_back(ns(line));
  // The step was pushed above, so size() - 1 is the index of this call. With stop_at = 0 the first
  // call gives 1 - 1 == 0 and stops at once.
  return (int)r->steps.size() - 1 == r->stop_at;
}

// Cuts each UTF-16 unit down to one char, which is exact only for ASCII paths. The test with a
// Cyrillic name uses path_from_wide instead.
std::string narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// Moves only the last-write time of an existing file into the past; the two null arguments of
// SetFileTime leave the creation and access times alone.
void set_write_time(const std::wstring& path, int days_ago) {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  ULARGE_INTEGER t;
  t.LowPart = ft.dwLowDateTime;
  t.HighPart = ft.dwHighDateTime;
  // File times count units of 100 ns, so a day is 86,400 s * 10,000,000 = 864,000,000,000 units.
  // The subtraction runs on the joined 64-bit value so that a borrow carries from the low half
  // into the high half.
  t.QuadPart -= (ULONGLONG)days_ago * 864000000000ULL;
  ft.dwLowDateTime = t.LowPart;
  ft.dwHighDateTime = t.HighPart;
  HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  SetFileTime(h, nullptr, nullptr, &ft);
  CloseHandle(h);
}

// Joins the two halves into one number, so that two times can be subtracted in units of 100 ns. A
// file that cannot be queried gives 0.
ULONGLONG write_time(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA d;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &d)) return 0;
  return ((ULONGLONG)d.ftLastWriteTime.dwHighDateTime << 32) | d.ftLastWriteTime.dwLowDateTime;
}

// Also true for a folder, as only the presence of attributes is tested.
bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

// Each case must fail with its own message before a backup appears. The level counts 0 and 1000
// are the nearest values outside the range 1 to 999.
TEST(RotateBackups, ArgumentErrorsTouchNothing) {
  ScratchFolder f;
  ScratchFolder::write(f.file(L"report.csv"), "x");
  const struct {
    std::wstring path;
    int levels;
    std::wstring message;
  } cases[] = {
      {L"", 3, L"You must specify the name of the file to be backed-up."},
      {L"   ", 3, L"You must specify the name of the file to be backed-up."},
      {f.file(L"report.csv"), 0, L"The number of backup levels must be between 1 and 999."},
      {f.file(L"report.csv"), 1000, L"The number of backup levels must be between 1 and 999."},
      {f.file(L"missing.csv"), 3, L"The file \"" + f.file(L"missing.csv") + L"\" does not exist."},
      {f.file(L"bad|name.csv"), 3, L"The filepath \"" + f.file(L"bad|name.csv") + L"\" is not legal."},
  };
  for (const auto& c : cases) {
    // A fresh string for each case, because messages are added to the text already there, as the
    // end of this test shows.
    String errors;
    EXPECT_EQ(rotate_backups_w(W(c.path.c_str()), String(), c.levels, 0, &errors), ROTATE_FAILED);
    EXPECT_EQ(ws(errors), c.message);
  }
  EXPECT_FALSE(exists(f.file(L"report.csv.bk1")));
  // Messages go on lines of their own.
  String errors = W(L"earlier");
  // The text is not empty, so a line break goes in before the message. In the cases above the
  // string starts empty and the message has no break in front.
  rotate_backups_w(String(), String(), 3, 0, &errors);
  EXPECT_EQ(ws(errors), L"earlier\r\nYou must specify the name of the file to be backed-up.");
}

// Follows the contents through the names: "three" drops out, "two" moves to .bk3, "one" to .bk2,
// and the file itself is copied to .bk1.
TEST(RotateBackups, ThreeLevelsShiftAndCopy) {
  ScratchFolder f;
  std::wstring file = f.file(L"report.csv");
  ScratchFolder::write(file, "current");
  // Dating the file three days back lets the comparison below tell a kept time from the time of
  // copying.
  set_write_time(file, 3);
  ScratchFolder::write(file + L".bk1", "one");
  ScratchFolder::write(file + L".bk2", "two");
  ScratchFolder::write(file + L".bk3", "three");
  String errors;
  EXPECT_EQ(rotate_backups_w(W(file.c_str()), String(), 3, 0, &errors), ROTATE_DONE);
  EXPECT_TRUE(errors.is_empty());
  EXPECT_EQ(ScratchFolder::read(file + L".bk1"), "current");
  EXPECT_EQ(ScratchFolder::read(file + L".bk2"), "one");
  EXPECT_EQ(ScratchFolder::read(file + L".bk3"), "two");
  EXPECT_FALSE(exists(file + L".bk4"));
  // The copy keeps the modification time (within the 2-second rule).
  ULONGLONG a = write_time(file), b = write_time(file + L".bk1");
  // The smaller time is taken from the larger because the values are unsigned. 20,000,000 units of
  // 100 ns are 2 seconds.
  EXPECT_LE((a > b ? a - b : b - a), 20000000ULL);

  // Again without a change: ".bk1" is current.
  EXPECT_EQ(rotate_backups_w(W(file.c_str()), String(), 3, 0, &errors), ROTATE_CURRENT);
  // Still "one": a current backup ends the call before any generation is shifted.
  EXPECT_EQ(ScratchFolder::read(file + L".bk2"), "one");
  // Unless always.
  EXPECT_EQ(rotate_backups_w(W(file.c_str()), String(), 3, ROTATE_ALWAYS, &errors), ROTATE_DONE);
  // The forced rotation shifts even though nothing changed, so .bk1 and .bk2 now hold the same
  // text and "two" has dropped out.
  EXPECT_EQ(ScratchFolder::read(file + L".bk2"), "current");
  EXPECT_EQ(ScratchFolder::read(file + L".bk3"), "one");
}

// With one level, .bk1 is both the newest and the oldest generation, so it is replaced and not
// moved on to .bk2. The call also has to work without an error string.
TEST(RotateBackups, OneLevelKeepsOneBackup) {
  ScratchFolder f;
  std::wstring file = f.file(L"a.txt");
  ScratchFolder::write(file, "new");
  ScratchFolder::write(file + L".bk1", "old");
  // "new" and "old" are both three bytes long and written moments apart. The older date makes the
  // backup differ from the file in time.
  set_write_time(file + L".bk1", 5);
  EXPECT_EQ(rotate_backups_w(W(file.c_str()), String(), 1, 0, nullptr), ROTATE_DONE);
  EXPECT_EQ(ScratchFolder::read(file + L".bk1"), "new");
  EXPECT_FALSE(exists(file + L".bk2"));
}

TEST(RotateBackups, NamesWithoutExtensionInATargetFolder) {
  ScratchFolder f;
  std::wstring file = f.file(L"report.csv");
  ScratchFolder::write(file, "csv");
  // The test creates neither "backups" nor "deeper", so the rotation has to make both levels.
  std::wstring target = f.file(L"backups\\deeper");
  EXPECT_EQ(rotate_backups_w(W(file.c_str()), W(target.c_str()), 20, ROTATE_ALWAYS | ROTATE_NO_EXTENSION, nullptr),
            ROTATE_DONE);
  EXPECT_EQ(ScratchFolder::read(target + L"\\report.bk1"), "csv");
  // Another extension of the same name shares the generations.
  ScratchFolder::write(f.file(L"report.tsv"), "tsv");
  // Without the extension, report.tsv also maps to report.bk1, so the csv copy moves on to
  // report.bk2.
  EXPECT_EQ(rotate_backups_w(W(f.file(L"report.tsv").c_str()), W(target.c_str()), 20,
                             ROTATE_ALWAYS | ROTATE_NO_EXTENSION, nullptr),
            ROTATE_DONE);
  EXPECT_EQ(ScratchFolder::read(target + L"\\report.bk1"), "tsv");
  EXPECT_EQ(ScratchFolder::read(target + L"\\report.bk2"), "csv");
}

// Starts with a gap: .bk1 exists, .bk2 and .bk3 do not. The gap must not keep .bk1 from moving up.
TEST(RotateBackups, MissingLevelIsReportedAndLogged) {
  ScratchFolder f;
  std::wstring file = f.file(L"report.csv");
  ScratchFolder::write(file, "current");
  ScratchFolder::write(file + L".bk1", "one");
  LogRecord log;
  String errors;
  EXPECT_EQ(rotate_backups_w(W(file.c_str()), String(), 3, ROTATE_ALWAYS | ROTATE_REPORT, &errors, record, &log),
            ROTATE_DONE);
  // Only .bk2 is named. The absent .bk3 is not reported, as the oldest level merely has nothing to
  // delete.
  EXPECT_EQ(ws(errors), L"Backup file missing: \"" + file + L".bk2\"");
  EXPECT_EQ(ScratchFolder::read(file + L".bk2"), "one");
  EXPECT_EQ(ScratchFolder::read(file + L".bk1"), "current");
  // The move from .bk2 is logged although that file is missing. Moves show bare file names, the
  // copy shows the full path.
  const std::vector<std::string> lines = {
      "Moving report.csv.bk2 >>> report.csv.bk3\r\n",
      "Moving report.csv.bk1 >>> report.csv.bk2\r\n",
      "Copying " + narrow(file) + "\r\n",
  };
  EXPECT_EQ(log.lines, lines);
  // The first number counts finished steps from 0, the second is the total: two moves and one copy
  // make 3, as there is no .bk3 to delete.
  const std::vector<std::pair<int64_t, int64_t>> steps = {{0, 3}, {1, 3}, {2, 3}};
  EXPECT_EQ(log.steps, steps);

  // Without the report flag: no log and no message.
  LogRecord quiet;
  String none;
  // Opens the gap at .bk2 again, so that the empty message below is due to the absent flag and not
  // to a complete set.
  DeleteFileW((file + L".bk2").c_str());
  DeleteFileW((file + L".bk3").c_str());
  EXPECT_EQ(rotate_backups_w(W(file.c_str()), String(), 3, ROTATE_ALWAYS, &none, record, &quiet), ROTATE_DONE);
  EXPECT_TRUE(none.is_empty());
  EXPECT_TRUE(quiet.steps.empty());
}

// Runs three rotations on one file. The 8-bit log must carry the marked form of each path, the
// wide log the plain UTF-16 text.
TEST(RotateBackups, NonAsciiPathsInTheLog) {
  ScratchFolder f;
  std::wstring file = f.file(L"\u0416urnal.csv");
  ScratchFolder::write(file, "x");
  LogRecord log;
  EXPECT_EQ(rotate_backups_w(W(file.c_str()), String(), 2, ROTATE_ALWAYS | ROTATE_REPORT, nullptr, record, &log),
            ROTATE_DONE);
  ASSERT_EQ(log.lines.size(), 2u);
  String marked = path_from_wide(W(file.c_str()));
  EXPECT_EQ(marked.byte_at(0), '|');
  EXPECT_EQ(log.lines[1], "Copying " + ns(marked) + "\r\n");
  EXPECT_EQ(log.lines[0], "Moving " + ns(path_from_wide(W(L"\u0416urnal.csv.bk1"))) + " >>> " +
                              ns(path_from_wide(W(L"\u0416urnal.csv.bk2"))) + "\r\n");
  // The mark stands directly before each name and not at the start of the line: "Moving " is 7
  // characters, the eighth is the bar.
  EXPECT_EQ(log.lines[0].substr(0, 8), "Moving |");

  LogRecord wide;
  wide.wide = true;
  EXPECT_EQ(rotate_backups_w(W(file.c_str()), String(), 2, ROTATE_ALWAYS | ROTATE_REPORT | ROTATE_LOG_WIDE, nullptr,
                             record, &wide),
            ROTATE_DONE);
  ASSERT_EQ(wide.wide_lines.size(), 2u);
  EXPECT_EQ(wide.wide_lines[0], L"Moving \u0416urnal.csv.bk1 >>> \u0416urnal.csv.bk2\r\n");
  EXPECT_EQ(wide.wide_lines[1], L"Copying " + file + L"\r\n");
  // Now the oldest level exists and is deleted first.
  wide.wide_lines.clear();
  // The first rotation left .bk1 and the second moved it to .bk2, so this one has three lines:
  // delete, move, copy.
  EXPECT_EQ(rotate_backups_w(W(file.c_str()), String(), 2, ROTATE_ALWAYS | ROTATE_REPORT | ROTATE_LOG_WIDE, nullptr,
                             record, &wide),
            ROTATE_DONE);
  ASSERT_EQ(wide.wide_lines.size(), 3u);
  EXPECT_EQ(wide.wide_lines[0], L"Deleting " + file + L".bk2\r\n");
}

TEST(RotateBackups, CallbackStopsBeforeDeleting) {
  ScratchFolder f;
  std::wstring file = f.file(L"report.csv");
  ScratchFolder::write(file, "current");
  for (int i = 1; i <= 3; ++i) ScratchFolder::write(file + L".bk" + std::to_wstring(i), std::to_string(i));
  LogRecord log;
  log.stop_at = 0;
  EXPECT_EQ(rotate_backups_w(W(file.c_str()), String(), 3, ROTATE_ALWAYS | ROTATE_REPORT, nullptr, record, &log),
            ROTATE_STOPPED);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "Deleting " + narrow(file) + ".bk3\r\n");
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(ScratchFolder::read(file + L".bk" + std::to_wstring(i)), std::to_string(i));
}

TEST(RotateBackups, FailedCopyMovesTheGenerationsBack) {
  ScratchFolder f;
  std::wstring file = f.file(L"report.csv");
  ScratchFolder::write(file, "current");
  ScratchFolder::write(file + L".bk1", "one");
  ScratchFolder::write(file + L".bk2", "two");
  // Share mode 0 keeps others from opening the file for reading, so the copy fails. The backups
  // are not held and can still be moved, which gives the rotation something to undo.
  HANDLE held = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  String errors;
  EXPECT_EQ(rotate_backups_w(W(file.c_str()), String(), 3, ROTATE_ALWAYS, &errors), ROTATE_FAILED);
  CloseHandle(held);
  std::wstring text = ws(errors);
  // The fixed beginning is 37 characters long, with its two closing spaces. The rest is checked
  // only for being there and for ending in a line break.
  EXPECT_EQ(text.substr(0, 37), L"Failed to backup the original file.  ");
  EXPECT_GT(text.size(), 40u);
  EXPECT_EQ(text.substr(text.size() - 2), L"\r\n");
  EXPECT_EQ(ScratchFolder::read(file + L".bk1"), "one");
  EXPECT_EQ(ScratchFolder::read(file + L".bk2"), "two");
  // No .bk3 may remain, because "two" has to be back under .bk2.
  EXPECT_FALSE(exists(file + L".bk3"));
}
