// Skin files: saving over the current skin (the overwrite question and the
// version), Save as inside and outside the shared folder, Export remembering
// its path, Import keeping the skin name, and failed writes told.
#include <gtest/gtest.h>

#include "qx/controls/control_flags.h"
#include "qx/forms/qx_config.h"
#include "qx/ifedit/skin_files.h"
#include "skin_files_support.h"

namespace skin_files_test {

using SkinFilesTest = IfeditFixture;

// Save over the current skin: the question asked (or not), the answer, and
// what the file holds afterwards.
TEST_F(SkinFilesTest, SaveAsksBeforeOverwritingAndRaisesTheVersion) {
  struct Case {
    const char* name;
    const wchar_t* current;  // the skin name in globals.ini
    int answer;
    bool asked;
    SkinSaveOutcome outcome;
    const wchar_t* file;  // the file that must hold the current colours
    int version;          // its version afterwards
  };
  const Case cases[] = {
      {"existing, OK", L"Air.skin", box_button_first, true, SkinSaveOutcome::written, L"Air.skin", 4},
      {"existing, Cancel", L"Air.skin", box_button_second, true, SkinSaveOutcome::nothing, nullptr, 3},
      {"existing without version", L"Blue.skin", box_button_first, true, SkinSaveOutcome::written, L"Blue.skin", 0},
      {"new file", L"Dawn.skin", box_button_first, false, SkinSaveOutcome::written, L"Dawn.skin", 0},
      {"name with folders", L"..\\..\\Dawn.skin", box_button_first, false, SkinSaveOutcome::written, L"Dawn.skin",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put_skin(L"Air.skin", skin_text("255,0,0", true, 3));
    DeleteFileW(shared_file_w(L"Dawn.skin").c_str());
    DeleteFileW((folder.path() + L"\\Dawn.skin").c_str());
    IfeditSeams::boxes().clear();
    IfeditSeams::box_answer() = c.answer;
    skin_name_set(narrow_w(std::wstring(c.current)).c_str());
    skin_color_set(0, 0x00AA00);
    String remembered;
    EXPECT_EQ(skin_file_save(nullptr, remembered), c.outcome);
    ASSERT_EQ(IfeditSeams::boxes().size(), c.asked ? 1u : 0u);
    if (c.asked) {
      const MessageBoxRequest& r = IfeditSeams::boxes()[0];
      EXPECT_EQ(r.kind, box_kind_ok_cancel);
      EXPECT_EQ(narrow_w(r.caption), "Save Skin");
      std::string stem = narrow_w(std::wstring(c.current));
      stem = stem.substr(0, stem.size() - 5);
      EXPECT_EQ(narrow_w(r.text), "Overwrite the \"" + stem + "\" skin with the current settings?");
      EXPECT_EQ(r.style, 0x2200010u);
    }
    EXPECT_TRUE(IfeditSeams::dialogs().empty());
    // Nothing is written outside the shared folder.
    EXPECT_FALSE(ScratchFolder::exists(folder.path() + L"\\Dawn.skin"));
    if (c.file) {
      std::string text = file_text(shared_file_w(c.file));
      EXPECT_NE(text.find(std::string(skin_element_info(0)->key_name) + "=" + background_text()), std::string::npos)
          << text;
      // With the skin settings: ControlFontBold carries flag 0x1000.
      EXPECT_NE(text.find("ControlFontBold="), std::string::npos);
      EXPECT_EQ(version_of(shared_file_w(c.file)), c.version);
    } else {
      EXPECT_EQ(file_text(shared_file_w(L"Air.skin")), skin_text("255,0,0", true, 3));
    }
  }
}

TEST_F(SkinFilesTest, SaveWithoutASkinNameIsSaveAs) {
  skin_name_set("");
  String remembered;
  EXPECT_EQ(skin_file_save(nullptr, remembered), SkinSaveOutcome::nothing);
  ASSERT_EQ(IfeditSeams::dialogs().size(), 1u);
  EXPECT_EQ(IfeditSeams::dialogs()[0].title, L"Save Skin As");
}

// Save as and Export: the dialog's start, title, filter and flags; which
// file becomes current; which path is remembered.
TEST_F(SkinFilesTest, SaveAsAndExportWriteWhereChosen) {
  CreateDirectoryW((folder.path() + L"\\elsewhere").c_str(), nullptr);
  const std::wstring outside = folder.path() + L"\\elsewhere\\Mine.skin";
  struct Case {
    const char* name;
    bool save_as;
    std::wstring chosen;  // empty: cancelled
    SkinSaveOutcome outcome;
    const char* current_after;
    bool remembered;
  };
  const Case cases[] = {
      {"save as into the shared folder", true, shared_file_w(L"Dawn.skin"), SkinSaveOutcome::made_current,
       "Dawn.skin", false},
      {"save as elsewhere", true, outside, SkinSaveOutcome::written, "Air.skin", false},
      {"export", false, outside, SkinSaveOutcome::written, "Air.skin", true},
      {"cancelled", true, L"", SkinSaveOutcome::nothing, "Air.skin", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    skin_name_set("Air.skin");
    IfeditSeams::dialogs().clear();
    IfeditSeams::answer() = c.chosen;
    DeleteFileW(outside.c_str());
    String remembered;
    EXPECT_EQ(skin_file_save_as(nullptr, c.save_as, remembered), c.outcome);
    ASSERT_EQ(IfeditSeams::dialogs().size(), 1u);
    const DialogAsked& d = IfeditSeams::dialogs()[0];
    EXPECT_TRUE(d.save);
    EXPECT_EQ(d.title, c.save_as ? L"Save Skin As" : L"Export Skin");
    EXPECT_EQ(d.filter, L"Quillox Skins (*.SKIN)");
    EXPECT_EQ(d.default_extension, L"skin");
    EXPECT_EQ(d.start_folder, shared_w() + L"\\");
    EXPECT_EQ(d.start_name, L"Air.skin");
    EXPECT_TRUE(d.flags & OFN_DONTADDTORECENT);
    EXPECT_EQ(skin_name().c_str(), std::string(c.current_after));
    EXPECT_EQ(narrow_w(remembered), c.remembered ? narrow_w(c.chosen) : std::string());
    if (!c.chosen.empty()) {
      EXPECT_NE(file_text(c.chosen).find("[Colors]"), std::string::npos);
    }
  }
}

// The folder part of the shared folder is compared ignoring case: a path
// written with another case is still the shared folder.
TEST_F(SkinFilesTest, SaveAsComparesTheSharedFolderIgnoringCase) {
  std::wstring upper = shared_w();
  for (wchar_t& ch : upper) ch = towupper(ch);
  IfeditSeams::answer() = upper + L"\\Dawn.skin";
  skin_name_set("Air.skin");
  put_skin(L"Dawn.skin", skin_text("0,255,0", false, 6));
  String remembered;
  EXPECT_EQ(skin_file_save_as(nullptr, true, remembered), SkinSaveOutcome::made_current);
  EXPECT_STREQ(skin_name().c_str(), "Dawn.skin");
  // Written, then its version raised: the current skin takes that version.
  EXPECT_EQ(skin_version(), 7);
}

// An export's remembered path names a file: the next Save as and Import
// start in its folder.
TEST_F(SkinFilesTest, ARememberedExportStartsTheNextDialogsInItsFolder) {
  CreateDirectoryW((folder.path() + L"\\out").c_str(), nullptr);
  skin_name_set("Air.skin");
  IfeditSeams::answer() = folder.path() + L"\\out\\Blue.skin";
  String remembered;
  ASSERT_EQ(skin_file_save_as(nullptr, false, remembered), SkinSaveOutcome::written);
  IfeditSeams::answer().clear();
  skin_file_save_as(nullptr, true, remembered);
  skin_file_import(nullptr, remembered);
  ASSERT_EQ(IfeditSeams::dialogs().size(), 3u);
  for (int i : {1, 2}) EXPECT_EQ(IfeditSeams::dialogs()[i].start_folder, folder.path() + L"\\out\\");
  EXPECT_EQ(IfeditSeams::dialogs()[1].start_name, L"Air.skin");
}

TEST_F(SkinFilesTest, TheSharedFolderIsCreatedForABlankStart) {
  ScratchFolder::remove_tree(shared_w());
  skin_name_set("Air.skin");
  String remembered = W(L"   ");
  skin_file_save_as(nullptr, true, remembered);
  EXPECT_TRUE(ScratchFolder::exists(shared_w()));
  ASSERT_EQ(IfeditSeams::dialogs().size(), 1u);
  EXPECT_EQ(IfeditSeams::dialogs()[0].start_folder, shared_w() + L"\\");
}

// In-house builds give a file without a version version 1; elsewhere a
// file without a version stays without.
TEST_F(SkinFilesTest, InHouseSavesStartAtVersionOne) {
  for (bool in_house : {false, true}) {
    SCOPED_TRACE(in_house);
    ScratchFolder::write(file_w(L"globals.ini"), in_house ? "[Quillox]\r\nAtOrvantis=1\r\n" : "");
    ini_flush_cache(W(file_w(L"globals.ini").c_str()));
    at_orvantis_forget();
    skin_name_set("Air.skin");
    std::wstring target = folder.path() + L"\\Fresh.skin";
    DeleteFileW(target.c_str());
    IfeditSeams::answer() = target;
    String remembered;
    ASSERT_EQ(skin_file_save_as(nullptr, false, remembered), SkinSaveOutcome::written);
    EXPECT_EQ(version_of(target), in_house ? 1 : 0);
  }
  at_orvantis_forget();
}

// A file that cannot be written is reported, is not made current and its
// path is not remembered.
TEST_F(SkinFilesTest, AFailedWriteIsToldAndChangesNothing) {
  put_skin(L"Dawn.skin", skin_text("0,255,0", false, 2));
  lock(shared_file_w(L"Dawn.skin"));
  struct Case {
    const char* name;
    int kind;  // 0 save, 1 save as, 2 export
  };
  for (const Case& c : {Case{"save", 0}, Case{"save as", 1}, Case{"export", 2}}) {
    SCOPED_TRACE(c.name);
    IfeditSeams::boxes().clear();
    skin_name_set(c.kind == 0 ? "Dawn.skin" : "Air.skin");
    IfeditSeams::answer() = shared_file_w(L"Dawn.skin");
    String remembered;
    SkinSaveOutcome outcome = c.kind == 0 ? skin_file_save(nullptr, remembered)
                                          : skin_file_save_as(nullptr, c.kind == 1, remembered);
    EXPECT_EQ(outcome, SkinSaveOutcome::failed);
    ASSERT_FALSE(IfeditSeams::boxes().empty());
    const MessageBoxRequest& error = IfeditSeams::boxes().back();
    EXPECT_EQ(narrow_w(error.text), "Failed to save the skin file:\r\n" + narrow_w(shared_file_w(L"Dawn.skin")));
    EXPECT_TRUE(remembered.is_empty());
    EXPECT_STREQ(skin_name().c_str(), c.kind == 0 ? "Dawn.skin" : "Air.skin");
    EXPECT_EQ(file_text(shared_file_w(L"Dawn.skin")), skin_text("0,255,0", false, 2));
  }
}

// Import: the open dialog, the colours and skin settings applied and
// stored, the skin name kept; a file that does not load changes nothing.
TEST_F(SkinFilesTest, ImportAppliesTheFileAndKeepsTheSkinName) {
  skin_name_set("Air.skin");
  setting_set_bool(setting_control_font_bold, false, 0);
  IfeditSeams::answer() = shared_file_w(L"Coal.skin");
  String remembered;
  EXPECT_TRUE(skin_file_import(nullptr, remembered));
  ASSERT_EQ(IfeditSeams::dialogs().size(), 1u);
  const DialogAsked& d = IfeditSeams::dialogs()[0];
  EXPECT_FALSE(d.save);
  EXPECT_EQ(d.title, L"Import Skin");
  EXPECT_EQ(d.filter, L"Quillox Skins (*.SKIN)");
  EXPECT_EQ(d.default_extension, L"skin");
  EXPECT_TRUE(d.flags & OFN_FILEMUSTEXIST);
  EXPECT_EQ(d.start_folder, shared_w() + L"\\");
  EXPECT_EQ(color_of_background(), coal);
  EXPECT_TRUE(setting_bool(setting_control_font_bold));
  EXPECT_STREQ(skin_name().c_str(), "Air.skin");
  // Stored: the colour in settings.ini, the change broadcast.
  EXPECT_NE(bytes(L"settings.ini").find("=32,32,32"), std::string::npos);
  bool skin_broadcast = false;
  for (const auto& b : ConfigRecord::broadcasts()) skin_broadcast |= b.first == BROADCAST_SKIN_CHANGED;
  EXPECT_TRUE(skin_broadcast);

  IfeditSeams::answer() = folder.path() + L"\\missing.skin";
  EXPECT_FALSE(skin_file_import(nullptr, remembered));
  EXPECT_EQ(color_of_background(), coal);
  EXPECT_TRUE(IfeditSeams::boxes().empty());
}

}  // namespace
