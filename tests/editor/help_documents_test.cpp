// The help documents the build compiles beside the program: each loads as
// the viewer loads it, has the expected contents, and every help topic the
// program or a framework window gives is one of its index keywords, so no
// Help command opens a topic the document lacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/csv_dialog_help_topics.h"
#include "editor/csv_edit_modes.h"
#include "editor/csv_preferences.h"
#include "editor/graph_options_dialog.h"
#include "editor/product_association.h"
#include "editor/product_main_window.h"
#include "qx/core/string_stream.h"
#include "qx/forms/calculator.h"
#include "qx/forms/calendar.h"
#include "qx/forms/character_map.h"
#include "qx/forms/clipboard_inspector.h"
#include "qx/forms/color_picker.h"
#include "qx/forms/file_picker.h"
#include "qx/forms/font_picker.h"
#include "qx/forms/macro_manager.h"
#include "qx/forms/search_replace_window.h"
#include "qx/forms/unicode_map.h"
#include "qx/help/nqf_document.h"
#include "qx/help/nqf_help_window.h"
#include "qx/ifedit/interface_editor.h"
#include "qx/ifedit/settings_files.h"
#include "qx/ifedit/skin_browser.h"
#include "qx/ifedit/surface_editor.h"
#include "qx/system/file_ops.h"
#include "qx/window/buffer_canvas.h"
#include "qx/window/help_launcher.h"
#include "qx/window/interface_commands.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_folder.h"

namespace {

// The compiled document of that name beside the program.
bool document_load(NQFDocument& doc, const char* name) {
  std::wstring path = test_program_path(L"..\\..\\editor\\");
  for (const char* c = name; *c; ++c) path += wchar_t(*c);
  String path_w;
  path_w.assign_w(path.c_str());
  String bytes;
  if (file_load_w(path_w, bytes) != 0) return false;
  StringStream in;
  in.text = bytes;
  return doc.compiled_load(in);
}

// Every topic of the list that is not an index keyword of the document.
std::string missing_keywords(NQFDocument& doc, const std::vector<std::string>& topics) {
  std::string missing;
  for (const std::string& t : topics)
    if (!doc.index_keyword_find(String(t.c_str()))) missing += "\"" + t + "\" ";
  return missing;
}

// The help topics the program gives to its own document.
std::vector<std::string> program_help_topics() {
  std::vector<std::string> topics = {
      product_help_topic,
      "filter",             // the toolbar's filter box and check box
      "filter settings",    // Options > Filter settings
      "destructive paste",  // the Destructive Paste preview's Help button
      product_associate_help_topic,
      graph_help_topic,
  };
  for (const CSV_MenuHelpTopic& t : csv_menu_help_topics) topics.push_back(t.topic);
  for (const CSV_CellModeText& t : csv_cell_mode_texts) topics.push_back(t.name);
  topics.push_back("preferences");
  for (int i = 0; i < csv_preference_count; ++i) topics.push_back(csv_preference_help_topic(i));
  for (const char* t : csv_dialog_help_topics) topics.push_back(t);  // each dialog's Help and F1
  topics.push_back(nqhelp_help_topic);                               // F1 in the help viewer
  return topics;
}

// The help topics framework windows give to the framework's document.
std::vector<std::string> framework_help_topics() {
  return {
      framework_help_first_topic,
      nqhelp_help_topic,  // F1 in the help viewer
      interface_help_topic,
      calculator_help_topic,
      calendar_help_topic,
      character_map_help_topic,
      unicode_map_help_topic,
      clipboard_inspector_help_topic,
      color_picker_help_topic,
      font_picker_help_topic,
      macro_manager_help_topic,
      file_picker_help_topic,
      search_window_help_topic,
      "filter settings",  // the table filter's settings dialog
      "spell checker",    // the spell-check window and the editor's page
      interface_editor_help_topic,
      "revision history",  // the interface editor's History command
      surface_editor_help_topic,
      settings_export_help_topic,
      skin_browser_help_topic,
      "skin settings",  // the interface editor's Skin page
      // The interface editor's tree branches.
      "control settings", "window settings", "control font settings", "caption settings", "menu bar settings",
      "balloon help", "sound settings", "combobox settings", "editbox settings", "groupbox settings",
      "scrollbar settings", "table settings", "menu settings", "toolbar settings", "caption button settings",
      "skin options", "dns settings", "smtp settings",
  };
}

// Every topic after the preamble laid out as the viewer lays it out (on a
// twips canvas, a page about 600 pixels wide): the run-time problems met,
// one "topic N: message" each, and any topic that draws nothing.
std::string topic_problems(NQFDocument& doc) {
  BitmapCanvas canvas;
  if (canvas.memory_dc_create()) canvas.mapping_twips_set();
  doc.canvas_set(&canvas);
  doc.available_width = 9000;
  std::string problems;
  for (int t = 1; t < doc.topics.count; ++t) {
    doc.last_runtime_error.clear();
    if (!doc.topic_run(t, false)) problems += "topic " + std::to_string(t) + " does not run; ";
    else if (doc.topic_get(t)->rendition.items.count == 0) problems += "topic " + std::to_string(t) + " draws nothing; ";
    if (doc.last_runtime_error.length > 0)
      problems += "topic " + std::to_string(t) + ": " + doc.last_runtime_error.c_str() + "; ";
  }
  doc.canvas_set(nullptr);
  return problems;
}

}  // namespace

TEST(HelpDocuments, ProgramDocumentHasItsTopicsAndEveryTopicTheProgramGives) {
  NQFDocument doc;
  ASSERT_TRUE(document_load(doc, product_help_file)) << "help31597.nqfc not built beside the program";
  const char* contents[] = {"Introduction",      "Opening and saving files", "Editing cells", "Options menu",
                            "Table menu",        "Row menu",                 "Column menu",   "Tools menu",
                            "Filter",            "Preferences",
                            // One topic for each dialog's Help and F1.
                            "Dialogs\\File properties", "Dialogs\\Open nonstandard file", "Dialogs\\Create column",
                            "Dialogs\\Delete column", "Dialogs\\Copy column", "Dialogs\\Paste column",
                            "Dialogs\\Rename column", "Dialogs\\Combine columns", "Dialogs\\Split column",
                            "Dialogs\\Search column", "Dialogs\\Column settings", "Dialogs\\Shift cells",
                            "Dialogs\\Spell check table", "Dialogs\\Trim whitespace",
                            "Keyboard shortcuts", "Using the help viewer"};
  for (const char* entry : contents) EXPECT_NE(doc.toc_entry_find(String(entry)), nullptr) << entry;
  // Topic 0 is the preamble; the introduction is the first topic shown.
  NQFIndexKeyword* intro = doc.index_keyword_find(String(product_help_topic));
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(intro->topic, 1);
  EXPECT_EQ(doc.topics.count, int(sizeof contents / sizeof contents[0]) + 1);
  EXPECT_EQ(missing_keywords(doc, program_help_topics()), "");
  EXPECT_EQ(topic_problems(doc), "");
}

TEST(HelpDocuments, FrameworkDocumentHasEveryTopicAFrameworkWindowGives) {
  NQFDocument doc;
  ASSERT_TRUE(document_load(doc, framework_help_file)) << "quillox.nqfc not built beside the program";
  NQFIndexKeyword* intro = doc.index_keyword_find(String(framework_help_first_topic));
  ASSERT_NE(intro, nullptr);
  EXPECT_EQ(intro->topic, 1);
  EXPECT_EQ(missing_keywords(doc, framework_help_topics()), "");
  EXPECT_EQ(topic_problems(doc), "");
}

// The build's compiler: a good source becomes a compiled document that
// loads; a source with a mistake fails with the line, code and message and
// leaves no output; a topic property it cannot read (a problem the
// compiler records and goes on after) fails it too.
TEST(HelpDocuments, TheCompilerWritesGoodSourcesAndRefusesBadOnes) {
  ScratchFolder folder;
  struct Row {
    const char* source;
    DWORD exit_code;
    const char* said;
  } rows[] = {
      {"\\topic\n\\toc\"One\"\\index\"one\"\nText.\n", 0, ""},
      {"Fine.\n\\topic\nbroken \\b+x\n", 1, "(3): error 3: Comma or whitespace expected after parameter."},
      {"\\topic\"bgcolor=#\"\nx\n", 1, "(2): error 14: Illegal property specification"},
      {"\\link\"i:one\" open\n", 1, "error 16: Unexpected \\link command."},
      // Problems inside a loaded file name that file and its own line; in
      // a `parse` literal the line of the source it stands on.
      {"One.\n\\load\"LOADED\"\n", 1, "loaded.nqf(2): error 2: Unknown command: nosuch"},
      {"One.\nTwo \\parse\"x\n\\nosuch\"\n", 1, "(3): error 2: Unknown command: nosuch"},
  };
  const std::wstring loaded = folder.file(L"loaded.nqf");
  ASSERT_TRUE(ScratchFolder::write(loaded, "fine\n\\nosuch here\n"));
  int n = 0;
  for (const Row& r : rows) {
    std::wstring source = folder.file(L"doc" + std::to_wstring(n) + L".nqf");
    std::wstring output = folder.file(L"doc" + std::to_wstring(n++) + L".nqfc");
    std::string text = r.source;
    const size_t at = text.find("LOADED");
    if (at != std::string::npos) text.replace(at, 6, std::string(loaded.begin(), loaded.end()));
    ASSERT_TRUE(ScratchFolder::write(source, text));
    ChildRun run = run_child(L"..\\..\\editor\\nqf_compile.exe", L"\"" + source + L"\" \"" + output + L"\"");
    ASSERT_TRUE(run.started) << "nqf_compile.exe not built beside the program";
    EXPECT_EQ(run.exit_code, r.exit_code) << r.source << run.output;
    EXPECT_NE(run.output.find(r.said), std::string::npos) << run.output;
    String bytes;
    String output_w;
    output_w.assign_w(output.c_str());
    bool written = file_load_w(output_w, bytes) == 0;
    EXPECT_EQ(written, r.exit_code == 0) << r.source;
    if (!written) continue;
    NQFDocument doc;
    StringStream in;
    in.text = bytes;
    ASSERT_TRUE(doc.compiled_load(in));
    EXPECT_NE(doc.index_keyword_find(String("one")), nullptr);
  }
}
