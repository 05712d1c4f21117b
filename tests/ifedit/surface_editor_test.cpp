// The surface editor's window: load/store round trips as one table, the
// dependency states for a few colour and image types, the colour rows'
// labels, the tools through their commands, the effects through the
// dialog seam, the stock browse through the browser seam, and run's
// answers after OK and Cancel.
#include <string>

#include "ifedit_fixture.h"
#include "qx/composite/color_chooser.h"
#include "qx/composite/file_chooser.h"
#include "qx/composite/surface_control.h"
#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/control_flags.h"
#include "qx/controls/radio.h"
#include "qx/ifedit/stock_textures.h"
#include "qx/ifedit/surface_editor.h"
#include "qx/window/menu.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/system/image_library.h"
#include "qx/window/color.h"
#include "qx/window/picture.h"
#include "tests/forms/window_watchdog.h"

namespace {

// Surfaces are compared by their text form, so two of them count as equal when to_text writes the
// same string. The return copies the characters into a std::string before the local t goes away.
std::string text_of(const Surface& s) {
  String t;
  s.to_text(t);
  return t.c_str();
}

// Reads the control's own flag bit, so a disabled parent would not show up here.
bool enabled(Control* c) { return !(c->flags & control_disabled); }

// Each test drives a live SurfaceEditor through its public controls and on_command, with lambdas
// in static hooks standing in for the dialogs. Those hooks outlive the editor object, which is why
// the fixture and not the test body puts them back.
class SurfaceEditorTest : public IfeditTest {
 protected:
  // The globals file is deleted so that no placement or other remembered state from an earlier run
  // is read. RunAnswersAfterOkAndCancel also relies on this: it looks for a section in the file,
  // and an old file would let it pass without anything having been saved.
  void SetUp() override {
    IfeditTest::SetUp();
    DeleteFileW(file_w(L"globals.ini").c_str());
    watchdog_.start(20000);
  }
  // Runs even when an ASSERT has left the test body early, so a lambda set by one test cannot be
  // called by the next. The watchdog is stopped before the rest is taken down.
  void TearDown() override {
    watchdog_.stop();
    SurfaceEditor::opened_script = nullptr;
    stock_browser_runner_set(nullptr);
    SurfaceEditor::effect_dialog = nullptr;
    SurfaceEditor::adjust_dialog = nullptr;
    IfeditTest::TearDown();
  }
  // ASSERT_TRUE needs a function that returns void, and on failure it leaves this helper but not
  // the calling test. The pump after show lets the window handle its waiting messages before the
  // controls are read.
  static void open_editor(SurfaceEditor& e) {
    ASSERT_TRUE(e.create(nullptr, surface_editor_caption));
    e.show();
    pump();
  }
  WindowWatchdog watchdog_;
};

}  // namespace

// Each row goes from text to surface to controls and back to a surface. The one editor serves
// every row, so a value left over from the row before would show up as a mismatch.
TEST_F(SurfaceEditorTest, LoadStoreRoundTrips) {
  struct Case {
    const char* surface;
    const char* width_text;
    bool width_checked;
    const char* brightness;
    bool file_checked;
  };
  // A negative width is a percentage, so -25 reads "25%", while a factor of 1.5 reads "1.5*". In
  // the last row the file name is blank and counts as no file: the stock radio is checked although
  // the image type is 3.
  const Case cases[] = {
      {"10,20,30", "", false, "1.0", false},
      {"1,2,3;ctype=7;color2=4,5,6;color3=7,8,9;color4=10,11,12", "", false, "1.0", false},
      {"1,2,3;ctype=2;color2=9,9,9;itype=3;width=-25;height=40;offsetx=3;offsety=4;offsetd=5;bright=0.75;"
       "imagefile=C:\\none\\tile.bmp",
       "25%", true, "0.75", true},
      {"1,2,3;itype=2;widthf=1.5;imagefile=C:\\none\\tile.bmp", "1.5*", true, "1.0", true},
      {"1,2,3;itype=3;imagefile=   ", "", false, "1.0", false},
  };
  SurfaceEditor e;
  open_editor(e);
  for (const Case& c : cases) {
    Surface in;
    in.from_text(c.surface);
    e.surface_load(in);
    EXPECT_STREQ(e.width_box->text().c_str(), c.width_text) << c.surface;
    EXPECT_EQ(e.width_check->is_checked(), c.width_checked) << c.surface;
    EXPECT_STREQ(e.brightness_box->text().c_str(), c.brightness) << c.surface;
    EXPECT_EQ(e.file_radio->is_checked(), c.file_checked) << c.surface;
    EXPECT_EQ(e.stock_radio->is_checked(), !c.file_checked) << c.surface;
    Surface out;
    e.surface_store(out);
    // The last row is left out of the text comparison: it has an image type but no file checked,
    // so its source is not expected to come back unchanged.
    if (c.file_checked || in.itype == surface_image_none) {
      EXPECT_EQ(text_of(out), text_of(in)) << c.surface;
    }
    // Holds for a null picture or an owned one. A picture borrowed from a readable image file, as
    // in ImageFilesAreBorrowedNeverOwnedTwice, would fail it.
    EXPECT_EQ(out.picture_owned || out.picture == nullptr, true);
  }
  close(e);
}

// Types values beyond the limits straight into the boxes and checks that surface_store bounds
// them, since the boxes themselves accept the text.
TEST_F(SurfaceEditorTest, StoredValuesAreBounded) {
  SurfaceEditor e;
  open_editor(e);
  Surface in;
  in.from_text("1,2,3;itype=3;imagefile=C:\\none\\tile.bmp");
  e.surface_load(in);
  // An unchecked size box stores as unset whatever its text, so both boxes have to be checked for
  // the texts to count.
  e.width_check->check_set(true, check_set_silent);
  e.width_box->text_set("150%");
  e.height_check->check_set(true, check_set_silent);
  e.height_box->text_set("1e9*");
  e.offset_x_box->text_set("-5");
  e.brightness_box->text_set("7");
  Surface out;
  e.surface_store(out);
  // Percentages are stored negative and stop at 100, so "150%" gives -100. The factor "1e9*" is
  // refused as a whole, which leaves the height unset with no factor in use. The offset -5 rises
  // to 0 and the brightness 7 falls to 2.0.
  EXPECT_EQ(out.width, -100);
  EXPECT_EQ(out.height, surface_size_unset);
  EXPECT_FALSE(out.heightf_used);
  EXPECT_EQ(out.offsetx, 0);
  EXPECT_DOUBLE_EQ(out.bright, 2.0);
  // Image type None keeps no source and no picture.
  e.image_type_box->select_by_id(surface_image_none);
  // The same out is stored into again, so the file name from the first store has to be cleared and
  // not just left at its default.
  e.surface_store(out);
  EXPECT_EQ(out.stock, -1);
  EXPECT_TRUE(out.imagefile.is_empty());
  EXPECT_EQ(out.picture, nullptr);
  close(e);
}

// Every row carries a file name, so the file radio is checked each time and the stock box stays
// disabled, even for the image types that allow a stock texture.
TEST_F(SurfaceEditorTest, DependentControlsFollowTheTypes) {
  struct Case {
    int32_t ctype;
    int32_t itype;
    bool colors[4];
    bool average1;
    bool sizes;
    bool offsets;
    bool image;
  };
  // Colour type 0 uses one colour, 2 two, 5 three and 7 four. Image type 3 allows sizes and
  // offsets, 2 sizes but no offsets, 1 neither, and 0 turns off the whole image part.
  const Case cases[] = {
      {0, 0, {true, false, false, false}, false, false, false, false},
      {2, 3, {true, true, false, false}, true, true, true, true},
      {5, 2, {true, true, true, false}, true, true, false, true},
      {7, 1, {true, true, true, true}, true, false, false, true},
  };
  SurfaceEditor e;
  open_editor(e);
  for (const Case& c : cases) {
    Surface in;
    in.ctype = c.ctype;
    in.itype = c.itype;
    in.imagefile = String("C:\\none\\tile.bmp");
    e.surface_load(in);
    for (int n = 0; n < 4; ++n) EXPECT_EQ(enabled(e.color_choosers[n]), c.colors[n]) << c.ctype << "/" << n + 1;
    EXPECT_EQ(enabled(e.average_buttons[0]), c.average1) << c.ctype;
    EXPECT_EQ(enabled(e.width_check), c.sizes) << c.itype;
    // No row sets a width, so the check box is clear and its text box stays disabled even where
    // the image type allows sizes.
    EXPECT_FALSE(enabled(e.width_box)) << "unchecked";
    EXPECT_EQ(enabled(e.offset_x_box), c.offsets) << c.itype;
    EXPECT_EQ(enabled(e.brightness_box), c.image) << c.itype;
    EXPECT_EQ(enabled(e.file_radio), c.image) << c.itype;
    EXPECT_EQ(enabled(e.file_chooser), c.image) << c.itype;
    EXPECT_FALSE(enabled(e.stock_box)) << "the file radio is checked";
  }
  close(e);
}

// The test calls labels_update itself after the selection, so it does not depend on select_by_id
// sending a change. The label array counts from 0: index 2 is colour 3, which a vertical gradient
// does not use.
TEST_F(SurfaceEditorTest, ColorTypeChangeRelabelsTheRows) {
  SurfaceEditor e;
  open_editor(e);
  Surface in;
  e.surface_load(in);
  EXPECT_STREQ(e.color_labels[0]->text_get().c_str(), "Color 1 (everywhere):");
  e.color_type_box->select_by_id(surface_gradient_vertical);
  e.labels_update();
  EXPECT_STREQ(e.color_labels[0]->text_get().c_str(), "Color 1 (top):");
  EXPECT_STREQ(e.color_labels[2]->text_get().c_str(), "Color 3 (unused):");
  close(e);
}

TEST_F(SurfaceEditorTest, CopySwapAndAdjustOnKnownColors) {
  SurfaceEditor e;
  open_editor(e);
  Surface in;
  in.from_text("1,1,1;ctype=3;color2=2,2,2;color3=3,3,3;color4=4,4,4");
  // Greys have three equal bytes, so the order of red, green and blue inside the value cannot
  // affect the comparison.
  const uint32_t c1 = 0x010101, c2 = 0x020202, c3 = 0x030303, c4 = 0x040404;
  struct Case {
    int command;
    uint32_t colors[4];
  };
  // Each row holds the four colours expected after its command. For example, 11242 copies colour 2
  // over colour 1 and leaves 2 alone, while 11353 exchanges the two.
  const Case cases[] = {
      {11242, {c2, c2, c3, c4}}, {11244, {c4, c2, c3, c4}}, {11253, {c1, c3, c3, c4}},
      {11262, {c1, c2, c2, c4}}, {11270, {c1, c2, c3, c3}}, {11266, {c1, c2, c3, c1}},
      {11353, {c2, c1, c3, c4}}, {11355, {c4, c2, c3, c1}}, {11358, {c1, c2, c4, c3}},
  };
  for (const Case& c : cases) {
    // Loaded again for each row, because every command has to start from the same four colours.
    e.surface_load(in);
    EXPECT_TRUE(e.on_command(c.command, 0));
    // color_get counts the colours from 1, the expected array from 0.
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(e.color_get(n), c.colors[n - 1]) << c.command << " colour " << n;
    Surface out;
    e.surface_store(out);
    EXPECT_EQ(out.color4, c.colors[3]);
  }
  // The last row exchanged colours 3 and 4, so without this load colour 4 would be c3 and the
  // expected value below would be wrong.
  e.surface_load(in);
  // Stands in for the dialog: it fills in the factors by reference, and true accepts them.
  // Lightness is checked with 2.0 and saturation is unchecked, so the expected colour is scaled in
  // lightness alone.
  SurfaceEditor::adjust_dialog = [](SurfaceEditor&, bool& lum, double& l, bool& sat, double& s) {
    lum = true;
    l = 2.0;
    sat = false;
    s = 1.0;
    return true;
  };
  EXPECT_TRUE(e.on_command(surface_command_adjust, 0));
  EXPECT_EQ(e.color_get(4), Color(c4).lightness_scaled(2.0).value);
  // The sample has to show the adjusted colour at once, without a store.
  EXPECT_EQ(e.sample->surface.color4, e.color_get(4));
  close(e);
}

TEST_F(SurfaceEditorTest, EffectsSetTheColorsAndTypes) {
  SurfaceEditor e;
  open_editor(e);
  Surface in;
  // Starts with a tiled image so that the change to no image, which an effect makes, can be seen.
  in.from_text("1,2,3;itype=3;imagefile=C:\\none\\tile.bmp");
  e.surface_load(in);
  // The hook sees the strengths the editor proposes, 20 first for the cylinder, and leaves them as
  // they are. It changes the colour alone, so the result is the default cylinder on a mid grey.
  SurfaceEditor::effect_dialog = [](SurfaceEditor&, int effect, uint32_t& color, int strengths[3]) {
    EXPECT_EQ(effect, surface_effect_cylinder);
    EXPECT_EQ(strengths[0], 20);
    color = 0x808080;
    return true;
  };
  EXPECT_TRUE(e.on_command(surface_command_cylinder, 0));
  EXPECT_EQ(e.color_type_get(), surface_gradient_4_vertical);
  EXPECT_EQ(e.image_type_get(), surface_image_none);
  EXPECT_STREQ(e.color_labels[3]->text_get().c_str(), "Color 4 (bottom):");
  Surface out;
  e.surface_store(out);
  EXPECT_EQ(out.color1, 0x808080u);
  // Colour 1 is the chosen colour itself, with colour 2 lighter and colour 4 darker than it.
  EXPECT_GT(Color(out.color2).lightness(), Color(out.color1).lightness());
  EXPECT_LT(Color(out.color4).lightness(), Color(out.color1).lightness());
  // A declined dialog changes nothing.
  SurfaceEditor::effect_dialog = [](SurfaceEditor&, int, uint32_t&, int*) { return false; };
  // The command counts as handled even when the dialog is declined. An accepted dome would have
  // changed the colour type, so the unchanged type shows that nothing was applied.
  EXPECT_TRUE(e.on_command(surface_command_dome, 0));
  EXPECT_EQ(e.color_type_get(), surface_gradient_4_vertical);
  close(e);
}

TEST_F(SurfaceEditorTest, StockBrowseChecksTheStockTextureAndTiles) {
  ASSERT_TRUE(module_install());
  SurfaceEditor e;
  open_editor(e);
  Surface in;
  in.color_set(0x102030);
  e.surface_load(in);
  // The runner is told the current stock index, -1 as long as none is chosen, and answers with the
  // picked one. The answer 2 must check the stock radio, select the entry with that id and turn
  // image type None into tiled.
  stock_browser_runner_set([](WindowBase*, int32_t current) -> int32_t {
    EXPECT_EQ(current, -1);
    return 2;
  });
  EXPECT_TRUE(e.on_command(surface_command_stock_browse, 0));
  EXPECT_TRUE(e.stock_radio->is_checked());
  EXPECT_EQ(e.image_type_get(), surface_image_tiled);
  EXPECT_EQ(e.stock_box->selected_value(), 2);
  EXPECT_STREQ(e.stock_box->text().c_str(), "Marble");
  // The list is sorted by name, ids = indexes.
  ASSERT_EQ(e.stock_box->list.count(), 3);
  Surface out;
  e.surface_store(out);
  EXPECT_EQ(out.stock, 2);
  ASSERT_NE(out.picture, nullptr);
  EXPECT_TRUE(out.picture_owned);
  // The stored surface owns its picture, so it must have one of its own: sharing the sample's
  // would leave two surfaces answering for the same picture.
  EXPECT_NE(out.picture, e.sample->surface.picture);
  // The image average: the light marble's colour.
  EXPECT_TRUE(e.on_command(surface_command_average[0], 0));
  EXPECT_GT(Color(e.color_get(1)).lightness(), 200);
  // A cancelled browse changes nothing.
  stock_browser_runner_set([](WindowBase*, int32_t) -> int32_t { return stock_picker_cancelled; });
  // A cancelled browse still counts as a handled command, and entry 2 from the first browse stays
  // selected.
  EXPECT_TRUE(e.on_command(surface_command_stock_browse, 0));
  EXPECT_EQ(e.stock_box->selected_value(), 2);
  close(e);
}

// The loaded surface has no image, so there is nothing to average. The command is still handled
// and colour 1 keeps its value.
TEST_F(SurfaceEditorTest, AverageWithoutAPictureDoesNothing) {
  SurfaceEditor e;
  open_editor(e);
  Surface in;
  in.color_set(0x102030);
  e.surface_load(in);
  EXPECT_TRUE(e.on_command(surface_command_average[0], 0));
  EXPECT_EQ(e.color_get(1), 0x102030u);
  close(e);
}

TEST_F(SurfaceEditorTest, RunAnswersAfterOkAndCancel) {
  Surface s;
  s.from_text("1,2,3;ctype=2;color2=4,5,6");
  std::string before = text_of(s);
  struct Case {
    int command;
    bool answer;
  };
  // Cancel has to come first, since it compares s with the text taken before any run and a save
  // changes s. Save runs twice so that the second run can show that the file name typed in the
  // first is not carried over.
  const Case cases[] = {{surface_command_cancel, false}, {surface_command_save, true}, {surface_command_save, true}};
  for (const Case& c : cases) {
    // The lambda captures nothing, so it reads the command from a static. The assignment is a
    // statement of its own because an initializer on a static would run for the first row only.
    static int command;
    command = c.command;
    SurfaceEditor::opened_script = [](SurfaceEditor& e) {
      EXPECT_EQ(e.caption, String("Surface Editor - Window"));
      // The surface's own values, not the remembered state of a run before.
      EXPECT_STREQ(e.file_chooser->text().c_str(), "");
      // The image type is None, so saving drops this file name again. That is why the next run has
      // to open with an empty chooser.
      e.file_chooser->text_set("C:\\elsewhere\\other.bmp");
      e.color_put(1, 0x0000FF);
      // Posted and not called directly, so the editor handles it after the script has returned.
      e.command_post(command, 0);
    };
    SurfaceEditor e;
    EXPECT_EQ(e.run(nullptr, s, "Window"), c.answer);
    if (c.answer) {
      EXPECT_EQ(s.color1, 0x0000FFu);
      EXPECT_EQ(s.ctype, surface_gradient_vertical);
    } else {
      EXPECT_EQ(text_of(s), before);
    }
  }
  // The placement went to the globals file.
  std::string globals = bytes(L"globals.ini");
  EXPECT_NE(globals.find("[SurfaceEditorWindow]"), std::string::npos);
  EXPECT_NE(globals.find("WindowPos="), std::string::npos);
}

TEST_F(SurfaceEditorTest, FileBrowseChecksTheImageFileAndTiles) {
  SurfaceEditor e;
  open_editor(e);
  Surface in;
  in.color_set(0x102030);
  e.surface_load(in);
  struct Case {
    bool chosen;
    bool file_checked;
    int32_t itype;
  };
  // The declined browse comes first, while the image type is still None and the stock radio
  // checked. The accepted one then has to change both.
  const Case cases[] = {{false, false, surface_image_none}, {true, true, surface_image_tiled}};
  for (const Case& c : cases) {
    static bool chosen;
    chosen = c.chosen;
    SurfaceEditor::file_browser = [](SurfaceEditor& editor) {
      if (chosen) editor.file_chooser->text_set("C:\\none\\tile.bmp");
      return chosen;
    };
    EXPECT_TRUE(e.on_command(surface_command_file_browse, 0));
    EXPECT_EQ(e.file_radio->is_checked(), c.file_checked);
    EXPECT_EQ(e.image_type_get(), c.itype);
  }
  // TearDown does not clear this hook, so the test that sets it has to.
  SurfaceEditor::file_browser = nullptr;
  Surface out;
  e.surface_store(out);
  EXPECT_STREQ(out.imagefile.c_str(), "C:\\none\\tile.bmp");
  EXPECT_EQ(out.stock, -1);
  close(e);
}

TEST_F(SurfaceEditorTest, ImageFilesAreBorrowedNeverOwnedTwice) {
  // A 2 x 2 BMP file of 24 bits (rows padded to 8 bytes), all pixels grey.
  BITMAPFILEHEADER file_header{};
  BITMAPINFOHEADER header{};
  uint8_t pixels[16];
  for (uint8_t& p : pixels) p = 0x80;
  file_header.bfType = 0x4D42;
  // The pixels follow the two headers directly: 14 + 40 = 54 bytes, and with the 16 pixel bytes
  // the file is 70 bytes long.
  file_header.bfOffBits = sizeof file_header + sizeof header;
  file_header.bfSize = file_header.bfOffBits + sizeof pixels;
  header.biSize = sizeof header;
  header.biWidth = 2;
  header.biHeight = 2;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  // The lengths are passed because the headers contain zero bytes, which would end a plain C
  // string.
  std::string bytes(reinterpret_cast<const char*>(&file_header), sizeof file_header);
  bytes.append(reinterpret_cast<const char*>(&header), sizeof header);
  bytes.append(reinterpret_cast<const char*>(pixels), sizeof pixels);
  std::wstring file = file_w(L"grey.bmp");
  ScratchFolder::write(file, bytes);
  image_library_start();
  SurfaceEditor e;
  open_editor(e);
  Surface in;
  in.itype = surface_image_tiled;
  in.imagefile = path_from_wide(W(file.c_str()), 0);
  e.surface_load(in);
  // An ASSERT, because the checks below make sense only with a loaded picture. Unlike a stock
  // texture, an image file gives the sample and the stored surface the same pointer, and neither
  // of them owns it.
  ASSERT_NE(e.sample->surface.picture, nullptr);
  EXPECT_FALSE(e.sample->surface.picture_owned);
  Surface out;
  e.surface_store(out);
  EXPECT_EQ(out.picture, e.sample->surface.picture);
  EXPECT_FALSE(out.picture_owned);
  // Index 1 acts on colour 2. Every pixel byte is 0x80, so the average is exact and cannot suffer
  // from rounding.
  EXPECT_TRUE(e.on_command(surface_command_average[1], 0));
  EXPECT_EQ(e.color_get(2), 0x808080u);
  close(e);
  // The editor is closed before the cache is cleared, because its sample holds a picture it does
  // not own.
  picture_cache_clear();
}

TEST_F(SurfaceEditorTest, PercentButtonAndChooserMenus) {
  SurfaceEditor e;
  open_editor(e);
  Surface in;
  in.from_text("1,2,3;itype=3;width=40;imagefile=C:\\none\\tile.bmp");
  e.surface_load(in);
  // The size box's "%" button: twice gives the text back.
  EXPECT_TRUE(e.width_box->menu_command(surface_command_percent_toggle));
  EXPECT_STREQ(e.width_box->text().c_str(), "40%");
  // The toggle has to reach the sample too: as a pixel width 40 is positive, as a percentage it
  // becomes -40.
  EXPECT_EQ(e.sample->surface.width, -40);
  EXPECT_TRUE(e.width_box->menu_command(surface_command_percent_toggle));
  EXPECT_STREQ(e.width_box->text().c_str(), "40");
  // Each chooser's context menu carries its colour's entries.
  struct Case {
    int row;
    const char* texts[7];
    int commands[7];
  };
  // Texts and commands are in menu order. Exchanging colours 1 and 4 is the same command, 11355,
  // from either row.
  const Case cases[] = {
      {1,
       {"Set to image average", "Copy from color 2", "Copy from color 3", "Copy from color 4", "Swap with color 2",
        "Swap with color 3", "Swap with color 4"},
       {11234, 11242, 11243, 11244, 11353, 11354, 11355}},
      {4,
       {"Set to image average", "Copy from color 1", "Copy from color 2", "Copy from color 3", "Swap from color 1",
        "Swap with color 2", "Swap with color 3"},
       {11241, 11266, 11267, 11270, 11355, 11357, 11358}},
  };
  for (const Case& c : cases) {
    Menu menu;
    // The menu starts empty, so the hook's own separator is at index 0 and the seven entries
    // follow from index 1.
    e.context_menu_end_hook(e.color_choosers[c.row - 1], menu);
    ASSERT_EQ(menu.count(), 8) << c.row;  // a separator first
    for (int i = 0; i < 7; ++i) {
      MenuOption* o = menu.option_at(i + 1);
      EXPECT_EQ(o->command, c.commands[i]) << c.row << " " << c.texts[i];
      EXPECT_STREQ(o->text.c_str(), c.texts[i]);
    }
  }
  // The menu bar: "&File", "&Color", "&Effect", "&Help".
  ASSERT_EQ(e.menus.count, 4);
  EXPECT_STREQ(e.menus[0]->title.c_str(), "&File");
  EXPECT_STREQ(e.menus[3]->title.c_str(), "&Help");
  close(e);
}
