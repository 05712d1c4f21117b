// The setup script's round trip: whatever the reader accepts, the writer
// writes back so that it reads the same. The scripts of data/scripts were
// found by mutating written ones; a mutation run of fixed seeds looks for
// more.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "installer/script_reader.h"
#include "qx/containers/hash_key.h"
#include "tests/installer/installer_test_support.h"

namespace {

struct ScriptFile {
  const char* name;
  const unsigned char* data;
  int size;
};

#include "script_files.inc"

String file_bytes(const char* name) {
  for (const ScriptFile& f : kScriptFiles)
    if (f.data && std::strcmp(f.name, name) == 0)
      return bytes_of(std::string(reinterpret_cast<const char*>(f.data), f.size));
  ADD_FAILURE() << "missing script file " << name;
  return String();
}

struct Read {
  ScriptReadResult result;
  SetupScript script;
};

Read read_bytes(const String& bytes) {
  Read r;
  ScriptReadContext context;
  context.expected_checksum = hash_bytes(bytes.data, bytes.length);
  context.program_files_32_w = wide_of(L"C:\\Program Files (x86)");
  context.program_files_64_w = wide_of(L"C:\\Program Files");
  context.windows_folder_w = wide_of(L"C:\\windows");
  StringStream stream;
  String copy = bytes;
  stream.take_text(copy);
  r.result = read_setup_script(stream, context, r.script);
  return r;
}

// The texts the reader makes from the script's UTF-16 fields.
void expect_whole_utf16(const Read& r) {
  EXPECT_EQ(r.result.product_name_w.length % 2, 0);
  EXPECT_EQ(r.result.install_folder_w.length % 2, 0);
  EXPECT_EQ(r.script.start_menu_folder_w.length % 2, 0);
  EXPECT_EQ(r.script.shared_path_w.length % 2, 0);
}

// An accepted script, written back, reads back equal.
void expect_round_trip(const Read& first) {
  expect_whole_utf16(first);
  String written = write_setup_script(first.script);
  Read second = read_bytes(written);
  ASSERT_EQ(second.result.error, 0);
  EXPECT_EQ(std_of(write_setup_script(second.script)), std_of(written));
  EXPECT_EQ(wstd_of(second.result.install_folder_w), wstd_of(first.result.install_folder_w));
  EXPECT_EQ(wstd_of(second.result.product_name_w), wstd_of(first.result.product_name_w));
  EXPECT_EQ(std_of(second.result.description_8), std_of(first.result.description_8));
  EXPECT_EQ(second.result.default_language, first.result.default_language);
}

// Scripts that the reader once accepted but could not read back once
// written, or that gave texts of half a UTF-16 unit: each is refused now as
// damaged, or reads back equal.
TEST(ScriptRoundTrip, FoundScripts) {
  struct Case {
    const char* file;
    int error;
  } cases[] = {
      // The install folder came out as UTF-16 of odd length, and the script
      // written back read as error 30: the name, the start-menu folder's
      // default, went into a text16 field half a unit off.
      {"odd-product-name.bin", SETUP_ERROR_ODD_TEXT},
      // The shared folder's default came out half a unit long.
      {"odd-publisher.bin", SETUP_ERROR_ODD_TEXT},
      {"odd-desktop-folder.bin", SETUP_ERROR_ODD_TEXT},
      // A mutation: the name ends in a NUL unit, and the start-menu folder
      // made from it ended its text16 field early when written back.
      {"product-name-ending-in-nul.bin", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Read r = read_bytes(file_bytes(c.file));
    EXPECT_EQ(r.result.error, c.error);
    if (r.result.error == 0) expect_round_trip(r);
  }
  Read nul = read_bytes(file_bytes("product-name-ending-in-nul.bin"));
  EXPECT_EQ(nul.script.product_name_w.find_char_w(L'\0'), -1);
}

// A counted UTF-16 field of odd length is refused wherever it stands.
TEST(ScriptRoundTrip, OddCountedUtf16FieldsAreDamage) {
  String odd = bytes_of("odd");
  const struct {
    const char* name;
    String SetupScript::*field;
  } fields[] = {
      {"publisher", &SetupScript::publisher_w},
      {"product name", &SetupScript::product_name_w},
      {"description", &SetupScript::description_w},
      {"shared folder", &SetupScript::shared_path_w},
      {"removable shared folder", &SetupScript::removable_shared_subfolder_w},
      {"uninstall folder", &SetupScript::uninstall_subdir_w},
      {"uninstall key", &SetupScript::uninstall_key_w},
      {"master key", &SetupScript::master_key_w},
      {"master name", &SetupScript::master_display_name_w},
      {"master version", &SetupScript::master_minimum_version_w},
      {"desktop folder", &SetupScript::desktop_folder_w},
  };
  for (const auto& f : fields) {
    SCOPED_TRACE(f.name);
    SetupScript s = new_setup_script(L"Product");
    s.product_flags = PRODUCT_MASTER_REQUIRED;
    s.*f.field = odd;
    EXPECT_EQ(read_bytes(write_setup_script(s)).result.error, SETUP_ERROR_ODD_TEXT);
    s.*f.field = wide_of(L"even");
    Read r = read_bytes(write_setup_script(s));
    ASSERT_EQ(r.result.error, 0);
    expect_round_trip(r);
  }
}

// A script with something in most fields, as a base for mutations.
SetupScript rich_script() {
  SetupScript s = new_setup_script(L"Rich Product", 4);
  s.product_flags = PRODUCT_MASTER_REQUIRED | PRODUCT_UNINSTALL_SUPPORT | PRODUCT_DESKTOP_FOLDER_DEFAULT;
  s.taskbar_text = bytes_of("Taskbar");
  s.publisher_w = wide_of(L"Publisher");
  s.start_menu_folder_w = wide_of(L"Menu");
  s.version = bytes_of("1.2.3");
  s.default_install_folder_w = wide_of(L"<os>\\Rich");
  s.registry_lines_w = wide_of(L"[HKLM]\r\nx=1");
  s.greeting_link = bytes_of("http://example.invalid/");
  s.licences.add_new()->assign("licence");
  s.background_bitmap = bytes_of(std::string(40, 'B'));
  s.copyright_pos = 1;
  s.copyright_text = bytes_of("(c)");
  s.master_key_w = wide_of(L"Master");
  s.batches[0] = bytes_of("batch");
  s.notify[3] = bytes_of("http://n.invalid/");
  s.no_downgrade_below = bytes_of("0.9");
  s.uninstaller_icon = bytes_of("ICON");
  s.deletions.add_new()->pattern.assign("*.tmp");
  FileAssociation& a = *s.associations.add_new();
  a.texts[0] = bytes_of("csv");
  a.text_w = wide_of(L"wide");
  s.shortcuts.add_new()->target.assign("app.exe");
  s.custom_values.add_new()->name.assign("Custom");
  s.close_list.add_new()->window_class.assign("Class");
  s.language_names_w.add_new()->assign_w(L"Deutsch");
  for (int i = 0; i < 4; i++) s.texts_w.add_new()->format_w_set(L"text %d\n", i);
  return s;
}

// Flipped, replaced, inserted and cut bytes anywhere in written scripts:
// every script the reader accepts reads back equal once written.
TEST(ScriptRoundTrip, MutatedScriptsThatReadAlsoReadBack) {
  const String bases[] = {write_setup_script(new_setup_script(L"Product")), write_setup_script(rich_script())};
  std::mt19937 random(94);
  int accepted = 0;
  for (int i = 0; i < 4000; i++) {
    std::string bytes = std_of(bases[i % 2]);
    int changes = 1 + static_cast<int>(random() % 3);
    for (int k = 0; k < changes; k++) {
      size_t at = random() % bytes.size();
      switch (random() % 4) {
        case 0: bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8))); break;
        case 1: bytes[at] = static_cast<char>(random()); break;
        case 2: bytes.insert(at, 1 + random() % 3, static_cast<char>(random())); break;
        default: bytes.erase(at, 1 + random() % 3); break;
      }
    }
    Read r = read_bytes(bytes_of(bytes));
    if (r.result.error != 0) continue;
    ++accepted;
    SCOPED_TRACE(i);
    expect_round_trip(r);
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_GT(accepted, 100);  // the run reaches the round trip often enough to mean something
}

}  // namespace

