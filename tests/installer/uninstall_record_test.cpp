// The uninstall record: its exact bytes and the reader's rules.
#include "installer/uninstall_record.h"

#include <gtest/gtest.h>

#include <string>

#include "installer/installer_globals.h"
#include "installer/installer_services.h"
#include "installer/installer_texts.h"
#include "qx/system/file_ops.h"
#include "qx/system/file_transfer.h"
#include "tests/installer/installer_test_support.h"

namespace {

// A source with only the list and the texts: text i is "T<number>".
struct PlainSource {
  // The source holds pointers to the two members below it, set in the constructor, so a copy of a
  // PlainSource would still point into the original. Build one in place and change its sections
  // and close list afterwards.
  UninstallRecordSource source;
  UninstallRecordSections sections;
  Deque<AutoCloseEntry> close_list;
  PlainSource() {
    source.list = bytes_of("C:\\Apps\\Tabby\\tabby.exe\r\n~C:\\Apps\\Tabby\r\n!HKLM\\Software\\Tabby\\Path\r\n");
    // Each text names its own number from the table, so a text filed under the wrong number shows
    // up at once: the first number is 10 and its text is "T10".
    for (int i = 0; i < UNINSTALL_RECORD_TEXT_COUNT; i++)
      source.texts_w[i] = wide_of((L"T" + std::to_wstring(UNINSTALL_RECORD_TEXTS[i])).c_str());
    source.banner_title_w = wide_of(L"Tabby Setup");
    source.close_list = &close_list;
    source.sections = &sections;
  }
};

// Builds the expected section from the same number table that fills the source, so number 10 gives
// "~10", then "T10". The banner title is not in that table; it follows the texts under the number
// 999.
std::string plain_strings_block() {
  std::string s = "\r\n\r\n[Strings]\r\n";
  for (int n : UNINSTALL_RECORD_TEXTS) s += "~" + std::to_string(n) + "\r\nT" + std::to_string(n) + "\r\n";
  return s + "~999\r\nTabby Setup\r\n";
}

// Comparing the whole output, not searching in it, is what proves that an empty section leaves no
// header behind.
TEST(UninstallRecord, OnlyListAndStringsAreWrittenWithoutEmptySections) {
  PlainSource p;
  std::string expected =
      "C:\\Apps\\Tabby\\tabby.exe\r\n~C:\\Apps\\Tabby\r\n!HKLM\\Software\\Tabby\\Path\r\n" + plain_strings_block();
  EXPECT_EQ(std_of(uninstall_record_text(p.source)), expected);
}

TEST(UninstallRecord, EverySectionInItsOrder) {
  PlainSource p;
  AutoCloseEntry* e = p.close_list.add_new();
  e->window_class = bytes_of("TabbyMain");
  // The comma in the title forces quotes around that field in the expected line; the class and the
  // program stay bare.
  e->window_title = bytes_of("Tabby, the editor");
  e->program = bytes_of("tabby.exe");
  e->mode = 2;
  // The pass mask has no place in the written line, which ends with the mode, 2. The reader works
  // out a mask of its own, as ReaderRules checks.
  e->pass_mask = 4;
  p.sections.association_text = bytes_of(".tsv~!~Tabby.TSV~!~open~!~\r\n");
  p.sections.firewall_text = bytes_of("8080;x;1\r\n");
  p.sections.inf_text = bytes_of("C:\\drv\\a.inf\r\n");
  p.sections.msi_text = bytes_of("\"C:\\x.msi\",2\r\n");
  // The wide text is written as UTF-8, so the one character U+00E4 becomes the two bytes C3 A4 in
  // the expected record.
  p.sections.registry_text_w = wide_of(L"HKLM\\Software\\T\x00e4\r\n");
  p.sections.deletions.add_new()->pattern = bytes_of("*.tmp");  // flags 0: not recorded
  ConditionalDeleteRecord* d = p.sections.deletions.add_new();
  d->pattern = bytes_of("C:\\Apps\\*.log");
  d->condition = 3;
  // As with the window title, a comma inside the value brings quotes: pattern, condition, value
  // and flags become C:\Apps\*.log,3,"a,b",9.
  d->value = bytes_of("a,b");
  d->flags = 9;
  std::string expected = "C:\\Apps\\Tabby\\tabby.exe\r\n~C:\\Apps\\Tabby\r\n!HKLM\\Software\\Tabby\\Path\r\n" +
                         plain_strings_block() +
                         "\r\n\r\n[AutoClose]\r\nTabbyMain,\"Tabby, the editor\",tabby.exe,2\r\n"
                         "\r\n\r\n[Associations]\r\n.tsv~!~Tabby.TSV~!~open~!~\r\n"
                         "\r\n\r\n[Firewall]\r\n8080;x;1\r\n"
                         "\r\n\r\n[INF]\r\nC:\\drv\\a.inf\r\n"
                         "\r\n\r\n[MSI]\r\n\"C:\\x.msi\",2\r\n"
                         "\r\n\r\n[Registry2]\r\nHKLM\\Software\\T\xc3\xa4\r\n"
                         "\r\n\r\n[ConditionalDelete]\r\nC:\\Apps\\*.log,3,\"a,b\",9\r\n";
  EXPECT_EQ(std_of(uninstall_record_text(p.source)), expected);
}

TEST(UninstallRecord, ListAndStringsReadBackUnchanged) {
  PlainSource p;
  // This text has line breaks, an empty line and a character outside ASCII. It must come back
  // whole, so an empty line may not end a text.
  p.source.texts_w[0] = wide_of(L"First line\r\nsecond line\r\n\r\nfourth \x20ac");
  UninstallRecordContents c;
  uninstall_record_parse(uninstall_record_text(p.source), c);
  ASSERT_EQ(c.items.count, 3);
  EXPECT_EQ(std_of(*c.items[0]), "C:\\Apps\\Tabby\\tabby.exe");
  EXPECT_EQ(std_of(*c.items[1]), "~C:\\Apps\\Tabby");
  EXPECT_EQ(std_of(*c.items[2]), "!HKLM\\Software\\Tabby\\Path");
  ASSERT_EQ(c.texts.count, UNINSTALL_RECORD_TEXT_COUNT);
  EXPECT_EQ(c.texts[0]->number, 10);
  EXPECT_EQ(wstd_of(c.texts[0]->text_w), L"First line\r\nsecond line\r\n\r\nfourth \x20ac");
  for (int i = 1; i < UNINSTALL_RECORD_TEXT_COUNT; i++) {
    EXPECT_EQ(c.texts[i]->number, UNINSTALL_RECORD_TEXTS[i]);
    EXPECT_EQ(wstd_of(c.texts[i]->text_w), L"T" + std::to_wstring(UNINSTALL_RECORD_TEXTS[i]));
  }
  EXPECT_TRUE(c.has_banner_title);
  EXPECT_EQ(wstd_of(c.banner_title_w), L"Tabby Setup");
  // No count can be negative, so a sum of zero means that each of these lists is empty.
  EXPECT_EQ(
      c.close_list.count + c.associations.count + c.firewall.count + c.inf.count + c.msi.count + c.deletions.count, 0);
  EXPECT_TRUE(c.registry_text.is_empty());
}

TEST(UninstallRecord, ReaderRules) {
  // Each section mixes lines to keep with lines to drop, and also mixes line ends and blanks
  // around the lines. The counts checked below depend on this exact input, so a new line here
  // needs its count changed too.
  String bytes = bytes_of(
      "a.txt\n\r  b.txt\t\rc.txt\r\n"
      "  [Strings]  \r\n"
      "ignored before any entry\r\n"
      "~0\r\ndropped\r\n~1001\r\ndropped too\r\n~1000\r\nkept\r\n"
      "~12abc\r\ntwelve\r\n"
      "[Associations]\n"
      ".csv~!~Tabby.CSV~!~open~!~\n"
      "~!~Tabby.X~!~open~!~icon\n"
      ".a~!~~!~open~!~icon\n"
      ".b~!~Tabby.B~!~~!~icon\n"
      ".c~!~Tabby.C~!~edit~!~ico~!~n\n"
      ".d~!~Tabby.D\n"
      "[AutoClose]\n"
      "Cls,Title,prog.exe,2\n"
      "Cls,,prog.exe,1\n"
      "Cls,Title,prog.exe\n"
      "Cls,Title,prog.exe,1,extra\n"
      "[ConditionalDelete]\n"
      "*.tmp,1,x,8\n"
      "*.tmp,1,x\n"
      "[Firewall]\n 80;p;1 \n[INF]\nx.inf\n[MSI]\n\"m.msi\",3\n"
      "[Registry2]\nHKLM\\A\nHKLM\\B,v,,,2\n");
  UninstallRecordContents c;
  uninstall_record_parse(bytes, c);
  ASSERT_EQ(c.items.count, 3);
  EXPECT_EQ(std_of(*c.items[1]), "b.txt");
  // Numbers 0 and 1001 are dropped with their texts while 1000 is kept, and "~12abc" is read as
  // 12. Text before the first number belongs to no entry.
  ASSERT_EQ(c.texts.count, 2);
  EXPECT_EQ(c.texts[0]->number, 1000);
  EXPECT_EQ(wstd_of(c.texts[0]->text_w), L"kept");
  EXPECT_EQ(c.texts[1]->number, 12);
  EXPECT_FALSE(c.has_banner_title);
  // Only .csv and .c survive: the others lack an extension, a program, a verb or the later fields.
  // An empty icon is allowed, and a separator inside the icon stays part of it.
  ASSERT_EQ(c.associations.count, 2);
  EXPECT_EQ(std_of(c.associations[0]->extension), ".csv");
  EXPECT_EQ(std_of(c.associations[0]->icon), "");
  EXPECT_EQ(std_of(c.associations[1]->icon), "ico~!~n");
  // A line needs exactly four fields, so those with three and five are dropped; an empty title is
  // fine. The last field picks the pass: 2 gives the asking one, 1 the silent one.
  ASSERT_EQ(c.close_list.count, 2);
  EXPECT_EQ(c.close_list[0]->pass_mask, AUTO_CLOSE_PASS_ASK);
  EXPECT_EQ(c.close_list[1]->pass_mask, AUTO_CLOSE_PASS_SILENT);
  EXPECT_EQ(std_of(c.close_list[1]->window_title), "");
  ASSERT_EQ(c.deletions.count, 1);
  EXPECT_EQ(c.deletions[0]->flags, 8);
  ASSERT_EQ(c.firewall.count, 1);
  EXPECT_EQ(std_of(*c.firewall[0]), "80;p;1");
  ASSERT_EQ(c.inf.count, 1);
  ASSERT_EQ(c.msi.count, 1);
  // Registry lines are not taken apart here. They are kept as one text, each ended by CR LF
  // although the input had LF alone.
  EXPECT_EQ(std_of(c.registry_text), "HKLM\\A\r\nHKLM\\B,v,,,2\r\n");
}

TEST(UninstallRecord, WrittenFromTheGlobalsAndReadBackIntoThem) {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  std::wstring base = std::wstring(folder) + L"uninstall_record_test_" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(base.c_str(), nullptr);
  installer_settings.construct();
  setup_script.construct();
  uninstall_list.construct();
  uninstall_list_clear();
  installer_settings->install_folder_w = wide_of(base.c_str());
  installer_settings->uninstall_subdir_w = wide_of(L"Uninst");
  installer_settings->banner_title_w = wide_of(L"Banner");
  CreateDirectoryW((base + L"\\Uninst").c_str(), nullptr);
  uninstall_list->text = bytes_of("C:\\x\\file.txt\r\n");
  setup_script->language_names_w.add_new()->assign_w(L"English");
  installer_text_slot(112);
  *setup_script->texts_w[15] = wide_of(L"Fifteen");
  // These sections are shared state that outlives the test, which is why they are reset at the
  // end.
  uninstall_record_sections().inf_text = bytes_of("y.inf\r\n");

  ASSERT_TRUE(write_uninstall_dat());
  UninstallRecordContents c;
  // Starts at a value other than 0, so the check below proves that a successful read sets it.
  DWORD error = 1;
  ASSERT_TRUE(read_uninstall_dat(uninstall_dat_path(), c, &error));
  EXPECT_EQ(error, 0u);
  ASSERT_EQ(c.items.count, 1);
  ASSERT_EQ(c.inf.count, 1);

  *setup_script->texts_w[15] = String();
  // Both texts are emptied first, so the values found after the apply can only have come from the
  // record.
  installer_settings->banner_title_w = String();
  uninstall_record_texts_apply(c);
  EXPECT_EQ(wstd_of(*setup_script->texts_w[15]), L"Fifteen");
  EXPECT_EQ(wstd_of(installer_settings->banner_title_w), L"Banner");

  DeleteFileW(uninstall_dat_path().c_str_w());
  EXPECT_FALSE(read_uninstall_dat(uninstall_dat_path(), c, &error));
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  // A folder that is not there: the write failure goes to the summary.
  installer_settings->uninstall_subdir_w = wide_of(L"Missing");
  *setup_script->texts_w[31] = wide_of(L"Could not write");
  // The earlier content must survive, since the report is added behind it.
  String failures = bytes_of("x\r\n");
  EXPECT_FALSE(write_uninstall_dat_or_report(failures));
  std::string f = std_of(failures);
  std::string dat(base.begin(), base.end());
  // rfind with position 0 can match only at the start, so this is a test for a prefix. What
  // follows the path is left open.
  EXPECT_EQ(f.rfind("x\r\nCould not write " + dat + "\\Missing\\Uninstall.DAT\r\n", 0), 0u) << f;
  EXPECT_EQ(f.substr(f.size() - 4), "\r\n\r\n");
  installer_settings->uninstall_subdir_w = wide_of(L"Uninst");
  // The inner folder goes first, because RemoveDirectoryW takes only an empty folder.
  RemoveDirectoryW((base + L"\\Uninst").c_str());
  RemoveDirectoryW(base.c_str());
  uninstall_record_sections() = UninstallRecordSections();
  installer_settings.destroy();
  setup_script.destroy();
  uninstall_list.destroy();
}

}  // namespace
