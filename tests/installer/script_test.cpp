// The setup script: written from a SetupScript and read back field by
// field, the reader's defaults, its checks, and the counted texts.
#include <gtest/gtest.h>

#include <functional>

#include "installer/script_reader.h"
#include "qx/containers/hash_key.h"
#include "tests/installer/installer_test_support.h"

namespace {

// Builds setup scripts in memory, runs them through the writer and the reader, and compares what
// comes back. A test usually changes a few fields of a new script and hands it to read_script,
// which writes it and passes the bytes to read_bytes; that supplies the checksum and the folder
// paths for the read. Tests of damaged bytes enter at read_bytes, and the checksum test also calls
// the reader itself, since read_bytes computes a matching sum. Expectations are split between the
// script read back and the result, which holds what the reader worked out from it.
String w(const wchar_t* text) { return wide_of(text); }
String a(const char* text) { return String(text); }

// The two outputs of one read: result is returned by read_setup_script, script is filled through a
// reference.
struct Read {
  ScriptReadResult result;
  SetupScript script;
};

// The context comes by value, so the checksum and folders filled in here stay out of the caller's
// copy, which tests use again for further reads. A checksum the caller set is replaced by the one
// for these bytes; a folder is replaced only where the caller left it empty.
Read read_bytes(const String& bytes, ScriptReadContext context = ScriptReadContext{}) {
  Read r;
  context.expected_checksum = hash_bytes(bytes.data, bytes.length);
  if (context.program_files_32_w.length == 0) context.program_files_32_w = w(L"C:\\Program Files (x86)");
  if (context.program_files_64_w.length == 0) context.program_files_64_w = w(L"C:\\Program Files");
  if (context.windows_folder_w.length == 0) context.windows_folder_w = w(L"C:\\windows");
  StringStream stream;
  String copy = bytes;
  stream.take_text(copy);
  r.result = read_setup_script(stream, context, r.script);
  return r;
}

Read read_script(const SetupScript& s, ScriptReadContext context = ScriptReadContext{}) {
  return read_bytes(write_setup_script(s), context);
}

// Every field set to a value of its own.
SetupScript full_script() {
  SetupScript s = new_setup_script(L"Full Product", 3);
  // The two named flags bring the master texts and the uninstaller icon into the written script;
  // without them both are left out. Bit 63 would be lost if the flags passed through 32 bits on
  // the way.
  s.product_flags = PRODUCT_MASTER_REQUIRED | PRODUCT_UNINSTALL_SUPPORT | (1ull << 63) | 7;
  s.automatic_override = 7;
  s.taskbar_text = a("Taskbar");
  s.display_title = a("Title");
  s.title_size = 17.25;
  s.progress_alignment = 0x22;
  // The largest pause the reader takes; 10000 ends with error 19.
  s.minimum_status_ms = 9999;
  s.shortcut_mode = 1;
  s.uninstaller_time.year = 2026;
  s.uninstaller_time.month = 12;
  s.uninstaller_time.day = 15;
  s.uninstaller_time.hour = -1;
  s.publisher_w = w(L"Publisher \x00e9");
  s.description_w = w(L"Description");
  s.bitness = 2;
  s.shared_folder_base = 3;
  s.shared_path_w = w(L"Shared");
  s.removable_shared_subfolder_w = w(L"Removable");
  s.start_menu_folder_w = w(L"Menu");
  s.version = a("1.2.3");
  s.default_install_folder_w = w(L"D:\\Apps\\Full");
  s.product_registry_w = w(L"Software\\Full");
  s.registry_lines_w = w(L"[HKLM]\r\nx=1");
  s.bitmap_size = 100;
  s.stretch_mode = 2;
  s.greeting_link = a("http://example.invalid/");
  for (int i = 0; i < 20; i++) s.licences.add_new()->format_set("licence %d", i);
  s.readmes.add_new()->assign("readme");
  s.uninstall_subdir_w = w(L"Uninstall");
  s.uninstaller_file_name = a("uninst.exe");
  s.uninstall_key_w = w(L"FullKey");
  s.install_path_value = a("HKLM\\Software\\Full\\Path");
  // The placeholders come back as they stand: this title is not expanded in the script, unlike
  // <os> in the install folder, which the reader resolves in its result.
  s.banner_title_w = w(L"<product> on <os>");
  s.panel_frame = 2;
  s.title_color = 0x112233;
  s.title_shadow = 1;
  s.title_position = 4;
  s.title_font = a("Tahoma");
  s.top_color = 5;
  s.bottom_color = 6;
  s.background_bitmap = bytes_of(std::string(300, 'B'));
  s.bitmap_tpi = 96;
  s.copyright_pos = 3;
  s.copyright_color = 0x445566;
  s.copyright_size = 9.5;
  s.copyright_text = a("(c) Someone");
  s.copyright_font = a("Courier");
  s.master_key_w = w(L"MasterKey");
  s.master_display_name_w = w(L"Master");
  s.master_minimum_version_w = w(L"2.0");
  s.desktop_folder_w = w(L"Desk");
  s.desktop_folder_icon = a("ICON");
  for (int i = 0; i < 3; i++) s.batches[i].format_set("batch %d", i);
  for (int i = 0; i < 4; i++) s.later_batches[i].format_set("later %d", i);
  for (int i = 0; i < 20; i++) s.unused46[i] = static_cast<uint8_t>(i);
  s.excluded_versions = 0x1200;
  s.archive_in_file = 1;
  for (int i = 0; i < 10; i++) s.notify[i].format_set("http://n%d.invalid/", i);
  s.upgrade_question_below = a("1.0");
  s.no_downgrade_below = a("0.9");
  s.unused52 = a("unused");
  s.must_uninstall_version = a("0.5");
  s.firewall_lines = a("fw");
  s.add_to_path_subfolder = a("bin");
  // A value of 33 bits; cut to 32 it would come back as 0x23456789.
  s.extra_space = 0x123456789ull;
  for (int i = 0; i < 8; i++) s.page_looks[i] = 10 + i;
  s.uninstaller_icon = a("UICON");
  ConditionalDeletion& d = *s.deletions.add_new();
  d.pattern = a("*.tmp");
  d.condition = 2;
  d.value = a("v");
  d.flags = 1;
  FileAssociation& as = *s.associations.add_new();
  as.kind = 4;
  for (int i = 0; i < 6; i++) as.texts[i].format_set("t%d", i);
  as.text_w = w(L"wide");
  as.last = a("last");
  ScriptShortcut& c = *s.shortcuts.add_new();
  c.target = a("app.exe");
  c.name = a("App \xc3\xa9");
  c.icon = a("app.ico");
  c.arguments = a("--x");
  c.working_folder = a("C:\\");
  c.desktop = 1;
  c.start_menu = 1;
  c.startup = 0;
  c.eighth = a("eighth");
  c.ninth = 9;
  c.permanent = 1;
  s.root_shortcut_command_w = w(L"cmd");
  s.root_shortcut_name = a("root");
  s.pin_program_w = w(L"pin.exe");
  s.pin_name_w = w(L"Pin");
  CustomValue& v = *s.custom_values.add_new();
  v.name = a("Custom");
  v.kind = 1;
  v.value = a("value");
  s.support_offer = a("offer");
  s.display_icon = a("DICON");
  AutoCloseEntry& e = *s.close_list.add_new();
  e.window_class = a("Class");
  e.window_title = a("Title");
  e.program = a("prog.exe");
  e.mode = 1;
  e.pass_mask = 3;
  s.language_names_w.add_new()->assign_w(L"Deutsch");
  for (int i = 0; i < 6; i++) s.texts_w.add_new();
  for (int i = 0; i < 6; i++) s.texts_w.get(i)->format_w_set(L"text %d", i);
  return s;
}

TEST(Script, EveryFieldComesBack) {
  SetupScript s = full_script();
  Read r = read_script(s);
  ASSERT_EQ(r.result.error, 0);
  SetupScript& t = r.script;
  EXPECT_EQ(t.product_flags, s.product_flags);
  EXPECT_EQ(t.automatic_override, 7);
  EXPECT_EQ(std_of(t.taskbar_text), "Taskbar");
  EXPECT_EQ(std_of(t.display_title), "Title");
  EXPECT_EQ(t.title_size, 17.25);
  EXPECT_EQ(t.progress_alignment, 0x22u);
  EXPECT_EQ(t.minimum_status_ms, 9999);
  EXPECT_EQ(t.shortcut_mode, 1);
  EXPECT_EQ(t.uninstaller_time.year, 2026);
  EXPECT_EQ(t.uninstaller_time.hour, -1);
  EXPECT_EQ(wstd_of(t.publisher_w), L"Publisher \x00e9");
  EXPECT_EQ(wstd_of(t.product_name_w), L"Full Product");
  EXPECT_EQ(wstd_of(t.description_w), L"Description");
  EXPECT_EQ(t.bitness, 2);
  EXPECT_EQ(t.shared_folder_base, 3);
  EXPECT_EQ(wstd_of(t.shared_path_w), L"Shared");
  EXPECT_EQ(wstd_of(t.removable_shared_subfolder_w), L"Removable");
  EXPECT_EQ(wstd_of(t.start_menu_folder_w), L"Menu");
  EXPECT_EQ(std_of(t.version), "1.2.3");
  EXPECT_EQ(wstd_of(t.default_install_folder_w), L"D:\\Apps\\Full");
  EXPECT_EQ(wstd_of(t.product_registry_w), L"Software\\Full");
  EXPECT_EQ(wstd_of(t.registry_lines_w), L"[HKLM]\r\nx=1");
  EXPECT_EQ(t.bitmap_size, 100u);
  EXPECT_EQ(t.stretch_mode, 2u);
  EXPECT_EQ(std_of(t.greeting_link), "http://example.invalid/");
  ASSERT_EQ(t.licences.count, 20);
  EXPECT_EQ(std_of(*t.licences.get(19)), "licence 19");
  ASSERT_EQ(t.readmes.count, 1);
  EXPECT_EQ(wstd_of(t.uninstall_subdir_w), L"Uninstall");
  EXPECT_EQ(std_of(t.uninstaller_file_name), "uninst.exe");
  EXPECT_EQ(wstd_of(t.uninstall_key_w), L"FullKey");
  EXPECT_EQ(std_of(t.install_path_value), "HKLM\\Software\\Full\\Path");
  EXPECT_EQ(wstd_of(t.banner_title_w), L"<product> on <os>");
  EXPECT_EQ(t.panel_frame, 2);
  EXPECT_EQ(t.title_color, 0x112233u);
  EXPECT_EQ(t.title_shadow, 1);
  EXPECT_EQ(t.title_position, 4);
  EXPECT_EQ(std_of(t.title_font), "Tahoma");
  EXPECT_EQ(t.top_color, 5u);
  EXPECT_EQ(t.bottom_color, 6u);
  EXPECT_FALSE(r.result.mono_color);
  EXPECT_EQ(t.background_bitmap.length, 300);
  EXPECT_EQ(t.bitmap_tpi, 96u);
  EXPECT_EQ(t.copyright_pos, 3);
  EXPECT_EQ(t.copyright_color, 0x445566u);
  EXPECT_EQ(t.copyright_size, 9.5);
  EXPECT_EQ(std_of(t.copyright_text), "(c) Someone");
  EXPECT_EQ(std_of(t.copyright_font), "Courier");
  EXPECT_EQ(wstd_of(t.master_key_w), L"MasterKey");
  EXPECT_EQ(wstd_of(t.master_display_name_w), L"Master");
  EXPECT_EQ(wstd_of(t.master_minimum_version_w), L"2.0");
  EXPECT_EQ(wstd_of(t.desktop_folder_w), L"Desk");
  EXPECT_EQ(std_of(t.desktop_folder_icon), "ICON");
  EXPECT_EQ(std_of(t.batches[2]), "batch 2");
  EXPECT_EQ(std_of(t.later_batches[3]), "later 3");
  EXPECT_EQ(t.unused46[19], 19);
  EXPECT_EQ(t.excluded_versions, 0x1200u);
  EXPECT_EQ(t.archive_in_file, 1);
  EXPECT_EQ(std_of(t.notify[9]), "http://n9.invalid/");
  EXPECT_EQ(std_of(t.upgrade_question_below), "1.0");
  EXPECT_EQ(std_of(t.no_downgrade_below), "0.9");
  EXPECT_EQ(std_of(t.unused52), "unused");
  EXPECT_EQ(std_of(t.must_uninstall_version), "0.5");
  EXPECT_EQ(std_of(t.firewall_lines), "fw");
  EXPECT_EQ(std_of(t.add_to_path_subfolder), "bin");
  EXPECT_EQ(t.extra_space, 0x123456789ull);
  EXPECT_EQ(t.page_looks[7], 17u);
  EXPECT_EQ(std_of(t.uninstaller_icon), "UICON");
  ASSERT_EQ(t.deletions.count, 1);
  EXPECT_EQ(std_of(t.deletions.get(0)->pattern), "*.tmp");
  EXPECT_EQ(t.deletions.get(0)->flags, 1);
  ASSERT_EQ(t.associations.count, 1);
  EXPECT_EQ(std_of(t.associations.get(0)->texts[5]), "t5");
  EXPECT_EQ(wstd_of(t.associations.get(0)->text_w), L"wide");
  EXPECT_EQ(std_of(t.associations.get(0)->last), "last");
  ASSERT_EQ(t.shortcuts.count, 1);
  const ScriptShortcut& sc = *t.shortcuts.get(0);
  EXPECT_EQ(std_of(sc.name), "App \xc3\xa9");
  EXPECT_EQ(std_of(sc.arguments), "--x");
  EXPECT_EQ(std_of(sc.eighth), "eighth");
  EXPECT_EQ(sc.ninth, 9);
  EXPECT_EQ(sc.permanent, 1);
  EXPECT_TRUE(sc.from_script);
  EXPECT_EQ(wstd_of(t.root_shortcut_command_w), L"cmd");
  EXPECT_EQ(std_of(t.root_shortcut_name), "root");
  EXPECT_EQ(wstd_of(t.pin_name_w), L"Pin");
  ASSERT_EQ(t.custom_values.count, 1);
  EXPECT_EQ(std_of(t.custom_values.get(0)->value), "value");
  EXPECT_EQ(std_of(t.support_offer), "offer");
  EXPECT_EQ(std_of(t.display_icon), "DICON");
  ASSERT_EQ(t.close_list.count, 1);
  EXPECT_EQ(std_of(t.close_list.get(0)->program), "prog.exe");
  EXPECT_EQ(t.close_list.get(0)->pass_mask, 3);
  ASSERT_EQ(t.language_names_w.count, 2);
  EXPECT_EQ(t.text_count, 3);
  // Text 2 of language 1 is the last of 3 x 2, so it has index 5 whether the list runs by language
  // or by text; the order itself is not settled by this line.
  EXPECT_EQ(wstd_of(*t.text_at(2, 1)), L"text 5");
  EXPECT_EQ(t.end_mark, SCRIPT_END_MARK);
  EXPECT_EQ(r.result.default_language, 0);
  EXPECT_EQ(wstd_of(r.result.install_folder_w), L"D:\\Apps\\Full");
}

TEST(Script, ConditionalFieldsAreAbsentWithoutTheirFlags) {
  SetupScript with = full_script();
  SetupScript without = full_script();
  without.product_flags &= ~(PRODUCT_MASTER_REQUIRED | PRODUCT_UNINSTALL_SUPPORT);
  // Position 0 leaves out the colour, size and texts that go with it, and an empty bitmap leaves
  // out its TPI, though the script in memory still holds values for them.
  without.copyright_pos = 0;
  without.background_bitmap.clear();
  // Field 41: three counted texts; 55: a block; 40: a colour, a size and two
  // texts; 39: the bitmap's bytes and its TPI.
  int difference = write_setup_script(with).length - write_setup_script(without).length;
  EXPECT_EQ(difference, (1 + 18 + 1 + 12 + 1 + 6) + (4 + 5) + (4 + 8 + 1 + 11 + 1 + 7) + (300 + 4));
  Read r = read_script(without);
  ASSERT_EQ(r.result.error, 0);
  EXPECT_EQ(r.script.master_key_w.length, 0);
  EXPECT_EQ(r.script.uninstaller_icon.length, 0);
  EXPECT_EQ(r.script.copyright_color, 0u);
  EXPECT_EQ(r.script.bitmap_tpi, 0u);
}

TEST(Script, DefaultsFillTheEmptyFields) {
  SetupScript s = new_setup_script(L"Plain");
  s.product_flags = PRODUCT_MASTER_REQUIRED | PRODUCT_DESKTOP_FOLDER_DEFAULT;
  // Blanks and line breaks alone count as no publisher, so the shared folder falls back to the
  // product name. Further down " Maker " has text in it and is used with its blanks kept.
  s.publisher_w = w(L" \t\r\n");
  s.top_color = s.bottom_color = 9;
  // In the 8-bit description U+00E9 fits one byte and becomes E9, while U+0100 does not and
  // becomes a question mark.
  s.description_w = w(L"Caf\x00e9 \x0100");
  Read r = read_script(s);
  ASSERT_EQ(r.result.error, 0);
  EXPECT_EQ(wstd_of(r.script.shared_path_w), L"Plain");
  EXPECT_EQ(wstd_of(r.script.start_menu_folder_w), L"Plain");
  EXPECT_EQ(wstd_of(r.script.uninstall_key_w), L"Plain");
  EXPECT_EQ(wstd_of(r.script.master_key_w), L"Plain");
  EXPECT_EQ(wstd_of(r.script.master_display_name_w), L"Plain");
  EXPECT_EQ(wstd_of(r.script.master_minimum_version_w), L"");
  EXPECT_EQ(wstd_of(r.script.desktop_folder_w), L"Plain");
  EXPECT_EQ(std_of(r.result.description_8), "Caf\xe9 ?");
  EXPECT_TRUE(r.result.mono_color);
  EXPECT_EQ(wstd_of(r.result.install_folder_w), L"C:\\Program Files (x86)\\Plain");
  s.publisher_w = w(L" Maker ");
  s.description_w.clear();
  // Without PRODUCT_DESKTOP_FOLDER_DEFAULT the empty desktop folder stays empty instead of taking
  // the product name.
  s.product_flags = 0;
  r = read_script(s);
  EXPECT_EQ(wstd_of(r.script.shared_path_w), L" Maker ");
  EXPECT_EQ(wstd_of(r.script.description_w), L"Plain");
  EXPECT_EQ(std_of(r.result.description_8), "Plain");
  EXPECT_EQ(wstd_of(r.script.desktop_folder_w), L"");
}

TEST(Script, TheCommandLineNameWinsOverTheScripts) {
  SetupScript s = new_setup_script(L"Scripted");
  ScriptReadContext context;
  String given = w(L"Given");
  // The context holds a pointer, so given has to outlive the read.
  context.command_line_name_w = &given;
  Read r = read_script(s, context);
  EXPECT_EQ(wstd_of(r.result.product_name_w), L"Given");
  // Defaults follow the chosen name: the empty description takes Given, not Scripted.
  EXPECT_EQ(wstd_of(r.script.description_w), L"Given");
}

// An empty folder becomes the program files folder plus the product name, and a relative one is
// put under the same folder; a single leading backslash counts as relative and is not doubled.
// bitness picks that folder: 0 the 32-bit one, 1 the 64-bit one. A drive or server path stays as
// given, <os> at the front becomes the Windows folder, and <master> and registry paths stay as
// written, with the root key in either case. So \Rooted with bitness 0 gives C:\Program Files
// (x86)\Rooted.
TEST(Script, InstallFolderRules) {
  struct Case {
    const wchar_t* folder;
    uint8_t bitness;
    const wchar_t* expected;
  } cases[] = {
      {L"", 0, L"C:\\Program Files (x86)\\P"},
      {L"", 1, L"C:\\Program Files\\P"},
      {L"Sub\\Dir", 0, L"C:\\Program Files (x86)\\Sub\\Dir"},
      {L"\\Rooted", 0, L"C:\\Program Files (x86)\\Rooted"},
      {L"E:\\Own", 1, L"E:\\Own"},
      {L"\\\\server\\share", 0, L"\\\\server\\share"},
      {L"<os>\\Fonts", 0, L"C:\\windows\\Fonts"},
      {L"<master>", 0, L"<master>"},
      {L"HKLM\\Software\\X\\Path", 0, L"HKLM\\Software\\X\\Path"},
      {L"hkcu\\Software\\X", 0, L"hkcu\\Software\\X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.expected);
    SetupScript s = new_setup_script(L"P");
    s.default_install_folder_w = w(c.folder);
    s.bitness = c.bitness;
    Read r = read_script(s);
    ASSERT_EQ(r.result.error, 0);
    EXPECT_EQ(wstd_of(r.result.install_folder_w), c.expected);
  }
}

bool redirection_refused() { return false; }
// Kept outside the test because redirection_counted takes no argument to count through. The
// expected numbers are running totals: 0 after the read with bitness 0, 1 after the first with
// bitness 1.
int redirection_calls = 0;
bool redirection_counted() {
  redirection_calls++;
  return true;
}

TEST(Script, SixtyFourBitProductsSwitchRedirectionOffAndNoteAFailure) {
  SetupScript s = new_setup_script(L"P");
  ScriptReadContext context;
  context.redirection_off = redirection_counted;
  read_script(s, context);
  EXPECT_EQ(redirection_calls, 0);
  s.bitness = 1;
  Read r = read_script(s, context);
  EXPECT_EQ(redirection_calls, 1);
  EXPECT_TRUE(r.result.redirection_switched_off);
  context.redirection_off = redirection_refused;
  r = read_script(s, context);
  EXPECT_TRUE(r.result.redirection_failed);
  // A refused switch is noted in redirection_failed but does not end the read with an error.
  EXPECT_EQ(r.result.error, 0);
}

TEST(Script, AutomaticModeOverride) {
  for (int value : {0, 1, 2, 3}) {
    for (bool given : {false, true}) {
      SetupScript s = new_setup_script(L"P");
      s.automatic_override = static_cast<uint8_t>(value);
      ScriptReadContext context;
      context.automatic = given;
      Read r = read_script(s, context);
      // 1 forces automatic mode on and 2 forces it off; 0 and 3 leave what the context asked for.
      // With 2 and given true the result is false.
      bool expected = value == 1 ? true : value == 2 ? false : given;
      EXPECT_EQ(r.result.automatic, expected) << value << " " << given;
    }
  }
}

TEST(Script, ButtonImagesBitIsClearedOnOlderSystems) {
  SetupScript s = new_setup_script(L"P");
  ScriptReadContext context;
  // The second bit is there to show that only the button images bit is taken out.
  context.header_flags = SETUP_HEADER_BUTTON_IMAGES | SETUP_HEADER_ENCIPHERED;
  context.button_images_supported = false;
  EXPECT_EQ(read_script(s, context).result.header_flags, SETUP_HEADER_ENCIPHERED);
  context.button_images_supported = true;
  EXPECT_EQ(read_script(s, context).result.header_flags, SETUP_HEADER_BUTTON_IMAGES | SETUP_HEADER_ENCIPHERED);
}

TEST(Script, TextsGetCrLfAndEnglishIsTheDefaultLanguage) {
  SetupScript s = new_setup_script(L"P", 1);
  s.language_names_w.clear();
  s.texts_w.clear();
  // The French name is two literals because a \x escape takes in as many hex digits as follow, and
  // the a of "ais" would be read as one.
  for (const wchar_t* name : {L"Deutsch", L"ENGLISH", L"Fran\x00e7" L"ais", L"english"}) {
    s.language_names_w.add_new()->assign_w(name);
    // A lone \n, a lone \r and the pair \n\r each make one line break, so the four words come back
    // with three breaks, not four.
    s.texts_w.add_new()->assign_w(L"one\ntwo\rthree\n\rfour");
  }
  Read r = read_script(s);
  ASSERT_EQ(r.result.error, 0);
  // English is spelled at index 1 and again at 3 in another case, and the later one is expected.
  EXPECT_EQ(r.result.default_language, 3);
  EXPECT_EQ(wstd_of(*r.script.text_at(0, 2)), L"one\r\ntwo\r\nthree\r\nfour");
  // Englisch only begins like the name and must not match; with no English left the first language
  // is the default.
  s.language_names_w.get(1)->assign_w(L"Englisch");
  s.language_names_w.get(3)->assign_w(L"Italiano");
  EXPECT_EQ(read_script(s).result.default_language, 0);
}

// One spoilt script: change breaks a single rule in a script that reads well otherwise, and error
// is the number the reader must end with.
struct ErrorCase {
  const char* name;
  std::function<void(SetupScript&)> change;
  int error;
};

TEST(Script, EachCheckEndsWithItsNumber) {
  const ErrorCase cases[] = {
      {"pause 10000", [](SetupScript& s) { s.minimum_status_ms = 10000; }, 19},
      {"21 licences", [](SetupScript& s) { for (int i = 0; i < 21; i++) s.licences.add_new(); }, 24},
      {"21 readmes", [](SetupScript& s) { for (int i = 0; i < 21; i++) s.readmes.add_new(); }, 26},
      {"no language",
       [](SetupScript& s) {
         // Error 30 covers both ends of the range: no language here, and 201 in the next case,
         // where 200 names join the one new_setup_script made.
         s.language_names_w.clear();
         s.texts_w.clear();
       },
       30},
      {"201 languages",
       [](SetupScript& s) { for (int i = 0; i < 200; i++) s.language_names_w.add_new(); }, 30},
      {"no text", [](SetupScript& s) { s.text_count = 0; }, 31},
      {"10001 texts", [](SetupScript& s) { s.text_count = 10001; }, 31},
      {"end mark", [](SetupScript& s) { s.end_mark = 0xD3E82B96; }, 32},
      {"1001 associations", [](SetupScript& s) { for (int i = 0; i < 1001; i++) s.associations.add_new(); }, 36},
      {"1001 custom values", [](SetupScript& s) { for (int i = 0; i < 1001; i++) s.custom_values.add_new(); }, 37},
      {"1002 deletions",
       [](SetupScript& s) { for (int i = 0; i < 1002; i++) s.deletions.add_new()->pattern.assign("x"); }, 38},
      {"bitmap size 101", [](SetupScript& s) { s.bitmap_size = 101; }, 39},
      {"1001 programs to close",
       [](SetupScript& s) { for (int i = 0; i < 1001; i++) s.close_list.add_new()->window_class.assign("c"); }, 41},
      {"1001 shortcuts", [](SetupScript& s) { for (int i = 0; i < 1001; i++) s.shortcuts.add_new(); }, 48},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetupScript s = new_setup_script(L"P");
    c.change(s);
    EXPECT_EQ(read_script(s).result.error, c.error);
  }
  // At their limits the lists are accepted.
  SetupScript s = new_setup_script(L"P");
  // Deletions may be one more than the other two lists here: 1001 pass and 1002 fail above with
  // 38, while 1001 programs to close or shortcuts already fail.
  for (int i = 0; i < 1001; i++) s.deletions.add_new()->pattern.assign("x");
  for (int i = 0; i < 1000; i++) s.close_list.add_new()->window_class.assign("c");
  for (int i = 0; i < 1000; i++) s.shortcuts.add_new();
  Read r = read_script(s);
  EXPECT_EQ(r.result.error, 0);
  EXPECT_EQ(r.script.deletions.count, 1001);
  EXPECT_EQ(r.script.close_list.count, 1000);
}

TEST(Script, TheChecksumIsComparedRightAfterTheSixthField) {
  SetupScript s = new_setup_script(L"P");
  s.minimum_status_ms = 10000;  // field 7 would fail next
  String bytes = write_setup_script(s);
  ScriptReadContext context;
  // Static, so the lambda below can count without a capture; it keeps its value between runs of
  // the test and is therefore set to 0 first.
  static int calls;
  calls = 0;
  context.after_field_6 = [](const SetupScript&) { calls++; };
  StringStream stream;
  String copy = bytes;
  stream.take_text(copy);
  // One more than the right sum. The bad pause would give 19, so the 25 shows that the sum is
  // compared before field 7 is checked, and the hook has not run by then.
  context.expected_checksum = hash_bytes(bytes.data, bytes.length) + 1;
  SetupScript out;
  EXPECT_EQ(read_setup_script(stream, context, out).error, 25);
  EXPECT_EQ(calls, 0);
  // read_bytes puts the right sum into its copy of the context, so the same bytes now get past the
  // comparison, run the hook once and fail at field 7.
  EXPECT_EQ(read_bytes(bytes, context).result.error, 19);
  EXPECT_EQ(calls, 1);
  s.minimum_status_ms = 0;
  // With PRODUCT_NO_BACKGROUND the hook is passed over, so calls stays at 1 though the pause is
  // valid again.
  s.product_flags = PRODUCT_NO_BACKGROUND;
  read_bytes(write_setup_script(s), context);
  EXPECT_EQ(calls, 1);
}

TEST(Script, ListsEndingEarlyStopAtTheStreamsEnd) {
  SetupScript s = new_setup_script(L"P");
  String bytes = write_setup_script(s);
  // Cut inside field 56: no end text.
  String all = write_setup_script(s);
  int cut_at = all.length - 80;
  // read_bytes computes the checksum over the shortened bytes, so the comparison passes and the
  // error comes from the missing data.
  bytes.length_set(cut_at);
  Read r = read_bytes(bytes);
  EXPECT_NE(r.result.error, 0);
  // A list loop must not run on once the stream has ended, so the entries stay within the limit.
  EXPECT_LE(r.script.deletions.count, 1001);
}

// A length up to 254 takes one byte. 300 is FF and two bytes, low byte first: 2C 01 is 0x012C. The
// long form is FF FF and four bytes: 70 11 01 00 is 0x11170, or 70000. 255 is written in the long
// form too; as FF and the two bytes FF 00 it would begin with FF FF, the mark of that form.
TEST(Script, CountedTextForms) {
  struct Case {
    int length;
    // Prefixes with zero bytes are built with their length, as a plain literal would end at the
    // first zero.
    std::string prefix;
  } cases[] = {
      {0, std::string("\x00", 1)},
      {254, "\xfe"},
      {255, std::string("\xff\xff\xff\x00\x00\x00", 6)},
      {300, "\xff\x2c\x01"},
      {65535, std::string("\xff\xff\xff\xff\x00\x00", 6)},
      {70000, std::string("\xff\xff\x70\x11\x01\x00", 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    String out;
    append_counted(out, bytes_of(std::string(c.length, 'z')));
    EXPECT_EQ(std_of(out).substr(0, c.prefix.size()), c.prefix);
    EXPECT_EQ(out.length, static_cast<int>(c.prefix.size()) + c.length);
  }
}

TEST(Script, HugeLengthsFailBeforeAnythingIsAllocated) {
  // A 1 GB text inside a 2 KB script: the field fails after its length and
  // stays empty; reading goes on with the next field.
  SetupScript s = new_setup_script(L"P");
  String bytes = write_setup_script(s);
  // Field 3 sits right after the 9 bytes of fields 1 and 2.
  String huge;
  huge.append(bytes.data, 9);
  // FF FF announces a four-byte length, low byte first: 00 00 00 40 is 0x40000000, or 1073741824
  // bytes.
  huge.append(std::string("\xff\xff\x00\x00\x00\x40", 6).c_str(), 6);
  // Skips the single length byte of the original, empty field 3, so field 4 follows the huge
  // length at once. The read ends with error 0 only if the reader stays there and does not move
  // ahead for the missing text.
  huge.append(bytes.data + 10, bytes.length - 10);
  Read r = read_bytes(huge);
  EXPECT_EQ(r.result.error, 0);
  EXPECT_EQ(r.script.taskbar_text.length, 0);
}

}  // namespace
