// Whole install runs of single entries and values: a targeted entry without
// its target and an uninstall value of an unknown type end the run as a
// corrupt installer, file names kept out of the status line, and a font
// installed into the fonts folder, registered and listed for the uninstall.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/install_entry.h"
#include "installer/install_file_decision.h"
#include "installer/special_folders.h"
#include "tests/installer/install_runs.h"

namespace {

std::vector<std::string> status_lines(const ProbeRun& r) {
  std::vector<std::string> out;
  for (const std::string& l : r.lines)
    if (l.compare(0, 7, "status ") == 0) out.push_back(l.substr(7));
  return out;
}

TEST(EntryRuns, CorruptEntriesAndValuesEndTheRun) {
  const struct {
    const char* name;
    uint32_t entry_type;  // an entry of this type without a target
    uint8_t value_kind;   // an uninstall value of this kind (0: none)
    int error;
  } cases[] = {
      {"targeted entry without its target", FILE_TYPE_TARGETED, 0, 110},
      {"second targeted type without its target", FILE_TYPE_TARGETED_2, 0, 110},
      {"uninstall value of an unknown kind", FILE_TYPE_PLAIN, 3, 200},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunFolders f((L"corrupt" + std::to_wstring(n++)).c_str());
    SetupScript s = registration_script(f);
    s.texts_w.get(13)->assign_w(L"Corrupt, code %d");
    if (c.value_kind) {
      CustomValue* v = s.custom_values.add_new();
      v->name.assign("Odd");
      v->kind = c.value_kind;
      v->value.assign("1");
    }
    Deque<SetupFileEntry> files;
    files.add(run_entry("a.txt", "a", c.entry_type));
    ProbeRun r = registration_run(f, s, files);
    EXPECT_EQ(r.exit_code, 1u);
    EXPECT_EQ(r.boxes(), std::vector<std::string>{"T21|Corrupt, code " + std::to_string(c.error)});
  }
}

// The status line shows text 54 instead of the path with ProductFlags bit
// 49, and for the entry named "b/0@+" always.
TEST(EntryRuns, HiddenFileNamesInTheStatusLine) {
  for (bool hidden : {false, true}) {
    SCOPED_TRACE(hidden);
    RunFolders f(hidden ? L"hidden_names" : L"shown_names");
    SetupScript s = registration_script(f, hidden ? PRODUCT_HIDE_FILE_NAMES : 0);
    Deque<SetupFileEntry> files;
    files.add(run_entry("shown.txt", "a"));
    files.add(run_entry(HIDDEN_ENTRY_NAME, "b"));
    ProbeRun r = registration_run(f, s, files);
    EXPECT_EQ(r.exit_code, 1u);
    std::string install(f.install.begin(), f.install.end());
    int paths = 0;
    for (const std::string& l : status_lines(r)) paths += l.find(install) != std::string::npos;
    EXPECT_EQ(paths, hidden ? 0 : 1);
    // The run's own "T54" twice, and once for each hidden entry.
    int texts = 0;
    for (const std::string& l : status_lines(r)) texts += l == "T54";
    EXPECT_EQ(texts, 2 + (hidden ? 2 : 1));
  }
}

TEST(EntryRuns, FontIsInstalledRegisteredAndListed) {
  RunFolders f(L"font");
  std::wstring face = L"Qx Probe Face " + std::to_wstring(GetCurrentProcessId());
  std::string face_8(face.begin(), face.end());
  SetupScript s = registration_script(f);
  s.texts_w.get(TEXT_REGISTERING_ITEM)->assign_w(L"Font <file>");
  Deque<SetupFileEntry> files;
  SetupFileEntry e = run_entry("qxprobe.ttf", "not really a font", FILE_TYPE_FONT);
  e.label.assign(face_8.c_str());
  files.add(e);
  ProbeRun r = registration_run(f, s, files);
  EXPECT_EQ(r.exit_code, 1u);
  std::wstring fonts = f.csidl(20);
  EXPECT_EQ(std_of(read_whole_file(fonts + L"\\qxprobe.ttf")), "not really a font");
  EXPECT_TRUE(r.has_line("status Font qxprobe.ttf"));
  wchar_t data[MAX_PATH] = {};
  DWORD size = sizeof data;
  EXPECT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, fonts_key_name(), face.c_str(), RRF_RT_REG_SZ, nullptr, data, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(std::wstring(data), L"qxprobe.ttf");
  RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, fonts_key_name(), face.c_str());
  size = sizeof data;
  std::wstring key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + f.key_name;
  EXPECT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), L"ProductFonts", RRF_RT_REG_SZ, nullptr, data, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(std::wstring(data), L"\"" + face + L"\" \"qxprobe.ttf\" ");
  // A font is not a file of the uninstall list: its own list removes it.
  EXPECT_EQ(f.record().find("qxprobe.ttf"), std::string::npos) << f.record();
}

}  // namespace
