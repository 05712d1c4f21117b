// The installer's folders: every chain of sources, made to fail one source
// kind after another, and the shortcut files written and read back.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <cwchar>
#include <functional>
#include <map>
#include <string>

#include "installer/installer_variables.h"
#include "installer/shortcut_files.h"
#include "installer/special_folders.h"
#include "qx/system/environment.h"
#include "qx/system/os_version.h"
#include "qx/system/shell_folders.h"
#include "qx/system/shell_wrappers.h"
#include "tests/installer/installer_test_support.h"
#include "tests/support/scratch_folder.h"

namespace {

// Which source kinds answer; a stage turns one more kind off.
struct Sources {
  // Every flag defaults to true, so assigning Sources{} in SetUp turns all the answers back on
  // after an earlier test has switched some off.
  bool csidl = true, known = true, environment = true, registry = true, is64 = true;
  bool boot_dir_valid = true;
} sources;

// Builds the path from the requested number, so a result tells which id the code asked for: CSIDL
// 16 gives C:\csidl\16. The window and the create flag are ignored.
BOOL WINAPI fake_special(HWND, LPWSTR out, int csidl, BOOL) {
  if (!sources.csidl) return FALSE;
  swprintf(out, MAX_PATH, L"C:\\csidl\\%d", csidl);
  return TRUE;
}

// Puts the first 32 bits of the GUID into the path as eight hex digits, so a wrong folder id shows
// up as a wrong path. The buffer comes from CoTaskMemAlloc because the caller of a known-folder
// function frees the result with CoTaskMemFree.
HRESULT WINAPI fake_known(const GUID& id, DWORD, HANDLE, PWSTR* out) {
  *out = nullptr;
  if (!sources.known) return E_FAIL;
  *out = static_cast<PWSTR>(CoTaskMemAlloc(64 * sizeof(wchar_t)));
  swprintf(*out, 64, L"C:\\known\\%08lX", static_cast<unsigned long>(id.Data1));
  return S_OK;
}

// Looks only at the value name. The root and key are ignored, so a chain that reads the same value
// from two places gets the same text from both.
bool fake_registry(HKEY, const wchar_t*, const wchar_t* value, String& out) {
  if (!sources.registry) return false;
  // These values need more work than a plain path: a trailing backslash to drop, %SystemRoot% to
  // expand, a list of which only the first entry counts, or a parent folder to derive.
  static const std::map<std::wstring, std::wstring> values = {
      {L"Common Startup", L"R:\\Start\\Programs\\Startup\\"},
      {L"DevicePath", L"%SystemRoot%\\inf;D:\\x"},
      {L"MediaPath", L"M:\\media"},
      {L"PathWWWRoot", L"%SystemRoot%\\www\\root"},
      {L"ProgramFilesDir", L"R:\\PF (x86)"},
      {L"CommonFilesDir", L"R:\\CF"},
  };
  std::wstring name = value;
  // With these two refused, the common start menu and common programs rows must come from "Common
  // Startup" by cutting parts off its end: R:\Start\Programs\Startup gives R:\Start\Programs, then
  // R:\Start.
  if (name == L"Common Start Menu" || name == L"Common Programs") return false;
  // The valid form has a lower-case letter, so the test for D also shows that the letter is raised
  // to upper case. The "x" form has no colon and must not be taken for a drive.
  if (name == L"BootDir") {
    out = wide_of(sources.boot_dir_valid ? L"d:\\" : L"x");
    return true;
  }
  auto it = values.find(name);
  // A name outside the map gets R:\, the name and a backslash. The rows expect it without that
  // last backslash, so they also check the trimming. The temporary string lives until the end of
  // the full expression, which keeps its c_str() valid during the call.
  out = wide_of(it != values.end() ? it->second.c_str() : (L"R:\\" + name + L"\\").c_str());
  return true;
}

// The variable's own name becomes the path, so E:\ProgramW6432 in a row proves which variable was
// read.
bool fake_environment(const wchar_t* name, String& out) {
  if (!sources.environment) return false;
  out = wide_of((std::wstring(L"E:\\") + name).c_str());
  return true;
}

bool fake_is64() { return sources.is64; }

// Swaps the process-wide folder source for the fakes during each test and puts the earlier one
// back afterwards. The expected Windows and system paths come from the running machine, so the
// tables hold marks in place of fixed paths.
class InstallerFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    // The flags are one object shared by all tests in the file, and stage_set leaves them changed,
    // so each test has to start from a fresh copy.
    sources = Sources{};
    source.special_folder_path = fake_special;
    source.known_folder_path = fake_known;
    source.registry_text = fake_registry;
    source.environment_text = fake_environment;
    source.windows_is_64bit = fake_is64;
    // Only the address of the member is handed over. The fixture must therefore outlive its use as
    // the source, which holds because TearDown puts the previous pointer back before the fixture
    // is destroyed.
    previous = shell_folder_source_set(&source);
    windows = wstd_of(windows_folder_w());
    wchar_t buffer[MAX_PATH + 1] = {};
    GetSystemDirectoryW(buffer, MAX_PATH);
    system = buffer;
  }
  void TearDown() override { shell_folder_source_set(previous); }
  // Stage n: the first n source kinds (CSIDL, known folder, environment,
  // registry) answer nothing.
  static void stage_set(int n) {
    // Sets all four flags on every call, so stages may be chosen in any order. Stage 0 leaves all
    // on, stage 3 leaves only the registry, stage 4 leaves none. The is64 and boot_dir_valid flags
    // are not touched.
    sources.csidl = n < 1;
    sources.known = n < 2;
    sources.environment = n < 3;
    sources.registry = n < 4;
  }
  // "%W%" the Windows folder, "%S%" the system folder.
  std::wstring expand(std::wstring text) const {
    // Replaces marks until none is found; 3 is the length of "%W%" and of "%S%". The loop ends
    // only if the folder paths do not contain a mark themselves. The text is taken by value, so
    // the table row keeps its marks for the next stage.
    for (auto [mark, value] : {std::pair{L"%W%", windows}, std::pair{L"%S%", system}}) {
      for (size_t at; (at = text.find(mark)) != std::wstring::npos;) text.replace(at, 3, value);
    }
    return text;
  }
  ShellFolderSource source;
  const ShellFolderSource* previous = nullptr;
  std::wstring windows, system;
};

// One folder with its expected path at each stage; the index into expected is the number given to
// stage_set. Equal texts in neighbouring columns mean that the source just turned off was not the
// one answering.
struct ChainRow {
  const char* name;
  // A callable rather than a stored path, because the folder has to be looked up again after each
  // change of the flags.
  std::function<String()> folder;
  const wchar_t* expected[5];  // all sources; then CSIDL, known, environment and registry off in turn
};

String of(InstallerFolder f) { return installer_folder_w(f); }
using F = InstallerFolder;

// The path prefix tells which source answered: C:\csidl, C:\known, E: or R:. The desktop goes from
// CSIDL straight to the registry, so its middle columns are alike. Media and web root show the
// registry value while CSIDL still answers, so the registry comes first there. The 64-bit program
// files row starts at the known folder and later expects R:\PF, the registry's "R:\PF (x86)"
// without its suffix. The "own" rows go from the known folder to the registry although the
// environment still answers.
const ChainRow chain_rows[] = {
    {"desktop", [] { return of(F::desktop); },
     {L"C:\\csidl\\16", L"R:\\Desktop", L"R:\\Desktop", L"R:\\Desktop", L"%W%\\Desktop"}},
    {"common desktop", [] { return of(F::common_desktop); },
     {L"C:\\csidl\\25", L"R:\\Common Desktop", L"R:\\Common Desktop", L"R:\\Common Desktop", L"%W%\\Desktop"}},
    {"documents", [] { return of(F::documents); },
     {L"C:\\csidl\\5", L"R:\\Personal", L"R:\\Personal", L"R:\\Personal", L"c:\\My Documents"}},
    {"common documents", [] { return of(F::common_documents); },
     {L"C:\\csidl\\46", L"R:\\Common Documents", L"R:\\Common Documents", L"R:\\Common Documents",
      L"c:\\My Documents"}},
    {"favorites", [] { return of(F::favorites); },
     {L"C:\\csidl\\6", L"R:\\Favorites", L"R:\\Favorites", L"R:\\Favorites", L"%W%\\Favorites"}},
    {"common favorites", [] { return of(F::common_favorites); },
     {L"C:\\csidl\\31", L"R:\\Common Favorites", L"R:\\Common Favorites", L"R:\\Common Favorites",
      L"%W%\\Favorites"}},
    {"fonts", [] { return of(F::fonts); }, {L"C:\\csidl\\20", L"R:\\Fonts", L"R:\\Fonts", L"R:\\Fonts", L"%W%\\Fonts"}},
    {"start menu", [] { return of(F::start_menu); },
     {L"C:\\csidl\\11", L"R:\\Start Menu", L"R:\\Start Menu", L"R:\\Start Menu", L"%W%\\Start Menu"}},
    {"common start menu", [] { return of(F::common_start_menu); },
     {L"C:\\csidl\\22", L"R:\\Start", L"R:\\Start", L"R:\\Start", L"%W%\\Start Menu"}},
    {"programs", [] { return of(F::programs); },
     {L"C:\\csidl\\2", L"R:\\Programs", L"R:\\Programs", L"R:\\Programs", L"%W%\\Start Menu\\Programs"}},
    {"common programs", [] { return of(F::common_programs); },
     {L"C:\\csidl\\23", L"R:\\Start\\Programs", L"R:\\Start\\Programs", L"R:\\Start\\Programs",
      L"%W%\\Start Menu\\Programs"}},
    {"startup", [] { return of(F::startup); },
     {L"C:\\csidl\\7", L"R:\\Startup", L"R:\\Startup", L"R:\\Startup", L"%W%\\Start Menu\\Programs\\StartUp"}},
    {"common startup", [] { return of(F::common_startup); },
     {L"C:\\csidl\\24", L"R:\\Start\\Programs\\Startup", L"R:\\Start\\Programs\\Startup",
      L"R:\\Start\\Programs\\Startup", L"%W%\\Start Menu\\Programs\\StartUp"}},
    {"application data", [] { return of(F::app_data); },
     {L"C:\\csidl\\26", L"R:\\AppData", L"R:\\AppData", L"R:\\AppData", L"c:\\Program Files\\Common Files"}},
    {"common application data", [] { return of(F::common_app_data); },
     {L"C:\\csidl\\35", L"R:\\Common AppData", L"R:\\Common AppData", L"R:\\Common AppData",
      L"c:\\Program Files\\Common Files"}},
    {"32-bit system", [] { return of(F::system_x86); }, {L"C:\\csidl\\41", L"%S%", L"%S%", L"%S%", L"%S%"}},
    {"driver INF", [] { return of(F::driver_inf); }, {L"%W%\\inf", L"%W%\\inf", L"%W%\\inf", L"%W%\\inf", L"%W%\\INF"}},
    {"media", [] { return of(F::media); }, {L"M:\\media", L"M:\\media", L"M:\\media", L"M:\\media", L"%W%\\Media"}},
    {"web root", [] { return of(F::web_root); },
     {L"%W%\\www\\root", L"%W%\\www\\root", L"%W%\\www\\root", L"%W%\\www\\root", L"c:\\Inetpub\\wwwroot"}},
    {"inetpub", [] { return of(F::inetpub); },
     {L"%W%\\www", L"%W%\\www", L"%W%\\www", L"%W%\\www", L"c:\\Inetpub"}},
    {"profiles", [] { return of(F::profiles); }, {L"C:\\csidl", L"%W%\\Profiles", L"%W%\\Profiles", L"%W%\\Profiles", L"%W%\\Profiles"}},
    {"program files 32-bit", [] { return installer_program_files_w(1); },
     {L"C:\\csidl\\42", L"C:\\known\\7C5A40EF", L"E:\\ProgramFiles(x86)", L"R:\\PF (x86)", L"c:\\Program Files"}},
    {"program files 64-bit", [] { return installer_program_files_w(2); },
     {L"C:\\known\\6D809377", L"C:\\known\\6D809377", L"E:\\ProgramW6432", L"R:\\PF", L"c:\\Program Files"}},
    {"program files kind 4", [] { return installer_program_files_w(4); },
     {L"C:\\known\\6D809377", L"C:\\known\\6D809377", L"E:\\ProgramW6432", L"R:\\PF", L"c:\\Program Files"}},
    {"program files own", [] { return installer_program_files_w(0); },
     {L"C:\\csidl\\38", L"C:\\known\\905E63B6", L"R:\\PF (x86)", L"R:\\PF (x86)", L"c:\\Program Files"}},
    {"common files 32-bit", [] { return installer_common_files_w(1); },
     {L"C:\\csidl\\44", L"C:\\known\\DE974D24", L"E:\\CommonProgramFiles(x86)", L"R:\\CF",
      L"c:\\Program Files\\Common Files"}},
    {"common files 64-bit", [] { return installer_common_files_w(2); },
     {L"C:\\known\\6365D5A7", L"C:\\known\\6365D5A7", L"E:\\CommonProgramW6432", L"R:\\CF",
      L"c:\\Program Files\\Common Files"}},
    {"common files own", [] { return installer_common_files_w(3); },
     {L"C:\\csidl\\43", L"C:\\known\\F7F1ED05", L"R:\\CF", L"R:\\CF", L"c:\\Program Files\\Common Files"}},
};

TEST_F(InstallerFolders, EveryChainInOrderOfItsSources) {
  for (const ChainRow& row : chain_rows) {
    for (int stage = 0; stage < 5; ++stage) {
      SCOPED_TRACE(std::string(row.name) + ", stage " + std::to_string(stage));
      // The fakes read the flags when they are called, so the stage has to be set before
      // row.folder() runs.
      stage_set(stage);
      EXPECT_EQ(wstd_of(row.folder()), expand(row.expected[stage]));
    }
  }
}

// Kept out of the table because the expected path ends in the current user's name. With only CSIDL
// off, the other three sources still answer, yet the result is the Profiles folder plus the name,
// so this chain does not use them.
TEST_F(InstallerFolders, UserProfileFallsBackToProfilesAndUserName) {
  EXPECT_EQ(wstd_of(of(F::user_profile)), L"C:\\csidl\\40");
  stage_set(1);
  EXPECT_EQ(wstd_of(of(F::user_profile)), windows + L"\\Profiles\\" + wstd_of(user_name_w()));
}

TEST_F(InstallerFolders, OneFolderOfEachKindOn32BitWindows) {
  // With this flag off, every kind tried here must give the same folder, CSIDL 38 for program
  // files and 43 for common files, even kind 2, which gives the 64-bit known folder in the table
  // above.
  sources.is64 = false;
  for (int kind : {0, 1, 2, 4}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(wstd_of(installer_program_files_w(kind)), L"C:\\csidl\\38");
    EXPECT_EQ(wstd_of(installer_common_files_w(kind)), L"C:\\csidl\\43");
  }
}

TEST_F(InstallerFolders, BootDriveLetterAndSharedKeyNames) {
  EXPECT_EQ(boot_drive_letter(), L'D');
  // Now the registry answers, but with text that is no drive, which must give the fallback letter
  // C.
  sources.boot_dir_valid = false;
  EXPECT_EQ(boot_drive_letter(), L'C');
  // Here the value is missing altogether instead of malformed; both cases end in C.
  sources.registry = false;
  EXPECT_EQ(boot_drive_letter(), L'C');
  EXPECT_STREQ(fonts_key_name(), L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts");
  EXPECT_STREQ(shared_dlls_key_name(), L"Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs");
  EXPECT_STREQ(uninstall_key_name(), L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
  // The narrow form must agree with the wide one. The registry is still off at this point, which
  // does not matter because CSIDL is asked first for the fonts folder.
  EXPECT_EQ(std_of(installer_folder(F::fonts)), "C:\\csidl\\20");
}

// ---- shortcut files ----

struct LinkReadBack {
  std::wstring target, arguments, folder, icon;
  int icon_index = -1, show = -1;
};

// Loads a shortcut through the shell's own COM object, so the file is judged by an independent
// reader. COM must be initialised on the calling thread, which the fixture's SetUp does. The
// result covers only the COM part: if the raw read further down fails, show stays -1.
bool link_read(const std::wstring& file, LinkReadBack& out) {
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IShellLinkW),
                              reinterpret_cast<void**>(&link))))
    return false;
  IPersistFile* persist = nullptr;
  // The && order matters: persist is used only once QueryInterface has succeeded and filled it in.
  bool ok = SUCCEEDED(link->QueryInterface(__uuidof(IPersistFile), reinterpret_cast<void**>(&persist))) &&
            SUCCEEDED(persist->Load(file.c_str(), STGM_READ));
  if (ok) {
    wchar_t text[MAX_PATH * 2] = {};
    // SLGP_RAWPATH asks for the target as it is stored, with any environment variables left
    // unexpanded.
    link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH);
    out.target = text;
    // Emptied before the next call, so a getter that fails without writing yields an empty string
    // and not the previous field's text.
    text[0] = 0;
    link->GetArguments(text, MAX_PATH);
    out.arguments = text;
    text[0] = 0;
    link->GetWorkingDirectory(text, MAX_PATH);
    out.folder = text;
    text[0] = 0;
    link->GetIconLocation(text, MAX_PATH, &out.icon_index);
    out.icon = text;
  }
  // The show command as the file holds it (offset 60 of the link header).
  HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD show = 0, n = 0;
  if (h != INVALID_HANDLE_VALUE) {
    SetFilePointer(h, 60, nullptr, FILE_BEGIN);
    // A file that ends before byte 64 gives n below 4 and leaves show at -1. The value is taken
    // from the bytes, so the test sees what was stored and not what a COM getter reports.
    if (ReadFile(h, &show, 4, &n, nullptr) && n == 4) out.show = static_cast<int>(show);
    CloseHandle(h);
  }
  // persist is still null when QueryInterface failed, hence the test. link was checked at the top,
  // and each pointer holds a reference of its own to give back.
  if (persist) persist->Release();
  link->Release();
  return ok;
}

// Gives each test COM on its thread, a scratch folder and a target file that really exists. The
// scratch folder is a member, so it outlives TearDown.
class ShortcutFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    target = folder.file(L"tool.exe");
    ScratchFolder::write(target, "MZ");
  }
  void TearDown() override { CoUninitialize(); }
  // Returns a fresh object with nothing but the target set, so whatever a test does not assign is
  // checked at its default.
  ShortcutValues values() {
    ShortcutValues v;
    v.target_w = wide_of(target.c_str());
    return v;
  }
  ScratchFolder folder;
  std::wstring target;
};

TEST_F(ShortcutFiles, ValuesReadBackWithTheirDefaults) {
  struct {
    const char* name;
    const wchar_t* working;
    const wchar_t* icon;
    int flags;
    const wchar_t* folder_read;
    int show;
  } cases[] = {
      {"plain", L"", L"", 0, L"", SW_SHOWNORMAL},
      {"minimised", L"  C:\\work\\\\ ", L"C:\\icons\\a.ico", SHORTCUT_MINIMIZED, L"C:\\work", SW_SHOWMINNOACTIVE},
      {"maximised, bare drive", L"D:", L"", SHORTCUT_MAXIMIZED, L"D:\\", SW_SHOWMAXIMIZED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ShortcutValues v = values();
    v.arguments_w = wide_of(L"--open \"a b\"");
    v.working_folder_w = wide_of(c.working);
    v.icon_w = wide_of(c.icon);
    v.flags = c.flags;
    // The name is widened character by character, which works because the case names are plain
    // ASCII.
    std::wstring file = folder.file(std::wstring(L"links\\") + std::wstring(c.name, c.name + strlen(c.name)));
    ASSERT_TRUE(shortcut_save(wide_of(file.c_str()), v));
    LinkReadBack back;
    // The file was saved under a name without extension, so finding it here proves that .LNK was
    // appended.
    ASSERT_TRUE(link_read(file + L".LNK", back));
    EXPECT_EQ(back.target, target);
    EXPECT_EQ(back.arguments, L"--open \"a b\"");
    EXPECT_EQ(back.folder, c.folder_read);
    // Without an icon of its own the link must point to the target file, at index 0.
    EXPECT_EQ(back.icon, *c.icon ? c.icon : target.c_str());
    EXPECT_EQ(back.icon_index, 0);
    EXPECT_EQ(back.show, c.show);
  }
}

TEST_F(ShortcutFiles, LinkExtensionInAnyCaseIsKeptAndAnEmptyTargetRefused) {
  ASSERT_TRUE(shortcut_save(folder.file_w(L"Mine.lnk"), values()));
  // Checks that no second extension was added to a name that already ends in ".lnk", although the
  // appended form is upper case.
  EXPECT_EQ(GetFileAttributesW(folder.file(L"Mine.lnk.LNK").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesW(folder.file(L"Mine.lnk").c_str()), INVALID_FILE_ATTRIBUTES);

  // A default object has no target. Creation must fail with E_INVALIDARG and leave the link
  // pointer null, so there is nothing to release, and saving must fail as well.
  ShortcutValues empty;
  IShellLinkW* link = nullptr;
  EXPECT_EQ(shortcut_create(empty, &link), E_INVALIDARG);
  EXPECT_EQ(link, nullptr);
  EXPECT_FALSE(shortcut_save(folder.file_w(L"none"), empty));
}

TEST_F(ShortcutFiles, DesktopAndStartMenuFoldersByFlag) {
  // The desktops and programs folders of the test are scratch folders.
  static std::wstring base;
  base = folder.path();
  // Starts from the system's source and replaces just the CSIDL function, so the other members
  // keep their real behaviour.
  ShellFolderSource source = shell_folder_source_system();
  source.special_folder_path = [](HWND, LPWSTR out, int csidl, BOOL) -> BOOL {
    // The folder name carries the CSIDL number: f25 and f16 are the common and the user's desktop,
    // f23 and f2 the common and the user's programs, the same numbers as in the chain table.
    swprintf(out, MAX_PATH, L"%ls\\f%d", base.c_str(), csidl);
    return TRUE;
  };
  const ShellFolderSource* previous = shell_folder_source_set(&source);
  String path = desktop_shortcut_save(wide_of(L"Tool"), values(), SHORTCUT_ALL_USERS);
  // The returned path has no extension, while the file on disk, checked next, has .LNK.
  EXPECT_EQ(wstd_of(path), base + L"\\f25\\Tool");
  EXPECT_NE(GetFileAttributesW((base + L"\\f25\\Tool.LNK").c_str()), INVALID_FILE_ATTRIBUTES);
  path = desktop_shortcut_save(wide_of(L"Tool"), values(), 0);
  EXPECT_EQ(wstd_of(path), base + L"\\f16\\Tool");
  String second;
  path = start_menu_shortcut_save(wide_of(L"Group\\Tool"), values(), SHORTCUT_ALL_USERS, second);
  EXPECT_EQ(wstd_of(path), base + L"\\f23\\Group\\Tool");
  EXPECT_TRUE(second.is_empty());  // only the 95 family gets a second one
  EXPECT_NE(GetFileAttributesW((base + L"\\f23\\Group\\Tool.LNK").c_str()), INVALID_FILE_ATTRIBUTES);
  // Windows 98: all users' programs and the user's too.
  OS_VersionSeam windows98{};
  // Platform VER_PLATFORM_WIN32_WINDOWS with version 4.10 is how Windows 98 identifies itself.
  windows98.version.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
  windows98.version.dwMajorVersion = 4;
  windows98.version.dwMinorVersion = 10;
  os_version_seam_set(&windows98);
  path = start_menu_shortcut_save(wide_of(L"Group\\Tool"), values(), SHORTCUT_ALL_USERS, second);
  EXPECT_EQ(wstd_of(second), base + L"\\f2\\Group\\Tool");
  EXPECT_NE(GetFileAttributesW((base + L"\\f2\\Group\\Tool.LNK").c_str()), INVALID_FILE_ATTRIBUTES);
  // Without the all-users flag only the user's folder is written, even on Windows 98. second still
  // holds the path from the call before, so finding it empty shows that the function clears it.
  path = start_menu_shortcut_save(wide_of(L"Group\\Other"), values(), 0, second);
  EXPECT_EQ(wstd_of(path), base + L"\\f2\\Group\\Other");
  EXPECT_TRUE(second.is_empty());
  // Both seams point to locals of this test and must be reset before it returns. The checks above
  // are EXPECT and not ASSERT, so a failure cannot skip these two lines.
  os_version_seam_set(nullptr);
  shell_folder_source_set(previous);
  EXPECT_TRUE(desktop_changed_notify(false));
}

}  // namespace
