// The background window: pixels read back from its own device context
// (gradient ends, one colour, tiled pictures) and the title-fitting loop.
#include "installer/background_window.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include <vector>

#include "installer/background_setup.h"
#include "qx/window/gradient.h"
#include "tests/installer/installer_test_support.h"

namespace {

// Opens the real background window, paints it and checks the colours at chosen points of its
// client area. What is painted comes from the shared settings behind background_look(), so a test
// fills them in first, then opens, sizes and repaints the window, and only then reads the pixels.
// The fixture resets those settings around each test. The later tests fill them through the setup
// script and through the uninstaller's folder, using a bitmap file built in memory.
constexpr COLORREF RED = RGB(255, 0, 0);
constexpr COLORREF BLUE = RGB(0, 0, 255);
constexpr COLORREF GREEN = RGB(0, 255, 0);

// The client area as 32-bit pixels, read through the window's own DC.
struct ClientPixels {
  int width = 0, height = 0;
  // Rows run from the top with no padding between them, so pixel (x, y) is at y * width + x.
  std::vector<uint32_t> bits;
  // Copies what is already on the window, so repaint() has to come first after a change of look or
  // size.
  void read(HWND window) {
    RECT r;
    GetClientRect(window, &r);
    width = r.right;
    height = r.bottom;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height asks for rows from the top down. With a positive one, row 0 would be the
    // bottom and the gradient checks would be reversed.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* data = nullptr;
    HDC dc = GetDC(window);
    HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &data, nullptr, 0);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, section);
    BitBlt(memory, 0, 0, width, height, dc, 0, 0, SRCCOPY);
    // GDI may still hold the copy in its batch; it has to be finished before the section's memory
    // is read directly.
    GdiFlush();
    // Copied out now, because the memory belongs to the section and goes with it below.
    bits.assign(static_cast<uint32_t*>(data), static_cast<uint32_t*>(data) + width * height);
    // A bitmap cannot be deleted while it is selected, so the old one goes back first.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(section);
    ReleaseDC(window, dc);
  }
  COLORREF at(int x, int y) const {
    uint32_t p = bits[y * width + x];
    // The section stores red in the high byte and COLORREF stores it in the low one: 0x00FF0000
    // here becomes RGB(255, 0, 0), which is 0x000000FF.
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
};

bool near_color(COLORREF a, COLORREF b, int tolerance = 24) {
  // Each channel is compared by itself, so a tolerance of 0 asks for the exact colour.
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// A picture `width` pixels wide whose first column is green, the rest red.
HBITMAP marked_picture(int width, int height) {
  HDC screen = GetDC(nullptr);
  // Made from the screen's DC, since a new memory DC holds a monochrome bitmap and would give a
  // picture without colours.
  HBITMAP picture = CreateCompatibleBitmap(screen, width, height);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, picture);
  RECT all = {0, 0, width, height}, first = {0, 0, 1, height};
  HBRUSH red = CreateSolidBrush(RED), green = CreateSolidBrush(GREEN);
  FillRect(dc, &all, red);
  // Has to follow the red fill, which covers this column too.
  FillRect(dc, &first, green);
  DeleteObject(red);
  DeleteObject(green);
  // The picture must leave this DC before it is returned, because a bitmap can be selected into
  // only one DC at a time.
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return picture;
}

class BackgroundWindow : public ::testing::Test {
 protected:
  HWND window = nullptr;
  // The look outlives a single test, so each one starts from the same defaults.
  void SetUp() override { background_look_uninstaller_defaults(background_look()); }
  void TearDown() override {
    background_window_destroy();
    background_look_uninstaller_defaults(background_look());
    // Switched back here so that the forced absence does not reach later tests, even when a test
    // stops early.
    gradient_fill_force_absent(false);
  }
  void open() {
    window = create_background_window(GetModuleHandleW(nullptr), nullptr, false);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(background_window(), window);
  }
  void repaint() {
    // UpdateWindow paints only if some part is marked invalid. It then calls the window procedure
    // directly, so the tests need no message loop.
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
  }
};

TEST_F(BackgroundWindow, ClassTitleAndWorkArea) {
  // Set before open(), as the title is checked straight after creation.
  background_look().taskbar_text = String("Tabby Setup");
  open();
  wchar_t name[64] = {}, title[64] = {};
  GetClassNameW(window, name, 64);
  GetWindowTextW(window, title, 64);
  EXPECT_STREQ(name, L"VOV Window Class");
  EXPECT_STREQ(title, L"Tabby Setup");
  RECT area, r;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  GetWindowRect(window, &r);
  EXPECT_EQ(r.left, area.left);
  EXPECT_EQ(r.right, area.right);
  EXPECT_EQ(r.bottom, area.bottom);
}

TEST_F(BackgroundWindow, GradientRunsFromTopToBottomColour) {
  BackgroundLook& look = background_look();
  look.mono_color = false;
  look.top_color = RED;
  look.bottom_color = BLUE;
  open();
  repaint();
  ClientPixels p;
  p.read(window);
  EXPECT_TRUE(near_color(p.at(10, 0), RED)) << std::hex << p.at(10, 0);
  EXPECT_TRUE(near_color(p.at(10, p.height - 1), BLUE)) << std::hex << p.at(10, p.height - 1);
  // Halfway down, red has dropped and blue has risen to about 128 each; the wider tolerance allows
  // for rounding in the gradient.
  COLORREF middle = p.at(10, p.height / 2);
  EXPECT_TRUE(near_color(middle, RGB(128, 0, 128), 40)) << std::hex << middle;
  EXPECT_FALSE(background_gradient_failed());
}

TEST_F(BackgroundWindow, MissingGradientPaintsTheTopColourForGood) {
  BackgroundLook& look = background_look();
  look.mono_color = false;
  look.top_color = RED;
  look.bottom_color = BLUE;
  // Forced before the window opens, so even its first paint finds no gradient function.
  gradient_fill_force_absent(true);
  open();
  repaint();
  ClientPixels p;
  p.read(window);
  // A gradient would be blue in the last row, so exact red there shows the plain fill.
  EXPECT_TRUE(near_color(p.at(10, p.height - 1), RED, 0));
  EXPECT_TRUE(background_gradient_failed());
  // The entry back: the window stays with one colour.
  gradient_fill_force_absent(false);
  repaint();
  p.read(window);
  EXPECT_TRUE(near_color(p.at(10, p.height - 1), RED, 0));
}

TEST_F(BackgroundWindow, TileCoversTheWindowFromTheTopLeft) {
  BackgroundLook& look = background_look();
  look.top_color = BLUE;
  look.bitmap_size = 100;
  look.stretch_mode = BACKGROUND_TILE;
  background_picture_set(marked_picture(300, 100));
  open();
  SetWindowPos(window, nullptr, 0, 0, 1000, 400, SWP_NOZORDER);
  repaint();
  ClientPixels p;
  p.read(window);
  // The sums below need a client area as wide as the window, that is, a window without borders.
  ASSERT_EQ(p.width, 1000);
  int columns = 0;
  for (int x = 0; x < p.width; x++)
    if (near_color(p.at(x, 50), GREEN, 0)) columns++;
  // Tiles 300 pixels wide start at x = 0, 300, 600 and 900, each with one green column; the fourth
  // is cut off at the window's edge.
  EXPECT_EQ(columns, 4);
  // The last pixel is column 99 and row 99 of its tile, so it is red if the tiles reach the corner
  // and blue if they do not.
  EXPECT_TRUE(near_color(p.at(999, 399), RED, 0));
}

TEST_F(BackgroundWindow, StretchedPictureTakesItsShareAboutTheCentre) {
  BackgroundLook& look = background_look();
  look.top_color = BLUE;
  // Half of 800 x 400 is 400 x 200, which covers x from 200 to 599 and y from 100 to 299. The blue
  // probes at x = 199, x = 601 and y = 99 lie just outside.
  look.bitmap_size = 50;
  look.stretch_mode = BACKGROUND_STRETCH;
  background_picture_set(marked_picture(300, 100));
  open();
  SetWindowPos(window, nullptr, 0, 0, 800, 400, SWP_NOZORDER);
  repaint();
  ClientPixels p;
  p.read(window);
  EXPECT_TRUE(near_color(p.at(199, 200), BLUE, 0));
  EXPECT_TRUE(near_color(p.at(400, 200), RED, 8));
  EXPECT_TRUE(near_color(p.at(400, 99), BLUE, 0));
  EXPECT_TRUE(near_color(p.at(601, 200), BLUE, 0));
}

TEST_F(BackgroundWindow, FittedPictureKeepsItsAspectRatio) {
  BackgroundLook& look = background_look();
  look.top_color = BLUE;
  look.bitmap_size = 50;
  look.stretch_mode = BACKGROUND_FIT;
  background_picture_set(marked_picture(300, 100));
  open();
  SetWindowPos(window, nullptr, 0, 0, 800, 400, SWP_NOZORDER);
  repaint();
  ClientPixels p;
  p.read(window);
  // The area is 400 x 200 about the centre; the picture 400 x 133 in it.
  EXPECT_TRUE(near_color(p.at(400, 200), RED, 8));
  // The 133 rows lie between about 133 and 266, so y = 140 is inside while 120 and 280 are
  // outside. A picture stretched over the whole area would be red at all three.
  EXPECT_TRUE(near_color(p.at(400, 200 - 60), RED, 8));
  EXPECT_TRUE(near_color(p.at(400, 200 - 80), BLUE, 0));
  EXPECT_TRUE(near_color(p.at(400, 200 + 80), BLUE, 0));
  EXPECT_TRUE(near_color(p.at(590, 200), RED, 8));
}

TEST_F(BackgroundWindow, TitleShrinksUntilItFitsOrReachesSixPoints) {
  HDC dc = GetDC(nullptr);
  BackgroundText t;
  t.text_w = wide_of(L"Tabby");
  t.shadow = 1;
  EXPECT_EQ(background_text_points(dc, t, TITLE_POINTS, 1000), TITLE_POINTS);
  t.size = 2.0;
  // The size factor scales the starting points, and at 1000 pixels the doubled title still fits.
  EXPECT_EQ(background_text_points(dc, t, TITLE_POINTS, 1000), 2 * TITLE_POINTS);
  // Wider than the client at 26 points: the chosen size fits and one more
  // point would not.
  t.size = 1.0;
  t.text_w = wide_of(L"A rather long product title that does not fit");
  int points = background_text_points(dc, t, TITLE_POINTS, 400);
  EXPECT_LT(points, TITLE_POINTS);
  EXPECT_GT(points, SMALLEST_TITLE_POINTS);
  BackgroundText bigger = t;
  bigger.size = 1.0;
  // Starting one point higher must not end at a smaller size than the search from the top did.
  EXPECT_GE(background_text_points(dc, bigger, points + 1, 400), points);
  // 400 letters in 400 pixels leave one pixel for each, so no size fits and the search has to stop
  // at its lower limit.
  t.text_w = wide_of(std::wstring(400, L'W').c_str());
  EXPECT_EQ(background_text_points(dc, t, TITLE_POINTS, 400), SMALLEST_TITLE_POINTS);
  ReleaseDC(nullptr, dc);
}

TEST_F(BackgroundWindow, ShadowedTitleIsDrawnInItsColour) {
  BackgroundLook& look = background_look();
  look.top_color = RGB(255, 255, 255);
  look.title.text_w = wide_of(L"TITLE");
  look.title.color = BLUE;
  look.title.shadow = 40;
  look.title.position = TEXT_TOP_LEFT;
  open();
  repaint();
  ClientPixels p;
  p.read(window);
  int blue = 0, black = 0;
  for (int y = 0; y < 80; y++)
    for (int x = 0; x < 300; x++) {
      // Counts only pure colours, so the blended pixels at smoothed letter edges are left out; the
      // low limit of 20 leaves room for different fonts.
      if (p.at(x, y) == BLUE) blue++;
      if (p.at(x, y) == RGB(0, 0, 0)) black++;
    }
  EXPECT_GT(blue, 20);
  EXPECT_GT(black, 20);
  // Nothing at the bottom.
  for (int x = 0; x < 300; x += 7) EXPECT_EQ(p.at(x, p.height - 5), RGB(255, 255, 255));
}

}  // namespace

namespace {

// A 24-bit bitmap file of w x h pixels, all of one colour.
String bitmap_file(int w, int h, COLORREF color) {
  // Rows in a bitmap file are padded to a multiple of four bytes: a width of 5 needs 15 bytes and
  // gets (15 + 3) & ~3 = 16.
  int stride = ((w * 3) + 3) & ~3;
  // Filled with zeros, so the padding needs no writing of its own.
  std::string bytes(14 + 40 + stride * h, '\0');
  BITMAPFILEHEADER fh = {};
  fh.bfType = 0x4D42;
  fh.bfSize = static_cast<DWORD>(bytes.size());
  fh.bfOffBits = 14 + 40;
  BITMAPINFOHEADER ih = {};
  ih.biSize = 40;
  ih.biWidth = w;
  // A positive height means that the rows are stored from the bottom up, which makes no difference
  // with a single colour.
  ih.biHeight = h;
  ih.biPlanes = 1;
  ih.biBitCount = 24;
  std::memcpy(&bytes[0], &fh, 14);
  std::memcpy(&bytes[14], &ih, 40);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      char* p = &bytes[54 + y * stride + x * 3];
      // The file keeps each pixel as blue, green, red.
      p[0] = static_cast<char>(GetBValue(color));
      p[1] = static_cast<char>(GetGValue(color));
      p[2] = static_cast<char>(GetRValue(color));
    }
  return bytes_of(bytes);
}

TEST_F(BackgroundWindow, TheScriptSetsTheLookAndThePicture) {
  SetupScript script;
  script.taskbar_text = String("Tabby Setup");
  script.top_color = RED;
  // The same as the top colour, which is what makes mono_color true below.
  script.bottom_color = RED;
  script.title_position = TEXT_BOTTOM_RIGHT;
  script.title_shadow = 2;
  script.copyright_text = String("(c) Orvantis");
  script.copyright_pos = TEXT_BOTTOM_LEFT;
  script.bitmap_size = 50;
  script.stretch_mode = BACKGROUND_CENTRE;
  script.background_bitmap = bitmap_file(20, 10, GREEN);
  background_create_from_script(script);
  ASSERT_NE(background_window(), nullptr);
  // open() is not used here, so the fixture's handle is set by hand for repaint().
  window = background_window();
  background_look_from_script(script, wide_of(L"Tabby"));
  const BackgroundLook& look = background_look();
  EXPECT_EQ(wstd_of(look.title.text_w), L"Tabby");
  EXPECT_EQ(look.title.position, TEXT_BOTTOM_RIGHT);
  EXPECT_EQ(look.title.size, 1.0);
  EXPECT_EQ(wstd_of(look.copyright.text_w), L"(c) Orvantis");
  // The script's title shadow of 2 applies to the title alone.
  EXPECT_EQ(look.copyright.shadow, 0);
  EXPECT_TRUE(look.mono_color);
  ASSERT_NE(look.picture, nullptr);
  repaint();
  ClientPixels p;
  p.read(window);
  // The picture at its own size in the middle; red around it.
  EXPECT_TRUE(near_color(p.at(p.width / 2, p.height / 2), GREEN, 0));
  // The picture is 20 pixels wide and reaches 10 to each side of the centre, so 30 to the right is
  // background. The bitmap_size of 50 has not scaled it.
  EXPECT_TRUE(near_color(p.at(p.width / 2 + 30, p.height / 2), RED, 0));
  // Two refusals: the right first letters with nothing after them, and a longer text that does not
  // begin with them.
  EXPECT_FALSE(background_picture_from_bytes(String("BM")));
  EXPECT_FALSE(background_picture_from_bytes(String("not a bitmap file at all, just text bytes here")));
}

TEST_F(BackgroundWindow, TheUninstallerTakesItsFolderPictureOnlyWhenAsked) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring folder = std::wstring(temp) + L"background_" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  std::wstring file = folder + L"\\Installer Background.bmp";
  String bytes = bitmap_file(8, 8, GREEN);
  HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(h, bytes.data, static_cast<DWORD>(bytes.length), &written, nullptr);
  // Opened without sharing, so the file has to be closed before the look can load it.
  CloseHandle(h);
  // The picture file already exists at this point, so the missing picture comes from the flag
  // alone.
  background_look_for_uninstaller(wide_of(folder.c_str()), 0);
  EXPECT_EQ(background_look().picture, nullptr);
  EXPECT_TRUE(background_look().mono_color);
  EXPECT_EQ(background_look().title.shadow, 1);
  background_look_for_uninstaller(wide_of(folder.c_str()), PRODUCT_UNINSTALLER_PICTURE);
  EXPECT_NE(background_look().picture, nullptr);
  background_picture_set(nullptr);
  DeleteFileW(file.c_str());
  // Only an empty folder can be removed, so the file goes first.
  RemoveDirectoryW(folder.c_str());
}

}  // namespace
