// The folder tree, "Choose Directory" and the file picker: the lazy folder
// fill and the branch paths, the network branches (a scripted resource
// list; Wine has no network provider, so the empty search runs for real),
// the pickers run through their start scripts and posted commands, Accept's
// results, the folder names the create prompt takes, the delete guards and
// the filled chooser hooks. Boxes are answered through the box seam; files
// live in a scratch folder with set sizes and times.
#include <algorithm>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/composite/chooser_hooks.h"
#include "qx/composite/file_list.h"
#include "qx/composite/folder_chooser.h"
#include "qx/forms/chooser_hooks_install.h"
#include "qx/forms/directory_picker.h"
#include "qx/forms/file_picker.h"
#include "qx/system/sound.h"
#include "qx/window/menu.h"
#include "tests/support/scratch_folder.h"

namespace {

// One box as the picker asked for it, copied so that it outlives the request. The box's buttons
// are not kept, since the tests here judge the question by its text, caption and style.
struct PickerBox {
  std::wstring text, caption;
  int kind = 0;
  uint32_t style = 0;
};
std::vector<PickerBox> picker_boxes;
// The first button is the standing answer, so a question is agreed to unless a test switches to
// box_button_second.
int picker_box_answer = box_button_first;

int picker_box_record(const MessageBoxRequest& r) {
  PickerBox b;
  b.text = r.text.length > 0 ? r.text.c_str_w() : L"";
  b.caption = r.caption.length > 0 ? r.caption.c_str_w() : L"";
  b.kind = r.kind;
  b.style = r.style;
  picker_boxes.push_back(b);
  return picker_box_answer;
}

std::vector<std::string> picker_sounds;

String wide(const std::wstring& s) {
  String out;
  out.assign_w(s.c_str());
  return out;
}

// Cuts each character to one byte, which is enough for the failure messages it is used in.
std::string narrow_of(const std::wstring& s) { return std::string(s.begin(), s.end()); }

std::wstring plain(const String& s) { return s.length > 0 ? std::wstring(s.c_str_w()) : std::wstring(); }

// A file of `size` bytes with its last-write time (UTC) set.
void file_make(const std::wstring& path, size_t size, int year, int month, int day) {
  ASSERT_TRUE(ScratchFolder::write(path, std::string(size, 'x')));
  // The fields are taken as UTC with no local conversion, so a picker showing UTC displays
  // 10:20:30 in whatever time zone the test runs.
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  st.wHour = 10;
  st.wMinute = 20;
  st.wSecond = 30;
  FILETIME utc;
  SystemTimeToFileTime(&st, &utc);
  // The time is set after the content is written, because writing would move it to the present.
  HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  SetFileTime(h, nullptr, nullptr, &utc);
  CloseHandle(h);
}

std::wstring window_caption(WindowBase& w) {
  wchar_t text[128] = {};
  GetWindowTextW(w.hwnd, text, 128);
  return text;
}

bool folder_exists(const std::wstring& path) {
  DWORD a = GetFileAttributesW(path.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit included, so it must be ruled out
  // first or a missing path would pass as a folder.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Sorted, so the tests compare which children there are and not the order in which they were
// added.
std::vector<std::wstring> child_names(FolderTree& tree, TreeControlBranch* b) {
  std::vector<std::wstring> out;
  TreeBranchTable* table = tree.table_of(b);
  for (TreeControlBranch& c : *table) out.push_back(plain(c.name));
  std::sort(out.begin(), out.end());
  return out;
}

// Base of the tree and picker tests. A test places its script in run_start; the picker calls it
// during its run, and the script must end the run by a command or a close.
class PickerTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    picker_boxes.clear();
    picker_sounds.clear();
    picker_box_answer = box_button_first;
    message_box_hook_set(picker_box_record);
    old_sound_ = sound_event_recorder_set([](const char* name) { picker_sounds.emplace_back(name); });
  }
  void TearDown() override {
    // These hooks are static and outlive each picker, so one left set would run its script in the
    // next test's picker.
    DirectoryPicker::run_start = nullptr;
    FilePicker::run_start = nullptr;
    FilePicker::folder_name_prompt = nullptr;
    FolderTree::network_enumerate = nullptr;
    message_box_hook_set(unexpected_box);
    sound_event_recorder_set(old_sound_);
    FormTest::TearDown();
  }
  decltype(sound_event_recorder_set(nullptr)) old_sound_ = nullptr;
  ScratchFolder scratch;
};

// ---- the folder tree ----

TEST_F(PickerTest, TreeListsDrivesAndFillsBranchesOnce) {
  CreateDirectoryW(scratch.file(L"beta").c_str(), nullptr);
  CreateDirectoryW(scratch.file(L"alpha").c_str(), nullptr);
  ASSERT_TRUE(ScratchFolder::write(scratch.file(L"note.txt"), "n"));
  FolderTree tree;
  // A null parent searches the top level, where the drives are.
  TreeControlBranch* c = tree.child_find_w(wide(L"C:"), nullptr);
  ASSERT_NE(c, nullptr);
  // Listing the drives must not read them: a branch is filled only when it is needed.
  EXPECT_FALSE(c->flags & branch_loaded);
  // A drive's path ends in a backslash.
  ASSERT_TRUE(tree.select_branch(c, 0, tree_change_plain));
  EXPECT_EQ(plain(tree.branch_path_w()), L"C:\\");
  // Selecting a path fills every branch on the way; the last one waits
  // for its expansion.
  ASSERT_TRUE(tree.folder_select_w(wide(scratch.path()), 0, tree_change_plain));
  EXPECT_EQ(plain(tree.branch_path_w()), scratch.path());
  // After the path is selected, the current branch is its last folder.
  TreeControlBranch* folder = tree.current;
  EXPECT_FALSE(folder->flags & branch_loaded);
  // The return value tells whether the branch is open now. This first opening is what reads the
  // folder.
  EXPECT_TRUE(tree.branch_toggle(folder));
  EXPECT_TRUE(folder->flags & branch_loaded);
  // Folders only, never "." or "..".
  EXPECT_EQ(child_names(tree, folder), (std::vector<std::wstring>{L"alpha", L"beta"}));
  // Filled once: a new folder shows only in a new tree.
  CreateDirectoryW(scratch.file(L"gamma").c_str(), nullptr);
  // The first toggle closes the branch, the second opens it again. "gamma" is on disk by then, yet
  // the count stays at 2 because a loaded branch is not read anew.
  tree.branch_toggle(folder);
  tree.branch_toggle(folder);
  EXPECT_EQ(child_names(tree, folder).size(), 2u);
  // An empty folder's branch opens to nothing and loses its box.
  TreeControlBranch* alpha = tree.child_find_w(wide(L"alpha"), folder);
  ASSERT_NE(alpha, nullptr);
  // False although the folder was read: with no children there is nothing to open.
  EXPECT_FALSE(tree.branch_toggle(alpha));
  EXPECT_TRUE(alpha->flags & branch_loaded);
  EXPECT_FALSE(alpha->has_children());
  // An unreadable (vanished) folder stays without children.
  TreeControlBranch* gone = tree.branch_add_w(wide(L"vanished"), folder, 0, nullptr);
  // Fills the branch directly, as no folder of that name exists on disk.
  tree.branch_fill(gone);
  EXPECT_FALSE(gone->has_children());
  // A failed read also counts as loaded, the same as a read that found nothing.
  EXPECT_TRUE(gone->flags & branch_loaded);
}

// A name that begins with its parent's name loses that part and the separator: "\\SERVER\share"
// below "\\SERVER" shows "share". Otherwise only one of the two leading backslashes goes, so below
// "\\SERVER" the name "\\OTHER\share" shows as "\OTHER\share". A name without backslashes stays
// whole.
struct NetworkTextCase {
  const char* remote;
  const char* parent;  // null: none
  const wchar_t* text;
};

TEST_F(PickerTest, NetworkBranchTexts) {
  const NetworkTextCase cases[] = {
      {"\\\\SERVER", nullptr, L"\\SERVER"},
      {"\\\\SERVER\\share", "\\\\SERVER", L"share"},
      {"\\\\OTHER\\share", "\\\\SERVER", L"\\OTHER\\share"},
      {"Workgroup", "Network Provider", L"Workgroup"},
      {"\\\\caf\xe9\\docs", "\\\\caf\xe9", L"docs"},
  };
  for (const auto& c : cases) {
    NetResource record, parent;
    record.remote_name = String(c.remote);
    if (c.parent) parent.remote_name = String(c.parent);
    EXPECT_EQ(plain(folder_tree_network_text(record, c.parent ? &parent : nullptr)), c.text) << c.remote;
  }
}

// A scripted network: a provider holding a blank-named group holding a
// server with two shares, and a second server not listed yet.
bool scripted_network(List<NetResource>& out) {
  // add returns the stored record, which is then filled in place. The blank group's subtree is
  // finished before "\\LATER" joins the same list, so no pointer into that list is used after it
  // has grown.
  NetResource* provider = out.add(NetResource());
  provider->remote_name = String("Provider");
  provider->usage = RESOURCEUSAGE_CONTAINER;
  // Marks the children below as complete. "\\LATER" leaves it unset, which makes it the server not
  // listed yet.
  provider->children_listed = true;
  NetResource* blank = provider->children.add(NetResource());
  blank->remote_name = String("  ");
  blank->usage = RESOURCEUSAGE_CONTAINER;
  blank->children_listed = true;
  NetResource* server = blank->children.add(NetResource());
  server->remote_name = String("\\\\SERVER");
  server->usage = RESOURCEUSAGE_CONTAINER;
  server->children_listed = true;
  for (const char* share : {"\\\\SERVER\\one", "\\\\SERVER\\two"}) {
    NetResource* s = server->children.add(NetResource());
    s->remote_name = String(share);
    // A share is connectable, not a container, so it ends its branch of the network.
    s->usage = RESOURCEUSAGE_CONNECTABLE;
  }
  NetResource* later = provider->children.add(NetResource());
  later->remote_name = String("\\\\LATER");
  later->usage = RESOURCEUSAGE_CONTAINER;
  return true;
}

TEST_F(PickerTest, NetworkBranchesFromAScriptedList) {
  // Has to be set before browse_network, which then takes this list instead of searching the real
  // network.
  FolderTree::network_enumerate = scripted_network;
  FormWindow w;
  open(w);
  FolderTree tree;
  tree.window_set(&w);
  tree.shown_set(true);
  // The argument asks for a message when nothing is found; here something is, so no box may
  // appear.
  EXPECT_TRUE(tree.browse_network(true));
  EXPECT_TRUE(picker_boxes.empty());
  TreeControlBranch* provider = tree.child_find_w(wide(L"Provider"), nullptr);
  ASSERT_NE(provider, nullptr);
  // The blank group adds no branch; its server goes under the provider.
  EXPECT_EQ(child_names(tree, provider), (std::vector<std::wstring>{L"\\LATER", L"\\SERVER"}));
  TreeControlBranch* server = tree.child_find_w(wide(L"\\SERVER"), provider);
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(child_names(tree, server), (std::vector<std::wstring>{L"one", L"two"}));
  // A share's path is its remote name.
  ASSERT_TRUE(tree.select_branch(tree.child_find_w(wide(L"two"), server), 0, tree_change_plain));
  // The branch is labelled just "two", so the path cannot be put together from labels; it needs
  // the full remote name.
  EXPECT_EQ(plain(tree.branch_path_w()), L"\\\\SERVER\\two");
  EXPECT_TRUE(tree.is_root_branch(provider));
  // A second search replaces the first one's branches.
  EXPECT_TRUE(tree.browse_network(false));
  EXPECT_EQ(tree.main_branches.count, tree.main_branches.count);
  // Counted by name: a search that added to the first one's branches would leave two providers.
  int providers = 0;
  for (TreeControlBranch& b : tree.main_branches) providers += b.name.equals_w(L"Provider") ? 1 : 0;
  EXPECT_EQ(providers, 1);
  // The tree is hidden and detached before its window closes.
  tree.shown_set(false);
  tree.detach_window();
  close(w);
}

TEST_F(PickerTest, EmptyNetworkIsReportedOnlyWhenAsked) {
  // Wine lists no network: the real search finds nothing.
  FormWindow w;
  open(w);
  FolderTree tree;
  tree.window_set(&w);
  // Taken before the searches, to show below that failed ones leave the drives alone and add no
  // branch.
  const int drives = tree.main_branches.count;
  EXPECT_FALSE(tree.browse_network(false));
  EXPECT_TRUE(picker_boxes.empty());
  EXPECT_FALSE(tree.browse_network(true));
  ASSERT_EQ(picker_boxes.size(), 1u);
  EXPECT_EQ(picker_boxes[0].text, L"Sorry, no network computers could be found.");
  EXPECT_EQ(picker_boxes[0].caption, L"Network");
  EXPECT_EQ(tree.main_branches.count, drives);
  EXPECT_EQ(tree.network_list.count, 0);
  tree.detach_window();
  close(w);
}

// ---- "Choose Directory" ----

struct DirectoryRun {
  // The command that ends the run and the result run() must then return.
  int command;
  bool chosen;
};

TEST_F(PickerTest, DirectoryPickerRunsToOkOrCancel) {
  CreateDirectoryW(scratch.file(L"sub").c_str(), nullptr);
  for (const DirectoryRun& r : {DirectoryRun{command_button_ok, true}, DirectoryRun{command_button_cancel, false}}) {
    // The script has no captures, so what it needs from the test reaches it through a static, set
    // anew for each run.
    static int command;
    command = r.command;
    DirectoryPicker::run_start = [](DirectoryPicker& p) {
      EXPECT_EQ(window_caption(p), std::wstring(L"Choose Directory"));
      // OK is enabled from the start, because the folder passed to run() is already selected.
      EXPECT_TRUE(p.ok_button.is_visible_enabled());
      EXPECT_EQ(p.prompt.text(), String("Pick one."));
      // Posted, so the picker handles it in its own message loop once the script has returned.
      p.command_post(command);
    };
    DirectoryPicker picker;
    picker.prompt_set(String("Pick one."));
    EXPECT_EQ(picker.run(nullptr, wide(scratch.file(L"sub"))), r.chosen);
    // The path is the same after Cancel: the picker still holds its selection, and only the return
    // value says whether the user chose it.
    EXPECT_EQ(plain(picker.path_w()), scratch.file(L"sub"));
  }
}

TEST_F(PickerTest, DirectoryPickerOkWaitsForAFolderAndNetworkButtonGoes) {
  DirectoryPicker::run_start = [](DirectoryPicker& p) {
    // The run starts with an empty path, so no folder is selected and there is nothing to accept
    // yet.
    EXPECT_FALSE(p.ok_button.is_visible_enabled());
    EXPECT_EQ(p.prompt.text(), String(directory_picker_default_prompt));
    // OK without a folder does nothing.
    p.on_command(command_button_ok, 0);
    EXPECT_TRUE(p.hwnd != nullptr);
    // The button's window pointer shows whether it is in the form: set before the search, null
    // once the search has removed it.
    EXPECT_TRUE(p.network_button.window == &p);
    // Called directly and not posted, so the search is over when the next lines look at its
    // effects.
    p.on_command(directory_picker_command_network, 0);
    EXPECT_TRUE(p.network_searched);
    EXPECT_TRUE(p.network_button.window == nullptr);
    // The layout has to work with the network button gone.
    p.arrange();
    // Selecting as the mouse would is what enables OK.
    p.tree.select_branch(p.tree.child_find_w(wide(L"C:"), nullptr), 0, tree_change_mouse);
    EXPECT_TRUE(p.ok_button.is_visible_enabled());
    EXPECT_EQ(plain(p.path_w()), L"C:\\");
    EXPECT_EQ(p.path(), String("C:\\"));
    // The same command that did nothing above now ends the run with true.
    p.on_command(command_button_ok, 0);
  };
  DirectoryPicker picker;
  EXPECT_TRUE(picker.run(nullptr, String()));
  // The single box comes from the network search that found nothing, so the early OK reported
  // nothing.
  ASSERT_EQ(picker_boxes.size(), 1u);
  EXPECT_EQ(picker_boxes[0].caption, L"Network");
}

// ---- the file picker ----

void pump_fill(FilePicker& p) {
  // The list is filled through messages, so the script has to dispatch them itself before it looks
  // at the rows. Each round empties the queue, and waiting ends when the pending flag clears or
  // after 20 rounds, so a fill that never finishes fails the test instead of hanging it.
  for (int i = 0; i < 20 && (p.picker_flags & file_picker_fill_pending); ++i) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

class FilePickerTest : public PickerTest {
 protected:
  void SetUp() override {
    PickerTest::SetUp();
    // Created out of order, so the sorted list the tests expect is not simply the order of
    // creation. Three files of 1,000 bytes make the 3,000 in the status line.
    for (const wchar_t* name : {L"b.csv", L"a.csv", L"c.txt"}) file_make(scratch.file(name), 1000, 2024, 3, 5);
    CreateDirectoryW(scratch.file(L"inner").c_str(), nullptr);
  }
};

TEST_F(FilePickerTest, ListShowsTheFolderFilesAndCount) {
  // Static, because the script cannot capture the fixture's folder.
  static std::wstring folder;
  folder = scratch.path();
  FilePicker::run_start = [](FilePicker& p) {
    pump_fill(p);
    EXPECT_FALSE(p.picker_flags & file_picker_fill_pending);
    EXPECT_EQ(window_caption(p), std::wstring(L"Choose Files"));
    EXPECT_EQ(p.table.row_count(), 3);
    // Going on would ask for rows that are not there. The script closes the picker before leaving,
    // as otherwise the run would wait for a user.
    if (p.table.row_count() != 3) {
      p.close(close_no_ask);
      return;
    }
    std::vector<std::wstring> names;
    // Positions follow the display order; row_at_position turns each into the row number the cell
    // calls need.
    for (int pos = 0; pos < 3; ++pos) names.push_back(plain(p.table.cell_text_w(p.table.row_at_position(pos), 0)));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"a.csv", L"b.csv", L"c.txt"}));
    const int row = p.table.row_at_position(0);
    EXPECT_EQ(p.table.cell_text(row, file_column_size), String("1,000"));
    EXPECT_EQ(p.table.cell_text(row, file_column_date), String("2024/03/05 10:20:30"));
    EXPECT_EQ(p.table.column_name(file_column_date), String("Date (UTC)"));
    // 3,000 / 1,024 is 2.9297, shown as 2.93 KB.
    EXPECT_STREQ(p.status.text().c_str(), "3 files containing 3,000 bytes (2.93 KB)");
    // Nothing checked: Accept waits.
    EXPECT_FALSE(p.accept_button.is_visible_enabled());
    p.table.row_selected_set(p.table.row_at_position(0), true, 0);
    p.table.row_selected_set(p.table.row_at_position(1), true, 0);
    // The rows were checked by code, so the script calls for the refresh of the path box itself.
    p.current_path_refresh();
    // The box names the folder once and joins the files with ";", while the accepted result below
    // has a full path on each line.
    EXPECT_EQ(plain(p.path_box.text_w()), folder + L"\\a.csv;b.csv");
    EXPECT_TRUE(p.accept_button.is_visible_enabled());
    // A double click on a row does not accept several files.
    p.cell_double_click_hook(&p.table, p.table.row_at_position(2), 0);
    EXPECT_TRUE(p.hwnd != nullptr);
    p.command_post(file_picker_command_accept);
  };
  String path = wide(folder);
  EXPECT_TRUE(run_file_picker_w(nullptr, path, String(), file_picker_multiple | file_picker_utc_always, nullptr));
  // Every path ends in a line break, the last one included.
  EXPECT_EQ(plain(path), folder + L"\\a.csv\r\n" + folder + L"\\b.csv\r\n");
}

// One way of accepting. In result a "*" stands for the scratch folder and a backslash, as that
// folder is known only at run time; typed marks a text that must come back without the folder
// before it.
struct AcceptCase {
  const char* name;
  uint32_t flags;
  int checks;               // rows checked (multiple mode)
  const wchar_t* box_text;  // typed into the edit box (null: as refreshed)
  const wchar_t* result;    // after the folder and a backslash ("" for the typed text alone)
  bool typed;
};

TEST_F(FilePickerTest, AcceptResults) {
  const AcceptCase cases[] = {
      {"single, focused row", 0, 0, nullptr, L"b.csv", false},
      {"multiple, two checked", file_picker_multiple, 2, nullptr, L"a.csv\r\n*b.csv\r\n", false},
      {"multiple, none checked", file_picker_multiple, 0, nullptr, L"", false},
      {"single, blanks around", 0, 0, L"  \tC:\\typed.csv \t", L"C:\\typed.csv", true},
      {"single, 8-bit path", 0, 0, L"C:\\eight.csv", L"C:\\eight.csv", true},
  };
  for (const AcceptCase& c : cases) {
    static const AcceptCase* current;
    // Points into the table, which outlives the run, so the script can read its row through it.
    current = &c;
    FilePicker::run_start = [](FilePicker& p) {
      pump_fill(p);
      for (int i = 0; i < current->checks; ++i) p.table.row_selected_set(p.table.row_at_position(i), true, 0);
      // Replaces the text the selection put in the box, as typing would; accept() then has to
      // prefer it to the focused row.
      if (current->box_text) p.path_box.text_set_w(current->box_text);
      p.accept();
    };
    // The row's name chooses the entry point: one ending in "8-bit path" goes through
    // run_file_picker, the others through run_file_picker_w. Renaming a row can therefore change
    // what it tests.
    const bool wide_path = !std::string(c.name).ends_with("8-bit path");
    String path = wide(scratch.file(L"b.csv"));
    if (!wide_path) path = String(scratch.file_ansi("b.csv").c_str());
    bool accepted = wide_path ? run_file_picker_w(nullptr, path, String(), c.flags, nullptr)
                              : run_file_picker(nullptr, path, nullptr, c.flags, nullptr);
    EXPECT_TRUE(accepted) << c.name;
    // The 8-bit result is widened byte by byte, which suits the plain ASCII path of that row.
    std::wstring got = wide_path ? plain(path) : plain(wide(std::wstring(path.c_str(), path.c_str() + path.length)));
    std::wstring want;
    if (c.typed) {
      want = c.result;
    } else if (std::wstring(c.result).empty()) {
      // With nothing checked, accepting yields the folder itself with a closing backslash.
      want = scratch.path() + L"\\";
    } else {
      std::wstring r = c.result;
      // Ends because the replacement holds no "*". "a.csv\r\n*b.csv\r\n" becomes a.csv, a line
      // break, then the folder and b.csv; the next line puts the folder before the first name.
      for (size_t at; (at = r.find(L'*')) != std::wstring::npos;) r.replace(at, 1, scratch.path() + L"\\");
      want = scratch.path() + L"\\" + r;
    }
    EXPECT_EQ(got, want) << c.name;
  }
}

TEST_F(FilePickerTest, CancelAndCloseLeaveThePath) {
  // 0 stands for closing the window without a command, which must count as Cancel.
  for (int command : {static_cast<int>(file_picker_command_cancel), 0}) {
    static int chosen;
    chosen = command;
    FilePicker::run_start = [](FilePicker& p) {
      pump_fill(p);
      if (chosen)
        p.command_post(chosen);
      else
        p.close(close_no_ask);
    };
    String path = wide(scratch.file(L"a.csv"));
    EXPECT_FALSE(run_file_picker_w(nullptr, path, wide(L"Pick"), 0, nullptr));
    // The string is both input and output, so a cancelled run has to leave the start path in it.
    EXPECT_EQ(plain(path), scratch.file(L"a.csv"));
  }
}

TEST_F(FilePickerTest, StartPathEndingInBackslashSelectsNothing) {
  FilePicker::run_start = [](FilePicker& p) {
    // The script does not pump messages first: with no folder selected, the list is expected to be
    // empty already.
    EXPECT_EQ(p.tree.current, nullptr);
    EXPECT_EQ(p.table.row_count(), 0);
    // With flags 0 and no caption given the title is in the singular; the multiple picker above
    // says "Choose Files".
    EXPECT_EQ(window_caption(p), std::wstring(L"Choose File"));
    p.close(close_no_ask);
  };
  String path = wide(scratch.path() + L"\\");
  EXPECT_FALSE(run_file_picker_w(nullptr, path, String(), 0, nullptr));
}

struct FolderNameCase {
  const wchar_t* name;
  bool made;
};

// Only a plain name directly below the current folder is taken. ".." would climb out, "a\b" and
// "C:\x" would lead elsewhere, "?" is not allowed in Windows names, and an empty name is none at
// all.
TEST_F(FilePickerTest, CreateFolderNames) {
  const FolderNameCase cases[] = {
      {L"fresh", true}, {L"..", false}, {L"a\\b", false}, {L"C:\\x", false}, {L"bad?", false}, {L"", false},
  };
  for (const FolderNameCase& c : cases) {
    picker_boxes.clear();
    static const FolderNameCase* current;
    current = &c;
    // Takes the place of the input prompt; returning true means the user confirmed the name.
    FilePicker::folder_name_prompt = [](FilePicker&, String& name_w) {
      name_w = wide(current->name);
      return true;
    };
    FilePicker::run_start = [](FilePicker& p) {
      pump_fill(p);
      TreeControlBranch* before = p.tree.current;
      p.folder_create();
      // The parent stays selected whether or not the folder was made; a new one only appears as
      // its child.
      EXPECT_EQ(p.tree.current, before);
      if (current->made) {
        EXPECT_NE(p.tree.child_find_w(wide(current->name), before), nullptr);
      }
      p.close(close_no_ask);
    };
    String path = wide(scratch.path());
    // Taken before the run, so that just the change counts: one entry more for a good name, none
    // for a refused one.
    const size_t entries = scratch.names().size();
    run_file_picker_w(nullptr, path, String(), 0, nullptr);
    // Made directly below the folder, or nothing made anywhere.
    EXPECT_EQ(scratch.names().size(), entries + (c.made ? 1 : 0)) << plain(wide(c.name)).size();
    EXPECT_TRUE(!c.made || folder_exists(scratch.file(c.name)));
    // "a\b" must not leave its first part behind.
    EXPECT_FALSE(folder_exists(scratch.file(L"a")));
    EXPECT_FALSE(folder_exists(L"C:\\x"));
    if (c.made) {
      EXPECT_TRUE(picker_boxes.empty());
    } else {
      ASSERT_EQ(picker_boxes.size(), 1u);
      EXPECT_EQ(picker_boxes[0].caption, L"Error");
      // rfind with position 0 looks only at the start, so this means "begins with".
      EXPECT_EQ(picker_boxes[0].text.rfind(L"Failed to create directory:\r\n", 0), 0u);
    }
  }
}

// Walks through three cases in one run: a drive is refused, an empty folder goes without a
// question, and a full one goes only after Yes. The boxes gather over the whole run, so their
// count after each step tells which step asked.
TEST_F(FilePickerTest, DeleteFolderGuards) {
  // CreateDirectoryW makes one level at a time; "inner" is there already from SetUp.
  CreateDirectoryW(scratch.file(L"inner\\deep").c_str(), nullptr);
  ASSERT_TRUE(ScratchFolder::write(scratch.file(L"inner\\deep\\f.txt"), "f"));
  CreateDirectoryW(scratch.file(L"empty").c_str(), nullptr);
  static std::wstring folder;
  folder = scratch.path();
  FilePicker::run_start = [](FilePicker& p) {
    pump_fill(p);
    // A drive is never offered: the error sound, no question.
    p.tree.select_branch(p.tree.child_find_w(wide(L"C:"), nullptr), 0, tree_change_plain);
    p.folder_delete();
    EXPECT_TRUE(picker_boxes.empty()) << (picker_boxes.empty() ? "" : narrow_of(picker_boxes[0].text));
    // Exactly one sound, counted before any other deletion is tried.
    EXPECT_EQ(picker_sounds.size(), 1u);
    // An empty folder goes at once.
    p.tree.folder_select_w(wide(folder + L"\\empty"), 0, tree_change_plain);
    p.folder_delete();
    EXPECT_TRUE(picker_boxes.empty());
    EXPECT_FALSE(folder_exists(folder + L"\\empty"));
    // A full one after the question; No keeps it.
    p.tree.folder_select_w(wide(folder + L"\\inner"), 0, tree_change_plain);
    picker_box_answer = box_button_second;
    p.folder_delete();
    EXPECT_EQ(picker_boxes.size(), 1u);
    // The checks below read the first box, so without one the script closes the picker and stops.
    if (picker_boxes.empty()) {
      p.close(close_no_ask);
      return;
    }
    EXPECT_EQ(picker_boxes[0].caption, L"Delete Folder");
    // The mask asks that at least these style bits are set; others may be added.
    EXPECT_EQ(picker_boxes[0].style & file_picker_delete_box_style, file_picker_delete_box_style);
    EXPECT_TRUE(folder_exists(folder + L"\\inner"));
    picker_box_answer = box_button_first;
    // "inner" is still selected after No, so the same call asks again and this time gets Yes.
    p.folder_delete();
    p.close(close_no_ask);
  };
  String path = wide(scratch.path());
  run_file_picker_w(nullptr, path, String(), 0, nullptr);
  ASSERT_EQ(picker_boxes.size(), 2u);
  EXPECT_EQ(picker_boxes[1].text,
            L"Are you sure that you want to delete the directory \"" + scratch.file(L"inner") + L"\" and all of its contents?");
  EXPECT_FALSE(folder_exists(scratch.file(L"inner"))) << "Wine's recycle bin";
}

TEST_F(FilePickerTest, UniversalTimeTogglesTheDateColumn) {
  FilePicker::run_start = [](FilePicker& p) {
    pump_fill(p);
    // Only the change is tested, so it does not matter which way the picker starts.
    const bool before = p.utc;
    p.on_command(file_picker_command_utc, 0);
    // The switch may start a new fill, so the messages are pumped again before the rows are read.
    pump_fill(p);
    EXPECT_NE(p.utc, before);
    EXPECT_EQ(p.table.column_name(file_column_date), String(p.utc ? "Date (UTC)" : "Date"));
    // The files' times were set in UTC, so only that display has a known text; local time would
    // depend on the machine's zone.
    if (p.utc) {
      EXPECT_EQ(p.table.cell_text(p.table.row_at_position(0), file_column_date), String("2024/03/05 10:20:30"));
    }
    EXPECT_EQ(p.table.row_count(), 3);
    p.close(close_no_ask);
  };
  String path = wide(scratch.path());
  run_file_picker_w(nullptr, path, String(), 0, nullptr);
}

// Puts a menu into one line to compare: text=command for each option, with "*" after a checked
// one. Separators are left out, so "Universal time=11443*;" is a single checked option.
std::string menu_commands(Menu& menu) {
  std::string out;
  for (int i = 0; i < menu.count(); ++i) {
    MenuOption* o = menu.option_at(i);
    if (o->is_separator()) continue;
    out += std::string(o->text.c_str()) + "=" + std::to_string(o->command) + (o->is_checked() ? "*" : "") + ";";
  }
  return out;
}

TEST_F(FilePickerTest, MenusAndTheNetworkButton) {
  FilePicker::run_start = [](FilePicker& p) {
    pump_fill(p);
    Menu tree_menu;
    // The hooks are called directly with a menu to fill, so nothing pops up and waits for a click.
    p.branch_menu_hook(&p.tree, 0, tree_menu);
    EXPECT_EQ(menu_commands(tree_menu), "Create folder=11096;Delete folder=11095;");
    // Nothing checked: only "Select all files".
    const int before = p.table.menu.count();
    // This hook adds to the table's own menu, which would grow with each call. The added options
    // are therefore removed afterwards, from the end back to the count noted before.
    p.table_menu_hook_begin(&p.table);
    EXPECT_EQ(menu_commands(p.table.menu), "Select all files=11212;");
    while (p.table.menu.count() > before) p.table.menu.option_remove(p.table.menu.count() - 1);
    p.on_command(file_picker_command_select_all, 0);
    // With all rows checked there is nothing left to select, so copying and deselecting take the
    // place of "Select all files".
    p.table_menu_hook_begin(&p.table);
    EXPECT_EQ(menu_commands(p.table.menu), "Copy file list to clipboard=11216;Deselect all files=11152;");
    while (p.table.menu.count() > before) p.table.menu.option_remove(p.table.menu.count() - 1);
    Menu window_menu;
    // Set by hand so that the option must appear checked.
    p.utc = true;
    p.context_menu_end_hook(&p.table, window_menu);
    EXPECT_EQ(menu_commands(window_menu), "Universal time=11443*;");
    // The network: searched once (Wine finds nothing), then the button goes.
    EXPECT_EQ(p.tree.feature_buttons.count, 1);
    p.on_command(file_picker_command_network, 0);
    // The flag records that the search is done with, and the button leaves the tree along with it.
    EXPECT_TRUE(p.picker_flags & file_picker_no_network);
    EXPECT_EQ(p.tree.feature_buttons.count, 0);
    p.close(close_no_ask);
  };
  String path = wide(scratch.path());
  run_file_picker_w(nullptr, path, String(), file_picker_multiple, nullptr);
  ASSERT_EQ(picker_boxes.size(), 1u);
  EXPECT_EQ(picker_boxes[0].text, L"Sorry, no network computers could be found.");
}

// ---- the hooks the forms fill ----

TEST_F(PickerTest, ChooserHooksAreTheFormsPickers) {
  // A local set of hooks: filling it leaves the global chooser_hooks as they are.
  ChooserHooks hooks;
  chooser_hooks_fill(hooks);
  EXPECT_EQ(hooks.directory_picker_run, &directory_picker_hook);
  EXPECT_EQ(hooks.file_picker_run, &file_picker_hook);
  CreateDirectoryW(scratch.file(L"here").c_str(), nullptr);
  DirectoryPicker::run_start = [](DirectoryPicker& p) { p.command_post(command_button_ok); };
  String folder = wide(scratch.file(L"here"));
  // The string passed in is the start folder and receives the choice, so posting OK at once
  // returns the same folder.
  EXPECT_TRUE(hooks.directory_picker_run(nullptr, String("Where?"), folder));
  EXPECT_EQ(plain(folder), scratch.file(L"here"));
  file_make(scratch.file(L"one.csv"), 10, 2024, 1, 1);
  FilePicker::run_start = [](FilePicker& p) {
    pump_fill(p);
    // Checks the one file there is; the folder "here" is no row of the list.
    p.check_all(true);
    p.command_post(file_picker_command_accept);
  };
  String paths = wide(scratch.path());
  EXPECT_TRUE(hooks.file_picker_run(nullptr, true, wide(L"Files"), paths));
  // The hook was asked for several files, so even a single path ends in a line break.
  EXPECT_EQ(plain(paths), scratch.file(L"one.csv") + L"\r\n");
}

// The choosers of the composite layer, set to the framework's picker,
// open the forms' windows once the forms are installed; the choice lands
// in the control.
TEST_F(PickerTest, ChoosersOpenThePickersEndToEnd) {
  // chooser_hooks is global, so its earlier state is copied here and put back at the end for the
  // tests that follow.
  const ChooserHooks saved = chooser_hooks;
  chooser_hooks_install();
  CreateDirectoryW(scratch.file(L"start").c_str(), nullptr);
  CreateDirectoryW(scratch.file(L"other").c_str(), nullptr);
  file_make(scratch.file(L"x.csv"), 5, 2024, 1, 1);
  FormWindow w;
  open(w);
  static std::wstring other;
  other = scratch.file(L"other");
  FolderChooserControl folder;
  folder.window_set(&w);
  folder.shown_set(true);
  folder.browse_style = folder_browse_style_picker;
  folder.text_set_w(scratch.file(L"start").c_str());
  DirectoryPicker::run_start = [](DirectoryPicker& p) {
    // Cutting the 5 letters of "other" and adding "start" gives the sibling folder: the picker
    // must open at the text the control holds.
    EXPECT_EQ(plain(p.path_w()), other.substr(0, other.size() - 5) + L"start");
    p.tree.folder_select_w(wide(other), 0, tree_change_mouse);
    p.command_post(command_button_ok);
  };
  // Returns only when the picker has closed, so the script above runs inside this call.
  EXPECT_TRUE(folder.browse());
  EXPECT_EQ(plain(folder.text_w()), other);
  // The control is hidden and detached from the window while that window still exists.
  folder.shown_set(false);
  folder.window_set(nullptr);

  FileListControl list;
  list.window_set(&w);
  list.shown_set(true);
  list.picker_style = file_list_picker_framework;
  list.base_folder_w = wide(scratch.path());
  // The 8-bit form of the same folder, narrowed character by character, which suits ASCII paths.
  list.base_folder = String(std::string(scratch.path().begin(), scratch.path().end()).c_str());
  FilePicker::run_start = [](FilePicker& p) {
    pump_fill(p);
    // The list control must ask for the picker that takes several files.
    EXPECT_TRUE(p.multiple());
    p.check_all(true);
    EXPECT_EQ(p.table.row_count(), 1);
    // Accept needs a checked row; without one the script closes the picker so the run still ends,
    // and browse then fails its check.
    if (p.table.any_row_selected())
      p.command_post(file_picker_command_accept);
    else
      p.close(close_no_ask);
  };
  EXPECT_TRUE(list.browse(0));
  // Only the file's name is looked for, since the way the control writes its list is not the point
  // here.
  EXPECT_NE(plain(list.text_w()).find(L"x.csv"), std::wstring::npos) << narrow_of(plain(list.text_w()));
  list.shown_set(false);
  list.window_set(nullptr);
  close(w);
  chooser_hooks = saved;
}

}  // namespace
