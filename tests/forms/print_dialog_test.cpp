// The "Print" options window: the rows built for each set of switches, the
// effective page-number and title positions, the enabled states, the
// settings (defaults, bad stored values, empty boxes), Print with a scripted
// printer dialog (cancelled: the window stays), Cancel, Escape, the owner
// closing during the run, and print_image_job with its preview loop.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/forms/print_dialog.h"
#include "qx/forms/print_preview.h"
#include "qx/system/ini_profile.h"
#include "qx/system/vendor_info.h"
#include "qx/window/window_settings.h"
#include "qx/window/keyboard_input.h"
#include "qx/window/print_job.h"
#include "tests/window/fake_printer.h"

namespace {

// The window's start_script takes a plain function, which cannot capture. The forwarder below is
// installed there and calls this std::function, so a test can use lambdas that capture its locals.
std::function<void(PrintDialogWindow&)> options_script;
void options_script_run(PrintDialogWindow& w) {
  if (options_script) options_script(w);
}
// The same arrangement for the preview window, which needs its own script because print_image_job
// runs both windows in turn.
std::function<void(PrintPreviewWindow&)> preview_script;
void preview_script_run(PrintPreviewWindow& w) {
  if (preview_script) preview_script(w);
}

// Guards against a null c_str(), from which a std::string may not be built, and uses the stored
// length for the copy.
std::string options_plain(const String& s) { return std::string(s.c_str() ? s.c_str() : "", s.length); }

// The names of the arranged controls, one row per line.
std::map<Control*, std::string> names_of(PrintDialogWindow& w) {
  // Keyed by the address of the members, so the map holds for this one window only. Label names
  // end in a colon, which tells a label from its box in the row texts.
  return {
      {&w.preview_box, "preview"},   {&w.top_label, "top:"},        {&w.top_box, "top"},
      {&w.bottom_label, "bottom:"},  {&w.bottom_box, "bottom"},     {&w.left_label, "left:"},
      {&w.left_box, "left"},         {&w.right_label, "right:"},    {&w.right_box, "right"},
      {&w.contents_box, "toc"},      {&w.index_box, "index"},       {&w.reverse_box, "reverse"},
      {&w.face_label, "face:"},      {&w.face_box, "face"},         {&w.size_label, "size:"},
      {&w.size_box, "size"},         {&w.spacing_label, "spacing:"}, {&w.spacing_box, "spacing"},
      {&w.number_label, "number:"},  {&w.number_box, "number"},     {&w.format_label, "format:"},
      {&w.format_box, "format"},     {&w.title_position_label, "title:"}, {&w.title_position_box, "title"},
      {&w.title_text_label, "text:"}, {&w.title_text_box, "text"},  {&w.divider, "divider"},
      {&w.print_button, "print"},    {&w.cancel_button, "cancel"}};
}

// Turns the arranged list into one text: a space between controls of a row and "/" before a new
// row, except at the start. Two rows come out as "top: top bottom: bottom/left: left right:
// right".
std::string rows_of(PrintDialogWindow& w) {
  std::map<Control*, std::string> names = names_of(w);
  std::string out;
  // The list ends with an entry whose control is null; a missing list gives an empty text.
  for (const ArrangeEntry* e = w.arranged(); e && e->control; ++e) {
    if (e->flags & arrange_new_row) out += out.empty() ? "" : "/";
    else out += " ";
    // A control that names_of does not know appears as "?", so it fails the comparison and is not
    // passed over.
    out += names.count(e->control) ? names[e->control] : "?";
  }
  return out;
}

class PrintDialogTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    // These script pointers are static members shared by all windows of the type; TearDown clears
    // them again so that no later test runs with them.
    PrintDialogWindow::start_script = options_script_run;
    PrintPreviewWindow::start_script = preview_script_run;
    options_script = nullptr;
    preview_script = nullptr;
    // A null key deletes the whole section. The windows save their settings when they end, so
    // without this a test would start from the values of the one before.
    for (const char* section : {print_image_section, print_text_section}) WritePrivateProfileStringA(section, nullptr, nullptr, globals_ini_path().c_str());
  }
  void TearDown() override {
    PrintDialogWindow::start_script = nullptr;
    PrintPreviewWindow::start_script = nullptr;
    options_script = nullptr;
    preview_script = nullptr;
    FormTest::TearDown();
  }
  static std::string setting(const char* section, const char* key) {
    return options_plain(ini_read_string(section, key, "<none>", globals_ini_path()));
  }
};

}  // namespace

TEST_F(PrintDialogTest, RowsFollowTheSwitches) {
  struct Case {
    const char* name;
    std::function<void(PrintDialogWindow&)> set;
    const char* rows;
  } cases[] = {
      {"margins only", [](PrintDialogWindow&) {},
       "top: top bottom: bottom/left: left right: right/divider/print cancel"},
      {"image", [](PrintDialogWindow& w) { w.preview_row = 1; },
       "preview/top: top bottom: bottom/left: left right: right/divider/print cancel"},
      {"text",
       [](PrintDialogWindow& w) { w.preview_row = w.face_row = w.size_row = w.spacing_row = 1; },
       "preview/top: top bottom: bottom/left: left right: right/face: face/size: size/spacing: spacing/divider/"
       "print cancel"},
      {"every row",
       [](PrintDialogWindow& w) {
         w.preview_row = w.face_row = w.size_row = w.spacing_row = w.number_row = w.format_row = 1;
         w.title_position_row = w.title_text_row = w.contents_row = w.index_row = w.reverse_row = 1;
       },
       "preview/top: top bottom: bottom/left: left right: right/toc index reverse/face: face/size: size/"
       "spacing: spacing/number: number/format: format/title: title/text: text/divider/print cancel"},
      {"index and reverse start their row",
       [](PrintDialogWindow& w) { w.index_row = w.reverse_row = 1; },
       "top: top bottom: bottom/left: left right: right/index reverse/divider/print cancel"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    PrintDialogWindow w;
    // The switches have to be set before create, which builds the rows from them.
    c.set(w);
    ASSERT_TRUE(w.create(nullptr));
    EXPECT_EQ(rows_of(w), c.rows);
    // The arranged controls are in the window, the others are not.
    int arranged_hosted = 0, others_hosted = 0;
    // Splits the known controls by whether they are in the arranged list and counts how many of
    // each group have this window as their host.
    for (auto& [control, name] : names_of(w)) {
      bool arranged = false;
      for (const ArrangeEntry* e = w.arranged(); e->control; ++e) arranged = arranged || e->control == control;
      (arranged ? arranged_hosted : others_hosted) += control->window == &w;
    }
    // Equal counts mean that each arranged entry is a known control hosted here, the divider
    // included. An entry without a name would leave the sum short.
    EXPECT_EQ(arranged_hosted, w.arranged_count());
    EXPECT_EQ(others_hosted, 0);
    EXPECT_EQ(options_plain(w.caption), "Print");
    close(w);
  }
}

TEST_F(PrintDialogTest, SizeLabelAndFaceDefaultFollowTheFaceRow) {
  struct Case {
    uint8_t face, fixed;
    const char* size_label;
    bool fixed_face;
  } cases[] = {{1, 0, "Font size:", false}, {1, 1, "Font size:", true}, {0, 0, "Base font size:", false}};
  // The size label reads "Base font size:" when there is no face row to go with it. With a face
  // row, fixed_pitch decides whether the default face is the fixed font or the control font from
  // the window settings.
  for (const Case& c : cases) {
    PrintDialogWindow w;
    w.size_row = 1;
    w.face_row = c.face;
    w.fixed_pitch = c.fixed;
    ASSERT_TRUE(w.create(nullptr));
    EXPECT_EQ(options_plain(w.size_label.text()), c.size_label);
    EXPECT_EQ(options_plain(w.size_box.text()), "10.0");
    // Without the face row there is no default face to compare.
    if (c.face) {
      const WindowSettingsStore& s = window_settings_store();
      EXPECT_EQ(options_plain(w.face_box.text()), options_plain(c.fixed_face ? s.fixed_font_face() : s.control_font_face()));
    }
    close(w);
  }
}

TEST_F(PrintDialogTest, EffectivePositions) {
  // Number: (position row, its value, format row) -> position.
  struct NumberCase {
    bool row;
    int value;
    bool format;
    int expected;
  } numbers[] = {{true, 0, true, 0}, {true, 5, false, 5}, {true, 6, true, 6},
                 {false, 5, true, 3}, {false, 5, false, 0}};
  for (const NumberCase& c : numbers)
    EXPECT_EQ(print_number_position_effective(c.row, c.value, c.format), c.expected)
        << c.row << " " << c.value << " " << c.format;
  // Title opposite the page number, for all seven numbers.
  const int opposite[7] = {5, 3, 5, 1, 6, 2, 4};
  // The four checks take the choices in turn: no position row gives the opposite place, or 0 when
  // the third argument is false as well; with a position row its own value is used, 4 or 0, and
  // the page number no longer matters.
  for (int number = 0; number <= 6; ++number) {
    EXPECT_EQ(print_title_position_effective(false, 0, true, number), opposite[number]) << number;
    EXPECT_EQ(print_title_position_effective(false, 4, false, number), 0) << number;
    EXPECT_EQ(print_title_position_effective(true, 4, true, number), 4) << number;
    EXPECT_EQ(print_title_position_effective(true, 0, false, number), 0) << number;
  }
  // Through the window: the number at Bottom Center without a title-position
  // row puts the title at Top Center.
  PrintDialogWindow w;
  // There is deliberately no title_position_row, so title_position() has to derive its answer from
  // the number's box: 5 becomes 2.
  w.number_row = w.title_text_row = 1;
  ASSERT_TRUE(w.create(nullptr));
  w.number_box.position_set(print_position_bottom_center);
  EXPECT_EQ(w.number_position(), 5);
  EXPECT_EQ(w.title_position(), print_position_top_center);
  close(w);
}

TEST_F(PrintDialogTest, PositionComboAndEnabledStates) {
  PrintDialogWindow w;
  w.number_row = w.format_row = w.title_position_row = w.title_text_row = 1;
  ASSERT_TRUE(w.create(nullptr));
  std::vector<std::string> entries;
  // Text and value are checked together, because the position functions work with the value and
  // the user sees only the text.
  for (ListboxEntry& e : w.number_box.list.entries) entries.push_back(options_plain(e.text) + "=" + std::to_string(e.value));
  EXPECT_EQ(entries, (std::vector<std::string>{"Nowhere=0", "Top Left=1", "Top Center=2", "Top Right=3",
                                               "Bottom Left=4", "Bottom Center=5", "Bottom Right=6"}));
  // The defaults keep the two apart: the number at 3, Top Right, and the title at 1, Top Left.
  EXPECT_EQ(w.number_box.position(), 3);
  EXPECT_EQ(w.title_position_box.position(), 1);
  EXPECT_EQ(options_plain(w.format_box.text()), "-?-");
  // The last position is 6, so 7 is refused with false.
  EXPECT_FALSE(w.number_box.position_set(7));
  auto enabled = [](Control& c) { return !(c.flags & control_disabled); };
  EXPECT_TRUE(enabled(w.format_box));
  EXPECT_TRUE(enabled(w.title_text_box));
  w.number_box.position_set(0);
  w.title_position_box.position_set(0);
  // With both positions at Nowhere, the format and the title text would have no effect, so this
  // update disables their boxes.
  w.control_dependencies_update();
  EXPECT_FALSE(enabled(w.format_box));
  EXPECT_FALSE(enabled(w.title_text_box));
  close(w);
}

TEST_F(PrintDialogTest, PrintPutsTheChoicesAndThePrinterIntoTheJob) {
  FakePrinter fake;
  // Stored before the window exists, because its boxes take their first values from the settings.
  // The three margins not written here show the defaults in the checks below.
  ini_write_string(print_text_section, "MarginX1", "1.5", globals_ini_path());
  ini_write_string(print_text_section, "FontSize", "12", globals_ini_path());
  ini_write_string(print_text_section, "LineSpacing", "2.5", globals_ini_path());
  ini_write_string(print_text_section, "FontFace", "Arial", globals_ini_path());
  // The command is posted, so it is handled by the window's message loop and not inside the
  // script.
  options_script = [](PrintDialogWindow& w) { w.command_post(command_button_ok); };
  PrintTextDialogWindow w;
  PrintJob job;
  ASSERT_TRUE(print_text(w, nullptr, job));
  // The printer dialog is asked exactly once for one press of Print.
  EXPECT_EQ(fake.requests.size(), 1u);
  EXPECT_NE(job.printer.hdc, nullptr);
  // MarginX1 is the left margin and MarginX2 the right, MarginY1 the top and MarginY2 the bottom;
  // here only the left differs from its default.
  EXPECT_DOUBLE_EQ(job.margin_left, 1.5);
  EXPECT_DOUBLE_EQ(job.margin_top, 0.5);
  EXPECT_DOUBLE_EQ(job.margin_right, 0.25);
  EXPECT_DOUBLE_EQ(job.margin_bottom, 0.5);
  EXPECT_DOUBLE_EQ(job.font_size, 12);
  EXPECT_DOUBLE_EQ(job.line_spacing, 2.5);
  EXPECT_EQ(options_plain(job.font_face), "Arial");
  EXPECT_EQ(job.number_position, 0);  // no page-number rows in the text variant
  EXPECT_EQ(job.header_position, 0);
  // Saved whatever the answer, with the window position.
  EXPECT_EQ(setting(print_text_section, "MarginX1"), "1.5");
  EXPECT_EQ(setting(print_text_section, "Preview"), "1");
  EXPECT_NE(setting(print_text_section, "WindowPosition"), "<none>");
}

TEST_F(PrintDialogTest, BadStoredValuesGiveTheDefaults) {
  struct Case {
    const char* key;
    const char* stored;
  } cases[] = {{"MarginY1", "abc"}, {"MarginY2", "9"},     {"MarginX1", "-1"}, {"MarginX2", ""},
               {"FontSize", "1.5"}, {"FontSize", "1e400"}, {"LineSpacing", "x"}, {"LineSpacing", "30"}};
  // The bad values cover text that is no number, an empty text, values outside the range (margin 9
  // or -1, font size 1.5, line spacing 30) and 1e400, which is too large for a double. Each one
  // falls back to the default of its own field.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
    FakePrinter fake;
    // The round before saved all its settings on ending, so the section is emptied to leave just
    // the one bad value.
    WritePrivateProfileStringA(print_text_section, nullptr, nullptr, globals_ini_path().c_str());
    ini_write_string(print_text_section, c.key, c.stored, globals_ini_path());
    std::string shown;
    options_script = [&](PrintDialogWindow& w) {
      // The order of this list is the order in the expected text: top, bottom, left, right, then
      // font size and line spacing.
      EditboxControl* boxes[] = {&w.top_box, &w.bottom_box, &w.left_box, &w.right_box, &w.size_box, &w.spacing_box};
      for (EditboxControl* b : boxes) shown += options_plain(b->text()) + " ";
      w.command_post(command_button_ok);
    };
    PrintTextDialogWindow w;
    PrintJob job;
    ASSERT_TRUE(print_text(w, nullptr, job));
    // The boxes show the defaults too, not only the job: margins with two decimals, the sizes with
    // one.
    EXPECT_EQ(shown, "0.50 0.50 0.25 0.25 10.0 1.0 ");
    EXPECT_DOUBLE_EQ(job.margin_top, 0.5);
    EXPECT_DOUBLE_EQ(job.margin_bottom, 0.5);
    EXPECT_DOUBLE_EQ(job.margin_left, 0.25);
    EXPECT_DOUBLE_EQ(job.margin_right, 0.25);
    EXPECT_DOUBLE_EQ(job.font_size, 10);
    EXPECT_DOUBLE_EQ(job.line_spacing, 1);
  }
}

TEST_F(PrintDialogTest, AClearedMarginComesBackAsItsDefault) {
  FakePrinter fake;
  options_script = [](PrintDialogWindow& w) {
    w.top_box.text_set("");
    w.command_post(command_button_ok);
  };
  {
    PrintImageDialogWindow w;
    PicturePrintJob job;
    ASSERT_TRUE(print_image(w, nullptr, job));
    EXPECT_DOUBLE_EQ(job.margin_top, 0.5);  // an empty box prints with its default
  }
  // The box is saved as it was left, empty, and not as the 0.5 that was printed with. The default
  // is put in again when the next window reads the setting.
  EXPECT_EQ(setting(print_image_section, "MarginY1"), "");
  std::string shown;
  options_script = [&](PrintDialogWindow& w) {
    shown = options_plain(w.top_box.text());
    // The second run only has to show the box, so it ends with Cancel, and print_image answers
    // false.
    w.command_post(command_button_cancel);
  };
  PrintImageDialogWindow w;
  PicturePrintJob job;
  EXPECT_FALSE(print_image(w, nullptr, job));
  EXPECT_EQ(shown, "0.50");
}

TEST_F(PrintDialogTest, EndingsOtherThanPrintPrintNothing) {
  struct Case {
    const char* name;
    std::function<void(PrintDialogWindow&)> end;
    bool printer_cancel;
    size_t printer_requests;
  } cases[] = {
      {"cancel", [](PrintDialogWindow& w) { w.command_post(command_button_cancel); }, false, 0},
      {"escape", [](PrintDialogWindow& w) { w.key_first(key_escape, 0); }, false, 0},
      {"close box", [](PrintDialogWindow& w) { PostMessageW(w.hwnd, WM_CLOSE, 0, 0); }, false, 0},
      // A cancelled printer dialog keeps the window open; Cancel ends it.
      {"printer dialog cancelled",
       [](PrintDialogWindow& w) {
         // Cancel waits until the printer dialog was asked.
         w.page_count_hook = [](PrintDialogWindow& d) {
           d.command_post(command_button_cancel);
           return 3;
         };
         // Print calls the hook, which posts Cancel. The posted command waits in the queue while
         // the printer dialog is asked and refused; the window is still open then, and Cancel ends
         // it. Without that Cancel the run would not end.
         w.command_post(command_button_ok);
       },
       true, 1},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePrinter fake;
    fake.cancel = c.printer_cancel;
    options_script = c.end;
    PrintTextDialogWindow w;
    PrintJob job;
    EXPECT_FALSE(print_text(w, nullptr, job));
    EXPECT_EQ(fake.requests.size(), c.printer_requests);
    // No printer was taken into the job, and the empty call list below shows that no printing was
    // started.
    EXPECT_EQ(job.printer.hdc, nullptr);
    EXPECT_TRUE(fake.calls.empty());
    // The window position is saved for these endings as well, not only after Print.
    EXPECT_NE(setting(print_text_section, "WindowPosition"), "<none>");
  }
}

TEST_F(PrintDialogTest, TheOwnerClosingEndsTheRunAsCancel) {
  FakePrinter fake;
  FormWindow owner;
  open(owner);
  // The message goes to the owner and not to the options window, which has to notice by itself
  // that its owner is gone.
  options_script = [&](PrintDialogWindow& w) { PostMessageW(owner.hwnd, WM_CLOSE, 0, 0); };
  PrintTextDialogWindow w;
  PrintJob job;
  EXPECT_FALSE(print_text(w, &owner, job));
  // The options window is already destroyed when print_text returns, so nothing is left behind
  // from a closed owner.
  EXPECT_EQ(w.hwnd, nullptr);
  EXPECT_TRUE(fake.requests.empty());
}

TEST_F(PrintDialogTest, WithoutTheOptionsWindowOnlyThePrinterIsChosen) {
  struct Case {
    bool cancel;
    bool text;
    size_t boxes;
  } cases[] = {{false, true, 0}, {true, true, 1}, {false, false, 0}, {true, false, 0}};
  // The flag print_job_no_options skips the window and goes straight to the printer dialog. When
  // that is cancelled, the text variant reports "Unable To Print" in a message box, while the
  // picture variant just answers false.
  for (const Case& c : cases) {
    FakePrinter fake;
    fake.cancel = c.cancel;
    bool shown = false;
    // Would run only if the options window opened after all.
    options_script = [&](PrintDialogWindow&) { shown = true; };
    bool answer;
    if (c.text) {
      PrintTextDialogWindow w;
      PrintJob job;
      job.flags = print_job_no_options;
      answer = print_text(w, nullptr, job);
    } else {
      PrintImageDialogWindow w;
      PicturePrintJob job;
      job.flags = print_job_no_options;
      answer = print_image(w, nullptr, job);
    }
    EXPECT_EQ(answer, !c.cancel);
    EXPECT_FALSE(shown);
    EXPECT_EQ(fake.requests.size(), 1u);
    // An ASSERT, because the next check reads the first box and needs it to exist.
    ASSERT_EQ(fake.boxes.size(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(fake.boxes[0].text, L"Unable To Print");
    }
  }
}

TEST_F(PrintDialogTest, ThePictureJobLoopsThroughThePreview) {
  struct Case {
    const char* name;
    int kind;
    bool preview_checked;
    std::vector<int> preview_ends;  // each preview's end: 1 print all, 0 exit
    bool printed;
    int options_runs;
  } cases[] = {
      {"kind 1 without preview", 1, false, {}, true, 1},
      {"kind 1 with preview, print all", 1, true, {1}, true, 1},
      {"kind 1, exit, then cancel", 1, true, {0}, false, 2},
      {"kind 2 always previews", 2, false, {0, 1}, true, 2},
  };
  // Leaving the preview returns to the options window. In the last row the first preview exits
  // (0), the options run again, and the second preview prints (1): two option runs and one printed
  // job. Kind 2 previews although the box is unchecked.
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePrinter fake;
    PicturePrintJob job;
    // Both flags are set on purpose: print_image_job has to clear them, or the first one would
    // keep the options window from opening.
    job.flags = print_job_no_options | print_job_flag_first;
    DIB_Image image;
    ASSERT_TRUE(image.create(40, 30, 24));
    job.picture.image_set(image);
    int options_runs = 0;
    size_t previews = 0;
    bool preview_row_seen = false;
    options_script = [&](PrintDialogWindow& w) {
      ++options_runs;
      // Holds the answer of the latest run. Only kind 1 offers the preview row, since kind 2 does
      // not leave the choice to the user.
      preview_row_seen = w.preview_row != 0;
      w.preview_box.check_set(c.preview_checked, check_set_silent);
      // From the second run on, a case that must not print ends with Cancel; otherwise options and
      // preview would follow each other without end.
      const bool cancel = options_runs > 1 && !c.printed;
      w.command_post(cancel ? command_button_cancel : command_button_ok);
    };
    preview_script = [&](PrintPreviewWindow& p) {
      // A preview beyond the expected ones exits and is still counted, so the count check below
      // reports it and the list is not read past its end.
      const int end = previews < c.preview_ends.size() ? c.preview_ends[previews] : 0;
      ++previews;
      EXPECT_EQ(options_plain(p.caption), "Print Preview");
      p.command_post(end ? preview_command_print_all : preview_command_exit);
    };
    EXPECT_EQ(print_image_job(nullptr, job, "Print Window", nullptr, c.kind), c.printed);
    EXPECT_EQ(options_runs, c.options_runs);
    EXPECT_EQ(previews, c.preview_ends.size());
    EXPECT_EQ(preview_row_seen, c.kind == 1);
    EXPECT_EQ(job.flags & (print_job_no_options | print_job_flag_first), 0u);
    EXPECT_EQ(options_plain(job.document_name), vendor_product_name_text());
    // The picture takes one page, so a printed job starts exactly one and a cancelled job none.
    EXPECT_EQ(fake.count("StartPage"), c.printed ? 1 : 0);
    // The job must not keep a pointer to a preview window that has ended.
    EXPECT_EQ(job.preview, nullptr);
  }
}
