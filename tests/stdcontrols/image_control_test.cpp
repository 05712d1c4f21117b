// The image view: as made, its size rules and image rectangle, the picture
// held on demand, the strips beside a fitted DIB and alpha blending (pixels
// read back from a bitmap canvas it drew on), the menu, the debug lines and the
// export through the save dialog, the report and the failure box.
#include <cmath>
#include <string>

#include "editbox_tools_fixture.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/image_control.h"
#include "qx/system/image_library.h"
#include "qx/system/shell_dialogs.h"
#include "qx/window/buffer_canvas.h"
#include "qx/window/dib_image.h"
#include "qx/window/image_file.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/picture.h"

namespace {

// A DIB of one colour (0x00BBGGRR; 32 bits: the alpha in the top byte).
DIB_Image solid_dib(int w, int h, int bits, uint32_t value) {
  DIB_Image d;
  // The check is an EXPECT because ASSERT returns without a value and cannot be used in a function
  // that returns one; a failed create is reported and the function still runs on.
  EXPECT_TRUE(d.create(w, h, bits));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) d.pixel_set(x, y, value);
  // Every pixel gets the raw value, so with 8 bits it is a palette index rather than a colour.
  return d;
}

// An image control showing a DIB it borrows.
class BorrowedDibControl : public ImageControl {
 public:
  DIB_Image* image_dib() override { return dib; }
  // Not owned: the DIB has to outlive its use by the control. Null stands for a control without an
  // image, and tests swap the pointer between calls to change what the same control shows.
  DIB_Image* dib = nullptr;
};

// The dialog hook is a plain function, so it shares these globals with the tests. dialog_answer is
// set by a test beforehand; the other three are what the last dialog call was given, and SetUp
// does not clear them.
std::wstring dialog_answer;
std::wstring dialog_title;
uint32_t dialog_flags = 0;
std::wstring dialog_start;
// Takes the place of the save dialog and answers at once, so no test waits for a user. What the
// caller asked for is recorded first, which lets a test check the title and start path of a
// cancelled dialog too.
BOOL dialog_run(OPENFILENAMEW* dialog, bool save) {
  dialog_title = dialog->lpstrTitle ? dialog->lpstrTitle : L"";
  // Folder and file name are joined with no separator added. A start ending in a backslash
  // therefore means a folder with an empty file name, while a remembered file shows up as its full
  // path.
  dialog_start = std::wstring(dialog->lpstrInitialDir ? dialog->lpstrInitialDir : L"") +
                 (dialog->lpstrFile ? dialog->lpstrFile : L"");
  dialog_flags = save ? 1u : 0u;
  // An empty answer plays the user pressing Cancel.
  if (dialog_answer.empty()) return FALSE;
  // The answer has to be shorter than nMaxFile, since wcsncpy writes no terminator when the text
  // fills the buffer.
  wcsncpy(dialog->lpstrFile, dialog_answer.c_str(), dialog->nMaxFile);
  return TRUE;
}

struct Report {
  std::string path, caption, message;
};
std::vector<Report> reports;
void report_record(FormWindow*, const String& path_w, const String& caption_w, const String& message_w) {
  reports.push_back(Report{ascii_of(path_w), ascii_of(caption_w), ascii_of(message_w)});
}

// Compares the three colour bytes one by one and ignores the top byte. A difference equal to the
// tolerance still passes.
bool colour_close(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8) {
    int x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
    if (std::abs(x - y) > tolerance) return false;
  }
  return true;
}

// Puts the recording hooks in place around each test and takes them out again, so that exports run
// through dialog_run and report_record. TearDown restores in the reverse order, before the base
// fixture is torn down.
class ImageControlTest : public EditboxToolsTest {
 protected:
  void SetUp() override {
    EditboxToolsTest::SetUp();
    image_library_start();
    // These are globals and outlive the fixture object, so without clearing them a test would see
    // the reports and the answer of the one before.
    reports.clear();
    dialog_answer.clear();
    // The whole set of hooks is copied before one is replaced, so TearDown can put it back
    // whatever a test changed in it.
    saved_hooks_ = dialog_hooks;
    dialog_hooks.export_result_report = report_record;
    before_dialog_ = file_dialog_runner_set(dialog_run);
  }
  void TearDown() override {
    file_dialog_runner_set(before_dialog_);
    dialog_hooks = saved_hooks_;
    EditboxToolsTest::TearDown();
  }
  // Attaches the control before giving it a rectangle and showing it. Tests that use this detach
  // it with window_set(nullptr) at their end.
  static void place(Control& c, FormWindow& w, const Rect& r) {
    c.window_set(&w);
    c.rect_set(r);
    c.shown_set(true);
  }
  // Lists what the control adds to its menu as "text=command". Only entries past the old count are
  // read, and they are then removed from the end, so a second call on the same control does not
  // see those of the first.
  static std::vector<std::string> menu_lines(Control& c) {
    int before = c.menu.count();
    c.context_menu_entries_add(&c, 0, 0);
    std::vector<std::string> out;
    for (int i = before; i < c.menu.count(); ++i) {
      MenuOption* o = c.menu.option_at(i);
      out.push_back(std::string(o->text.c_str(), o->text.length) + "=" + std::to_string(o->command));
    }
    while (c.menu.count() > before) c.menu.option_remove(c.menu.count() - 1);
    return out;
  }

  DialogHooks saved_hooks_;
  FileDialogRunner before_dialog_ = nullptr;
};

// The control drawn on a 32-bit bitmap canvas filled with the ground colour.
struct DrawnImage {
  BitmapCanvas canvas;
  // The control is drawn once, here; changing it later does not alter the pixels, so a test that
  // wants another state makes another DrawnImage.
  DrawnImage(ImageControl& c, int w, int h, uint32_t ground) {
    EXPECT_NE(canvas.dib_select(Size(w, h), 32, nullptr), nullptr);
    // Rect includes its right and bottom edges, hence w - 1 and h - 1 for a canvas of w by h.
    canvas.rect_fill(Rect(0, 0, w - 1, h - 1), ground);
    c.draw(canvas);
  }
  // GetPixel gives 0x00BBGGRR without alpha, the same order as the colours passed to solid_dib.
  uint32_t at(int x, int y) { return GetPixel(canvas.hdc, x, y); }
};

// A control as made: an image narrower than the control sits at the left,
// cut to its own width, and nothing is painted beside it; no picture is
// made before one is asked for.
TEST_F(ImageControlTest, AsMadeItDrawsANarrowImageAtTheLeftAndNothingBeside) {
  PictureImageControl made;
  EXPECT_EQ(made.picture_held(), nullptr) << "a control never asked makes no picture";
  DIB_Image tall = solid_dib(50, 100, 24, 0x00FF00);
  BorrowedDibControl c;
  c.dib = &tall;
  // Edges are inclusive, so this is 100 by 100 pixels. The image, 50 wide, covers x 10 to 59, and
  // x 60 is the first column of untouched ground.
  c.rect = Rect(10, 10, 109, 109);
  const uint32_t ground = 0x777777;
  DrawnImage drawn(c, 120, 120, ground);
  for (int y : {10, 60, 109}) {
    EXPECT_EQ(drawn.at(10, y), 0x00FF00u) << y;
    EXPECT_EQ(drawn.at(59, y), 0x00FF00u) << y;
    EXPECT_EQ(drawn.at(60, y), ground) << y;
    EXPECT_EQ(drawn.at(109, y), ground) << y;
  }
}

TEST_F(ImageControlTest, PictureIsMadeOnceOnFirstRequestAndImageSetBorrows) {
  PictureImageControl c;
  DIB_Image* first = c.image_dib();
  ASSERT_NE(c.picture_held(), nullptr) << "asking for the image makes the picture";
  EXPECT_EQ(first, &c.picture_held()->image);
  Picture* made = c.picture_held();
  EXPECT_EQ(c.image_picture(), made);
  EXPECT_EQ(c.image_dib(), first) << "asking twice gives the same picture";
  EXPECT_TRUE(c.picture.owns);
  EXPECT_TRUE(c.is_empty());

  // The picture lives on the stack, so the control must not own it: owns has to turn false or the
  // control would free memory it did not allocate.
  Picture stock;
  stock.image_set(solid_dib(4, 2, 24, 0x123456));
  c.image_set(&stock);
  EXPECT_EQ(c.picture_held(), &stock);
  EXPECT_FALSE(c.picture.owns);
  EXPECT_EQ(c.balloon_picture, &stock);
  EXPECT_FALSE(c.is_empty());
  EXPECT_EQ(c.image_width(), 4);
  EXPECT_EQ(c.image_height(), 2);
}

TEST_F(ImageControlTest, DibVariantOwnsOneDib) {
  DibImageControl c;
  EXPECT_TRUE(c.is_empty());
  DIB_Image* d = c.image_dib();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(c.image_dib(), d);
  *d = solid_dib(3, 3, 24, 0);
  EXPECT_FALSE(c.is_empty());
  // This variant holds a bare DIB, so there is no Picture to hand out even once the image has
  // content.
  EXPECT_EQ(c.image_picture(), nullptr);
}

TEST_F(ImageControlTest, SizeRules) {
  // At width 60 this image wants 100 x 60 / 200 = 30 pixels of height, less than the height field
  // of 50. With keep_ratio and an aspect of 2 the result is halved to 15.
  DIB_Image wide = solid_dib(200, 100, 24, 0);
  struct Case {
    const char* name;
    bool image, keep_ratio;
    double aspect, margin;
    uint32_t extra_flags;
    int expected_without_margins;
  } cases[] = {
      {"min of height and image height x w / image width", true, false, 1.0, 0, 0, 30},
      {"keep ratio through the aspect", true, true, 2.0, 0, 0, 15},
      {"no image: the height field", false, false, 1.0, 0, 0, 50},
      {"no image, with margins", false, false, 1.0, 0.5, 0, 50},
      {"fills the row's height", true, false, 1.0, 0, control_fills_row_height, 1},
  };
  for (const Case& t : cases) {
    BorrowedDibControl c;
    c.dib = t.image ? &wide : nullptr;
    c.height = 50;
    c.keep_ratio = t.keep_ratio;
    c.aspect_factor = t.aspect;
    c.margins = Margins{t.margin, t.margin, t.margin, t.margin};
    c.flags |= t.extra_flags;
    // The row-filling case expects a bare 1 with no margins added; the other cases add the
    // vertical margins on top.
    int margins = t.extra_flags ? 0 : c.margins.vertical_pixels(nullptr);
    EXPECT_EQ(c.height_preferred_get(60), t.expected_without_margins + margins) << t.name;
  }
  BorrowedDibControl c;
  c.dib = &wide;
  c.width = 40;
  c.margins = Margins{0.5, 0, 0.5, 0};
  int side_margins = c.margins.horizontal_pixels(nullptr);
  EXPECT_EQ(c.width_preferred_get(), 40 + side_margins);
  EXPECT_EQ(c.width_maximum_get(), 40 + side_margins);
  c.unlimited_width = true;
  EXPECT_EQ(c.width_maximum_get(), INT_MAX);

  // Setting the height also sets the width from the image's proportions: 30 x 200 / 100 = 60.
  c.height_set(30);
  EXPECT_EQ(c.width, 60);
  c.dib = nullptr;
  c.height_set(30);
  EXPECT_EQ(c.width, 30) << "without an image height the width is h";
  // The fallback to h belongs to height_set alone; width_for_height itself answers 0 when there is
  // no image height to divide by.
  EXPECT_EQ(c.width_for_height(30), 0);
  c.dib = &wide;
  c.aspect_factor = 1.5;
  // The aspect factor multiplies the width: 30 x 200 / 100 x 1.5 = 90.
  EXPECT_EQ(c.width_for_height(30), 90);
}

TEST_F(ImageControlTest, ImageRectIsCutAndPlacedByAlign) {
  DIB_Image wide = solid_dib(200, 100, 24, 0);
  struct Case {
    int32_t align;
    bool fill, keep;
    int left, right;
  } cases[] = {
      {96, false, false, 10, 209}, {97, false, false, 60, 259}, {98, false, false, 110, 309},
      {97, true, false, 10, 309},  {97, false, true, 10, 309},
  };
  for (const Case& t : cases) {
    BorrowedDibControl c;
    c.dib = &wide;
    // 300 by 100 pixels, so the image at full height is 200 wide and leaves 100 spare. The spare
    // width goes to the right (10 to 209), half to either side (60 to 259) or to the left (110 to
    // 309). With fill_rect or keep_ratio the whole rectangle is used and align has no effect.
    c.rect = Rect(10, 0, 309, 99);
    c.align = t.align;
    c.fill_rect = t.fill;
    c.keep_ratio = t.keep;
    Rect r = c.image_rect();
    EXPECT_EQ(r.left, t.left) << t.align << " " << t.fill << t.keep;
    EXPECT_EQ(r.right, t.right) << t.align << " " << t.fill << t.keep;
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, 99);
  }
  BorrowedDibControl narrow;
  narrow.dib = &wide;
  narrow.rect = Rect(0, 0, 49, 99);
  Rect r = narrow.image_rect();
  EXPECT_EQ(r.width(), 50) << "the width is cut, never widened";
}

TEST_F(ImageControlTest, SquareSizeIsThreeAndAHalfUnitsAtTheWindowsScale) {
  FormWindow w;
  open(w);
  PictureImageControl c;
  // Attached first, because the default size is worked out at this window's scale.
  c.window_set(&w);
  c.square_size_set(-1);
  int side = units_to_pixels_int(3.5, &w);
  EXPECT_GT(side, 0);
  EXPECT_EQ(c.width, side);
  EXPECT_EQ(c.height, side);
  EXPECT_TRUE(c.draw_flags & image_draw_transparent);
  EXPECT_TRUE(c.flags & control_transparent);
  EXPECT_TRUE(c.flags & control_padding_off) << "no padding once attached";
  // A size that is not negative is taken as pixels and not scaled.
  c.square_size_set(20);
  EXPECT_EQ(c.width, 20);
  c.window_set(nullptr);
}

TEST_F(ImageControlTest, FittedDibHasBackgroundStripsAboveAndBelow) {
  DIB_Image wide = solid_dib(200, 100, 24, 0x00FF00);
  BorrowedDibControl c;
  c.dib = &wide;
  c.fill_rect = true;
  c.background = 0x0000FF;
  // The 200 by 100 image fits into these 100 by 100 pixels at 100 by 50. The 50 rows left over are
  // split evenly: background in rows 10 to 34, image in 35 to 84, background in 85 to 109.
  c.rect = Rect(10, 10, 109, 109);
  DrawnImage drawn(c, 120, 120, 0x777777);
  for (int x : {10, 60, 109}) {
    EXPECT_EQ(drawn.at(x, 10), 0x0000FFu) << x;
    EXPECT_EQ(drawn.at(x, 34), 0x0000FFu) << x;
    EXPECT_EQ(drawn.at(x, 35), 0x00FF00u) << x;
    EXPECT_EQ(drawn.at(x, 84), 0x00FF00u) << x;
    EXPECT_EQ(drawn.at(x, 85), 0x0000FFu) << x;
    EXPECT_EQ(drawn.at(x, 109), 0x0000FFu) << x;
  }
  EXPECT_EQ(drawn.at(5, 60), 0x777777u) << "nothing outside the control";
  EXPECT_EQ(drawn.at(112, 60), 0x777777u);

  // A tall image: the strips left and right.
  DIB_Image tall = solid_dib(50, 100, 24, 0x00FF00);
  c.dib = &tall;
  // Here the image is 50 by 100 and keeps its size, which leaves 25 columns on either side: 10 to
  // 34 and 85 to 109.
  DrawnImage beside(c, 120, 120, 0x777777);
  EXPECT_EQ(beside.at(20, 60), 0x0000FFu);
  EXPECT_EQ(beside.at(60, 60), 0x00FF00u);
  EXPECT_EQ(beside.at(100, 60), 0x0000FFu);
}

TEST_F(ImageControlTest, HalfTransparentDibBlendsOverTheGround) {
  const uint32_t ground = 0x204060;
  DIB_Image half = solid_dib(20, 20, 32, 0x80FF0000);  // blue at alpha 128
  BorrowedDibControl c;
  c.dib = &half;
  c.draw_flags = image_draw_transparent;
  c.rect = Rect(10, 10, 29, 29);
  DrawnImage drawn(c, 40, 40, ground);
  uint32_t shown = drawn.at(20, 20);
  uint32_t expected = 0;
  // Source over ground, byte by byte. Only the blue byte (shift 16) has a source of 255: (255 x
  // 128 + 32 x 127) / 255 = 143. Green gives 64 x 127 / 255 = 31 and red 96 x 127 / 255 = 47, so
  // 0x8F1F2F is expected.
  for (int shift = 0; shift < 24; shift += 8) {
    int g = (ground >> shift) & 0xFF;
    int s = shift == 16 ? 255 : 0;
    expected |= static_cast<uint32_t>((s * 128 + g * 127) / 255) << shift;
  }
  // The tolerance leaves room for the blend rounding differently from the integer division above.
  EXPECT_TRUE(colour_close(shown, expected, 6)) << std::hex << shown << ", expected " << expected;
  EXPECT_EQ(drawn.at(5, 5), ground);
  // Drawn without transparency the DIB covers the ground.
  c.draw_flags = 0;
  DrawnImage opaque(c, 40, 40, ground);
  EXPECT_FALSE(colour_close(opaque.at(20, 20), expected, 6));
}

TEST_F(ImageControlTest, RectangleEmptyAfterMarginsDrawsNothing) {
  DIB_Image wide = solid_dib(20, 10, 32, 0x80FF0000);
  BorrowedDibControl c;
  c.dib = &wide;
  c.draw_flags = image_draw_transparent;
  // A background unlike the ground, so that strips painted by mistake would show up in the pixel
  // read below.
  c.background = 0x0000FF;
  c.rect = Rect(0, 0, 3, 3);
  c.margins = Margins{2, 2, 2, 2};
  BitmapCanvas canvas;
  ASSERT_NE(canvas.dib_select(Size(8, 8), 32, nullptr), nullptr);
  canvas.rect_fill(Rect(0, 0, 7, 7), 0x123456);
  c.draw(canvas);
  EXPECT_EQ(GetPixel(canvas.hdc, 1, 1), 0x123456u);
}

TEST_F(ImageControlTest, MenuOffersSaveForANonEmptyImage) {
  DibImageControl c;
  EXPECT_TRUE(menu_lines(c).empty()) << "no entry for an empty image";
  *c.image_dib() = solid_dib(2, 2, 24, 0);
  std::vector<std::string> lines = menu_lines(c);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Save image as=11101");
  // no_save takes away the save entry only; the separator is still added.
  c.no_save = true;
  lines = menu_lines(c);
  ASSERT_EQ(lines.size(), 1u) << "the separator alone";
  EXPECT_NE(lines[0].rfind("Save", 0), 0u);
}

TEST_F(ImageControlTest, CopyPutsTheDibOnTheClipboard) {
  DibImageControl c;
  EXPECT_FALSE(c.copy_image()) << "nothing to copy";
  *c.image_dib() = solid_dib(6, 5, 24, 0x00FF00);
  // Goes through the menu command, so the command's routing is tested along with the copy. It
  // writes to the real clipboard of the session.
  EXPECT_TRUE(c.menu_command(image_command_copy));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
}

TEST_F(ImageControlTest, DebugLinesDescribeTheDib) {
  DIB_Image d = solid_dib(2, 3, 8, 0);
  d.palette_color_set(1, Color(10, 20, 30));
  // Index 1 is the palette entry set just above, so both colour lines print 10,20,30, which is
  // 0A141E in hex.
  d.transparent_index_set(1);
  BorrowedDibControl c;
  c.dib = &d;
  String out;
  c.debug_info_append(out);
  EXPECT_EQ(std::string(out.c_str()),
            "Image size: 2x3\r\nBits per pixel: 8\r\ntransparent_index: 1\r\n"
            "transparent_color: 10,20,30 / #0A141E\r\npalette_transparent_get: 10,20,30 / #0A141E\r\n");
  // A 24-bit DIB with no transparent colour set; only the null line is looked for, not the whole
  // text.
  DIB_Image plain = solid_dib(1, 1, 24, 0);
  c.dib = &plain;
  out.clear();
  c.debug_info_append(out);
  EXPECT_NE(std::string(out.c_str()).find("transparent_color: null\r\n"), std::string::npos);
}

TEST_F(ImageControlTest, ExportWritesTheImageReportsAndRemembersThePath) {
  FormWindow w;
  open(w);
  DibImageControl c;
  *c.image_dib() = solid_dib(8, 4, 24, 0x2040C0);
  place(c, w, Rect(0, 0, 39, 19));
  dialog_answer = folder_->file(L"picture.bmp");
  EXPECT_TRUE(c.menu_command(image_command_save));
  EXPECT_EQ(dialog_title, L"Save Image As");
  EXPECT_EQ(dialog_flags, 1u) << "the save form";
  EXPECT_EQ(dialog_start.back(), L'\\') << "first run: the documents folder";
  DIB_Image back;
  ASSERT_TRUE(load_image_file_w(folder_->file_w(L"picture.bmp"), back, 0, 0, 0));
  EXPECT_EQ(back.width(), 8);
  EXPECT_EQ(back.height(), 4);
  // The three bytes of the colour differ, so a swap of red and blue while writing or reading would
  // be noticed.
  EXPECT_EQ(back.pixel_color_get(3, 2).value, 0x2040C0u);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].caption, "Save Image As");
  EXPECT_EQ(reports[0].message, "The image was exported successfully.");
  EXPECT_EQ(reports[0].path, ascii_of(folder_->file_w(L"picture.bmp")));
  String kept;
  globals_ini_read_path_w("SaveAsFilepath", "Bitmap", kept);
  EXPECT_EQ(ascii_of(kept), ascii_of(folder_->file_w(L"picture.bmp")));

  // Next time the dialog starts there; a cancel stores nothing.
  dialog_answer.clear();
  EXPECT_FALSE(c.export_image());
  // The recorded start is the full path of the last successful export, read back from the stored
  // setting.
  EXPECT_EQ(dialog_start, folder_->file(L"picture.bmp"));
  EXPECT_EQ(reports.size(), 1u);

  // A path that cannot be written: the warning box, no report.
  dialog_answer = folder_->file(L"missing\\folder\\x.bmp");
  EXPECT_FALSE(c.export_image());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Save Image As");
  EXPECT_EQ(boxes[0].text, "Failed to save image file.\r\n\r\nFile:  " + ascii_of(folder_->file_w(L"missing\\folder\\x.bmp")));
  // Still the one report from the first export: a failure goes to the box only.
  EXPECT_EQ(reports.size(), 1u);
  c.window_set(nullptr);
}

TEST_F(ImageControlTest, ExportNeedsAWindowAndAnImage) {
  DibImageControl c;
  *c.image_dib() = solid_dib(2, 2, 24, 0);
  // A usable answer is ready, so a false result below comes from export_image refusing and not
  // from a cancelled dialog.
  dialog_answer = folder_->file(L"never.bmp");
  EXPECT_FALSE(c.export_image()) << "no window";
  FormWindow w;
  open(w);
  DibImageControl empty;
  place(empty, w, Rect(0, 0, 9, 9));
  EXPECT_FALSE(empty.export_image());
  EXPECT_TRUE(reports.empty());
  EXPECT_TRUE(boxes.empty());
  empty.window_set(nullptr);
}

TEST_F(ImageControlTest, ClipHitsOnlyInsideTheImage) {
  DIB_Image wide = solid_dib(200, 100, 24, 0);
  BorrowedDibControl c;
  c.dib = &wide;
  c.rect = Rect(0, 0, 299, 99);
  // rect is assigned directly here, so inner_rect is filled in by hand to match.
  c.inner_rect = c.rect;
  EXPECT_TRUE(c.point_hit(250, 50));
  c.clip_hits = true;
  EXPECT_TRUE(c.point_hit(150, 50));
  // The image takes 200 of the 300 columns, from the left. x 250 is inside the control but beside
  // the image, so it counts as a hit only while clip_hits is off.
  EXPECT_FALSE(c.point_hit(250, 50));
}

}  // namespace
