// The install folder's checks over drives of every kind (a drive seam: the
// test prefix's drives are all fixed), the needed space, and the installed
// copy read back from the registry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "installer/install_folder_check.h"
#include "installer/install_prelude.h"
#include "installer/installed_copy.h"
#include "installer/installer_globals.h"
#include "installer/installer_services.h"
#include "installer/installer_texts.h"
#include "installer/pack/script_writer.h"
#include "qx/core/number_text.h"
#include "qx/system/folders.h"
#include "qx/system/message_seam.h"
#include "qx/system/shell_folders.h"
#include "qx/system/system_errors.h"
#include "tests/installer/installer_test_support.h"

namespace {

// ---- the drives ----
wchar_t letter_of(const String& root) {
  return root.length_w() > 0 ? static_cast<wchar_t>(towupper(root.wchar_at(0))) : 0;
}

bool fake_exists(const String& root) { return std::wstring(L"CDMNQRU").find(letter_of(root)) != std::wstring::npos; }

// Answers for every letter, even those fake_exists denies. C, Q and U fall to the fixed default,
// so Q and U can be refused for their volume alone.
int fake_kind(const String& root) {
  switch (letter_of(root)) {
    case L'R': return DRIVE_KIND_PRESENT | DRIVE_KIND_REMOVABLE;
    case L'D': return DRIVE_KIND_PRESENT | DRIVE_KIND_REMOVABLE | DRIVE_KIND_CDROM;
    case L'M': return DRIVE_KIND_PRESENT | DRIVE_KIND_RAMDISK;
    case L'N': return DRIVE_KIND_PRESENT | DRIVE_KIND_REMOTE;
    default: return DRIVE_KIND_PRESENT | DRIVE_KIND_FIXED;
  }
}

int fake_volume(const String& root) {
  switch (letter_of(root)) {
    case L'Q': return VOLUME_READ_ONLY;
    case L'U': return VOLUME_UNKNOWN;
    default: return VOLUME_WRITABLE;
  }
}

int64_t fake_cluster = 4096;
int64_t fake_free = int64_t(1) << 40;
int64_t fake_cluster_size(const String&) { return fake_cluster; }
int64_t fake_free_space(const String&) { return fake_free; }

// ---- boxes ----
struct Box {
  std::wstring text;
  std::wstring caption;
  unsigned style;
};
std::vector<Box> boxes;
std::vector<int> answers;
// Stands in for the message box, so no test waits for a person. Replies are taken from the front
// of answers, one for each box. Once they run out the reply is IDOK, so tests of yes/no questions
// set their answers first.
int record_box(const wchar_t* text, const wchar_t* caption, unsigned style) {
  boxes.push_back({text, caption, style});
  if (answers.empty()) return IDOK;
  int a = answers.front();
  answers.erase(answers.begin());
  return a;
}

// Replaces the drives and the message boxes for the length of a test, while folders are made on
// the real disk. The temporary folder therefore has to lie on a letter that the fake drives
// accept, such as C.
class InstallFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    installer_settings.construct();
    setup_script.construct();
    setup_payload.construct();
    *setup_script = new_setup_script(L"Tabby", 120);
    installer_settings->texts_read = true;
    installer_settings->product_name_w = wide_of(L"Tabby");
    struct {
      int text;
      const wchar_t* value;
    } texts[] = {
        {TEXT_FOLDER_INVALID, L"Invalid folder"},
        {TEXT_FOLDER_NO_DRIVE, L"No drive %c"},
        {TEXT_FOLDER_TOO_SHORT, L"Too short"},
        {TEXT_FOLDER_PROGRAM_FILES, L"Not in %s"},
        {TEXT_FOLDER_LOW_SPACE, L"Need %s on %c, free %s"},
        {TEXT_QUESTION_CAPTION, L"Question"},
        {TEXT_ERROR_CAPTION, L"Oops"},
        {TEXT_FOLDER_EXISTS, L"%s exists"},
        {TEXT_FOLDER_WILL_BE_MADE, L"%s will be made"},
        {TEXT_FOLDER_QUESTION_CAPTION, L"Folder"},
        {TEXT_FOLDER_NOT_CREATED, L"Not made"},
        {TEXT_FOLDER_NOT_ASCII, L"ASCII only"},
        {TEXT_FOLDER_NETWORK, L"No network"},
        {TEXT_FOLDER_NOT_WRITABLE, L"%s not writable"},
        {TEXT_FOLDER_BAD_VOLUME, L"Drive %c unusable"},
    };
    for (const auto& t : texts) setup_script->texts_w.get(t.text)->assign_w(t.value);
    InstallFolderDrives d;
    d.exists = fake_exists;
    d.kind = fake_kind;
    d.volume = fake_volume;
    d.cluster_size = fake_cluster_size;
    d.free_space = fake_free_space;
    previous_drives = install_folder_drives_set(d);
    previous_box = system_message_hook_set(record_box);
    boxes.clear();
    answers.clear();
    fake_cluster = 4096;
    fake_free = int64_t(1) << 40;
  }
  void TearDown() override {
    install_folder_drives_set(previous_drives);
    system_message_hook_set(previous_box);
    installer_settings.destroy();
    setup_script.destroy();
    setup_payload.destroy();
  }
  InstallFolderDrives previous_drives;
  SystemMessageHook previous_box = nullptr;
};

// The folder and the flags go in; text and message are expected back. A text of 0 means accepted,
// -1 means refused without a message, and the other values are the id of the text shown.
struct RefusalCase {
  const wchar_t* folder;
  uint64_t flags;
  uint32_t header_flags;
  int text;
  const wchar_t* message;
};

TEST_F(InstallFolder, RefusalsInTheirOrder) {
  const uint64_t NET = PRODUCT_BROWSE_DRIVES_ONLY;
  const uint64_t REM = PRODUCT_NO_REMOVABLE_FOLDER;
  const uint32_t ASC = SETUP_HEADER_ASCII_FOLDER;
  const RefusalCase cases[] = {
      {L"", 0, 0, -1, L""},
      {L"Apps\\Tabby", 0, 0, TEXT_FOLDER_INVALID, L"Invalid folder\r\n\r\nApps\\Tabby"},
      {L"C:Tabby", 0, 0, TEXT_FOLDER_INVALID, L"Invalid folder\r\n\r\nC:Tabby"},
      {L"\\Tabby", 0, 0, TEXT_FOLDER_INVALID, L"Invalid folder\r\n\r\n\\Tabby"},
      {L"C:\\Ta<b>", 0, 0, TEXT_FOLDER_INVALID, L"Invalid folder\r\n\r\nC:\\Ta<b>"},
      {L"C:\\Tabby:2", 0, 0, TEXT_FOLDER_INVALID, L"Invalid folder\r\n\r\nC:\\Tabby:2"},
      {L"Z:\\", 0, 0, TEXT_FOLDER_NO_DRIVE, L"No drive Z"},
      {L"Z:\\Tabby", NET, 0, TEXT_FOLDER_NO_DRIVE, L"No drive Z"},
      {L"\\\\server\\share\\Tabby", NET, 0, TEXT_FOLDER_NETWORK, L"No network"},
      {L"N:\\Tabby", NET, 0, TEXT_FOLDER_NETWORK, L"No network"},
      {L"\\\\server\\share\\Tabby", 0, 0, 0, L""},
      {L"N:\\Tabby", 0, 0, 0, L""},
      {L"C:\\", 0, 0, TEXT_FOLDER_TOO_SHORT, L"Too short"},
      {L"C:\\T", 0, 0, 0, L""},
      {L"Q:\\Tabby", 0, 0, TEXT_FOLDER_BAD_VOLUME, L"Drive Q unusable"},
      {L"U:\\Tabby", 0, 0, TEXT_FOLDER_BAD_VOLUME, L"Drive U unusable"},
      {L"R:\\Tabby", 0, 0, 0, L""},
      {L"R:\\Tabby", REM, 0, TEXT_FOLDER_BAD_VOLUME, L"Drive R unusable"},
      {L"D:\\Tabby", REM, 0, TEXT_FOLDER_BAD_VOLUME, L"Drive D unusable"},
      {L"M:\\Tabby", REM, 0, TEXT_FOLDER_BAD_VOLUME, L"Drive M unusable"},
      {L"C:\\Tabby", REM, 0, 0, L""},
      {L"C:\\T\x00e4\x0062by", 0, 0, 0, L""},
      {L"C:\\T\x00e4\x0062by", 0, ASC, TEXT_FOLDER_NOT_ASCII, L"ASCII only"},
      {L"Q:\\T\x00e4\x0062by", 0, ASC, TEXT_FOLDER_BAD_VOLUME, L"Drive Q unusable"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(&c - cases));
    setup_script->product_flags = c.flags;
    setup_payload->header.flags = c.header_flags;
    String message;
    EXPECT_EQ(install_folder_refusal(wide_of(c.folder), message), c.text);
    EXPECT_EQ(wstd_of(message), c.message);
  }
}

TEST_F(InstallFolder, TheProgramFilesFoldersThemselvesAreRefused) {
  for (int kind : {FOLDER_KIND_X86, FOLDER_KIND_NATIVE}) {
    std::wstring folder = wstd_of(program_files_folder_w(kind));
    ASSERT_GT(folder.size(), 3u);
    // The same folder in three spellings: as the system gives it, with a closing backslash, and
    // with a lower-case drive letter, which assumes that it lies on C. The message names the
    // system's spelling, whichever was typed.
    for (std::wstring variant : {folder, folder + L"\\", std::wstring(L"c") + folder.substr(1)}) {
      String message;
      EXPECT_EQ(install_folder_refusal(wide_of(variant.c_str()), message), TEXT_FOLDER_PROGRAM_FILES);
      EXPECT_EQ(wstd_of(message), L"Not in " + folder);
    }
    String message;
    EXPECT_EQ(install_folder_refusal(wide_of((folder + L"\\Tabby").c_str()), message), 0);
  }
}

// Each packed size is rounded up to whole clusters, then the uninstaller's 1000 bytes and the
// extra 5 are added as they are. With 4096 the sizes 1, 4096, 4097 and 0 take 4096, 4096, 8192 and
// 0, in all 17389 bytes. With 512 they take 512, 4096, 4608 and 0, in all 10221.
TEST_F(InstallFolder, NeededSpaceRoundsEachFileToClustersIn64Bits) {
  for (int32_t size : {1, 4096, 4097, 0}) setup_payload->packed_sizes.add(size);
  setup_payload->uninstaller.assign(std::string(1000, 'u').c_str());
  setup_script->extra_space = 5;
  EXPECT_EQ(needed_space(4096), 4096u + 4096u + 8192u + 1000u + 5u);
  // A cluster size of zero or less, which would make the rounding meaningless, counts as 4096.
  EXPECT_EQ(needed_space(0), needed_space(4096));
  EXPECT_EQ(needed_space(-1), needed_space(4096));
  EXPECT_EQ(needed_space(512), 512u + 4096u + 4608u + 1000u + 5u);
  setup_payload->packed_sizes.clear();
  // A billion bytes fill 244140.6 clusters, so 244141 are taken, which is 1000001536 bytes. Two
  // thousand such files need about two trillion bytes, far above the 32-bit limit of 4294967296.
  for (int i = 0; i < 2000; i++) setup_payload->packed_sizes.add(1000000000);
  EXPECT_EQ(needed_space(4096), 2000ull * 1000001536ull + 1000u + 5u);
}

// A folder of the test's own below the temporary folder.
struct TempFolder {
  std::wstring path;
  // Builds the name and creates nothing, so a test normally starts with the folder missing. The
  // process id keeps runs side by side apart.
  explicit TempFolder(const wchar_t* name) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    path = std::wstring(temp) + name + std::to_wstring(GetCurrentProcessId());
  }
  // Removes an empty folder and nothing else; a file left inside keeps the folder on the disk.
  ~TempFolder() { RemoveDirectoryW(path.c_str()); }
  bool exists() const { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
  // A missing folder also counts as empty, so this says nothing about whether the folder is there.
  // The entries . and .. are skipped, because a listing can hold them even when the folder is
  // empty.
  bool empty() const {
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW((path + L"\\*").c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return true;
    bool none = true;
    do {
      std::wstring n = data.cFileName;
      if (n != L"." && n != L"..") none = false;
    } while (FindNextFileW(h, &data));
    FindClose(h);
    return none;
  }
};

TEST_F(InstallFolder, AMissingFolderIsMadeAndWrittenToOnce) {
  TempFolder folder(L"tabby made ");
  ASSERT_FALSE(folder.exists());
  EXPECT_TRUE(install_folder_check(wide_of(folder.path.c_str()), false));
  EXPECT_TRUE(folder.exists());
  EXPECT_TRUE(folder.empty());  // the write test's file is gone
  EXPECT_TRUE(boxes.empty());
}

// One flag, three calls on one folder: No to making it leaves nothing, Yes makes it, and then the
// question changes to the text for an existing folder. No to that one fails the check but keeps
// the folder.
TEST_F(InstallFolder, TheFolderQuestionNoLeavesNothingBehind) {
  setup_script->product_flags = PRODUCT_ASK_FOLDER_EXISTS;
  TempFolder folder(L"tabby asked ");
  answers = {IDNO};
  EXPECT_FALSE(install_folder_check(wide_of(folder.path.c_str()), false));
  EXPECT_FALSE(folder.exists());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, folder.path + L" will be made");
  EXPECT_EQ(boxes[0].caption, L"Folder");
  EXPECT_EQ(boxes[0].style & MB_TYPEMASK, static_cast<unsigned>(MB_YESNO));
  answers = {IDYES};
  EXPECT_TRUE(install_folder_check(wide_of(folder.path.c_str()), false));
  EXPECT_TRUE(folder.exists());
  answers = {IDNO};
  EXPECT_FALSE(install_folder_check(wide_of(folder.path.c_str()), false));
  EXPECT_EQ(boxes.back().text, folder.path + L" exists");
  EXPECT_TRUE(folder.empty());
}

TEST_F(InstallFolder, LowFreeSpaceIsAskedForANewInstallationOnly) {
  // 10000 bytes take three clusters of 4096, so 12288 are needed against 100 free. The question
  // quotes the rounded figure, not the packed size.
  setup_payload->packed_sizes.add(10000);
  fake_free = 100;
  TempFolder folder(L"tabby space ");
  answers = {IDNO};
  EXPECT_FALSE(install_folder_check(wide_of(folder.path.c_str()), false));
  ASSERT_EQ(boxes.size(), 1u);
  std::wstring expected = L"Need " + wstd_of(format_size_short_w(12288)) + L" on " + folder.path.substr(0, 1) +
                          L", free " + wstd_of(format_size_short_w(100));
  EXPECT_EQ(boxes[0].text, expected);
  EXPECT_EQ(boxes[0].caption, L"Question");
  EXPECT_FALSE(folder.exists());
  // Over an installed copy, and in automatic mode, nothing is asked.
  boxes.clear();
  EXPECT_TRUE(install_folder_check(wide_of(folder.path.c_str()), true));
  RemoveDirectoryW(folder.path.c_str());
  installer_settings->automatic = true;
  EXPECT_TRUE(install_folder_check(wide_of(folder.path.c_str()), false));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(InstallFolder, FailuresToMakeOrWriteShowTheirText) {
  TempFolder holder(L"tabby holder ");
  CreateDirectoryW(holder.path.c_str(), nullptr);
  std::wstring file = holder.path + L"\\plain.txt";
  HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  // Below a file no folder can be made.
  std::wstring below = file + L"\\sub";
  EXPECT_FALSE(install_folder_check(wide_of(below.c_str()), false));
  ASSERT_EQ(boxes.size(), 1u);
  // What follows the folder's name is not fixed here, so just the start is compared, and the next
  // check makes sure that something does follow.
  EXPECT_EQ(boxes[0].text.rfind(L"Not made\r\n\r\n" + below + L"\r\n\r\n", 0), 0u);
  EXPECT_GT(boxes[0].text.size(), (L"Not made\r\n\r\n" + below + L"\r\n\r\n").size());
  EXPECT_EQ(boxes[0].caption, L"Oops");
  // A file in the folder's place exists, but nothing can be written in it.
  boxes.clear();
  // The name exists, so nothing has to be made; the failure comes from the trial write and has a
  // different text.
  EXPECT_FALSE(install_folder_check(wide_of(file.c_str()), false));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, file + L" not writable");
  DeleteFileW(file.c_str());
  EXPECT_TRUE(holder.empty());
}

TEST_F(InstallFolder, ARefusalIsShownAsAnError) {
  EXPECT_FALSE(install_folder_check(wide_of(L"Z:\\Tabby"), false));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"No drive Z");
  EXPECT_EQ(boxes[0].style & MB_ICONMASK, static_cast<unsigned>(MB_ICONSTOP));
  boxes.clear();
  EXPECT_FALSE(install_folder_check(String(), false));
  EXPECT_TRUE(boxes.empty());
}

// ---- the installed copy ----
struct UninstallKey {
  // Must stay above path, whose initializer uses it: members are initialized in the order of their
  // declaration. The process id keeps runs side by side from sharing a key.
  std::wstring name = L"QxInstalledCopyTest" + std::to_wstring(GetCurrentProcessId());
  std::wstring path = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + name;
  // Creating a key below HKEY_LOCAL_MACHINE usually needs elevated rights. A failure is not
  // reported here and shows up later as a copy whose key is not found.
  UninstallKey() {
    HKEY k = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
    if (k) RegCloseKey(k);
  }
  ~UninstallKey() { RegDeleteKeyW(HKEY_LOCAL_MACHINE, path.c_str()); }
  // The size is in bytes and includes the closing zero: a.dll|b.dll has 11 characters, so 12 times
  // 2 makes 24 bytes.
  void set(const wchar_t* value, const std::wstring& text) const {
    RegSetKeyValueW(HKEY_LOCAL_MACHINE, path.c_str(), value, REG_SZ, text.c_str(),
                    static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  }
};

TEST(InstalledCopyRead, ValuesCutAndTheFolderTested) {
  UninstallKey key;
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring folder = std::wstring(temp);
  folder.pop_back();
  key.set(L"InstallLocation", folder);
  key.set(L"DisplayVersion", L"not a version");
  key.set(L"SharedFiles", L"a.dll|b.dll");
  key.set(L"ProductStartMenu", std::wstring(5000, L'm'));
  InstalledCopy copy = read_installed_copy(wide_of(key.name.c_str()), String());
  EXPECT_TRUE(copy.key_found);
  EXPECT_TRUE(copy.folder_exists);
  EXPECT_TRUE(copy.present());
  EXPECT_EQ(wstd_of(copy.location_w), folder);
  EXPECT_EQ(wstd_of(copy.version_w), L"not a version");
  EXPECT_EQ(wstd_of(copy.shared_files_w), L"a.dll|b.dll");
  EXPECT_EQ(copy.start_menu_w.length_w(), INSTALLED_PATH_MAX);
  // A version that is none compares as the version comparison says.
  setup_script.construct();
  setup_script->product_flags = PRODUCT_COMPARE_VERSIONS;
  setup_script->version.assign("1.0");
  int type = install_type(copy);
  // Which of the three comes out is left open; what counts is that a text that is no version is
  // still compared and does not give TEXT_INSTALL_PLAIN.
  EXPECT_TRUE(type == TEXT_INSTALL_SAME || type == TEXT_INSTALL_UPGRADE || type == TEXT_INSTALL_DOWNGRADE);
  setup_script.destroy();
  // An empty location reads the value the script names; a missing folder is
  // noted.
  key.set(L"InstallLocation", L"");
  std::wstring value_key = L"Software\\QxInstalledPathTest" + std::to_wstring(GetCurrentProcessId());
  RegSetKeyValueW(HKEY_CURRENT_USER, value_key.c_str(), L"Where", REG_SZ, L"C:\\no such folder",
                  sizeof(L"C:\\no such folder"));
  // The location now comes from the second argument, read as root, key and value name: the part
  // after the last backslash, Where, is the value. The whole copy is assigned anew, so nothing of
  // the first reading remains.
  copy = read_installed_copy(wide_of(key.name.c_str()), wide_of((L"HKCU\\" + value_key + L"\\Where").c_str()));
  EXPECT_EQ(wstd_of(copy.location_w), L"C:\\no such folder");
  EXPECT_FALSE(copy.folder_exists);
  EXPECT_FALSE(copy.present());
  RegDeleteKeyW(HKEY_CURRENT_USER, value_key.c_str());
  EXPECT_FALSE(read_installed_copy(wide_of(L"QxNoSuchProductKey"), String()).key_found);
}

// TEXT_INSTALL_PLAIN comes back without the compare flag, and also when either version is missing,
// a blank one included. Parts are compared as numbers: 2.10 is newer than 2.9 since 10 is above 9,
// while plain text order would say the opposite.
TEST(InstalledCopyRead, InstallTypeByVersions) {
  setup_script.construct();
  const struct {
    uint64_t flags;
    const char* mine;
    const wchar_t* installed;
    int type;
  } cases[] = {
      {0, "2.0", L"1.0", TEXT_INSTALL_PLAIN},
      {PRODUCT_COMPARE_VERSIONS, "2.0", L"", TEXT_INSTALL_PLAIN},
      {PRODUCT_COMPARE_VERSIONS, " ", L"1.0", TEXT_INSTALL_PLAIN},
      {PRODUCT_COMPARE_VERSIONS, "2.0", L"2.0", TEXT_INSTALL_SAME},
      {PRODUCT_COMPARE_VERSIONS, "2.10", L"2.9", TEXT_INSTALL_UPGRADE},
      {PRODUCT_COMPARE_VERSIONS, "2.9", L"2.10", TEXT_INSTALL_DOWNGRADE},
  };
  for (const auto& c : cases) {
    setup_script->product_flags = c.flags;
    setup_script->version.assign(c.mine);
    InstalledCopy copy;
    copy.version_w = wide_of(c.installed);
    EXPECT_EQ(install_type(copy), c.type) << c.mine;
  }
  setup_script.destroy();
}

// The setup's command line is passed on inside one quoted /r: argument, so its own quotes would
// end that argument early; they are turned into backticks. The uninstall command in front keeps
// its quotes.
TEST(InstalledCopyRead, MustUninstallCommandLine) {
  EXPECT_EQ(wstd_of(must_uninstall_command(wide_of(L"\"C:\\u.exe\" /u:\"T\""),
                                           wide_of(L"\"D:\\my setup.exe\" /d:\"E:\\x\" /a"))),
            L"\"C:\\u.exe\" /u:\"T\" /r:\"`D:\\my setup.exe` /d:`E:\\x` /a\"");
}

}  // namespace
