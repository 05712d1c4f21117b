// The editor's main window classes: the CSV window's defaults, its program
// settings and data files, and the product window's menu, commands, file
// locations and settings synchronisation.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "editor/editor_pictures.h"
#include "editor/product_identity.h"
#include "editor/product_main_window.h"
#include "editor/recent_files_panel.h"
#include "qx/core/memory_releaser_registry.h"
#include "qx/system/message_pump.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_folders.h"
#include "qx/system/vendor_info.h"
#include "qx/window/key_tables.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/menu_standard.h"
#include "qx/window/recent_files.h"
#include "tests/editor/association_scratch.h"
#include "tests/editor/product_folder_fixture.h"
#include "tests/support/scratch_folder.h"

namespace {

// Copies by the stored length, not up to a terminator, so a zero byte inside the text would still
// take part in a comparison.
std::string text_of(const String& s) { return std::string(s.c_str(), s.length); }
// Goes from the wide form through path_from_wide to bytes, so settings that can hold non-ASCII
// text, such as the chart title, can stand in the same list of narrow strings as the others.
std::string text_of_w(const String& s) {
  String n = path_from_wide(s.c_str_w());
  return text_of(n);
}
// Builds a String from its wide form; wide_of below is the way back.
String wide(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}
std::wstring wide_of(const String& s) { return std::wstring(s.c_str_w(), s.length_w()); }

// Every program setting as "key=value", in the order of the file.
std::vector<std::string> settings_snapshot(CSV_MainWindow& w) {
  // Flags are written as "1" and "0", the same spelling default_settings uses, since the two lists
  // are compared as plain text.
  auto b = [](bool v) { return std::string(v ? "1" : "0"); };
  auto i = [](int v) { return std::to_string(v); };
  // The position of each entry matters: the round-trip test compares this list with
  // default_settings index by index. A new setting has to go to the same place in both lists, and
  // needs a changed value in settings_change_all. SortRecentFiles is read from the start page when
  // the window has one and from the window's own field otherwise.
  return {
      "NoConfirmDeleteRow=" + b(w.no_confirm_delete_row),
      "HideIndexColumn=" + b(w.hide_index_column),
      "Charset=" + i(w.default_charset),
      "ShiftLeft=" + b(w.shift_left),
      "NFLFP=" + b(w.new_file_launches_properties),
      "NFLCC=" + b(w.new_file_launches_create_column),
      "CCSeparator=" + text_of(w.combine_separator),
      "CCAlwaysSeparate=" + b(w.combine_always_separate),
      "WarnTooFew=" + b(w.warn_too_few),
      "TrimLeading=" + i(w.trim_leading),
      "TrimTrailing=" + i(w.trim_trailing),
      "TrimReduce=" + b(w.trim_reduce),
      "CopyRowsNoColumnNames=" + b(w.copy_rows_no_names),
      "PasteRowsLocation=" + i(w.paste_rows_location),
      "FilterMode=" + i(w.filter_mode),
      "FilterCS=" + b(w.filter_case_sensitive),
      "FilterWW=" + b(w.filter_whole_words),
      "FilterWidth=" + i(w.filter_width),
      "Scope=" + i(w.scope),
      "GraphAmount1Used=" + b(w.graph_amount1_used),
      "GraphAmountW=" + text_of(w.graph_amount_w),
      "GraphAmount2Used=" + b(w.graph_amount2_used),
      "GraphAmountW2=" + text_of(w.graph_amount_w2),
      "GraphDate=" + text_of(w.graph_date),
      "GraphDateW=" + text_of(w.graph_date_w),
      "GraphDateFormat=" + i(w.graph_date_format),
      "GraphDivision=" + i(w.graph_division),
      "GraphTitleUsed=" + b(w.graph_title_used),
      "GraphTitle=" + text_of_w(w.graph_title),
      "GraphLabelUsedX=" + b(w.graph_label_x_used),
      "GraphLabelX=" + text_of_w(w.graph_label_x),
      "GraphLabelUsedY1=" + b(w.graph_label_y1_used),
      "GraphLabelY1=" + text_of_w(w.graph_label_y1),
      "GraphLabelUsedY2=" + b(w.graph_label_y2_used),
      "GraphLabelY2=" + text_of_w(w.graph_label_y2),
      "GraphAppearance=" + i(w.graph_appearance),
      "ExportHTMLTo=" + b(w.export_html_to_clipboard),
      "ExportHTMLFilepath=" + text_of_w(w.export_html_path),
      "NoColumnNames=" + b(w.pref_no_column_names),
      "BackslashEscape=" + b(w.pref_backslash_escape),
      "DelimitAll=" + b(w.pref_delimit_all),
      "IgnoreComments=" + b(w.pref_ignore_comments),
      "TrimCells=" + b(w.pref_trim_cells),
      "DPNCN=" + b(w.pref_dpncn),
      "Codepage=" + i(w.pref_code_page),
      "BackupsEnabled=" + b(w.backups_enabled),
      "SplitWhere=" + i(w.split_where),
      "SplitSeparator=" + text_of_w(w.split_separator),
      "UnnamedColumnFormat=" + i(w.unnamed_column_format),
      "SortRecentFiles=" + b(w.start_page ? w.start_page->sort : w.sort_recent_files),
      "FixedPitch=" + b(w.fixed_pitch),
      "AlternatingRows=" + i(w.alternating_rows),
      "RowDividers=" + i(w.row_dividers),
      "TableFSA=" + i(w.table_font_size),
  };
}

// Serves two purposes. It is the expected snapshot of a new window, and the part before each "="
// is the tag looked for in the saved file: "FilterWidth=23" gives "<FilterWidth>". The order must
// therefore follow both settings_snapshot and the file.
const std::vector<std::string> default_settings = {
    "NoConfirmDeleteRow=0", "HideIndexColumn=0",   "Charset=1",         "ShiftLeft=1",
    "NFLFP=1",              "NFLCC=1",             "CCSeparator=",      "CCAlwaysSeparate=0",
    "WarnTooFew=1",         "TrimLeading=1",       "TrimTrailing=1",    "TrimReduce=0",
    "CopyRowsNoColumnNames=0", "PasteRowsLocation=1", "FilterMode=1",   "FilterCS=0",
    "FilterWW=0",           "FilterWidth=23",      "Scope=1",           "GraphAmount1Used=1",
    "GraphAmountW=",        "GraphAmount2Used=0",  "GraphAmountW2=",    "GraphDate=",
    "GraphDateW=",          "GraphDateFormat=1",   "GraphDivision=0",   "GraphTitleUsed=0",
    "GraphTitle=",          "GraphLabelUsedX=0",   "GraphLabelX=",      "GraphLabelUsedY1=0",
    "GraphLabelY1=",        "GraphLabelUsedY2=0",  "GraphLabelY2=",     "GraphAppearance=1",
    "ExportHTMLTo=1",       "ExportHTMLFilepath=", "NoColumnNames=0",   "BackslashEscape=0",
    "DelimitAll=0",         "IgnoreComments=0",    "TrimCells=1",       "DPNCN=1",
    "Codepage=0",           "BackupsEnabled=1",    "SplitWhere=0",      "SplitSeparator=",
    "UnnamedColumnFormat=0", "SortRecentFiles=0",  "FixedPitch=0",      "AlternatingRows=1",
    "RowDividers=1",        "TableFSA=0",
};

// Every setting away from its default.
void settings_change_all(CSV_MainWindow& w) {
  // Each value set in this function has to differ from its entry in default_settings, for instance
  // FilterWidth goes from 23 to 31. A value equal to the default would come back right even if it
  // had never been saved, and the round-trip test rejects it.
  w.no_confirm_delete_row = w.hide_index_column = true;
  w.default_charset = 204;
  w.shift_left = w.new_file_launches_properties = w.new_file_launches_create_column = false;
  // The spaces at both ends and the ampersand are deliberate content: the file is XML, where "&"
  // is markup, and the separator must come back with its spaces.
  w.combine_separator.assign(" & ");
  w.combine_always_separate = true;
  w.warn_too_few = false;
  // The trim settings are numbers with more than two states, so one moves from 1 up to 2 and the
  // other from 1 down to 0.
  w.trim_leading = 2;
  w.trim_trailing = 0;
  w.trim_reduce = w.copy_rows_no_names = true;
  w.paste_rows_location = 3;
  w.filter_mode = 2;
  w.filter_case_sensitive = w.filter_whole_words = true;
  w.filter_width = 31;
  w.scope = 2;
  w.graph_amount1_used = false;
  w.graph_amount_w.assign("Amount");
  w.graph_amount2_used = true;
  w.graph_amount_w2.assign("Tax");
  w.graph_date.assign("Date");
  w.graph_date_w.assign("When");
  w.graph_date_format = 3;
  w.graph_division = 2;
  w.graph_title_used = w.graph_label_x_used = w.graph_label_y1_used = w.graph_label_y2_used = true;
  // Angle brackets and an accented letter together check both the escaping and the character
  // conversion of a wide setting.
  w.graph_title = wide(L"Caf\u00e9 <sales>");
  w.graph_label_x = wide(L"Jahr \u00fc");
  w.graph_label_y1 = wide(L"\u20ac");
  w.graph_label_y2 = wide(L"x & y");
  w.graph_appearance = 4;
  w.export_html_to_clipboard = false;
  w.export_html_path = wide(L"C:\\out\\t\u00e4ble.html");
  w.pref_no_column_names = w.pref_backslash_escape = w.pref_delimit_all = w.pref_ignore_comments = true;
  w.pref_trim_cells = w.pref_dpncn = false;
  w.pref_code_page = 65001;
  w.backups_enabled = false;
  w.split_where = 1;
  w.split_separator = wide(L";\u00a7");
  w.unnamed_column_format = 1;
  w.sort_recent_files = true;
  // The snapshot prefers the start page's own flag when there is a start page, so changing only
  // the window's field would leave the entry at its default.
  if (w.start_page) w.start_page->sort = true;
  w.fixed_pitch = true;
  w.alternating_rows = 2;
  w.row_dividers = 0;
  // A negative number, so the sign has to survive the file as well.
  w.table_font_size = -2;
}

// A CSV window that counts its history-changed calls and whose data files
// can be put anywhere (or nowhere).
class PlainMainWindow : public CSV_MainWindow {
 public:
  // Replaces the lookup of the user's folder. While a test leaves the field unset, data_exchange
  // has no path to work with and answers false.
  String settings_folder() override { return folder; }
  // Only counts; the base class's handling is not called, so a test sees how often a load reported
  // a change and nothing else happens.
  void history_changed() override { ++history_changes; }
  String folder;
  int history_changes = 0;
};

// Gives each test its own scratch user folder on top of the product fixture's folders. The user
// settings folder is process-wide state, so it is swapped in SetUp and put back in TearDown; a
// window that does not override settings_folder then reads and writes in scratch.
class MainWindowTest : public ProductFolderFixture {
 protected:
  void SetUp() override {
    ProductFolderFixture::SetUp();
    // The old folder has to be read before the next line overwrites it, or TearDown would have
    // nothing to restore.
    old_user_folder_ = user_settings_folder();
    set_user_settings_folder(path_from_wide(user.path().c_str()));
  }

  void TearDown() override {
    ProductFolderFixture::TearDown();
    set_user_settings_folder(old_user_folder_);
  }

  // Where the installed product window is expected to keep its globals and remembered properties,
  // below the fixture's application data folder.
  std::wstring product_folder() const { return app_data.path() + L"\\Orvantis\\31597"; }
  // Reads a whole file as bytes with no conversion of line ends. A file that cannot be opened
  // gives "(missing)" instead of an empty text, so a failed open is not mistaken for an empty
  // file.
  static std::string file_text(const std::wstring& path) {
    std::string out;
    // Sharing is for reading only, so the open fails while another handle has the file open for
    // writing or with no sharing at all.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "(missing)";
    // The file is taken in pieces of up to 4096 bytes; the loop ends on a read error or on a
    // successful read of zero bytes, which marks the end of the file.
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) out.append(buffer, got);
    CloseHandle(h);
    return out;
  }

  ScratchFolder user;

 private:
  String old_user_folder_;
};

// ---- the CSV window ----

TEST_F(MainWindowTest, ConstructorSetsEveryDefault) {
  PlainMainWindow w;
  // Compares all entries at once; when one differs, the failure prints both lists.
  EXPECT_EQ(settings_snapshot(w), default_settings);
  EXPECT_TRUE(w.toolbar_shown);
  EXPECT_FALSE(w.first_run);
  EXPECT_EQ(w.remembered_properties.count(), 0);
  EXPECT_EQ(w.start_page_picture, -1);
  EXPECT_EQ(w.charset_menu, nullptr);
  EXPECT_EQ(w.default_options.separator, 0);
  EXPECT_EQ(w.default_options.no_names, 1);
  EXPECT_EQ(w.document_noun, L"file");
  const wchar_t filter[] = L"CSV Files (*.csv)\0*.csv;*.tsv\0All Files (*.*)\0*.*\0";
  // The filter holds zero characters between its parts, so the length is given explicitly. The
  // array has one more element than was typed, the terminator of the literal; the minus one drops
  // that and keeps the typed final "\0" as part of the expected string.
  EXPECT_EQ(w.file_filter, std::wstring(filter, sizeof filter / sizeof filter[0] - 1));
  EXPECT_EQ(w.default_extension, L"csv");
  EXPECT_EQ(w.auto_open_block, auto_open_with_bar);
  EXPECT_FALSE(w.AutoOpen);
  EXPECT_TRUE(w.offer_lock_file && w.offer_detect_changes && w.offer_full_path);
  // The menu bar is still empty here because the window has been constructed but not created.
  EXPECT_EQ(w.menu_bar_count(), 0);
  EXPECT_TRUE(memory_releaser_registry_contains(&w));
  // Nothing to release while no document keeps a history.
  EXPECT_FALSE(w.release());
}

TEST_F(MainWindowTest, PortableModeStartsWithoutBackups) {
  // The constructor picks the backup default from this global flag, so it must be set before the
  // window is built. Clearing it afterwards affects only windows constructed later.
  vendor_info.portable = true;
  PlainMainWindow portable;
  EXPECT_FALSE(portable.backups_enabled);
  vendor_info.portable = false;
  PlainMainWindow installed;
  EXPECT_TRUE(installed.backups_enabled);
}

TEST_F(MainWindowTest, DestroyedWindowLeavesTheReleaserRegistry) {
  // Typed as the base class because the registry holds releasers. The conversion from the window
  // happens while it is alive; after the block the pointer serves only as an address to look up.
  MemoryReleaser* address;
  {
    PlainMainWindow w;
    address = &w;
    EXPECT_TRUE(memory_releaser_registry_contains(address));
  }
  EXPECT_FALSE(memory_releaser_registry_contains(address));
}

TEST_F(MainWindowTest, EverySettingRoundTripsThroughTheDataFile) {
  PlainMainWindow a;
  a.folder = path_from_wide(user.path().c_str());
  settings_change_all(a);
  // The toolbar's visibility is not part of the snapshot, so it is changed here and checked
  // separately after the load.
  a.toolbar_shown = false;
  // With a file history the loaded window has no reason to report a
  // changed history.
  a.recent_file_add(String("C:\\data\\last.csv"), recent_add_quiet);
  std::vector<std::string> changed = settings_snapshot(a);
  // Guards the test itself: a setting forgotten in settings_change_all would pass the later
  // comparison without having travelled through the file. The ASSERT-free loop reports all such
  // entries in one run.
  for (size_t i = 0; i < changed.size(); ++i) EXPECT_NE(changed[i], default_settings[i]) << changed[i];
  // The first argument gives the direction: false saves, true loads.
  ASSERT_TRUE(a.data_exchange(false, 0));

  // The keys stand in the file in their order, in four sections.
  std::string text = file_text(user.file(L"tabrellex.dat"));
  // The search for the keys starts at the Settings section, so a tag of the same name in an
  // earlier section cannot satisfy it.
  size_t at = text.find("<Settings>");
  ASSERT_NE(at, std::string::npos) << text;
  // Each tag is searched from the position of the one before. "TrimLeading=1" becomes
  // "<TrimLeading>", and if that tag stood before "<WarnTooFew>" in the file, the search would not
  // find it.
  for (const std::string& entry : default_settings) {
    std::string tag = "<" + entry.substr(0, entry.find('=')) + ">";
    size_t next = text.find(tag, at);
    EXPECT_NE(next, std::string::npos) << tag;
    // A tag that was not found leaves the position alone, so one missing key gives one failure and
    // the following keys are still checked.
    if (next != std::string::npos) at = next;
  }
  for (const char* section : {"<Window>", "<Toolbar>", "<Controls>", "<ToolbarShown>"})
    EXPECT_NE(text.find(section), std::string::npos) << section;

  // A second window starts from the defaults, so changed values in it can only have come from the
  // file.
  PlainMainWindow b;
  b.folder = a.folder;
  ASSERT_TRUE(b.data_exchange(true, 0));
  EXPECT_EQ(settings_snapshot(b), changed);
  EXPECT_FALSE(b.toolbar_shown);
  EXPECT_FALSE(b.first_run);
  EXPECT_EQ(b.history_changes, 0);
  ASSERT_EQ(b.recent_files.count, 1);
  EXPECT_STREQ(b.recent_files.at(0)->c_str(), "C:\\data\\last.csv");
}

TEST_F(MainWindowTest, ThreeStateAndAbsentKeysRead) {
  struct Case {
    const char* stored;
    int expected;
  };
  // Only "2" and "0" give their own value; the other texts here, including "1.5" and an empty
  // element, read as 1.
  const Case cases[] = {{"2", 2}, {"0", 0}, {"1", 1}, {"on", 1}, {"1.5", 1}, {"", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    std::string xml = std::string("<root>\r\n<Settings>\r\n<AlternatingRows>") + c.stored +
                      "</AlternatingRows>\r\n<RowDividers>" + c.stored + "</RowDividers>\r\n</Settings>\r\n</root>\r\n";
    // Each round overwrites the file and builds a new window, so neither stored values nor the
    // history count carry over from the round before.
    ScratchFolder::write(user.file(L"tabrellex.dat"), xml);
    PlainMainWindow w;
    w.folder = path_from_wide(user.path().c_str());
    // 7 is not an expected result in the table, so a key that was skipped would show up.
    w.alternating_rows = w.row_dividers = 7;
    // 55 differs from the default of 23, which separates a field that was left alone from one that
    // was reset to its default.
    w.filter_width = 55;
    ASSERT_TRUE(w.data_exchange(true, 0));
    EXPECT_EQ(w.alternating_rows, c.expected);
    EXPECT_EQ(w.row_dividers, c.expected);
    // Absent keys leave their fields; a missing "Window" section reports a
    // changed history instead.
    EXPECT_EQ(w.filter_width, 55);
    EXPECT_EQ(w.history_changes, 1);
  }
}

TEST_F(MainWindowTest, LoadingMarksTheFirstRunAndMakesTheFolder) {
  PlainMainWindow w;
  // Only the path is formed here; the folder does not exist until the load makes it.
  std::wstring folder = user.file(L"deeper");
  w.folder = path_from_wide(folder.c_str());
  // Loading without a file still counts as success; the first_run flag is what tells the caller
  // that nothing was there.
  ASSERT_TRUE(w.data_exchange(true, 0));
  EXPECT_TRUE(w.first_run);
  EXPECT_NE(GetFileAttributesW(folder.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(settings_snapshot(w), default_settings);
  // The save creates the file, which is why the next window to load from this folder is no longer
  // on its first run.
  ASSERT_TRUE(w.data_exchange(false, 0));
  PlainMainWindow again;
  again.folder = w.folder;
  ASSERT_TRUE(again.data_exchange(true, 0));
  EXPECT_FALSE(again.first_run);

  // A file that is no XML document reads as nothing, silently.
  ScratchFolder::write(folder + L"\\tabrellex.dat", "not a document");
  PlainMainWindow broken;
  broken.folder = w.folder;
  EXPECT_TRUE(broken.data_exchange(true, 0));
  // The presence of the file decides about the first run, not whether its content could be read.
  EXPECT_FALSE(broken.first_run);
  EXPECT_EQ(settings_snapshot(broken), default_settings);
}

TEST_F(MainWindowTest, WithoutASettingsPathNothingIsExchanged) {
  PlainMainWindow w;
  EXPECT_FALSE(w.data_exchange(true, 0));
  EXPECT_FALSE(w.data_exchange(false, 0));
  // A load that had no path to look at must not be taken for a first run.
  EXPECT_FALSE(w.first_run);
}

TEST_F(MainWindowTest, RememberedPropertiesTravelWithTheDataFiles) {
  PlainMainWindow a;
  a.folder = path_from_wide(user.path().c_str());
  // The table folds file names to lower case, so the mixed-case names stored here appear in lower
  // case in the file and are found by a lower-case lookup below.
  a.remembered_properties.store(String("C:\\Data\\A.csv"), String("Flags=4"));
  a.remembered_properties.store(String("C:\\Data\\B.csv"), String("Flags=8"));
  ASSERT_TRUE(a.data_exchange(false, 0));
  // Names and properties alternate line by line, and a backslash in a name is written as a
  // backslash followed by its hexadecimal code 5C: "C:\Data\A.csv" becomes "c:\5Cdata\5Ca.csv".
  EXPECT_EQ(file_text(user.file(L"csv_rfp.dat")), "c:\\5Cdata\\5Ca.csv\r\nFlags=4\r\nc:\\5Cdata\\5Cb.csv\r\nFlags=8\r\n");
  PlainMainWindow b;
  b.folder = a.folder;
  ASSERT_TRUE(b.data_exchange(true, 0));
  EXPECT_EQ(b.remembered_properties.count(), 2);
  ASSERT_NE(b.remembered_properties.find(String("c:\\data\\b.csv")), nullptr);

  // A file that cannot be replaced keeps the old list; the save still
  // answers true.
  std::wstring rfp = user.file(L"csv_rfp.dat");
  std::string before = file_text(rfp);
  // A share mode of 0 keeps every other open of this file from succeeding until the handle is
  // closed, which makes the save's replacement of it fail.
  HANDLE lock = CreateFileW(rfp.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  b.remembered_properties.store(String("C:\\Data\\C.csv"), String("Flags=2"));
  EXPECT_TRUE(b.data_exchange(false, 0));
  // Has to come before the file is read again: file_text could not open it while this handle is
  // held and would return "(missing)".
  CloseHandle(lock);
  EXPECT_EQ(file_text(rfp), before);
  std::vector<std::wstring> names = user.names();
  // The two expected names are the settings file and the remembered properties file.
  EXPECT_EQ(names.size(), 2u) << "a temporary file was left beside";

  // An odd number of lines gives an empty table.
  ScratchFolder::write(user.file(L"csv_rfp.dat"), "one\r\ntwo\r\nthree\r\n");
  PlainMainWindow c;
  c.folder = a.folder;
  // An entry put in beforehand shows that the load empties the table; an already empty one would
  // pass even if the load did nothing.
  c.remembered_properties.store(String("x"), String("y"));
  ASSERT_TRUE(c.data_exchange(true, 0));
  EXPECT_EQ(c.remembered_properties.count(), 0);
}

TEST_F(MainWindowTest, DataFilesOfTheCsvWindowAndTheProductWindow) {
  PlainMainWindow plain;
  plain.folder = path_from_wide(user.path().c_str());
  EXPECT_EQ(wide_of(path_to_wide(plain.settings_file_path())), user.file(L"tabrellex.dat"));
  EXPECT_EQ(wide_of(path_to_wide(plain.remembered_properties_path())), user.file(L"csv_rfp.dat"));
  // The class itself rather than the test's subclass, so this is the real folder lookup, led to
  // scratch by SetUp.
  CSV_MainWindow csv;
  EXPECT_EQ(wide_of(path_to_wide(csv.settings_folder())), user.path());

  ProductMainWindow product;
  EXPECT_EQ(wide_of(path_to_wide(product.settings_file_path())), product_folder() + L"\\globals31597.dat");
  EXPECT_EQ(wide_of(path_to_wide(product.remembered_properties_path())), product_folder() + L"\\rfp.dat");
  EXPECT_NE(GetFileAttributesW(product_folder().c_str()), INVALID_FILE_ATTRIBUTES);

  // Portable: "Settings" beside the program, made when missing.
  vendor_info.portable = true;
  String program_w = program_folder_w();
  std::wstring beside = wide_of(program_w) + L"\\Settings";
  // Must be noted before the path is asked for, because that call creates the folder.
  bool existed = GetFileAttributesW(beside.c_str()) != INVALID_FILE_ATTRIBUTES;
  EXPECT_EQ(wide_of(path_to_wide(product.settings_file_path())), beside + L"\\globals31597.dat");
  EXPECT_NE(GetFileAttributesW(beside.c_str()), INVALID_FILE_ATTRIBUTES);
  // This folder lies beside the running test program, not in scratch, so it is removed only if
  // this test caused it to be made. RemoveDirectoryW deletes only an empty folder, so any content
  // would stay.
  if (!existed) RemoveDirectoryW(beside.c_str());
}

TEST_F(MainWindowTest, PositionsResetRemovesTheSavedPositionsOfTheOtherWindows) {
  PlainMainWindow w;
  w.folder = path_from_wide(user.path().c_str());
  // The second element in the same section shows whether the reset takes out only the position or
  // the whole section.
  const std::string state =
      "<root>\r\n<Window>\r\n<WindowPosition>1,2,3,4</WindowPosition>\r\n<Other>x</Other>\r\n</Window>\r\n</root>\r\n";
  ScratchFolder::write(user.file(L"graph.xml"), state);
  ScratchFolder::write(user.file(L"preferences.xml"), state);
  w.position_reset();
  for (const wchar_t* name : {L"graph.xml", L"preferences.xml"}) {
    std::string text = file_text(user.file(name));
    // Searched without angle brackets, so a leftover opening or closing tag would both be noticed.
    EXPECT_EQ(text.find("WindowPosition"), std::string::npos) << text;
    EXPECT_NE(text.find("<Other>x</Other>"), std::string::npos) << text;
  }
}

// ---- the product window ----

TEST_F(MainWindowTest, ProductWindowHasItsIconModeHelpAndHelpMenu) {
  ProductMainWindow w;
  EXPECT_EQ(w.icon_mode, 0);
  EXPECT_STREQ(w.texts[0].c_str(), "help31597.nqfc");
  EXPECT_STREQ(w.texts[1].c_str(), "introduction");
  // The menus, accelerators and start page checked below are looked at only after the window has
  // been created; if creation fails, the test stops here.
  ASSERT_TRUE(w.create_with_style(0x3F | creation_unicode));
  // The editor's menus, then the product's Help menu last.
  ASSERT_EQ(w.menu_bar_count(), 10);
  Menu* help = w.menu_bar_item(9);
  EXPECT_STREQ(help->title.c_str(), "&Help");
  struct Item {
    const char* text;
    int command;
  };
  const Item items[] = {{"&Help\tF1", 11377},        {"&About", 11378},  {"View revision history", 11276},
                        {"Contact us", 11348},       {"&Check for update", 11123},
                        {"Tabrelle website", 11349}};
  // Stops the test on a different count, because the loop below reads exactly six options by
  // index.
  ASSERT_EQ(help->count(), 6);
  for (int i = 0; i < 6; ++i) {
    String text;
    help->option_at(i)->text_get(text);
    EXPECT_STREQ(text.c_str(), items[i].text);
    EXPECT_EQ(help->option_at(i)->command, items[i].command);
  }
  // The File menu's extension: the association item before Exit.
  Menu* file = w.menu_bar_item(0);
  // The association item is addressed as the third from the end, so fewer than three items would
  // give a negative index.
  ASSERT_GE(file->count(), 3);
  String associate;
  file->option_at(file->count() - 3)->text_get(associate);
  EXPECT_STREQ(associate.c_str(), "Associate file type with Tabrelle");
  EXPECT_EQ(file->option_at(file->count() - 3)->command, 11398);
  EXPECT_EQ(w.accelerator_find(key_f1, 0), 11377);
  EXPECT_EQ(w.accelerator_find(key_code_base + 0x14, input_ctrl | input_alt), 101);
  // Windows returns the same number for the same registered text throughout a session, so
  // registering it again here yields the value the window should hold.
  EXPECT_EQ(w.ping_message, RegisterWindowMessageA("Orvantis.nqsync.31597"));
  // The start page for CSV files.
  ASSERT_TRUE(w.start_page);
  EXPECT_EQ(w.start_page->heading.text, L"Recent CSV Files");
  EXPECT_EQ(w.start_page->title.text, L"Tabrelle 16.0");
  EXPECT_EQ(w.start_page->icon.picture_held(), &product_logo_picture());
  DestroyWindow(w.hwnd);
}

TEST_F(MainWindowTest, WelcomeQuestionAssociatesOnlyWhenAccepted) {
  ScratchAssociationRoots roots;
  ProductMainWindow w;
  // The answers are used up in order: the first declines the offer made through the command, the
  // second accepts the direct offer, and the third closes the message confirming the association.
  box_answers = {box_button_second, box_button_first, box_button_first};
  // The command counts as handled even though the user declined.
  EXPECT_TRUE(w.on_command(command_first_run_offer, 0));
  EXPECT_FALSE(roots.key_exists(L".csv"));
  w.first_run_offer();
  // Both offers plus the confirmation make three boxes; the count is asserted first because the
  // checks below index up to boxes[2].
  ASSERT_EQ(boxes.size(), 3u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(boxes[i].kind, box_kind_ok_cancel);
    EXPECT_EQ(boxes[i].caption, L"Welcome!");
    EXPECT_EQ(boxes[i].text, L"Thank you for trying our software!\n\nDo you want to open .CSV files with Tabrelle by default?");
  }
  EXPECT_EQ(boxes[0].picture, &product_logo_picture());
  // OK associated the CSV extension and said so.
  EXPECT_EQ(roots.value(L".csv", nullptr), L"Orvantis Tabrelle");
  EXPECT_EQ(boxes[2].text, L"The .csv file type is now associated with Tabrelle.");
}

TEST_F(MainWindowTest, OwnSettingsBroadcastIsNotReloaded) {
  ProductMainWindow w;
  ASSERT_TRUE(w.create_with_style(0x3F | creation_unicode));
  w.filter_width = 42;
  // Saves the settings and tells other windows through the registered message. That message also
  // comes back to this window and waits in its queue until the pump below.
  w.options_changed();
  EXPECT_NE(file_text(product_folder() + L"\\globals31597.dat").find("<FilterWidth>42</FilterWidth>"),
            std::string::npos);
  // The field now differs from the 42 in the file, so a reload would be visible as a return to 42.
  w.filter_width = 9;
  pump();
  EXPECT_EQ(w.filter_width, 9);
  // A broadcast of another process reloads without moving the window.
  RECT before{};
  GetWindowRect(w.hwnd, &before);
  // The message carries the sender's process id. One more than the own id is simply a different
  // number, so the window treats the broadcast as foreign. SendMessageW to a window of the same
  // thread runs the handler before it returns, so no pump is needed.
  SendMessageW(w.hwnd, w.ping_message, GetCurrentProcessId() + 1, 0);
  EXPECT_EQ(w.filter_width, 42);
  RECT after{};
  GetWindowRect(w.hwnd, &after);
  // The settings file also has a Window section, so a reload that applied all of it could shift
  // the window on screen.
  EXPECT_TRUE(EqualRect(&before, &after));
  DestroyWindow(w.hwnd);
}

}  // namespace
