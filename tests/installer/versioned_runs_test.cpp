// Whole install runs of versioned files, with two small libraries of
// versions 2.0 and 2.1: the installed copy's version and date against the
// entry's, what is recorded for the uninstaller, and a versioned file held
// open, which is registered to be replaced at the restart that ends the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/install_file_decision.h"
#include "installer/special_folders.h"
#include "qx/core/codepage.h"
#include "tests/installer/install_runs.h"
#include "tests/installer/pending_renames_list.h"

namespace {

std::string library_bytes(const wchar_t* name) { return std_of(read_whole_file(test_program_path(name))); }

// Writes the file with its last-write time on 1 January of the year, noon
// UTC.
void old_file_write(const std::wstring& path, const std::string& bytes, WORD year) {
  ScratchFolder::write(path, bytes);
  SYSTEMTIME st = {};
  st.wYear = year;
  st.wMonth = 1;
  st.wDay = 1;
  st.wHour = 12;
  FILETIME ft;
  SystemTimeToFileTime(&st, &ft);
  HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  SetFileTime(h, nullptr, nullptr, &ft);
  CloseHandle(h);
}

// Whether the uninstall list (the record's first section) holds the path
// as a file line.
bool listed(const std::string& record, const std::string& path) {
  std::string line = path + "\r\n";
  return record.compare(0, line.size(), line) == 0 || record.find("\n" + line) != std::string::npos;
}

std::string narrow_path(const std::wstring& text) {
  String out;
  wide_to_multibyte_str(wide_of(text.c_str()), out, CP_ACP, "?");
  return std_of(out);
}

void shared_count_forget(const std::wstring& path) {
  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, shared_dlls_key_name(), path.c_str());
}

TEST(VersionedRuns, InstalledCopyDecidesByVersionThenDate) {
  const std::string v20 = library_bytes(L"version_probe_20.dll"), v21 = library_bytes(L"version_probe.dll");
  ASSERT_FALSE(v20.empty());
  ASSERT_FALSE(v21.empty());
  const struct {
    const char* name;
    const std::string* installed;
    WORD installed_year;
    const std::string* entry;
    const char* label;
    uint32_t type;
    bool replaced;
    bool recorded;
    const char* logged;
  } cases[] = {
      {"older version and date: replaced", &v20, 2020, &v21, "2.1", FILE_TYPE_VERSIONED, true, true,
       " needs replacement because its version (2.1) is newer than 2.0"},
      {"newer installed version: kept and still recorded", &v21, 2020, &v20, "2.0", FILE_TYPE_VERSIONED, false, true,
       " was not installed because its version (2.0) is not newer than 2.1"},
      {"a shared system file kept: not recorded", &v21, 2020, &v20, "2.0", FILE_TYPE_SYSTEM_SHARED, false, false,
       " was not installed because its version (2.0) is not newer than 2.1"},
      {"newer version, date not newer: kept", &v20, 2030, &v21, "2.1", FILE_TYPE_VERSIONED, false, true,
       " was not installed because its date (2026/12/15 06:30:01) is not newer than 2030/01/01 "},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunFolders f((L"versioned" + std::to_wstring(n++)).c_str());
    CreateDirectoryW(f.install.c_str(), nullptr);
    std::wstring path = f.install + L"\\v.dll";
    old_file_write(path, *c.installed, c.installed_year);
    SetupScript s = registration_script(f);
    Deque<SetupFileEntry> files;
    SetupFileEntry e = run_entry("v.dll", *c.entry, c.type);
    e.label.assign(c.label);
    e.target.assign("%InstallDir%\\");
    files.add(e);
    ProbeRun r = registration_run(f, s, files);
    EXPECT_EQ(r.exit_code, 1u);
    EXPECT_EQ(std_of(read_whole_file(path)) == *c.entry, c.replaced);
    std::string log = f.log();
    EXPECT_TRUE(has(log, narrow_path(path) + c.logged)) << log;
    EXPECT_EQ(listed(f.record(), narrow_path(path)), c.recorded) << f.record();
    shared_count_forget(path);
  }
}

// The newer version of a file that is held open: a temporary file beside
// it is registered to replace it, the run does not forget that pending
// move, and, in automatic mode, restarts Windows at its end.
TEST(VersionedRuns, FileHeldOpenIsReplacedAtTheRestart) {
  RunFolders f(L"versioned_held");
  CreateDirectoryW(f.install.c_str(), nullptr);
  std::wstring path = f.install + L"\\v.dll";
  old_file_write(path, library_bytes(L"version_probe_20.dll"), 2020);
  HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  SetupScript s = registration_script(f);
  Deque<SetupFileEntry> files;
  SetupFileEntry e = run_entry("v.dll", library_bytes(L"version_probe.dll"), FILE_TYPE_VERSIONED);
  e.label.assign("2.1");
  files.add(e);
  ProbeRun r = registration_run(f, s, files);
  CloseHandle(held);
  EXPECT_EQ(r.exit_code, 1u);
  bool restarted = false;
  for (const std::string& l : r.lines) restarted = restarted || l.compare(0, 9, "shutdown ") == 0;
  EXPECT_TRUE(restarted);
  std::string log = f.log();
  EXPECT_TRUE(has(log, "\"" + narrow_path(path) + "\" was successfully registered for replacement.\r\n")) << log;
  // The pair is in the system's list; it is taken out again with its
  // temporary file.
  std::vector<std::wstring> pending = pending_renames_read(), kept;
  std::wstring temporary;
  for (size_t i = 0; i + 1 < pending.size(); i += 2) {
    if (pending_entry_ends_with(pending[i + 1], path)) {
      temporary = pending[i];
      continue;
    }
    kept.push_back(pending[i]);
    kept.push_back(pending[i + 1]);
  }
  ASSERT_FALSE(temporary.empty()) << "no pending move to the file";
  EXPECT_TRUE(pending_renames_write(kept));
  size_t drive = temporary.find(L':');
  ASSERT_NE(drive, std::wstring::npos);
  std::wstring temporary_path = temporary.substr(drive - 1);
  EXPECT_EQ(std_of(read_whole_file(temporary_path)), library_bytes(L"version_probe.dll"));
  DeleteFileW(temporary_path.c_str());
  EXPECT_EQ(std_of(read_whole_file(path)), library_bytes(L"version_probe_20.dll"));
}

}  // namespace
