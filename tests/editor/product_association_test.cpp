// The product's file association: the association of an extension through
// the main window (the product's names in the registry and the box), the
// Associate dialog (its form, its flags, its repetition and the portable refusal)
// and Disassociate All. The registry roots are scratch keys; the dialog is
// answered by scripts; boxes are recorded with queued answers.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/editor_pictures.h"
#include "editor/product_association.h"
#include "editor/product_identity.h"
#include "editor/product_main_window.h"
#include "qx/controls/checkbox.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/system/process.h"
#include "qx/system/shell_folders.h"
#include "qx/system/vendor_info.h"
#include "qx/window/keyboard_input.h"
#include "tests/editor/association_scratch.h"
#include "tests/editor/product_folder_fixture.h"
#include "tests/support/scratch_folder.h"

namespace {

// A queue with one script for each opening of the dialog, taken from the front. An opening that
// finds it empty is cancelled.
std::vector<std::function<void(ProductAssociateDialog&)>> dialog_scripts;
int dialog_runs = 0;

// Stands in for the user each time the dialog starts. The run is counted before anything else, so
// a cancelled opening counts too. Cancelling when no script is left also ends a dialog that keeps
// repeating.
void dialog_script_run(Dialog& d) {
  ++dialog_runs;
  auto* dialog = dynamic_cast<ProductAssociateDialog*>(&d);
  if (!dialog || dialog_scripts.empty()) {
    d.command_post(form_command_cancel);
    return;
  }
  // Copied out before the erase, which destroys the stored function.
  auto script = dialog_scripts.front();
  dialog_scripts.erase(dialog_scripts.begin());
  script(*dialog);
}

// A script that types the extension, sets the box when there is one, and
// presses OK.
std::function<void(ProductAssociateDialog&)> answer(const char* extension, bool new_menu) {
  // The capture holds the pointer, not the characters, so the extension must outlive the script.
  // The string literals passed here do.
  return [extension, new_menu](ProductAssociateDialog& d) {
    d.extension_box->text_set(extension);
    if (d.new_menu_box) d.new_menu_box->check_set(new_menu, 0);
    d.command_post(form_command_ok);
  };
}

// The path of the running test program, which is what the association is expected to write into
// the open command.
std::wstring own_path() {
  String path;
  program_path_w(path);
  return path.c_str_w();
}

class ProductAssociationTest : public ProductFolderFixture {
 protected:
  void SetUp() override {
    ProductFolderFixture::SetUp();
    dialog_scripts.clear();
    dialog_runs = 0;
    // The previous start function is kept so that TearDown can put it back.
    old_start_ = product_associate_dialog_start_set(dialog_script_run);
  }

  void TearDown() override {
    product_associate_dialog_start_set(old_start_);
    ProductFolderFixture::TearDown();
  }

  // Declared before the window, so the scratch roots are set up first and outlive it on
  // destruction.
  ScratchAssociationRoots roots;
  ProductMainWindow w;

 private:
  ProductAssociateDialogStart old_start_ = nullptr;
};

TEST_F(ProductAssociationTest, AssociatingCsvNamesTheProgramAndOffersAnother) {
  // An earlier owner of the extension, which the association must move to the "Tabrelle Backup"
  // value and not lose.
  roots.value_set(L".csv", nullptr, L"Old.Editor");
  // The second button is "Another", and the call returns true to say that a further association is
  // wanted.
  box_answers = {box_button_second};
  EXPECT_TRUE(w.associate_extension(String("CSV"), associate_open_verb));
  EXPECT_EQ(L"Orvantis Tabrelle", roots.value(L".csv", nullptr));
  EXPECT_EQ(L"Old.Editor", roots.value(L".csv", L"Tabrelle Backup"));
  EXPECT_EQ(L"Comma Separated Values", roots.value(L"Orvantis Tabrelle", nullptr));
  // Both the program's path and %1 stand in quotes, so that spaces in either do not split the
  // command line.
  EXPECT_EQ(L"\"" + own_path() + L"\" \"%1\"", roots.value(L"Orvantis Tabrelle\\shell\\open\\command", nullptr));
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ(L"Associate", boxes[0].caption);
  EXPECT_EQ(L"The .csv file type is now associated with Tabrelle.", boxes[0].text);
  EXPECT_EQ(L"OK\nAnother~!~Make another association.", boxes[0].buttons);
  EXPECT_EQ(&csv_document_picture(), boxes[0].picture);
  // The command-line form (quiet by default) shows nothing.
  EXPECT_FALSE(w.associate_extension(String("tsv"), associate_open_verb | associate_quiet));
  EXPECT_EQ(L"Orvantis Tabrelle", roots.value(L".tsv", nullptr));
  EXPECT_EQ(1u, boxes.size());
}

TEST_F(ProductAssociationTest, TheAssociateDialogAsksForTheExtension) {
  ASSERT_TRUE(w.create_with_style(0x3F | creation_unicode));
  ProductAssociateDialog* seen = nullptr;
  std::wstring heading;
  dialog_scripts = {[&](ProductAssociateDialog& d) {
    // The pointer is compared with null after the dialog has ended and is not dereferenced there.
    seen = &d;
    EXPECT_EQ(std::string("Associate"), std::string(d.caption.c_str(), d.caption.length));
    ASSERT_NE(nullptr, d.extension_box);
    String text = d.extension_box->text_w();
    EXPECT_EQ(L"CSV", std::wstring(text.c_str_w(), text.length_w()));
    EXPECT_NE(nullptr, d.new_menu_box);
    EXPECT_EQ(String(product_associate_help_topic), d.texts[1]);
    EXPECT_EQ(String("help31597.nqfc"), d.texts[0]);
    EXPECT_EQ(command_help, d.accelerator_find(key_f1, 0));
    // The heading, then the note at three quarters of the normal size.
    ASSERT_NE(nullptr, d.form.control_at(1));
    EXPECT_DOUBLE_EQ(associate_note_scale, d.form.control_at(1)->font_scale);
    d.command_post(form_command_cancel);
  }};
  w.associate_dialog();
  EXPECT_NE(nullptr, seen);
  EXPECT_TRUE(boxes.empty());
  DestroyWindow(w.hwnd);
}

// One row of the table below: what the user does, then what must be seen. The run count includes
// openings cancelled for want of a script, so it can exceed the number of scripts.
struct DialogCase {
  const char* name;
  int dialog_flags;
  std::vector<std::function<void(ProductAssociateDialog&)>> scripts;
  std::vector<int> answers;
  int runs;
  std::vector<std::wstring> boxes;  // texts seen
  bool new_menu_entry;
};

TEST_F(ProductAssociationTest, TheDialogRepeatsWhileAnotherAssociationIsWanted) {
  ASSERT_TRUE(w.create_with_style(0x3F | creation_unicode));
  const std::wstring done = L"The .tsv file type is now associated with Tabrelle.";
  // In "Another, then cancelled" the second button reopens the dialog, no script is left and that
  // opening is cancelled: one script, two runs, one box. An illegal extension also reopens it,
  // after its own message, and so gives two runs as well.
  const DialogCase cases[] = {
      {"OK, then done", 0, {answer("TSV", false)}, {box_button_first}, 1, {done}, false},
      {"the 'New' menu", 0, {answer(" .tsv ", true)}, {box_button_first}, 1, {done}, true},
      {"Another, then cancelled", 0, {answer("tsv", false)}, {box_button_second}, 2, {done}, false},
      {"not legal, then cancelled", 0, {answer("t.sv", false)}, {box_button_first}, 2,
       {L"The extension \"t.sv\" is not legal."}, false},
      {"quiet", associate_dialog_quiet, {answer("tsv", false)}, {}, 1, {}, false},
      {"no 'New' menu box", associate_dialog_no_new_menu | associate_dialog_quiet,
       {[](ProductAssociateDialog& d) {
         // The script still asks for the menu entry, but answer() skips the absent box, so no
         // ShellNew key may appear.
         EXPECT_EQ(nullptr, d.new_menu_box);
         answer("tsv", true)(d);
       }},
       {}, 1, {}, false},
  };
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.name);
    // With a null subkey this empties the classes root and leaves the key itself. Without it, the
    // .tsv or ShellNew keys of an earlier row would decide the checks of this one.
    RegDeleteTreeW(roots.classes, nullptr);
    boxes.clear();
    box_answers.assign(c.answers.begin(), c.answers.end());
    dialog_scripts = c.scripts;
    dialog_runs = 0;
    w.associate_dialog(c.dialog_flags);
    EXPECT_EQ(c.runs, dialog_runs);
    // The sizes must agree before the loop indexes both vectors.
    ASSERT_EQ(c.boxes.size(), boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(c.boxes[i], boxes[i].text);
    // A row is legal when it shows no box, as the quiet ones do, or when its first box is the
    // success text. For "t.sv" the first box is the refusal, so .tsv must not name the program.
    bool legal = c.boxes.empty() || c.boxes[0] == done;
    EXPECT_EQ(legal, roots.value(L".tsv", nullptr) == L"Orvantis Tabrelle");
    EXPECT_EQ(c.new_menu_entry, roots.key_exists(L".tsv\\ShellNew"));
  }
  DestroyWindow(w.hwnd);
}

TEST_F(ProductAssociationTest, APortableRunOnlySaysAssociationIsNotPossible) {
  // Set after SetUp, which makes the run a non-portable one; the fixture's TearDown restores the
  // saved vendor data.
  vendor_info.portable = true;
  box_answers = {box_button_first};
  // The command counts as handled although the association is refused, and the dialog does not
  // start.
  EXPECT_TRUE(w.on_command(command_associate_dialog, 0));
  EXPECT_EQ(0, dialog_runs);
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ(L"Associate", boxes[0].caption);
  EXPECT_EQ(L"Association is not possible when the application is running on a portable drive.", boxes[0].text);
  // The command-line association still runs.
  EXPECT_FALSE(w.associate_extension(String("csv"), associate_open_verb | associate_quiet));
  EXPECT_EQ(L"Orvantis Tabrelle", roots.value(L".csv", nullptr));
}

TEST_F(ProductAssociationTest, DisassociateAllPutsEveryBackupBackAndKeepsTheProgramKey) {
  // A real association first, so that the program's key with its open command exists and can be
  // checked at the end. The values after it are planted by hand.
  ASSERT_FALSE(w.associate_extension(String("csv"), associate_open_verb | associate_quiet));
  roots.value_set(L".csv", L"Tabrelle Backup", L"Old.Editor");
  roots.value_set(L".tsv", nullptr, L"Orvantis Tabrelle");
  roots.value_set(L".blk", nullptr, L"Orvantis Tabrelle");
  // A backup of blanks only counts as no backup: .blk must end up empty, just like .tsv, which has
  // none.
  roots.value_set(L".blk", L"Tabrelle Backup", L"  ");
  roots.value_set(L".txt", nullptr, L"Other.Editor");
  roots.value_set(L".txt", L"Tabrelle Backup", L"Older.Editor");
  EXPECT_TRUE(w.on_command(command_disassociate_all, 0));
  EXPECT_EQ(L"Old.Editor", roots.value(L".csv", nullptr));
  EXPECT_EQ(L"", roots.value(L".tsv", nullptr));
  EXPECT_EQ(L"", roots.value(L".blk", nullptr));
  // Starts as true so that the check passes only if the lookup itself reports the backup value as
  // gone.
  bool exists = true;
  roots.value(L".csv", L"Tabrelle Backup", &exists);
  EXPECT_FALSE(exists);
  // Another program's extension is left alone, backup and all.
  EXPECT_EQ(L"Other.Editor", roots.value(L".txt", nullptr));
  EXPECT_EQ(L"Older.Editor", roots.value(L".txt", L"Tabrelle Backup"));
  EXPECT_TRUE(roots.key_exists(L"Orvantis Tabrelle\\shell\\open\\command"));
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(0, ScratchAssociationRoots::starts());
}

}  // namespace
