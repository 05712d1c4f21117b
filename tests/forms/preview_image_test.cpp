// The image preview window: loading single and multi-frame files (and
// refusing what does not load), zoom limits from the buttons, the scale box
// and the wheel, frame stepping with wrap-around and typed frames, the frame
// controls shown only for several frames, copy to the clipboard, saving
// through the file dialog, the painted texts, and the chooser hook filled
// at start-up.
#include <windows.h>

#include <FreeImage.h>

#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/composite/chooser_hooks.h"
#include "qx/composite/file_chooser.h"
#include "qx/forms/chooser_hooks_install.h"
#include "qx/forms/preview_image.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/system/image_library.h"
#include "qx/system/shell_dialogs.h"
#include "qx/window/color.h"
#include "qx/window/image_file.h"
#include "tests/stdcontrols/drawn_texts.h"
#include "tests/support/scratch_folder.h"

namespace {

// Each wide character is cut to one char, so the scratch path has to be plain ASCII; the FreeImage
// calls below take char paths.
std::string narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// An 8-bit bitmap of one palette colour.
FIBITMAP* solid(int width, int height, BYTE red, BYTE green, BYTE blue) {
  FIBITMAP* b = FreeImage_Allocate(width, height, 8);
  RGBQUAD* palette = FreeImage_GetPalette(b);
  palette[0].rgbRed = red;
  palette[0].rgbGreen = green;
  palette[0].rgbBlue = blue;
  // Every pixel becomes index 0, the one palette entry filled above. At 8 bits a pixel is one
  // byte, so width bytes cover a row without its padding.
  for (int y = 0; y < height; ++y) std::memset(FreeImage_GetScanLine(b, y), 0, width);
  return b;
}

// A GIF of three frames, 4, 5 and 6 pixels wide.
void gif_write(const std::wstring& path) {
  // The flags ask for a new file (TRUE), opened for writing, with the page cache not kept in
  // memory.
  FIMULTIBITMAP* document = FreeImage_OpenMultiBitmap(FIF_GIF, narrow(path).c_str(), TRUE, FALSE, FALSE, 0);
  // The ASSERT macros return from the function on failure, so this helper has to be void; the
  // calling test then runs on and fails at its own load.
  ASSERT_NE(document, nullptr);
  for (int page = 0; page < 3; ++page) {
    // The width tells the frames apart: frame 0 is 4 wide, frame 1 is 5 and frame 2 is 6, so a
    // test can see which frame's pixels are shown.
    FIBITMAP* b = solid(4 + page, 3, 0x10, 0x20, 0x30);
    FreeImage_AppendPage(document, b);
    // Appending does not take over the bitmap, so it is still freed here.
    FreeImage_Unload(b);
  }
  // The pages reach the file when the document is closed, so a failed write shows up here and not
  // at the appends.
  ASSERT_TRUE(FreeImage_CloseMultiBitmap(document, 0));
}

// The fixed colour AB CD EF matters to the painting test, which looks for AB in the average colour
// text.
void png_write(const std::wstring& path, int width, int height) {
  FIBITMAP* b = FreeImage_ConvertTo24Bits(solid(width, height, 0xAB, 0xCD, 0xEF));
  ASSERT_TRUE(FreeImage_Save(FIF_PNG, b, narrow(path).c_str(), 0));
  FreeImage_Unload(b);
}

String ws(const std::wstring& w) {
  String s;
  s.assign_w(w.c_str());
  return s;
}

// The dialog runner is a plain function that can capture nothing, so the test passes it the chosen
// path through this variable and must set it before calling save().
std::wstring saved_to;
// Plays the user in the file dialog: a save request is answered with the path in saved_to, written
// into the caller's own buffer, and an open request counts as cancelled.
BOOL save_dialog(OPENFILENAMEW* dialog, bool save) {
  if (!save) return FALSE;
  wcsncpy(dialog->lpstrFile, saved_to.c_str(), dialog->nMaxFile);
  return TRUE;
}

class PreviewImageTest : public FormTest {
 protected:
  // This static function hides the one of the base class, which therefore has to be called by
  // name. The image library starts once for the whole suite, before a test loads a file.
  static void SetUpTestSuite() {
    FormTest::SetUpTestSuite();
    image_library_start();
  }
  // The script is a global that outlives the test, so it is cleared here; otherwise the next
  // window run would call the script of an earlier test.
  void TearDown() override {
    preview_image_script = nullptr;
    FormTest::TearDown();
  }
  ScratchFolder scratch;
};

TEST_F(PreviewImageTest, AGifLoadsItsCurrentFrameAndCountsItsFrames) {
  gif_write(scratch.file(L"three.gif"));
  PreviewImage w;
  ASSERT_TRUE(w.load(scratch.file_w(L"three.gif")));
  EXPECT_EQ(w.frame_count, 3);
  EXPECT_EQ(w.frame, 0);
  EXPECT_EQ(w.image.width(), 4);
  // The pages were written with 8 bits, yet the loaded frame has 32: the image held for display is
  // converted from the stored depth.
  EXPECT_EQ(w.image.bits(), 32);
  EXPECT_NE(w.average, -1);
  // A frame outside the file becomes the first.
  PreviewImage again;
  again.frame = 7;
  ASSERT_TRUE(again.load(scratch.file_w(L"three.gif")));
  EXPECT_EQ(again.frame, 0);
}

TEST_F(PreviewImageTest, FramesStepWithWrapAroundAndClampWhenTyped) {
  gif_write(scratch.file(L"three.gif"));
  PreviewImage w;
  ASSERT_TRUE(w.load(scratch.file_w(L"three.gif")));
  struct Step {
    int command;
    int frame_after;
    int width_after;
  };
  // The rows build on each other, starting at frame 0: Previous wraps to 2 (6 wide), Next wraps to
  // 0 (4 wide), Next goes on to 1 (5 wide). Reordering them changes the expected values.
  const Step steps[] = {
      {preview_command_frame_previous, 2, 6},
      {preview_command_frame_next, 0, 4},  // Next on the last frame goes to the first
      {preview_command_frame_next, 1, 5},
  };
  for (const Step& s : steps) {
    w.on_command(s.command, 0);
    EXPECT_EQ(w.frame, s.frame_after);
    EXPECT_EQ(w.image.width(), s.width_after);
  }
  // A frame asked for by number is clamped where the buttons wrap: 99 ends at the last frame, 2,
  // and -5 at the first, 0.
  w.frame_go(99);
  EXPECT_EQ(w.frame, 2);
  w.frame_go(-5);
  EXPECT_EQ(w.frame, 0);
  // A page that no longer loads keeps the frame shown.
  DeleteFileW(scratch.file(L"three.gif").c_str());
  // The deleted file makes the step fail, since a frame is read from disk when it is asked for.
  // Number and picture must stay together, so both remain at frame 0.
  w.frame_go(1);
  EXPECT_EQ(w.frame, 0);
  EXPECT_EQ(w.image.width(), 4);
}

TEST_F(PreviewImageTest, WhatDoesNotLoadChangesNothing) {
  png_write(scratch.file(L"one.png"), 7, 2);
  ScratchFolder::write(scratch.file(L"bad.png"), "not an image");
  PreviewImage w;
  ASSERT_TRUE(w.load(scratch.file_w(L"one.png")));
  EXPECT_EQ(w.frame_count, 1);
  // The first name exists but holds plain text, the second is absent. After either failure the
  // picture and the path still belong to one.png.
  for (const wchar_t* name : {L"bad.png", L"missing.gif"}) {
    EXPECT_FALSE(w.load(scratch.file_w(name)));
    EXPECT_EQ(w.image.width(), 7);
    EXPECT_EQ(std::wstring(w.path_w.c_str_w()), scratch.file(L"one.png"));
  }
  // No image: nothing to copy or save.
  PreviewImage empty;
  EXPECT_FALSE(empty.copy());
  EXPECT_FALSE(empty.save());
  EXPECT_EQ(empty.average, -1);
}

TEST_F(PreviewImageTest, ZoomStaysWithinItsLimits) {
  struct Case {
    double start;
    int command;
    double wheel;
    double expected;
  };
  const Case cases[] = {
      {0.5, preview_command_zoom_out, 0, 0.1},  {19.5, preview_command_zoom_in, 0, 20.0},
      {1.0, preview_command_zoom_in, 0, 2.0},   {1.0, 0, 1, 0.8},
      {1.0, 0, -2, 1.4},                        {20.0, 0, -3, 20.0},
      {0.1, 0, 5, 0.1},
  };
  // A button moves the zoom by 1 and a wheel step by 0.2 the other way, held within 0.1 to 20. So
  // 0.5 zoomed out would be -0.5 and stops at 0.1, while wheel -2 takes 1.0 to 1.4. Command 0
  // marks a wheel row.
  for (const Case& c : cases) {
    PreviewImage w;
    w.zoom = c.start;
    if (c.command)
      w.on_command(c.command, 0);
    else
      w.on_mouse_wheel(Point(0, 0), c.wheel, 0);
    EXPECT_NEAR(w.zoom, c.expected, 1e-9) << c.start << " " << c.command << " " << c.wheel;
  }
}

TEST_F(PreviewImageTest, TheCopyGoesToTheClipboardAndSaveWritesTheChosenFormat) {
  png_write(scratch.file(L"one.png"), 7, 2);
  PreviewImage w;
  ASSERT_TRUE(w.load(scratch.file_w(L"one.png")));
  ASSERT_TRUE(w.copy());
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
  CloseClipboard();
  // The runner is global, so the previous one is kept and put back at the end of the test.
  FileDialogRunner before = file_dialog_runner_set(save_dialog);
  saved_to = scratch.file(L"out.bmp");
  EXPECT_TRUE(w.save());
  DIB_Image back;
  // Reading the file back shows that save() wrote a loadable image to the path the dialog gave,
  // with the width of the PNG.
  EXPECT_TRUE(load_image_file_w(ws(saved_to), back, 0, 0, 0));
  EXPECT_EQ(back.width(), 7);
  file_dialog_runner_set(before);
}

// The texts the window paints, read from a metafile it was painted on.
std::wstring painted_texts(PreviewImage& w) {
  return painted_texts_of([&](Canvas& canvas) { w.paint_content(canvas); });
}

TEST_F(PreviewImageTest, ThePaintingShowsTheSizeAndAverageColourOfAnImageOnly) {
  png_write(scratch.file(L"one.png"), 7, 2);
  PreviewImage w;
  open(w);
  EXPECT_EQ(painted_texts(w), L"");  // no image: no size text
  ASSERT_TRUE(w.load(scratch.file_w(L"one.png")));
  // The image library's average of the pixels (its own rounding).
  const String hex = Color(static_cast<uint32_t>(w.average)).hex_text_get();
  // Only the leading red pair is fixed as AB; the full text is taken from w.average for the
  // comparison below, so rounding in the other channels does not fail the test.
  EXPECT_EQ(std::string(hex.c_str(), hex.length).substr(0, 2), "AB");
  EXPECT_EQ(painted_texts(w), L"Size: 7 x 2|Average color: " + std::wstring(hex.c_str(), hex.c_str() + hex.length) + L"|");
  close(w);
}

// In the window: the toolbar's boxes, the frame group's visibility and the
// commands the boxes send.
struct WindowSeen {
  // The start values are ones a finished script does not leave behind, such as frame -1 or zoom 0,
  // so a script that never ran shows up in the checks.
  std::string scale, frame;
  bool frame_group_hidden = false;
  int frame_after_typed = -1;
  double zoom_after_typed = 0;
  double zoom_after_refused = 0;
  std::string scale_after_refused;
  int frame_after_refused = -1;
};
WindowSeen seen;

// A missing item counts as not hidden, so a button lost from the toolbar fails the single-frame
// case and does not pass for a hidden one.
bool item_hidden(PreviewImage& w, int command) {
  ToolItem* item = w.toolbar.item_by_command(command);
  return item && item->is_hidden();
}

// Runs inside w.run and only records; the checks follow once run has returned. The first texts
// have to be read before the boxes are changed.
void window_script(PreviewImage& w) {
  seen.scale = w.scale_box ? w.scale_box->text_get().c_str() : "";
  seen.frame = w.frame_box ? w.frame_box->text_get().c_str() : "";
  seen.frame_group_hidden = item_hidden(w, preview_command_frame_next) &&
                            item_hidden(w, preview_command_frame_previous) &&
                            item_hidden(w, preview_command_frame_typed) && w.frame_label->is_hidden();
  if (w.frame_box) {
    // The box counts from 1 and w.frame from 0, so "3" means frame 2. With a single frame the
    // number is clamped to 0.
    w.frame_box->text_set("3");
    w.on_command(preview_command_frame_typed, 0);
  }
  seen.frame_after_typed = w.frame;
  w.scale_box->text_set("2.5");
  w.on_command(preview_command_zoom_typed, 0);
  seen.zoom_after_typed = w.zoom;
  // Texts without a number are refused: nothing changes, the boxes show
  // the present values again.
  w.scale_box->text_set("big");
  w.on_command(preview_command_zoom_typed, 0);
  seen.zoom_after_refused = w.zoom;
  seen.scale_after_refused = w.scale_box->text_get().c_str();
  if (w.frame_box) {
    w.frame_box->text_set("last");
    w.on_command(preview_command_frame_typed, 0);
    seen.frame_after_refused = w.frame;
  }
  // Ends the run from within, without a question to the user; without it run would keep waiting
  // for input.
  w.close(close_no_ask);
}

TEST_F(PreviewImageTest, TheWindowShowsTheFrameControlsOnlyForSeveralFrames) {
  gif_write(scratch.file(L"three.gif"));
  png_write(scratch.file(L"one.png"), 7, 2);
  struct Case {
    const wchar_t* name;
    const char* frame_text_after_load;
    bool hidden;
    int frame_after_typed;
  };
  const Case cases[] = {{L"three.gif", "1/3", false, 2}, {L"one.png", "1/1", true, 0}};
  for (const Case& c : cases) {
    // Reset for each case, so that values from the GIF run cannot satisfy the checks of the PNG
    // run.
    seen = WindowSeen{};
    preview_image_script = window_script;
    PreviewImage w;
    ASSERT_TRUE(w.load(scratch.file_w(c.name)));
    w.run(nullptr, nullptr);
    EXPECT_EQ(seen.scale, "1.0");
    EXPECT_EQ(seen.frame, c.frame_text_after_load);
    EXPECT_EQ(seen.frame_group_hidden, c.hidden);
    EXPECT_EQ(seen.frame_after_typed, c.frame_after_typed);
    EXPECT_NEAR(seen.zoom_after_typed, 2.5, 1e-9);
    EXPECT_NEAR(seen.zoom_after_refused, 2.5, 1e-9);
    EXPECT_EQ(seen.scale_after_refused, "2.5");
    // The refused text "last" leaves the frame where the typed 3 had put it: 2 for the GIF, 0 for
    // the PNG.
    EXPECT_EQ(seen.frame_after_refused, c.frame_after_typed);
  }
}

TEST_F(PreviewImageTest, TheStartUpFillsTheHookThatOpensTheWindow) {
  ChooserHooks hooks;
  chooser_hooks_fill(hooks);
  ASSERT_EQ(hooks.preview_image_run, &preview_image_hook_run);
  gif_write(scratch.file(L"three.gif"));
  // Static, because a lambda without captures is needed to convert to the script's plain function
  // pointer.
  static std::wstring caption;
  preview_image_script = [](PreviewImage& w) {
    wchar_t text[64] = {};
    GetWindowTextW(w.hwnd, text, 64);
    caption = text;
    w.close(close_no_ask);
  };
  EXPECT_TRUE(hooks.preview_image_run(nullptr, scratch.file_w(L"three.gif")));
  EXPECT_EQ(caption, L"Preview Image");
  // A file that does not load makes the hook answer false.
  EXPECT_FALSE(hooks.preview_image_run(nullptr, scratch.file_w(L"missing.png")));
}

// End to end: the file chooser's "Preview file" on an image opens the
// window through the hook the forms' start-up fills.
TEST_F(PreviewImageTest, TheFileChoosersPreviewOpensTheWindow) {
  // The hooks are global and the install call overwrites them, so a copy is kept and put back at
  // the end for the tests that follow.
  const ChooserHooks saved = chooser_hooks;
  chooser_hooks_install();
  gif_write(scratch.file(L"three.gif"));
  FormWindow w;
  open(w);
  FileChooserControl chooser;
  chooser.unicode_enable(1);
  chooser.window_set(&w);
  chooser.rect_set(Rect(10, 10, 400, 40));
  chooser.shown_set(true);
  chooser.text_set_w(scratch.file(L"three.gif").c_str());
  static int frames_seen;
  // A static is initialised only once per process, so this separate assignment clears the count
  // when the test is repeated.
  frames_seen = 0;
  preview_image_script = [](PreviewImage& p) {
    frames_seen = p.frame_count;
    p.close(close_no_ask);
  };
  // The preview runs to its end inside this call, so frames_seen is already filled when it
  // returns.
  EXPECT_TRUE(chooser.menu_command(file_chooser_command_preview));
  EXPECT_EQ(frames_seen, 3);
  chooser.window_release();
  close(w);
  chooser_hooks = saved;
}

}  // namespace
