// The file chooser: its defaults and paired texts, path resolution, the
// browse dialog's start path and results, validation, the context menu per
// option set, the file actions with their messages, drops and Ctrl+B.
#include <windows.h>

#include "chooser_fixture.h"
#include "qx/composite/file_chooser.h"
#include "qx/system/clipboard.h"
#include "qx/system/ini_settings_store.h"
#include "qx/system/path_text.h"
#include "qx/window/keyboard_input.h"

namespace {

// Each test types a text into one chooser placed in the fixture's window, calls a method and reads
// back the text, the resolved path or what ChooserScript recorded. ChooserScript also holds the
// scripted answers of the dialogs and the shell, so a test sets those before the call. Files that
// must really exist are made in the scratch folder. Lists that grow with each call are cleared
// between steps where a test counts them.
class FileChooserTest : public ChooserTest {
 protected:
  // The base set-up runs first, before the chooser is placed in the window.
  void SetUp() override {
    ChooserTest::SetUp();
    place(chooser_, window_, Rect(10, 10, 400, 40));
  }
  // The chooser is a member and outlives this method, so it is taken out of the window before the
  // base class tears down.
  void TearDown() override {
    chooser_.window_set(nullptr);
    ChooserTest::TearDown();
  }
  void text_w_set(const std::wstring& text) { chooser_.text_set_w(text.c_str()); }
  std::wstring text_now() { return wide_std(chooser_.text_w()); }
  // A file of the scratch folder with a little text.
  std::wstring file_make(const std::wstring& name, const char* bytes = "abc") {
    std::wstring path = scratch_.file(name);
    // CREATE_ALWAYS replaces a file of the same name. The handle is opened without sharing, so
    // until it is closed below the code under test could neither read nor delete the file.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(h, bytes, static_cast<DWORD>(strlen(bytes)), &written, nullptr);
    CloseHandle(h);
    return path;
  }
  // Returns the entries that one call adds, each as "text=command" or "-" for a separator. The
  // added entries are then removed from the end back to the old count, so repeated calls do not
  // pile up in the menu.
  std::vector<std::string> menu_lines() {
    int before = chooser_.menu.count();
    chooser_.context_menu_entries_add(&chooser_, 0, 0);
    std::vector<std::string> out;
    for (int i = before; i < chooser_.menu.count(); ++i) {
      const MenuOption* o = chooser_.menu.option_at(i);
      out.push_back(o->is_separator() ? "-" : narrow_std(o->text) + "=" + std::to_string(o->command));
    }
    while (chooser_.menu.count() > before) chooser_.menu.option_remove(chooser_.menu.count() - 1);
    return out;
  }
  // The chooser's own part of its menu: from the first separator up to the
  // edit box's separator that follows.
  std::string own_menu() {
    // Joins the lines from index 1 to the next separator. For "-", "A=1", "B=2", "-", "C=3" the
    // result is "A=1;B=2". A menu without a separator first gives a sentence that matches no
    // expected menu, so the test fails with a readable reason.
    std::vector<std::string> lines = menu_lines();
    std::string out;
    for (size_t i = 1; i < lines.size() && lines[i] != "-"; ++i) out += (out.empty() ? "" : ";") + lines[i];
    if (lines.empty() || lines[0] != "-") return "no separator first";
    return out;
  }

  FileChooserControl chooser_;
};

TEST_F(FileChooserTest, DefaultsAndPairedTexts) {
  EXPECT_EQ(narrow_std(chooser_.caption), "Choose File");
  EXPECT_EQ(wide_std(chooser_.caption_w), L"Choose File");
  EXPECT_EQ(wide_std(chooser_.default_folder_w), wide_std(program_folder_w()));
  // The two filter setters tested below build on this value: 0x40 is 64, the open form gives 72
  // (64 + 8) and the save form 65 (64 + 1).
  EXPECT_EQ(chooser_.dialog_flags, 0x40u);
  EXPECT_EQ(chooser_.chooser_command, 11000);
  EXPECT_EQ(chooser_.max_length, 0x7FFF);
  EXPECT_EQ(chooser_.history_limit, 40);
  ButtonControl* browse = chooser_.feature_button_get(1);
  ASSERT_NE(browse, nullptr);
  EXPECT_EQ(browse, chooser_.browse_button);
  EXPECT_EQ(browse->command_plain, 11350);
  EXPECT_EQ(narrow_std(browse->caption), "Browse");
  EXPECT_EQ(narrow_std(browse->balloon_text), "Choose a file from the hard drive.");
  EXPECT_NE(browse->picture.get(), nullptr);

  // Each setter of a pair fills the other through the code page.
  chooser_.code_page = 1252;
  // The code page is set before the setters because they convert at once. In 1252 the accented e
  // is \xE9, and the Chinese character has no place and becomes a question mark.
  chooser_.default_extension_w_set(wide_of(L"\u00E9x\u4E2D"));
  EXPECT_EQ(narrow_std(chooser_.default_extension), "\xE9x?");
  chooser_.browse_folder_set("C:\\f\xE9");
  EXPECT_EQ(wide_std(chooser_.browse_folder_w), L"C:\\f\u00E9");
  chooser_.default_folder_w_set(wide_of(L"C:\\d"));
  EXPECT_EQ(narrow_std(chooser_.default_folder), "C:\\d");

  struct Form {
    bool save;
    uint32_t flags;
  };
  // The order matters: the save form runs on the chooser the open form has just set to 72 and must
  // give 65, so the 8 has to be taken away as well as the 1 added.
  for (Form f : {Form{false, 72}, Form{true, 65}}) {
    if (f.save)
      chooser_.save_filter_set("Text Files (*.txt)", "txt", "C:\\b");
    else
      chooser_.filter_set("Text Files (*.txt)", "txt", "C:\\b");
    EXPECT_EQ(chooser_.dialog_flags, f.flags);
    EXPECT_STREQ(chooser_.filter, "Text Files (*.txt)");
    EXPECT_EQ(wide_std(chooser_.default_extension_w), L"txt");
    EXPECT_EQ(wide_std(chooser_.browse_folder_w), L"C:\\b");
  }
}

TEST_F(FileChooserTest, PathsResolveAgainstTheDefaultFolderWithTheDefaultExtension) {
  SetEnvironmentVariableW(L"QXT", L"C:\\e");
  chooser_.default_folder_w_set(wide_of(L"C:\\d"));
  chooser_.default_extension_set("csv");
  struct Case {
    const wchar_t* text;
    const wchar_t* resolved;
  };
  // The text is trimmed and variables are expanded before the folder is joined: "%QXT%\c" becomes
  // C:\e\c, which is already a full path, so C:\d is not put in front. The default extension is
  // added only where there is none, so a.txt keeps its own. A blank text gives an empty path, not
  // the default folder.
  const Case cases[] = {
      {L"  a \r\n", L"C:\\d\\a.csv"}, {L"sub\\b", L"C:\\d\\sub\\b.csv"}, {L"a.txt", L"C:\\d\\a.txt"},
      {L"%QXT%\\c", L"C:\\e\\c.csv"}, {L"D:\\x\\y", L"D:\\x\\y.csv"},    {L" \t", L""},
  };
  for (const Case& c : cases) {
    text_w_set(c.text);
    EXPECT_EQ(wide_std(chooser_.path_w()), c.resolved);
  }
  // The 8-bit forms resolve the same.
  text_w_set(L"sub\\b");
  EXPECT_EQ(narrow_std(chooser_.path()), "C:\\d\\sub\\b.csv");
  // The folder passed in takes the place of the default folder, while the default extension still
  // applies.
  EXPECT_EQ(wide_std(chooser_.path_resolve_w(wide_of(L"E:\\z"))), L"E:\\z\\sub\\b.csv");
  // A framework path (ANSI) set as the text.
  chooser_.path_set("C:\\p\\n.csv");
  EXPECT_EQ(text_now(), L"C:\\p\\n.csv");
  // The environment belongs to the whole process, so the variable is removed for the tests that
  // follow.
  SetEnvironmentVariableW(L"QXT", nullptr);
}

TEST_F(FileChooserTest, BrowseStartsFromTheTypedFolderOrTheBrowseFolder) {
  chooser_.default_folder_w_set(wide_of(L"C:\\d"));
  struct Case {
    const wchar_t* text;
    const wchar_t* browse_folder;
    const wchar_t* start;
  };
  // The typed text comes first, then the browse folder, then the default folder. A pattern counts
  // only by its folder part, so "C:\w\*.txt" starts in C:\w\. A plain name with a folder is passed
  // on whole, even when a browse folder is set. A folder result ends in one backslash whether or
  // not the setting had it.
  const Case cases[] = {
      {L"name.txt", L"", L"C:\\d\\"},               // no backslash: dropped
      {L"*.txt", L"C:\\b", L"C:\\b\\"},             // a pattern without a folder
      {L"C:\\w\\*.txt", L"", L"C:\\w\\"},           // a pattern with a folder
      {L"C:\\w\\sub\\a?.txt", L"", L"C:\\w\\sub\\"},
      {L"C:\\w\\f.txt", L"C:\\b", L"C:\\w\\f.txt"},  // the initial name
      {L"  ", L"C:\\b\\", L"C:\\b\\"},
      {L"", L"", L"C:\\d\\"},
  };
  for (const Case& c : cases) {
    text_w_set(c.text);
    chooser_.browse_folder_w_set(wide_of(c.browse_folder));
    EXPECT_EQ(wide_std(chooser_.browse_start_w()), c.start);
  }
}

TEST_F(FileChooserTest, BrowseTakesTheChosenFileAsOneUndoStep) {
  chooser_.default_folder_w_set(wide_of(L"C:\\d"));
  chooser_.save_filter_set("Image Files (*.bmp;*.gif;*.jpg;*.png and others)", "jpg", nullptr);
  chooser_.caption_set("Pick");
  text_w_set(L"old");
  // Cancelled: false, the text kept.
  EXPECT_FALSE(chooser_.browse(false));
  EXPECT_EQ(ChooserScript::dialog_calls, 1);
  EXPECT_EQ(ChooserScript::dialog_flags, 65u);
  // The words "and others" stay in the description the user reads but are left out of the pattern
  // part.
  EXPECT_EQ(ChooserScript::dialog_filter, L"Image Files (*.bmp;*.gif;*.jpg;*.png and others)|*.bmp;*.gif;*.jpg;*.png|");
  EXPECT_EQ(ChooserScript::dialog_title, L"Pick");
  EXPECT_EQ(ChooserScript::dialog_extension, L"jpg");
  EXPECT_EQ(text_now(), L"old");

  // Chosen: the text, the browse folder, the caret at the end, the command.
  chooser_.chooser_command = 4321;
  ChooserScript::dialog_answer = true;
  ChooserScript::dialog_chosen = L"C:\\d\\pics\\shot.jpg";
  EXPECT_TRUE(chooser_.browse(false));
  EXPECT_EQ(text_now(), L"C:\\d\\pics\\shot.jpg");
  EXPECT_EQ(wide_std(chooser_.browse_folder_w), L"C:\\d\\pics");
  EXPECT_EQ(chooser_.caret, chooser_.text_length());
  EXPECT_TRUE(command_posted(4321));
  // One undo brings back "old", so replacing the text must be a single step, not a deletion
  // followed by an insertion.
  EXPECT_TRUE(chooser_.undo());
  EXPECT_EQ(text_now(), L"old");

  // Relative to the default folder, without the default extension (only
  // that extension goes).
  chooser_.make_relative = true;
  chooser_.drop_default_extension = true;
  EXPECT_TRUE(chooser_.browse(false));
  EXPECT_EQ(text_now(), L"pics\\shot");
  ChooserScript::dialog_chosen = L"C:\\e\\shot.png";
  EXPECT_TRUE(chooser_.browse(false));
  EXPECT_EQ(text_now(), L"C:\\e\\shot.png");

  // Without a filter: all files; 8-bit filter converted.
  chooser_.filter_text_set(nullptr);
  chooser_.browse(false);
  EXPECT_EQ(ChooserScript::dialog_filter, L"All Files (*.*)|*.*|");

  // Read-only, or disabled without force: no dialog.
  int calls = ChooserScript::dialog_calls;
  // Read-only wins over the force argument, whereas disabling the control only stops a call
  // without force. The dialog count proves that the refused calls never reached the dialog.
  chooser_.options |= editbox_read_only;
  EXPECT_FALSE(chooser_.browse(true));
  chooser_.options &= ~editbox_read_only;
  chooser_.enable(false);
  EXPECT_FALSE(chooser_.browse(false));
  EXPECT_EQ(ChooserScript::dialog_calls, calls);
  EXPECT_TRUE(chooser_.browse(true));
  EXPECT_EQ(ChooserScript::dialog_calls, calls + 1);
}

TEST_F(FileChooserTest, CtrlBPressesTheBrowseButton) {
  ChooserScript::dialog_answer = true;
  ChooserScript::dialog_chosen = L"C:\\k\\x.txt";
  // The key presses the button rather than opening the dialog itself, so the messages are pumped
  // before the result is checked.
  EXPECT_TRUE(chooser_.key_down('B', input_ctrl));
  pump();
  EXPECT_EQ(ChooserScript::dialog_calls, 1);
  EXPECT_EQ(text_now(), L"C:\\k\\x.txt");
  // Another modifier: not the chooser's key.
  chooser_.key_down('B', input_ctrl | input_shift);
  pump();
  EXPECT_EQ(ChooserScript::dialog_calls, 1);
}

TEST_F(FileChooserTest, ValidateShowsTheFirstFailingRule) {
  // Gives "there" something to find: with the default extension it resolves to this file.
  file_make(L"there.csv");
  // A folder named with the default extension stays a folder when resolved.
  CreateDirectoryW(scratch_.file(L"sub.csv").c_str(), nullptr);
  chooser_.default_folder_w_set(wide_of(scratch_.path()));
  chooser_.default_extension_set("csv");
  struct Case {
    const wchar_t* text;
    uint32_t flags;
    bool valid;
    const wchar_t* message;
  };
  // Each flag changes one rule. 0x100 accepts a blank text, 0x10 demands the default extension,
  // 0x200 accepts a folder and 0x400 demands an existing file. The extension is tested on the
  // resolved path, so "there" passes 0x10 as there.csv while x.txt fails.
  const Case cases[] = {
      {L"", 0x100, true, nullptr},
      {L"  ", 0, false, L"The filepath cannot be left blank."},
      {L"a<b", 0, false, L"The filepath is not legal syntax."},
      {L"x.txt", 0x10, false, L"The filepath must specify the \"csv\" extension."},
      {L"there", 0x10, true, nullptr},
      {L"sub", 0, false, L"You must specify a file, not a folder."},
      {L"sub", 0x200, true, nullptr},
      {L"missing", 0x400, false, L"The file does not exist."},
      {L"there", 0x400, true, nullptr},
  };
  for (const Case& c : cases) {
    ChooserScript::errors.clear();
    text_w_set(c.text);
    EXPECT_EQ(chooser_.validate(c.flags, nullptr), c.valid) << c.flags;
    if (c.message) {
      // Exactly one message is expected, as checking stops at the first rule that fails. The
      // assertion also guards the read of entry 0 below.
      ASSERT_EQ(ChooserScript::errors.size(), 1u) << c.flags;
      EXPECT_EQ(ChooserScript::errors[0], c.message);
    } else {
      EXPECT_TRUE(ChooserScript::errors.empty());
    }
  }
  // A relative default folder leaves a relative path.
  chooser_.default_folder_w_set(wide_of(L"rel"));
  text_w_set(L"x.csv");
  ChooserScript::errors.clear();
  EXPECT_FALSE(chooser_.validate(0x20, nullptr));
  ASSERT_EQ(ChooserScript::errors.size(), 1u);
  EXPECT_EQ(ChooserScript::errors[0], L"The filepath must specify a drive and folder.");
  // Without a window: false, nothing shown.
  chooser_.window_set(nullptr);
  ChooserScript::errors.clear();
  EXPECT_FALSE(chooser_.validate(0x100, nullptr));
  EXPECT_TRUE(ChooserScript::errors.empty());
  place(chooser_, window_, Rect(10, 10, 400, 40));
}

TEST_F(FileChooserTest, MenuEntriesFollowTheOptions) {
  // The shortcut follows a tab inside the entry's text, and 11350 is the command of the browse
  // button, so menu and button lead to the same action.
  const std::string browse = "Browse for file\tCtrl+B=11350";
  const std::string explore = "Explore folder=11102";
  struct Case {
    uint32_t options;
    const wchar_t* text;
    bool read_only;
    std::string menu;
  };
  // The bits 0x1, 0x2, 0x4 and 0x20 together add the entries for edit, open, preview and delete.
  // Entries that act on a file need a text that is not blank: with " " the same options leave only
  // browsing and exploring. The read-only case with 0x10 keeps just "Explore folder".
  const Case cases[] = {
      {0, L"", false, browse + ";" + explore},
      {0, L"a.txt", false, browse + ";Copy file=11329;" + explore},
      {0x10, L"a.txt", true, explore},
      {0x1 | 0x2 | 0x4 | 0x20, L"a.txt", false,
       browse + ";Edit file=11263;Open file=11410;Preview file=11383;Copy file=11329;Delete file=11387;" + explore},
      {0x1 | 0x2 | 0x4 | 0x20, L" ", false, browse + ";" + explore},
  };
  for (const Case& c : cases) {
    chooser_.chooser_options = c.options;
    text_w_set(c.text);
    // Read-only is a flag of the edit box, kept apart from chooser_options. It is cleared after
    // the check so that the next case starts editable.
    if (c.read_only) chooser_.options |= editbox_read_only;
    EXPECT_EQ(own_menu(), c.menu) << c.options;
    chooser_.options &= ~editbox_read_only;
  }
  // A blank text without a default folder: no "Explore folder".
  chooser_.chooser_options = 0;
  chooser_.default_folder_w_set(String());
  text_w_set(L"");
  EXPECT_EQ(own_menu(), browse);
  // Disabled: nothing of the chooser's own.
  chooser_.enable(false);
  std::vector<std::string> lines = menu_lines();
  for (const std::string& l : lines) EXPECT_EQ(l.find("Browse for file"), std::string::npos);
}

TEST_F(FileChooserTest, DropsTakeOneFileOnly) {
  std::wstring file = file_make(L"d.txt");
  text_w_set(L"before");
  DropRecord record;
  // The same file listed twice still counts as two, since the number of dropped entries decides.
  Deque<String> two;
  two.add(wide_of(file));
  two.add(wide_of(file));
  // A refused drop also returns true: the chooser has dealt with it by showing the message.
  // Success therefore has to be read from the text, which is still "before" after both refusals.
  EXPECT_TRUE(chooser_.files_drop(record, two));
  ASSERT_EQ(ChooserScript::errors.size(), 1u);
  EXPECT_EQ(ChooserScript::errors[0], L"Only a single file is allowed.");
  Deque<String> folder;
  folder.add(wide_of(scratch_.path()));
  EXPECT_TRUE(chooser_.files_drop(record, folder));
  ASSERT_EQ(ChooserScript::errors.size(), 2u);
  EXPECT_EQ(ChooserScript::errors[1], L"You can drop a file here, but not a folder.");
  EXPECT_EQ(text_now(), L"before");
  Deque<String> one;
  one.add(wide_of(file));
  EXPECT_TRUE(chooser_.files_drop(record, one));
  EXPECT_EQ(text_now(), file);
  // After a drop the caret stands at the start, unlike after browsing, where it goes to the end.
  EXPECT_EQ(chooser_.caret, 0);
  EXPECT_TRUE(chooser_.undo());
  EXPECT_EQ(text_now(), L"before");
}

TEST_F(FileChooserTest, CopyAndDeleteTheFile) {
  std::wstring file = file_make(L"c.txt");
  text_w_set(file);
  ASSERT_TRUE(chooser_.copy_file());
  Deque<String> names;
  // The copy puts the file itself on the clipboard as a file list, not its path as text, so it is
  // read back in that form.
  ASSERT_TRUE(clipboard_get_file_list(names, DROP_WIDE_NAMES));
  ASSERT_EQ(names.count, 1);
  EXPECT_EQ(wide_std(*names.at(0)), file);
  // A missing file is not copied.
  text_w_set(scratch_.file(L"none.txt"));
  EXPECT_FALSE(chooser_.copy_file());
  ASSERT_EQ(ChooserScript::errors.size(), 1u);
  EXPECT_EQ(ChooserScript::errors[0], L"The file does not exist.");

  // Delete: declined keeps the file; confirmed deletes it.
  text_w_set(file);
  // The attributes are read from the disk, so the test sees whether the file really remains and
  // not just what the method returned.
  ChooserScript::delete_declined = true;
  EXPECT_FALSE(chooser_.delete_file());
  EXPECT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
  ChooserScript::delete_declined = false;
  EXPECT_TRUE(chooser_.delete_file());
  EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(ChooserScript::boxes.back(), L"Delete File|confirm");
  // Deleting a file that cannot be deleted reports the failure.
  EXPECT_FALSE(chooser_.delete_file());
  ASSERT_FALSE(ChooserScript::boxes.empty());
  EXPECT_EQ(ChooserScript::boxes.back().find(L"Delete File|Failed to delete file:\r\n" + file + L"\r\n\r\n"), 0u);
  // Blank: the error sound only.
  text_w_set(L" ");
  size_t boxes = ChooserScript::boxes.size();
  EXPECT_FALSE(chooser_.delete_file());
  EXPECT_EQ(ChooserScript::boxes.size(), boxes);
  EXPECT_FALSE(CompositeEvents::sounds.empty());
}

TEST_F(FileChooserTest, EditAndOpenGoThroughTheShell) {
  std::wstring folder = wide_std(program_folder_w());
  // Blank and missing.
  text_w_set(L"");
  // Blank and missing names each end with their own message, and the empty verb list shows that
  // neither got as far as the shell.
  EXPECT_FALSE(chooser_.edit_file());
  EXPECT_EQ(ChooserScript::boxes.back(), L"Edit File|Please specify a filename.");
  std::wstring missing = scratch_.file(L"new.txt");
  text_w_set(missing);
  EXPECT_FALSE(chooser_.edit_file());
  EXPECT_EQ(ChooserScript::boxes.back(), L"Edit File|The file does not exist.");
  EXPECT_TRUE(ChooserScript::verbs.empty());
  // With 0x80 the missing file is made, then edited.
  chooser_.chooser_options = 0x80;
  EXPECT_TRUE(chooser_.edit_file());
  EXPECT_NE(GetFileAttributesW(missing.c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_EQ(ChooserScript::verbs.size(), 1u);
  EXPECT_EQ(ChooserScript::verbs[0], L"edit|" + missing + L"|" + folder);
  // "edit" refused: the default verb.
  ChooserScript::verbs.clear();
  // The answers are used in order, one for each call to the shell: "edit" is refused, then the
  // default verb succeeds.
  ChooserScript::verb_answers = {false, true};
  EXPECT_TRUE(chooser_.edit_file());
  ASSERT_EQ(ChooserScript::verbs.size(), 2u);
  EXPECT_EQ(ChooserScript::verbs[1], L"(default)|" + missing + L"|" + folder);
  // A program is never started in place of editing it.
  std::wstring program = file_make(L"tool.exe", "MZ");
  text_w_set(program);
  ChooserScript::verbs.clear();
  // The second answer would let the default verb succeed, so a single recorded verb proves that it
  // was not tried. For an .exe the default verb would run the program.
  ChooserScript::verb_answers = {false, true};
  EXPECT_FALSE(chooser_.edit_file());
  EXPECT_EQ(ChooserScript::verbs.size(), 1u);
  EXPECT_EQ(ChooserScript::boxes.back().find(L"Edit File|Unable to edit file:\r\n" + program + L"\r\n\r\n"), 0u);

  // Open: the default verb; a failure with the caller's caption.
  ChooserScript::verbs.clear();
  ChooserScript::verb_answers = {false};
  // menu_command returns true because it knows the command, even though opening fails. Commands
  // 11275 and 11410 both open the file and differ in the caption of the failure box.
  EXPECT_TRUE(chooser_.menu_command(11275));
  ASSERT_EQ(ChooserScript::verbs.size(), 1u);
  EXPECT_EQ(ChooserScript::verbs[0], L"(default)|" + program + L"|" + folder);
  EXPECT_EQ(ChooserScript::boxes.back().find(L"View Log|Unable to open file:\r\n" + program), 0u);
  ChooserScript::verb_answers = {false};
  chooser_.menu_command(11410);
  EXPECT_EQ(ChooserScript::boxes.back().find(L"Open File|Unable to open file:\r\n"), 0u);
  // With 0x400 the pattern is resolved first: a cancel ends it, a match
  // is opened.
  static std::wstring pattern_seen;
  chooser_hooks.choose_matching_file = [](WindowBase*, String& pattern_w, const char*, const char*, Picture*,
                                          uint32_t flags) {
    pattern_seen = wide_std(pattern_w) + L"|" + std::to_wstring(flags);
    if (flags == 0) return false;
    pattern_w = wide_of(L"C:\\m\\one.log");
    return true;
  };
  chooser_.chooser_options = 0x400;
  text_w_set(L"C:\\m\\*.log");
  ChooserScript::verbs.clear();
  EXPECT_FALSE(chooser_.open_file("Open File", nullptr));
  EXPECT_EQ(pattern_seen, L"C:\\m\\*.log|0");
  EXPECT_TRUE(ChooserScript::verbs.empty());
  // match_flags is handed on to the hook, so the value 1 turns the earlier cancel into a match.
  // The shell then gets the matched file, not the pattern.
  chooser_.match_flags = 1;
  EXPECT_TRUE(chooser_.open_file("Open File", nullptr));
  ASSERT_EQ(ChooserScript::verbs.size(), 1u);
  EXPECT_EQ(ChooserScript::verbs[0], L"(default)|C:\\m\\one.log|" + folder);
}

TEST_F(FileChooserTest, PreviewShowsTextOrImageOrTheFailure) {
  std::wstring text_file = file_make(L"p.txt", "line one");
  // The content is plain text, yet this file must take the image path: the name's extension
  // decides, not the bytes.
  std::wstring image = file_make(L"p.png", "not really");
  text_w_set(scratch_.file(L"gone.txt"));
  EXPECT_FALSE(chooser_.preview_file());
  EXPECT_EQ(ChooserScript::boxes.back(), L"Preview|The file \"" + scratch_.file(L"gone.txt") + L"\" does not exist.");
  text_w_set(text_file);
  EXPECT_TRUE(chooser_.preview_file());
  ASSERT_EQ(ChooserScript::text_views.size(), 1u);
  EXPECT_EQ(ChooserScript::text_views[0], L"Preview|line one");
  // An image without the preview window: the failure.
  text_w_set(image);
  EXPECT_FALSE(chooser_.preview_file());
  EXPECT_EQ(ChooserScript::boxes.back(), L"Preview|Failed to preview image \"" + image + L"\".");
  static int shown = 0;
  // With the hook set the same image previews successfully. The count of text views stays 1, so
  // the image was never shown as text.
  chooser_hooks.preview_image_run = [](WindowBase*, const String&) {
    ++shown;
    return true;
  };
  EXPECT_TRUE(chooser_.preview_file());
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(ChooserScript::text_views.size(), 1u);
}

TEST_F(FileChooserTest, ExploreOpensTheFolderPart) {
  chooser_.default_folder_w_set(wide_of(L"C:\\d"));
  text_w_set(L"C:\\w\\f.txt");
  EXPECT_TRUE(chooser_.explore_folder());
  // A bare name has no folder part of its own, so it resolves first and the default folder is the
  // one opened.
  text_w_set(L"f.txt");
  chooser_.explore_folder();
  ASSERT_EQ(ChooserScript::opened_folders.size(), 2u);
  EXPECT_EQ(ChooserScript::opened_folders[0], L"C:\\w");
  EXPECT_EQ(ChooserScript::opened_folders[1], L"C:\\d");
}

TEST_F(FileChooserTest, DebugLinesAndPasteQuery) {
  chooser_.default_folder_w_set(wide_of(L"C:\\d"));
  chooser_.browse_folder_set("C:\\b");
  chooser_.default_extension_set("csv");
  String out;
  chooser_.debug_info_append(out);
  std::string text = narrow_std(out);
  // The lines are searched for as one block because other debug text may stand around them; their
  // order and line ends still have to match.
  EXPECT_NE(text.find("Default dir: C:\\d\r\nBrowse dir: C:\\b\r\nBrowse caption: Choose File\r\n"
                      "Browse extension: csv\r\n"),
            std::string::npos);
  // The clipboard is shared with other programs, so it is emptied first; a file list left there
  // would make the first query true.
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    CloseClipboard();
  }
  EXPECT_FALSE(chooser_.paste_possible());
  Deque<String> names;
  names.add(wide_of(L"C:\\x.txt"));
  ASSERT_TRUE(clipboard_set_file_list(names));
  EXPECT_TRUE(chooser_.paste_possible());
}

TEST(FileDialogFilter, DescriptionsBecomePairs) {
  struct Case {
    const wchar_t* text;
    const wchar_t* pairs;  // '|' for each NUL
  };
  // A description's pattern is the part in its last parentheses, with the space after a semicolon
  // removed, and "*.*" stands in when there are none. A bar in the text starts a new pair. The two
  // bars at the end are the double NUL that closes a Windows filter list.
  const Case cases[] = {
      {L"HTML Files (*.htm;*.html)", L"HTML Files (*.htm;*.html)|*.htm;*.html||"},
      {L"All Files (*.*)", L"All Files (*.*)|*.*||"},
      {L"Text (*.txt)|Logs (*.log; *.txt)", L"Text (*.txt)|*.txt|Logs (*.log; *.txt)|*.log;*.txt||"},
      {L"Plain", L"Plain|*.*||"},
  };
  for (const Case& c : cases) {
    String pairs = file_dialog_filter_pairs_w(wide_of(c.text));
    std::wstring shown;
    // The result holds NULs inside it, so the loop goes by length; a plain comparison would stop
    // after the first description.
    for (int i = 0; i < pairs.length_w(); ++i) shown += pairs.c_str_w()[i] ? pairs.c_str_w()[i] : L'|';
    EXPECT_EQ(shown, c.pairs);
  }
}

}  // namespace

namespace {

// With option 0x40 and a name the browse folder is kept under the name
// followed by "Dir"; without the option it is not.
TEST_F(FileChooserTest, TheBrowseFolderIsKeptInTheState) {
  std::wstring ini = scratch_.file(L"state.ini");
  String ini_path = path_from_wide(wide_of(ini));
  struct Case {
    uint32_t options;
    const wchar_t* kept;
  };
  for (const Case& c : {Case{0x40, L"C:\\kept"}, Case{0, L""}}) {
    // The second case must find nothing, so the file written by the first one is removed before
    // each round.
    DeleteFileW(ini.c_str());
    {
      FileChooserControl saved;
      saved.name_set("Path");
      saved.chooser_options = c.options;
      saved.text_set_w(L"x");
      saved.browse_folder_w_set(wide_of(L"C:\\kept"));
      INI_SettingsStore store(ini_path);
      store.set_path("Dialog");
      // The same state_save call both writes and reads, and this flag selects writing. The second
      // store leaves it alone and so loads the values.
      store.writing = true;
      saved.state_save(store);
    }
    // A fresh control with the same name and store path must be used, so that the folder can only
    // have come from the file.
    FileChooserControl back;
    back.name_set("Path");
    back.chooser_options = c.options;
    back.text_set_w(L"x");
    INI_SettingsStore store(ini_path);
    store.set_path("Dialog");
    back.state_save(store);
    EXPECT_EQ(wide_std(back.browse_folder_w), c.kept) << c.options;
  }
}

// An 8-bit box keeps 8-bit text: the chosen and the dropped path come in
// converted with the control's code page.
TEST_F(FileChooserTest, AnEightBitBoxTakesPathsInItsCodePage) {
  // The code page is set before the mode and the text, so every later conversion uses 1252.
  chooser_.code_page = 1252;
  chooser_.text_mode_set(editbox_mode_8bit);
  chooser_.text_set("old");
  ChooserScript::dialog_answer = true;
  ChooserScript::dialog_chosen = L"C:\\caf\u00E9\\x.txt";
  EXPECT_TRUE(chooser_.browse(false));
  // Taking a wide path must not switch the box to wide text; the accented letter is stored as the
  // single byte \xE9.
  EXPECT_EQ(chooser_.text_mode(), editbox_mode_8bit);
  EXPECT_EQ(narrow_std(chooser_.text()), "C:\\caf\xE9\\x.txt");
  EXPECT_EQ(narrow_std(chooser_.browse_folder), "C:\\caf\xE9");
  std::wstring file = file_make(L"d\u00E9.txt");
  DropRecord record;
  Deque<String> one;
  one.add(wide_of(file));
  EXPECT_TRUE(chooser_.files_drop(record, one));
  EXPECT_EQ(chooser_.text_mode(), editbox_mode_8bit);
  // The text converts back to the exact file name because the accented e exists in 1252. A letter
  // outside the code page would come back as a question mark.
  EXPECT_EQ(text_now(), file);
}

}  // namespace
