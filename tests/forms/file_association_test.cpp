// File association: the extension checks, the writes of an association and
// their order of failures, the question when another program owns the
// extension, the success box, the elevated restart, the listing (with an
// abort in each phase) and the restoring of a backed-up association.
//
// The registry roots are scratch keys under HKEY_CURRENT_USER\Software, one
// set per test (the classes root is shared machine-wide otherwise); boxes
// are answered through the box hook, the shell start is recorded, the
// elevation, the OS family and the last error come from seams.
#include <algorithm>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/forms/file_association.h"
#include "qx/forms/progress_window.h"
#include "qx/system/process.h"
#include "qx/system/registry_key.h"
#include "qx/system/security.h"
#include "qx/system/shell_verbs.h"

namespace {

// Serves both as the name of the program's key under the classes root and as the default value of
// an extension key that belongs to it.
constexpr const wchar_t* kProgram = L"Test Association Program";
// Name of the value, inside the extension key, that keeps the previous owner's program id.
constexpr const wchar_t* kBackup = L"Test Backup";
// The whole tree below this key is deleted before and after each test, so nothing worth keeping
// may live there.
constexpr const wchar_t* kScratch = L"Software\\QxAssociationTest";
// Relative to the user root and ending in a backslash, so an extension with its dot can be
// appended directly.
constexpr const wchar_t* kChoice = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\";

struct AssocBox {
  std::wstring text, caption, buttons;
  int kind = 0;
};
std::vector<AssocBox> assoc_boxes;
// SetUp empties the list, and tests that loop over cases assign it anew each time, so an answer
// nobody asked for does not carry over into the next case.
std::vector<int> assoc_answers;  // answers in order; 0 when used up

// Records the box and then takes the next answer from the front of the list. Texts of length zero
// are stored as empty strings without asking the request for a wide pointer.
int assoc_box_record(const MessageBoxRequest& r) {
  AssocBox b;
  b.text = r.text.length > 0 ? r.text.c_str_w() : L"";
  b.caption = r.caption.length > 0 ? r.caption.c_str_w() : L"";
  b.buttons = r.buttons.length > 0 ? r.buttons.c_str_w() : L"";
  b.kind = r.kind;
  assoc_boxes.push_back(b);
  if (assoc_answers.empty()) return 0;
  int answer = assoc_answers.front();
  assoc_answers.erase(assoc_answers.begin());
  return answer;
}

// One recorded shell start. Null arguments are stored as empty strings, so the checks cannot tell
// the two apart.
struct ShellStart {
  std::wstring verb, file, parameters, folder;
  int show = 0;
};
std::vector<ShellStart> assoc_starts;

HINSTANCE WINAPI assoc_shell_record(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder, INT show) {
  assoc_starts.push_back({verb ? verb : L"", file ? file : L"", parameters ? parameters : L"", folder ? folder : L"",
                          show});
  // ShellExecute reports success by a value above 32, so 42 makes the caller believe the program
  // was started.
  return reinterpret_cast<HINSTANCE>(42);
}

// The seams take plain functions, so the answers sit in globals that a case can change between
// calls.
bool assoc_elevated = false;
bool assoc_nt = true;
bool assoc_elevated_query() { return assoc_elevated; }
bool assoc_nt_query() { return assoc_nt; }

// A path the key opener refuses with access denied ("" for none).
std::wstring assoc_refused;
// A refusal sets the last error as Windows would, because the elevated restart is decided from it.
// The path must match exactly and the root is not compared. Any other path is opened for real
// below the scratch roots.
int assoc_opener(RegistryKey& key, HKEY root, const std::wstring& path, int flags, REGSAM access) {
  if (!assoc_refused.empty() && path == assoc_refused) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  return key.open_w(root, path.c_str(), flags, access);
}

// Both handles are opened in SetUp and closed in TearDown, so they are valid only while a test
// runs.
HKEY assoc_classes = nullptr;
HKEY assoc_user = nullptr;

// Returns an empty string for a missing value, one that is not a string, or one too long for the
// buffer. An existing empty value reads the same, so callers that care about the difference pass
// exists. A null name reads the key's default value.
std::wstring read_value(HKEY root, const std::wstring& path, const wchar_t* name, bool* exists = nullptr) {
  wchar_t buffer[1024] = {};
  // One character less than the buffer holds, so the zeroed last element remains as a terminator.
  DWORD size = sizeof buffer - sizeof(wchar_t);
  LONG error = RegGetValueW(root, path.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer, &size);
  if (exists) *exists = error == ERROR_SUCCESS;
  return error == ERROR_SUCCESS ? std::wstring(buffer) : std::wstring();
}

// Creates the key and its parents when they are missing; a null name sets the default value. A
// failed assertion here ends only this helper, not the test that called it.
void write_value(HKEY root, const std::wstring& path, const wchar_t* name, const std::wstring& text) {
  HKEY k = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr));
  // The size is in bytes and includes the terminating null, as REG_SZ data requires: "abc" is
  // passed as 8 bytes.
  RegSetValueExW(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(k);
}

bool key_exists(HKEY root, const std::wstring& path) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}

// The scratch classes root's associated command: extension → program id →
// its open (or edit) verb's command.
std::wstring assoc_command_query(const std::wstring& extension) {
  // A null name reads the default value, which for an extension key is the program id.
  std::wstring program = read_value(assoc_classes, extension, nullptr);
  if (program.empty()) return L"";
  std::wstring command = read_value(assoc_classes, program + L"\\shell\\open\\command", nullptr);
  // The edit verb is looked up only when the open verb has no command or an empty one.
  return command.empty() ? read_value(assoc_classes, program + L"\\shell\\edit\\command", nullptr) : command;
}

// The running test executable is the program being associated, so expected commands, icons and
// restart targets are all built from this path.
std::wstring own_path() {
  String path;
  program_path_w(path);
  return path.c_str_w();
}

// Points the association code at scratch keys and replaces its boxes, shell start, elevation, OS
// family, command query and key opener. What each test sees therefore depends only on what it
// writes and sets.
class FileAssociationTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    assoc_boxes.clear();
    assoc_answers.clear();
    assoc_starts.clear();
    assoc_elevated = false;
    assoc_nt = true;
    assoc_refused.clear();
    // Removes what an interrupted earlier run may have left. The result is ignored because the key
    // is normally absent.
    RegDeleteTreeW(HKEY_CURRENT_USER, kScratch);
    std::wstring base = kScratch;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, (base + L"\\classes").c_str(), 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &assoc_classes, nullptr));
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, (base + L"\\user").c_str(), 0, nullptr, 0,
                                             KEY_ALL_ACCESS, nullptr, &assoc_user, nullptr));
    AssociationRoots roots;
    roots.classes = assoc_classes;
    roots.current_user = assoc_user;
    // The text form of the same key that current_user holds as a handle, so the two must name the
    // same place.
    roots.current_user_name = L"CURRENT_USER\\" + base + L"\\user";
    old_roots_ = association_roots_set(roots);
    // The previous box hook is not kept; TearDown sets unexpected_box by name instead.
    message_box_hook_set(assoc_box_record);
    old_shell_ = shell_execute_w_function_set(assoc_shell_record);
    old_elevation_ = process_elevation_query_set(assoc_elevated_query);
    old_nt_ = association_os_nt_set(assoc_nt_query);
    old_query_ = association_command_query_set(assoc_command_query);
    old_opener_ = association_key_open_set(assoc_opener);
  }
  // The seams and roots are restored before the scratch handles are closed, so the association
  // code is never left holding a closed key. The tree is deleted last, once this fixture has no
  // handle open in it.
  void TearDown() override {
    association_key_open_set(old_opener_);
    association_command_query_set(old_query_);
    association_os_nt_set(old_nt_);
    process_elevation_query_set(old_elevation_);
    shell_execute_w_function_set(old_shell_);
    message_box_hook_set(unexpected_box);
    association_roots_set(old_roots_);
    RegCloseKey(assoc_classes);
    RegCloseKey(assoc_user);
    RegDeleteTreeW(HKEY_CURRENT_USER, kScratch);
    FormTest::TearDown();
  }

  // A request in which only the extension and the flags vary. The %1 in the restart switch stands
  // for the extension, so ".csv" gives /a".csv" in the restart checks.
  static AssociationRequest request(const wchar_t* extension, int flags) {
    AssociationRequest r;
    r.restart_switch = L"/a\"%1\"";
    r.program_id = kProgram;
    r.backup_value = kBackup;
    r.description = L"Test Values";
    r.product_name = L"Tester";
    r.flags = flags;
    r.extension = extension;
    return r;
  }

  AssociationRoots old_roots_;
  ShellExecuteWFunction old_shell_ = nullptr;
  ElevationQuery old_elevation_ = nullptr;
  AssociationOsNt old_nt_ = nullptr;
  AssociationCommandQuery old_query_ = nullptr;
  AssociationKeyOpen old_opener_ = nullptr;
};

// ---- the extension checks ----

struct ExtensionCase {
  // A row sets either key or box: an accepted text names the key it writes, a refused one names
  // the message it brings up.
  const wchar_t* typed;
  int flags;
  const wchar_t* key;  // the extension key written, or null
  const wchar_t* box;  // the box's text, or null
};

// Covers trimming, the added dot and lower case (" .CSV " becomes ".csv"), illegal characters, and
// protected types. "exe" is refused with the open verb but accepted without it, as its last row
// shows.
TEST_F(FileAssociationTest, ExtensionTextsAreCheckedBeforeAnyKeyIsWritten) {
  // One character over the limit; it is used after the table, next to a text of exactly the
  // maximum length.
  std::wstring long_text(associate_extension_max + 1, L'x');
  const ExtensionCase cases[] = {
      {L" .CSV ", associate_open_verb | associate_quiet, L".csv", nullptr},
      {L"c.sv", associate_open_verb, nullptr, L"The extension \"c.sv\" is not legal."},
      {L"", associate_open_verb, nullptr, L"The extension \"\" is not legal."},
      {L"a\\b", associate_open_verb, nullptr, L"The extension \"a\\b\" is not legal."},
      {L"a\"b", associate_open_verb, nullptr, L"The extension \"a\"b\" is not legal."},
      {L"x\x01y", associate_open_verb, nullptr, L"The extension \"x\x01y\" is not legal."},
      {L"..csv", associate_open_verb, nullptr, L"The extension \"..csv\" is not legal."},
      {L"exe", associate_open_verb, nullptr, L"You are not allowed to change the association for \".exe\" files."},
      {L"MSI", associate_open_verb, nullptr, L"You are not allowed to change the association for \".msi\" files."},
      {L"exe", associate_quiet, L".exe", nullptr},
  };
  int index = 0;
  for (const ExtensionCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << index++);
    assoc_boxes.clear();
    assoc_starts.clear();
    // A null subkey deletes the contents but keeps the key itself, so the handle stays usable for
    // the next case.
    RegDeleteTreeW(assoc_classes, nullptr);
    // True means the caller should ask for an extension again, which is why refused texts return
    // true and a finished association returns false.
    bool again = associate_file_type(request(c.typed, c.flags));
    // Starts at a value that would fail the check, so a query that did not work cannot pass as "no
    // subkeys".
    DWORD subkeys = 99;
    RegQueryInfoKeyW(assoc_classes, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, nullptr);
    if (c.key) {
      EXPECT_FALSE(again);
      EXPECT_TRUE(assoc_boxes.empty());
      EXPECT_EQ(kProgram, read_value(assoc_classes, c.key, nullptr));
    } else {
      EXPECT_TRUE(again);
      ASSERT_EQ(1u, assoc_boxes.size());
      EXPECT_EQ(c.box, assoc_boxes[0].text);
      EXPECT_EQ(L"Associate", assoc_boxes[0].caption);
      // A refused text must leave the classes root untouched, not merely lack its own extension
      // key.
      EXPECT_EQ(0u, subkeys);
    }
    EXPECT_TRUE(assoc_starts.empty());
  }
  // Too long for the listing to read back: refused.
  EXPECT_TRUE(associate_file_type(request(long_text.c_str(), associate_open_verb)));
  EXPECT_FALSE(key_exists(assoc_classes, L"." + long_text));
  // The limit counts the characters without the dot: this length is accepted, and one more was
  // refused just above.
  std::wstring longest(associate_extension_max, L'y');
  EXPECT_FALSE(associate_file_type(request(longest.c_str(), associate_open_verb | associate_quiet)));
  EXPECT_TRUE(key_exists(assoc_classes, L"." + longest));
}

// ---- the writes ----

TEST_F(FileAssociationTest, AssociationWritesBothKeysAndClearsTheUsersChoice) {
  // The key is filled with two values, because only "Progid" should be removed while "Hash" shows
  // that the key itself and its other contents survive.
  std::wstring choice = std::wstring(kChoice) + L".tst\\UserChoice";
  write_value(assoc_user, choice, L"Progid", L"Someone.Else");
  write_value(assoc_user, choice, L"Hash", L"kept");
  ASSERT_FALSE(associate_file_type(request(L"tst", associate_open_verb | associate_quiet | associate_new_menu)));
  std::wstring p = kProgram;
  // Both the program path and the %1 are quoted, so that paths with spaces stay single arguments.
  std::wstring command = L"\"" + own_path() + L"\" \"%1\"";
  EXPECT_EQ(p, read_value(assoc_classes, L".tst", nullptr));
  EXPECT_EQ(L"NullFile", read_value(assoc_classes, L".tst\\ShellNew", nullptr));
  bool exists = false;
  // The value exists with empty data, and read_value returns an empty string for a missing value
  // too, so exists is what proves it was written.
  EXPECT_EQ(L"", read_value(assoc_classes, L".tst\\ShellNew", L"NullFile", &exists));
  EXPECT_TRUE(exists);
  // The default value of the shell key names the verb used on a double click.
  EXPECT_EQ(L"open", read_value(assoc_classes, p + L"\\shell", nullptr));
  EXPECT_EQ(command, read_value(assoc_classes, p + L"\\shell\\open\\command", nullptr));
  EXPECT_EQ(L"Open", read_value(assoc_classes, p + L"\\shell\\open", nullptr));
  // The number after the comma selects the icon within the file, here the first one.
  EXPECT_EQ(own_path() + L",0", read_value(assoc_classes, p + L"\\DefaultIcon", nullptr));
  EXPECT_EQ(L"Test Values", read_value(assoc_classes, p, nullptr));
  // Called only for exists; the text it returns is of no interest.
  read_value(assoc_user, choice, L"Progid", &exists);
  EXPECT_FALSE(exists);
  EXPECT_EQ(L"kept", read_value(assoc_user, choice, L"Hash"));
  EXPECT_TRUE(assoc_boxes.empty());

  // The "Edit with" verb: no default verb, no "New" entry; a missing
  // UserChoice key is not created.
  RegDeleteTreeW(assoc_classes, nullptr);
  // Without the open and new-menu flags the same command goes under the edit verb, and the shell
  // key gets no default value.
  ASSERT_FALSE(associate_file_type(request(L"two", associate_quiet)));
  EXPECT_EQ(L"", read_value(assoc_classes, p + L"\\shell", nullptr, &exists));
  EXPECT_FALSE(exists);
  EXPECT_EQ(command, read_value(assoc_classes, p + L"\\shell\\edit\\command", nullptr));
  EXPECT_EQ(L"Edit with Tester", read_value(assoc_classes, p + L"\\shell\\edit", nullptr));
  EXPECT_FALSE(key_exists(assoc_classes, L".two\\ShellNew"));
  // Checks the extension's own key rather than UserChoice, so a half-created path would be noticed
  // as well.
  EXPECT_FALSE(key_exists(assoc_user, std::wstring(kChoice) + L".two"));
}

// One state of the extension key before the association, with the backup expected after it. Null
// stands for "no value" on both sides, in contrast to an empty string.
struct TakeOverCase {
  const char* name;
  const wchar_t* old_default;  // null: no value
  const wchar_t* backup;       // expected backup value, null: none
};

// A missing, blank or already own program id leaves nothing worth going back to, so no backup
// value may appear in those cases. In all of them the new program id still ends up as the default
// value.
TEST_F(FileAssociationTest, TheOldProgramIsBackedUpOnlyWhenItIsAnotherOne) {
  const TakeOverCase cases[] = {
      {"no old value", nullptr, nullptr},
      {"blank", L"   ", nullptr},
      {"another program", L"Other.Program", L"Other.Program"},
      {"this program again", kProgram, nullptr},
  };
  for (const TakeOverCase& c : cases) {
    SCOPED_TRACE(c.name);
    RegDeleteTreeW(assoc_classes, nullptr);
    if (c.old_default) write_value(assoc_classes, L".tko", nullptr, c.old_default);
    ASSERT_FALSE(associate_file_type(request(L"tko", associate_open_verb | associate_quiet)));
    bool exists = false;
    std::wstring backup = read_value(assoc_classes, L".tko", kBackup, &exists);
    // Presence is compared first, so an empty backup value is not mistaken for none.
    EXPECT_EQ(c.backup != nullptr, exists);
    if (c.backup) {
      EXPECT_EQ(c.backup, backup);
    }
    EXPECT_EQ(kProgram, read_value(assoc_classes, L".tko", nullptr));
  }
  // A second association keeps the first backup.
  RegDeleteTreeW(assoc_classes, nullptr);
  // The first association moves "Other.Program" to the backup. The second finds this program as
  // the owner and must leave that backup alone, or restoring would lead back to this program.
  write_value(assoc_classes, L".tko", nullptr, L"Other.Program");
  associate_file_type(request(L"tko", associate_open_verb | associate_quiet));
  associate_file_type(request(L"tko", associate_open_verb | associate_quiet));
  EXPECT_EQ(L"Other.Program", read_value(assoc_classes, L".tko", kBackup));
}

// The last three fields are the outcome: whether a question came up, whether the extension was
// taken over, and whether the caller is told to ask again.
struct QuestionCase {
  const char* name;
  const wchar_t* command;  // of the program that owns ".own" now; null: none
  int flags;
  int answer;
  bool asked;
  bool written;
  bool again;
};

TEST_F(FileAssociationTest, AnotherOwnerIsAskedAboutUnlessTheFlagSaysNot) {
  std::wstring self = L"\"" + own_path() + L"\" \"%1\"";
  std::wstring self_upper = own_path();
  // Builds a command with this program's file name in capitals and in another folder, so a path
  // ending in \qx.exe becomes C:\elsewhere\QX.EXE %1. It must still count as this program, which
  // shows that only the file name is compared, ignoring case.
  for (wchar_t& ch : self_upper) ch = static_cast<wchar_t>(towupper(ch));
  self_upper = L"C:\\elsewhere\\" + self_upper.substr(self_upper.find_last_of(L'\\') + 1) + L" %1";
  // Quiet drops the success box but not the question about another owner; that takes
  // associate_no_question.
  const int quiet_open = associate_open_verb | associate_quiet;
  const QuestionCase cases[] = {
      {"nobody", nullptr, quiet_open, 0, false, true, false},
      {"another, OK", L"\"C:\\Program Files\\Other\\other.exe\" \"%1\"", quiet_open, 0, true, true, false},
      {"another, Cancel", L"\"C:\\Program Files\\Other\\other.exe\" \"%1\"", quiet_open, 1, true, false, true},
      {"another unquoted, Cancel", L"C:\\Other\\other.exe %1", quiet_open, 1, true, false, true},
      {"another, no question", L"C:\\Other\\other.exe %1", quiet_open | associate_no_question, 1, false, true, false},
      {"this program", self.c_str(), quiet_open, 1, false, true, false},
      {"this program by file name in another case", self_upper.c_str(), quiet_open, 1, false, true, false},
  };
  for (const QuestionCase& c : cases) {
    SCOPED_TRACE(c.name);
    RegDeleteTreeW(assoc_classes, nullptr);
    assoc_boxes.clear();
    // Answer 0 is OK and 1 is Cancel. The rows that expect no question mostly hold 1, so a
    // question asked by mistake would also stop the write.
    assoc_answers = {c.answer};
    if (c.command) {
      // Sets up the chain that assoc_command_query follows, from the extension to the program id
      // and on to its open command.
      write_value(assoc_classes, L".own", nullptr, L"Other.Program");
      write_value(assoc_classes, L"Other.Program\\shell\\open\\command", nullptr, c.command);
    }
    EXPECT_EQ(c.again, associate_file_type(request(L"own", c.flags)));
    ASSERT_EQ(c.asked ? 1u : 0u, assoc_boxes.size());
    if (c.asked) {
      EXPECT_EQ(box_kind_ok_cancel, assoc_boxes[0].kind);
      EXPECT_EQ(L"Associate", assoc_boxes[0].caption);
      // The message shows the bare program path: the quotes and the %1 of the command are expected
      // to be stripped, whether or not the command was quoted.
      std::wstring program = c.command[0] == L'"' ? L"C:\\Program Files\\Other\\other.exe" : L"C:\\Other\\other.exe";
      EXPECT_EQ(L".own files are currently associated with:\r\n\r\n" + program +
                    L"\r\n\r\nShould the association be changed?",
                assoc_boxes[0].text);
    }
    // After Cancel the default value is still "Other.Program", so the comparison has to come out
    // false.
    EXPECT_EQ(c.written, read_value(assoc_classes, L".own", nullptr) == kProgram);
  }
}

// The classes root is not emptied between rounds. From the second round on ".csv" already belongs
// to this program, which raises no question, so the success box remains the single box each time.
TEST_F(FileAssociationTest, TheSuccessBoxOffersAnotherAssociation) {
  // Only the second button asks for another association; closing the box counts the same as OK.
  const struct {
    int answer;
    bool again;
  } answers[] = {{0, false}, {1, true}, {box_cancelled, false}};
  for (const auto& a : answers) {
    assoc_boxes.clear();
    assoc_answers = {a.answer};
    EXPECT_EQ(a.again, associate_file_type(request(L"CSV", associate_open_verb)));
    ASSERT_EQ(1u, assoc_boxes.size());
    EXPECT_EQ(box_kind_choice, assoc_boxes[0].kind);
    EXPECT_EQ(L"The .csv file type is now associated with Tester.", assoc_boxes[0].text);
    EXPECT_EQ(L"OK\nAnother~!~Make another association.", assoc_boxes[0].buttons);
  }
}

// ---- failures and the elevated restart ----

struct FailureCase {
  // One refused key with the elevation at that moment, and what should follow: a restart, a box or
  // silence.
  const char* name;
  const wchar_t* refused;  // the key path refused with access denied
  bool elevated;
  int flags;
  bool started;                 // the elevated copy was started
  const wchar_t* box_start;     // the box's text begins so; null: no box
  bool extension_written;
};

// The refused key moves through the order of the writes: extension, program, user choice. When the
// extension key is refused nothing has been written, while a later refusal leaves the extension
// already changed. Without elevation each refusal leads to a restart; with it the failure is
// reported, except for the quiet user-choice row.
TEST_F(FileAssociationTest, RefusedKeysRestartElevatedOrReportTheFailure) {
  std::wstring choice = std::wstring(kChoice) + L".csv\\UserChoice";
  const int open = associate_open_verb;
  const FailureCase cases[] = {
      {"extension key, not elevated", L".csv", false, open, true, nullptr, false},
      {"extension key, elevated", L".csv", true, open, false, L"Failed to open/create registry key.\r\n\r\n", false},
      {"program key, not elevated", kProgram, false, open, true, nullptr, true},
      {"program key, elevated", kProgram, true, open,
       false, L"The association failed.  This is usually caused by registry security settings.", true},
      {"user choice, not elevated", choice.c_str(), false, open | associate_quiet, true, nullptr, true},
      {"user choice, elevated", choice.c_str(), true, open | associate_quiet, false, nullptr, true},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    RegDeleteTreeW(assoc_classes, nullptr);
    // Written again for each case, because an absent UserChoice key is not created and that row
    // would have nothing to open.
    write_value(assoc_user, choice, L"Progid", L"Someone.Else");
    assoc_boxes.clear();
    assoc_starts.clear();
    assoc_refused = c.refused;
    assoc_elevated = c.elevated;
    // False in all rows: neither a started copy nor a reported failure asks the user for another
    // extension.
    EXPECT_FALSE(associate_file_type(request(L"csv", c.flags)));
    ASSERT_EQ(c.started ? 1u : 0u, assoc_starts.size());
    if (c.started) {
      EXPECT_EQ(L"runas", assoc_starts[0].verb);
      EXPECT_EQ(own_path(), assoc_starts[0].file);
      // The restart switch gets the extension filled in, then /rs unless the request was quiet,
      // and /nc at the end.
      std::wstring expected = (c.flags & associate_quiet) ? L"/a\".csv\" /nc" : L"/a\".csv\" /rs /nc";
      EXPECT_EQ(expected, assoc_starts[0].parameters);
      // The working folder is the program's own folder without the trailing backslash.
      EXPECT_EQ(own_path().substr(0, own_path().find_last_of(L'\\')), assoc_starts[0].folder);
      EXPECT_EQ(SW_SHOWNORMAL, assoc_starts[0].show);
    }
    if (c.box_start) {
      ASSERT_EQ(1u, assoc_boxes.size());
      // A position of 0 means the text begins with the expected words; whatever follows them is
      // left open.
      EXPECT_EQ(0u, assoc_boxes[0].text.find(c.box_start)) << assoc_boxes[0].text.c_str();
      EXPECT_EQ(L"Associate", assoc_boxes[0].caption);
    } else {
      EXPECT_TRUE(assoc_boxes.empty());
    }
    EXPECT_EQ(c.extension_written, read_value(assoc_classes, L".csv", nullptr) == kProgram);
  }
}

// The three conditions the restart depends on, and whether it should happen.
struct RestartCase {
  DWORD last_error;
  bool nt;
  bool elevated;
  bool started;
};

// The first row meets all conditions, and each other row breaks exactly one of them: already
// elevated, not NT, or a different error.
TEST_F(FileAssociationTest, RestartElevatedOnlyForAccessDeniedOnAnUnelevatedNtSystem) {
  const RestartCase cases[] = {
      {ERROR_ACCESS_DENIED, true, false, true},  {ERROR_ACCESS_DENIED, true, true, false},
      {ERROR_ACCESS_DENIED, false, false, false}, {ERROR_FILE_NOT_FOUND, true, false, false},
  };
  for (const RestartCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.last_error << " nt " << c.nt << " elevated " << c.elevated);
    assoc_starts.clear();
    assoc_nt = c.nt;
    assoc_elevated = c.elevated;
    // Set immediately before the call, because restart_elevated judges by the last error and
    // another Windows call in between could replace it.
    SetLastError(c.last_error);
    EXPECT_EQ(c.started, restart_elevated(L"/a\".tsv\" /ponm"));
    ASSERT_EQ(c.started ? 1u : 0u, assoc_starts.size());
    if (c.started) {
      // The caller's switches are passed on unchanged with /nc added behind them.
      EXPECT_EQ(L"/a\".tsv\" /ponm /nc", assoc_starts[0].parameters);
    }
  }
}

TEST_F(FileAssociationTest, TheProcessElevationIsReadFromItsToken) {
  // Takes the recorded answer out, so that the next call does not just return the test's global.
  process_elevation_query_set(nullptr);
  bool elevated = process_is_elevated();
  // Either answer is sound here; the query must not fail or change.
  EXPECT_EQ(elevated, process_is_elevated());
  process_elevation_query_set(assoc_elevated_query);
}

// ---- the listing ----

std::vector<double> assoc_steps;
// The value 2.0 lies above any fraction of the progress, so nothing is aborted until a case lowers
// it.
double assoc_abort_from = 2.0;  // abort at the first step at or above this fraction
// Keeps each fraction it is given, including the one it aborts at, and returns true to stop the
// listing.
bool assoc_step(double fraction) {
  assoc_steps.push_back(fraction);
  return fraction >= assoc_abort_from;
}

// The match is exact and limited to keys starting with a dot: ".four" differs by one trailing
// space and "nodot" has no dot, so both are left out.
TEST_F(FileAssociationTest, FindAssociationsListsTheExtensionsNamingTheProgram) {
  write_value(assoc_classes, L".one", nullptr, kProgram);
  write_value(assoc_classes, L".two", nullptr, L"Other.Program");
  write_value(assoc_classes, L".three", nullptr, kProgram);
  write_value(assoc_classes, L"nodot", nullptr, kProgram);
  write_value(assoc_classes, L".four", nullptr, std::wstring(kProgram) + L" ");
  std::vector<std::wstring> found;
  ASSERT_TRUE(find_associations(nullptr, "Find", nullptr, kProgram, found, 0x60));
  // The listing's order is not part of what is tested, so the result is sorted before it is
  // compared.
  std::sort(found.begin(), found.end());
  EXPECT_EQ((std::vector<std::wstring>{L".one", L".three"}), found);
  EXPECT_TRUE(assoc_boxes.empty());
}

TEST_F(FileAssociationTest, FindAssociationsFailsWithoutKeysAndReportsUnlessQuiet) {
  std::vector<std::wstring> found;
  // The classes root is empty here, which counts as a failure and not as an empty result. The same
  // call without the quiet flag then shows the message.
  EXPECT_FALSE(find_associations(nullptr, "Find", nullptr, kProgram, found, find_associations_quiet | 0x40));
  EXPECT_TRUE(assoc_boxes.empty());
  EXPECT_FALSE(find_associations(nullptr, "Find", nullptr, kProgram, found, find_associations_no_progress));
  ASSERT_EQ(1u, assoc_boxes.size());
  EXPECT_EQ(L"Failed to enumerate the subkeys of HKEY_CLASSES_ROOT", assoc_boxes[0].text);
  assoc_boxes.clear();
  assoc_refused = L"";
  AssociationRoots roots = association_roots();
  AssociationRoots broken = roots;
  // Not a handle that was ever opened, so the failure comes at opening the root rather than at
  // enumerating it, and the box says so.
  broken.classes = reinterpret_cast<HKEY>(static_cast<intptr_t>(0x7ff0));
  association_roots_set(broken);
  EXPECT_FALSE(find_associations(nullptr, "Find", nullptr, kProgram, found, 0x40));
  ASSERT_EQ(1u, assoc_boxes.size());
  EXPECT_EQ(L"Failed to open/create registry key.", assoc_boxes[0].text);
  // Puts the scratch roots back, so the rest of the test's life does not run on the broken handle.
  association_roots_set(roots);
}

TEST_F(FileAssociationTest, AnAbortInEitherPhaseEndsTheListingWithFalse) {
  // With a step every 16 keys, 40 keys give three steps in each phase, enough to abort in the
  // second phase after its first step.
  for (int i = 0; i < 40; ++i) write_value(assoc_classes, L".e" + std::to_wstring(i), nullptr, kProgram);
  AssociationProgressStep old_step = association_progress_step_set(assoc_step);
  // A limit of 0.0 stops at the very first step. A limit of 0.5 lets the first phase pass, as it
  // ends at 0.2, and stops in the second at 0.2 + 0.8 * 16 / 40 = 0.52.
  const struct {
    const char* name;
    double abort_from;
    bool found;
  } cases[] = {{"no abort", 2.0, true}, {"enumerating", 0.0, false}, {"searching", 0.5, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    assoc_steps.clear();
    assoc_abort_from = c.abort_from;
    std::vector<std::wstring> found;
    EXPECT_EQ(c.found, find_associations(nullptr, "Find", nullptr, kProgram, found, find_associations_quiet));
    // Checked for the aborted rows too, where the listing returns early and must still close its
    // window.
    EXPECT_EQ(nullptr, global_progress_window()) << "the progress window is closed";
    if (c.found) {
      EXPECT_EQ(40u, found.size());
      // Every 16 keys: 0, 16, 32 of 40 in each phase.
      const std::vector<double> expected = {0.0, 0.2 * 16 / 40, 0.2 * 32 / 40, 0.2, 0.2 + 0.8 * 16 / 40,
                                            0.2 + 0.8 * 32 / 40};
      // The counts must agree before the loop, which indexes both lists. The expected fractions
      // are 0, 0.08, 0.16, 0.2, 0.52 and 0.84.
      ASSERT_EQ(expected.size(), assoc_steps.size());
      for (size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(expected[k], assoc_steps[k], 1e-9);
    }
  }
  // The fixture does not save this seam, so the test restores it itself.
  association_progress_step_set(old_step);
}

// ---- restoring ----

struct RestoreCase {
  // A backup value and the default value expected once it has been restored.
  const char* name;
  const wchar_t* backup;  // null: no backup value
  const wchar_t* restored;
};

// In each row the extension starts out owned by this program. A missing or blank backup leaves the
// default value empty, so the extension no longer names this program, and the backup value is gone
// afterwards in all rows.
TEST_F(FileAssociationTest, RestoreAssociationPutsTheBackupBack) {
  const RestoreCase cases[] = {
      {"missing", nullptr, L""},
      {"blank", L"  ", L""},
      {"present", L"Other.Program", L"Other.Program"},
  };
  for (const RestoreCase& c : cases) {
    SCOPED_TRACE(c.name);
    RegDeleteTreeW(assoc_classes, nullptr);
    write_value(assoc_classes, L".rst", nullptr, kProgram);
    if (c.backup) write_value(assoc_classes, L".rst", kBackup, c.backup);
    // Succeeds even without a backup; only a missing extension key makes it return false, as the
    // last checks show.
    EXPECT_TRUE(restore_association(L".rst", kBackup, L""));
    EXPECT_EQ(c.restored, read_value(assoc_classes, L".rst", nullptr));
    bool exists = true;
    read_value(assoc_classes, L".rst", kBackup, &exists);
    EXPECT_FALSE(exists);
  }
  EXPECT_FALSE(restore_association(L".absent", kBackup, L""));
  // The failed restore must not create the key it was looking for.
  EXPECT_FALSE(key_exists(assoc_classes, L".absent"));
}

}  // namespace
