/*
 * Checks how a text reaches a window as one message: it travels as a global atom whose name is '!'
 * plus a short text, or ':' plus the path of a temporary file that holds a longer one. The
 * receiving side reads the name, fetches the text, calls the window's string handler and removes
 * atom and file. The window classes here record what arrives and answer 7, which tells a delivered
 * text from the 0 of a refused one. The last two tests are a pair: the second starts this same
 * program again as the sending process.
 */
#include "qx/window/string_messages.h"

#include <gtest/gtest.h>

#include "qx/system/environment.h"
#include "qx/system/file_ops.h"
#include "qx/system/file_transfer.h"
#include "qx/system/path_text.h"
#include "window_fixture.h"

namespace {

class TextWindow : public WindowBase {
 public:
  int calls = 0;
  WPARAM last_wparam = 0;
  String last_text;
  LRESULT answer = 7;
  LRESULT on_string_message(WPARAM wparam, const String& text) override {
    ++calls;
    last_wparam = wparam;
    last_text = text;
    return answer;
  }
  LRESULT on_string_message_w(WPARAM wparam, const String& text) override {
    ++calls;
    last_wparam = wparam;
    last_text = text;
    return answer;
  }
};

String repeated(char c, int n) {
  String s;
  for (int i = 0; i < n; ++i) s.append(&c, 1);
  return s;
}

String repeated_w(wchar_t c, int n) {
  String s;
  for (int i = 0; i < n; ++i) s.append_wchar(c);
  return s;
}

// Gives an empty string for an atom that no longer exists, because GlobalGetAtomNameA then returns
// 0. The returned count leaves out the terminator.
String atom_name(ATOM atom) {
  char buffer[300];
  UINT n = GlobalGetAtomNameA(atom, buffer, 300);
  String s;
  s.assign(buffer, static_cast<int>(n));
  return s;
}

// True for folders as well as files, which the check on a_folder below depends on.
bool file_exists_w(const String& path_w) {
  return GetFileAttributesW(path_w.c_str_w()) != INVALID_FILE_ATTRIBUTES;
}

// A file of the temporary-file writer with the given bytes (UTF-16 name).
String temp_file_with(const char* bytes) {
  String name_w;
  file_write_temp_w(bytes, static_cast<int>(strlen(bytes)), name_w);
  return name_w;
}

}  // namespace

int restart_deletions = 0;
void count_restart_deletion(const String&) { ++restart_deletions; }

// The registry of pending deletions is shared with the other test programs:
// the files are only counted here.
class StringMessages : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Starting from zero keeps a deletion counted in an earlier test from satisfying the check in
    // a later one.
    restart_deletions = 0;
    string_file_restart_delete_set(count_restart_deletion);
  }
  void TearDown() override {
    string_file_restart_delete_set(nullptr);
    WindowTest::TearDown();
  }
};

TEST_F(StringMessages, ShortTextsTravelInTheAtomAndLongOnesInAFile) {
  // The switch to a file lies between 253 and 254 characters. A length of 0 still gives a name of
  // one character, the mark alone.
  struct Case {
    int length;
    char mark;
  } cases[] = {{0, '!'}, {1, '!'}, {253, '!'}, {254, ':'}, {1000, ':'}};
  for (const Case& c : cases) {
    String text = repeated('a', c.length);
    ATOM atom = string_message_atom_make(text);
    ASSERT_NE(atom, 0) << c.length;
    String name = atom_name(atom);
    ASSERT_GT(name.length, 0);
    EXPECT_EQ(name.byte_at(0), c.mark) << c.length;
    if (c.mark == '!') {
      EXPECT_TRUE(name.substr(1, name.length - 1).equals(text));
    } else {
      String path = name.substr(1, name.length - 1);
      String bytes;
      ASSERT_EQ(file_load(path, bytes), 0);
      EXPECT_TRUE(bytes.equals(text)) << "the file holds exactly the text";
      EXPECT_GT(restart_deletions, 0) << "scheduled for deletion at the next restart";
      file_delete(path, 0);
    }
    // No window receives this atom, and a global atom outlives the process that added it, so it
    // has to be removed by hand.
    GlobalDeleteAtom(atom);
  }
}

TEST_F(StringMessages, WideTextsOf254CharactersGoThroughAFileOfTheirUnits) {
  String text = repeated_w(L'\x20AC', 254);
  ATOM atom = string_message_atom_make_w(text);
  ASSERT_NE(atom, 0);
  wchar_t buffer[300];
  UINT n = GlobalGetAtomNameW(atom, buffer, 300);
  ASSERT_GT(n, 1u);
  EXPECT_EQ(buffer[0], L':');
  String path_w;
  // The name without its leading ':' is the path; n does not count the terminator, so n - 1
  // characters remain.
  path_w.assign_w(buffer + 1, static_cast<int>(n - 1));
  String bytes;
  ASSERT_EQ(file_load_w(path_w, bytes), 0);
  EXPECT_EQ(bytes.length, 254 * 2);
  EXPECT_EQ(memcmp(bytes.c_str(), text.c_str(), 508), 0);
  // The receiver takes it.
  TextWindow w;
  EXPECT_EQ(string_message_receive_w(&w, 3, atom), 7);
  EXPECT_TRUE(w.last_text.equals_w(text));
  EXPECT_FALSE(file_exists_w(path_w));
  EXPECT_EQ(GlobalGetAtomNameW(atom, buffer, 300), 0u);
}

TEST_F(StringMessages, PostedTextsReachTheWindowWithTheWordParameter) {
  TextWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  string_messages_register();
  // 400 characters are past the limit of 253, so this post takes the file route, while the wide
  // text after it fits in the atom.
  String long_text = repeated('x', 400);
  hwnd_message_post_string(w.hwnd, 5, long_text);
  // Posting only queues the message; the handler runs when the queue is pumped, so the counts are
  // read after this. The sends further down return the handler's answer directly and need no pump.
  pump();
  EXPECT_EQ(w.calls, 1);
  EXPECT_EQ(w.last_wparam, 5u);
  EXPECT_TRUE(w.last_text.equals(long_text));
  String wide;
  wide.assign_w(L"caf\x00E9");
  hwnd_message_post_string_w(w.hwnd, 6, wide);
  pump();
  EXPECT_EQ(w.calls, 2);
  EXPECT_TRUE(w.last_text.equals_w(wide));
  EXPECT_EQ(hwnd_message_send_string_w(w.hwnd, 8, wide, string_send_no_timeout), 7);
  EXPECT_EQ(hwnd_message_send_string_w(w.hwnd, 9, wide, 1000), 7);
  EXPECT_EQ(w.last_wparam, 9u);
  EXPECT_EQ(hwnd_message_send_string_w(nullptr, 9, wide, 1000), 0);
  w.close(close_no_ask);
}

TEST_F(StringMessages, PostingToADestroyedWindowDeletesTheAtom) {
  TextWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  // The handle is copied before closing, so that the test can still post to it once the window is
  // gone.
  HWND gone = w.hwnd;
  w.close(close_no_ask);
  pump();
  ASSERT_FALSE(IsWindow(gone));
  hwnd_message_post_string(gone, 1, String("lost text 4711"));
  EXPECT_EQ(GlobalFindAtomA("!lost text 4711"), 0);
}

TEST_F(StringMessages, AnAtomOfAnotherKindAnswersZeroWithoutTheWindow) {
  TextWindow w;
  // A name that starts with neither '!' nor ':' is refused, yet the atom is still used up.
  ATOM atom = GlobalAddAtomA("?something");
  EXPECT_EQ(string_message_receive(&w, 1, atom), 0);
  EXPECT_EQ(w.calls, 0);
  EXPECT_EQ(GlobalFindAtomA("?something"), 0) << "the atom is deleted";
  // Atom 0: an empty text.
  EXPECT_EQ(string_message_receive(&w, 2, 0), 7);
  EXPECT_EQ(w.calls, 1);
  EXPECT_TRUE(w.last_text.is_empty());
}

TEST_F(StringMessages, TheReceiverDeletesOnlyTheWritersTemporaryFiles) {
  TextWindow w;
  String temp = temp_folder_w();
  // A file of the writer: taken and deleted.
  String own = temp_file_with("hello");
  ASSERT_TRUE(string_message_file_acceptable(own));
  // Builds the atom name by hand, ':' plus the path, so that the receiver can be given a path of
  // the test's choice.
  String colon;
  colon.assign_w(L":");
  colon.append_w(own.c_str_w(), own.length_w());
  ATOM atom = GlobalAddAtomW(colon.c_str_w());
  EXPECT_EQ(string_message_receive_w(&w, 0, atom), 7);
  EXPECT_TRUE(w.last_text.equals("hello"));
  EXPECT_FALSE(file_exists_w(own));

  // Other files survive and answer 0.
  String folder = temp;
  folder.append_w(L"qxt_other_folder");
  CreateDirectoryW(folder.c_str_w(), nullptr);
  // Each path breaks one condition: elsewhere has a fitting name in the wrong folder, plain has
  // the wrong name in the right folder, and odd_name has prefix and ending but ZZ, which are not
  // hexadecimal digits.
  String elsewhere = folder;
  elsewhere.append_w(L"\\QXT1A2B.tmp");
  String plain = temp;
  plain.append_w(L"keep_me.txt");
  String odd_name = temp;
  odd_name.append_w(L"QXTZZ.tmp");
  String a_folder = temp;
  a_folder.append_w(L"QXTABC.tmp");
  for (const String* p : {&elsewhere, &plain, &odd_name}) {
    HANDLE h = CreateFileW(p->c_str_w(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(h, "data", 4, &written, nullptr);
    CloseHandle(h);
  }
  CreateDirectoryW(a_folder.c_str_w(), nullptr);
  // The count is kept so that the check after the loop shows that none of the refused paths
  // reached the window.
  int calls = w.calls;
  for (const String* p : {&elsewhere, &plain, &odd_name, &a_folder}) {
    // A folder has the right name; only opening it tells it apart.
    if (p != &a_folder) { EXPECT_FALSE(string_message_file_acceptable(*p)); }
    String name;
    name.assign_w(L":");
    name.append_w(p->c_str_w(), p->length_w());
    ATOM a = GlobalAddAtomW(name.c_str_w());
    EXPECT_EQ(string_message_receive_w(&w, 0, a), 0);
    EXPECT_TRUE(file_exists_w(*p));
  }
  // The 8-bit form with a relative climb out of the folder.
  String sneaky("..\\keep_me.txt");
  EXPECT_FALSE(string_message_file_acceptable(path_to_wide(sneaky)));
  EXPECT_EQ(w.calls, calls);
  // The file in the extra folder goes first, since RemoveDirectoryW removes only empty folders.
  DeleteFileW(elsewhere.c_str_w());
  DeleteFileW(plain.c_str_w());
  DeleteFileW(odd_name.c_str_w());
  RemoveDirectoryW(a_folder.c_str_w());
  RemoveDirectoryW(folder.c_str_w());
}

TEST_F(StringMessages, ASecondLinkToTheFileIsRefused) {
  String own = temp_file_with("linked");
  String other = temp_folder_w();
  other.append_w(L"qx_second_link.dat");
  // CreateHardLinkW fails when the new name exists, so a leftover of an earlier run would wrongly
  // skip the test.
  DeleteFileW(other.c_str_w());
  if (!CreateHardLinkW(other.c_str_w(), own.c_str_w(), nullptr)) {
    DeleteFileW(own.c_str_w());
    GTEST_SKIP() << "no hard links here";
  }
  String text;
  EXPECT_FALSE(string_message_file_take(own, text));
  EXPECT_TRUE(file_exists_w(own));
  DeleteFileW(other.c_str_w());
  DeleteFileW(own.c_str_w());
}

namespace {

// Records every text by its word parameter.
class PeerWindow : public WindowBase {
 public:
  String texts[4];
  int calls = 0;
  LRESULT on_string_message(WPARAM wparam, const String& text) override {
    ++calls;
    // Word parameters of 4 and above are counted but not stored, which keeps the index inside the
    // array.
    if (wparam < 4) texts[wparam] = text;
    return 7;
  }
  LRESULT on_string_message_w(WPARAM wparam, const String& text) override {
    ++calls;
    if (wparam < 4) texts[wparam] = text;
    return 7;
  }
};

constexpr const char* peer_variable = "QX_STRING_PEER";

}  // namespace

// Run by the test below in a second process: sends to the window named by
// the environment.
TEST(StringMessagePeer, SendsToTheWindowOfTheFirstProcess) {
  char target[32] = {};
  // In an ordinary run the variable is not set, the call returns 0 and the test skips itself.
  if (!GetEnvironmentVariableA(peer_variable, target, sizeof target)) GTEST_SKIP() << "run by the first process";
  // Base 16 matches the "%llx" that the first process writes. A window handle is valid across
  // processes, so the number alone is enough.
  HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(strtoull(target, nullptr, 16)));
  // This is a plain TEST without the fixture, so it installs the counting hook itself and puts the
  // former one back.
  StringFileRestartDelete saved = string_file_restart_delete_set(count_restart_deletion);
  hwnd_message_post_string(window, 1, String("short text"));
  hwnd_message_post_string(window, 2, repeated('p', 600));
  String wide;
  wide.assign_w(L"wide \x0416 text");
  EXPECT_EQ(hwnd_message_send_string_w(window, 3, wide, 20000), 7);
  string_file_restart_delete_set(saved);
}

TEST_F(StringMessages, TextsTravelBetweenTwoProcesses) {
  PeerWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F));
  string_messages_register();
  wchar_t program[MAX_PATH];
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  String line;
  line.format_w_set(L"\"%ls\" --gtest_filter=StringMessagePeer.*", program);
  char value[32];
  snprintf(value, sizeof value, "%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(w.hwnd)));
  // The child inherits a copy of the environment when it is created, so the variable must be set
  // before and can be cleared right after. Clearing it before the assertion keeps it from staying
  // set when the start fails.
  SetEnvironmentVariableA(peer_variable, value);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, hence the non-const pointer; line is not read
  // again afterwards.
  BOOL started = CreateProcessW(nullptr, const_cast<wchar_t*>(line.c_str_w()), nullptr, nullptr, FALSE, 0,
                                nullptr, nullptr, &startup, &process);
  SetEnvironmentVariableA(peer_variable, nullptr);
  ASSERT_TRUE(started);
  DWORD start = GetTickCount();
  for (;;) {
    DWORD wait = MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 1000, QS_ALLINPUT);
    // The child's send waits for this window's answer, so messages must be handled while waiting
    // for the process to end.
    pump();
    if (wait == WAIT_OBJECT_0) break;
    if (GetTickCount() - start > 120000) {
      TerminateProcess(process.hProcess, 99);
      break;
    }
  }
  pump();
  // Starting at 1 makes the check fail if the exit code cannot be read.
  DWORD code = 1;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_EQ(code, 0u);
  // Two posts and one send. A child whose test was skipped also exits with 0, so this count is
  // what shows that the texts came.
  EXPECT_EQ(w.calls, 3);
  EXPECT_TRUE(w.texts[1].equals("short text"));
  EXPECT_TRUE(w.texts[2].equals(repeated('p', 600)));
  String wide;
  wide.assign_w(L"wide \x0416 text");
  EXPECT_TRUE(w.texts[3].equals_w(wide));
  w.close(close_no_ask);
}
