// The interface editor's File menu commands of skin and settings files:
// each command reaches its operation, and the window follows (caption,
// remembered paths, controls reloaded after an import).
#include <gtest/gtest.h>

#include <string>

#include "qx/composite/composite_install.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/control_flags.h"
#include "qx/controls/menu_window.h"
#include "qx/forms/forms_hooks.h"
#include "qx/ifedit/interface_editor.h"
#include "qx/ifedit/settings_files.h"
#include "qx/ifedit/skin_files.h"
#include "qx/stdcontrols/stdcontrols_install.h"
#include "qx/window/key_tables.h"
#include "skin_files_support.h"
#include "tests/ifedit/layers_install_once.h"

namespace editor_file_commands_test {

// Runs File menu commands on a real editor window with the file dialog's answer set beforehand,
// then checks the results. Each test sets its starting settings or skin name, calls build(), puts
// a path in IfeditSeams::answer() and sends the command through on_command. The answer must be in
// place before the command, which asks for its path while it runs.
class EditorFileCommandsTest : public IfeditFixture {
 protected:
  void SetUp() override {
    IfeditFixture::SetUp();
    ifedit_layers_install_once();
  }
  void TearDown() override {
    // Closing without asking matters here: an import leaves changes behind, and a plain close
    // would raise the save question.
    if (editor.hwnd) editor.close(close_no_ask | close_no_animation);
    // The script is static and would otherwise carry over into the next test's export dialog.
    SettingsExportChoice::opened_script = nullptr;
    IfeditFixture::TearDown();
  }
  // Kept apart from SetUp so that a test can store settings first and have the new window load
  // them.
  InterfaceEditor& build() {
    EXPECT_TRUE(editor.create_with_style(interface_editor_style));
    ShowWindow(editor.hwnd, SW_SHOWNA);
    pump();
    return editor;
  }
  InterfaceEditor editor;
};

TEST_F(EditorFileCommandsTest, SaveAsIntoTheSharedFolderRenamesTheCaption) {
  // With no skin name there is no file to save to, so plain Save has to ask for one.
  skin_name_set("");
  InterfaceEditor& e = build();
  IfeditSeams::answer() = shared_file_w(L"Dawn.skin");
  EXPECT_TRUE(e.on_command(command_skin_save, 0));
  ASSERT_EQ(IfeditSeams::dialogs().size(), 1u);
  EXPECT_EQ(IfeditSeams::dialogs()[0].title, L"Save Skin As");
  EXPECT_STREQ(skin_name().c_str(), "Dawn.skin");
  EXPECT_NE(std::string(e.caption.c_str()).find("Quillox Configuration - Dawn"), std::string::npos)
      << e.caption.c_str();
  EXPECT_TRUE(e.export_skin_path.is_empty());
}

TEST_F(EditorFileCommandsTest, ExportRemembersItsPathSaveAsDoesNot) {
  skin_name_set("Air.skin");
  InterfaceEditor& e = build();
  const std::wstring target = folder.path() + L"\\Out.skin";
  IfeditSeams::answer() = target;
  EXPECT_TRUE(e.on_command(command_skin_save_as, 0));
  // Checked between the two commands because both get the same answer; afterwards the path could
  // have come from either.
  EXPECT_TRUE(e.export_skin_path.is_empty());
  EXPECT_TRUE(e.on_command(command_skin_export, 0));
  EXPECT_EQ(narrow_w(e.export_skin_path), narrow_w(target));
  EXPECT_STREQ(skin_name().c_str(), "Air.skin");
}

// An import changes the settings behind the bound controls: they show the
// imported values at once.
TEST_F(EditorFileCommandsTest, ImportsReloadTheControls) {
  // Starting from false means the true seen later can only come from the imported file.
  setting_set_bool(setting_control_font_bold, false, 0);
  InterfaceEditor& e = build();
  auto* bold = dynamic_cast<CheckboxControl*>(e.setting_control(setting_control_font_bold));
  ASSERT_NE(bold, nullptr);
  EXPECT_FALSE(bold->is_checked());
  IfeditSeams::answer() = shared_file_w(L"Coal.skin");
  EXPECT_TRUE(e.on_command(command_settings_import, 0));
  EXPECT_TRUE(setting_bool(setting_control_font_bold));
  EXPECT_TRUE(bold->is_checked());
  EXPECT_EQ(color_of_background(), coal);
  EXPECT_EQ(narrow_w(e.export_settings_path), narrow_w(shared_file_w(L"Coal.skin")));

  // The background is coal by now, so blue proves that this second import took effect.
  IfeditSeams::answer() = shared_file_w(L"Blue.skin");
  EXPECT_TRUE(e.on_command(command_skin_import, 0));
  EXPECT_EQ(color_of_background(), blue);
  EXPECT_TRUE(e.has_changes());
}

TEST_F(EditorFileCommandsTest, ExportSettingsWritesTheChosenFile) {
  InterfaceEditor& e = build();
  const std::wstring target = folder.path() + L"\\mine.qxs";
  IfeditSeams::answer() = target;
  // Set before the command, since the export is complete when on_command returns and the file is
  // read straight after.
  SettingsExportChoice::opened_script = [](SettingsExportChoice& d) { d.command_post(form_command_ok); };
  EXPECT_TRUE(e.on_command(command_settings_export, 0));
  EXPECT_NE(file_text(target).find("[Quillox]"), std::string::npos);
  EXPECT_EQ(narrow_w(e.export_settings_path), narrow_w(target));
}

}  // namespace
