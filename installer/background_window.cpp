// The background window: its class, creation, and painting.
#include "installer/background_window.h"

#include <cstdlib>

#include "installer/checked_format.h"
#include "installer/installer_failures.h"
#include "installer/setup_script.h"
#include "qx/system/system_errors.h"
#include "qx/window/gradient.h"

namespace {

constexpr wchar_t CLASS_NAME_W[] = L"VOV Window Class";
constexpr char CLASS_NAME_8[] = "VOV Window Class";
constexpr int FONT_WEIGHT_HEAVY = 900;
constexpr wchar_t CREATE_FAILED_W[] =
    L"Failed to create the installer's window.  Please reboot your machine and try again.\r\n\r\n"
    L"Error code %d: %s";

BackgroundLook look_now;
HWND window_now = nullptr;
// Set on the first failed gradient and not reset, so later paints go straight to the single
// colour.
bool gradient_failed = false;

// ---- erasing ----

bool gradient_paint(HDC dc, const RECT& client, COLORREF top, COLORREF bottom) {
  GradientFillFunction fill = gradient_fill_entry();
  if (!fill) return false;
  TRIVERTEX v[2] = {};
  v[0].x = client.left;
  v[0].y = client.top;
  // TRIVERTEX takes 16-bit channels, so the 8-bit value moves to the high byte: 0xFF becomes
  // 0xFF00.
  v[0].Red = static_cast<COLOR16>(GetRValue(top) << 8);
  v[0].Green = static_cast<COLOR16>(GetGValue(top) << 8);
  v[0].Blue = static_cast<COLOR16>(GetBValue(top) << 8);
  v[1].x = client.right;
  v[1].y = client.bottom;
  v[1].Red = static_cast<COLOR16>(GetRValue(bottom) << 8);
  v[1].Green = static_cast<COLOR16>(GetGValue(bottom) << 8);
  v[1].Blue = static_cast<COLOR16>(GetBValue(bottom) << 8);
  // The pair indexes the vertex array: v[0] is the top left corner, v[1] the bottom right.
  GRADIENT_RECT g = {0, 1};
  return fill(dc, v, 2, &g, 1, GRADIENT_FILL_RECT_V) != FALSE;
}

void erase(HDC dc, const RECT& client) {
  if (!look_now.mono_color && !gradient_failed) {
    if (gradient_paint(dc, client, look_now.top_color, look_now.bottom_color)) return;
    gradient_failed = true;  // mono from now on
  }
  HBRUSH brush = CreateSolidBrush(look_now.top_color);
  FillRect(dc, &client, brush);
  DeleteObject(brush);
}

// ---- the picture ----

// The rectangle the picture is stretched to (all but tile mode).
RECT picture_rect(const RECT& client, int picture_width, int picture_height) {
  // The area is bitmap_size percent of the client, centred. For a 1000 x 800 client and 50 percent
  // it is 500 x 400 at (250, 200). Fitting a 200 x 100 picture compares 500 * 100 with 400 * 200,
  // keeps the width and sets the height to 250, which gives a top of 200 + (400 - 250) / 2 = 275.
  int width = client.right - client.left, height = client.bottom - client.top;
  int area_width = width * look_now.bitmap_size / 100, area_height = height * look_now.bitmap_size / 100;
  RECT area = {client.left + (width - area_width) / 2, client.top + (height - area_height) / 2, 0, 0};
  area.right = area.left + area_width;
  area.bottom = area.top + area_height;
  int w = area_width, h = area_height;
  if (look_now.stretch_mode == BACKGROUND_FIT && picture_width > 0 && picture_height > 0) {
    // Cross-multiplying compares the two aspect ratios without rounding, and 64-bit products keep
    // large sizes from overflowing. True means the area is wider than the picture, so the height
    // limits the size.
    if (static_cast<long long>(area_width) * picture_height > static_cast<long long>(area_height) * picture_width)
      w = static_cast<int>(static_cast<long long>(area_height) * picture_width / picture_height);
    else
      h = static_cast<int>(static_cast<long long>(area_width) * picture_height / picture_width);
  } else if (look_now.stretch_mode == BACKGROUND_CENTRE) {
    // The natural size may exceed the area; the offsets below then turn negative and the picture
    // stays centred.
    w = picture_width;
    h = picture_height;
  }
  RECT r = {area.left + (area_width - w) / 2, area.top + (area_height - h) / 2, 0, 0};
  r.right = r.left + w;
  r.bottom = r.top + h;
  return r;
}

void picture_paint(HDC dc, const RECT& client) {
  // A bitmap_size of 0 switches the picture off in tile mode too, although tiling ignores the
  // percentage otherwise.
  if (!look_now.picture || look_now.bitmap_size <= 0) return;
  BITMAP info = {};
  if (!GetObjectW(look_now.picture, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, look_now.picture);
  if (look_now.stretch_mode == BACKGROUND_TILE) {
    for (int y = client.top; y < client.bottom; y += info.bmHeight)
      for (int x = client.left; x < client.right; x += info.bmWidth)
        BitBlt(dc, x, y, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
  } else {
    RECT r = picture_rect(client, info.bmWidth, info.bmHeight);
    SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, source, 0, 0, info.bmWidth,
               info.bmHeight, SRCCOPY);
  }
  // The picture must be selected out before the DC goes: GDI does not delete a bitmap that is
  // still selected, and the look may replace it later.
  SelectObject(source, old);
  DeleteDC(source);
}

// ---- the texts ----

int font_height_of(int points) {
  HDC screen = GetDC(nullptr);
  int per_inch = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // A point is 1/72 inch: 26 points at 96 dots per inch give 96 * 26 / 72 = 34 pixels, rounded
  // down.
  return per_inch * points / 72;
}

HFONT text_font(const BackgroundText& text, int height) {
  // The negative height asks for the character height rather than the cell height. Without a face
  // name, null lets GDI choose a font by the other attributes. The caller deletes the font.
  return CreateFontW(-height, 0, 0, 0, FONT_WEIGHT_HEAVY, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH,
                     text.font_face_w.length_w() > 0 ? text.font_face_w.c_str_w() : nullptr);
}

int text_width(HDC dc, HFONT font, const String& text_w) {
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size = {};
  GetTextExtentPoint32W(dc, text_w.c_str_w(), text_w.length_w(), &size);
  SelectObject(dc, old);
  return size.cx;
}

// Draws one text at its corner or centre position, in the largest size the fitting loop allows.
// The shadow distance must use the same formula as that loop, or text that was measured as fitting
// could run over the edge.
void text_paint(HDC dc, const RECT& client, const BackgroundText& text, int base_points) {
  if (text.text_w.length_w() == 0 || text.position == TEXT_POSITION_NONE) return;
  int width = client.right - client.left, height = client.bottom - client.top;
  int margin_x = width / 200, margin_y = height / 400;
  int points = background_text_points(dc, text, base_points, width);
  int font_height = font_height_of(points);
  // The distance grows with the font: a factor of 100 at 34 pixels gives 3400 / 1300 = 2 pixels.
  int shadow = text.shadow * font_height / 1300;
  HFONT font = text_font(text, font_height);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size = {};
  GetTextExtentPoint32W(dc, text.text_w.c_str_w(), text.text_w.length_w(), &size);
  // Positions 1 to 3 are the top row and 4 to 6 the bottom row, so position 5 gives (5 - 1) % 3 =
  // 1, the centre column.
  int column = (text.position - 1) % 3;  // 0 left, 1 centre, 2 right
  int x = column == 0 ? client.left + margin_x
          : column == 1 ? client.left + (width - size.cx) / 2
                        : client.right - margin_x - shadow - size.cx;
  int y = text.position <= TEXT_TOP_RIGHT ? client.top + margin_y : client.bottom - margin_y - shadow - size.cy;
  SetBkMode(dc, TRANSPARENT);
  // The shadow is drawn first so that the text lies over it.
  if (shadow > 0) {
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutW(dc, x + shadow, y + shadow, text.text_w.c_str_w(), text.text_w.length_w());
  }
  SetTextColor(dc, text.color);
  TextOutW(dc, x, y, text.text_w.c_str_w(), text.text_w.length_w());
  SelectObject(dc, old);
  DeleteObject(font);
}

LRESULT CALLBACK background_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the paint covers everything
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT client;
      GetClientRect(window, &client);
      background_paint(dc, client);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_DESTROY:
      // Clears the handle so that background_window() stops returning a destroyed window; the
      // comparison leaves the handle of another window alone.
      if (window == window_now) window_now = nullptr;
      break;
    default:
      break;
  }
  // One procedure serves both the wide and the 8-bit class, so the default handler must match the
  // window's kind, or the title text would be misread.
  return IsWindowUnicode(window) ? DefWindowProcW(window, message, w, l) : DefWindowProcA(window, message, w, l);
}

// Registers the wide or the 8-bit class and remembers success for each separately. A class that
// already exists counts as registered; a failure is not remembered, so the next call tries again.
bool class_registered(HINSTANCE instance, bool wide) {
  static bool done_w = false, done_8 = false;
  bool& done = wide ? done_w : done_8;
  if (done) return true;
  if (wide) {
    WNDCLASSW c = {};
    // The layout depends on the client size, so a change of width or height must repaint the whole
    // window.
    c.style = CS_HREDRAW | CS_VREDRAW;
    c.lpfnWndProc = background_procedure;
    c.hInstance = instance;
    c.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    c.lpszClassName = CLASS_NAME_W;
    done = RegisterClassW(&c) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  } else {
    WNDCLASSA c = {};
    c.style = CS_HREDRAW | CS_VREDRAW;
    c.lpfnWndProc = background_procedure;
    c.hInstance = instance;
    c.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    c.lpszClassName = CLASS_NAME_8;
    done = RegisterClassA(&c) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }
  return done;
}

// Shows the system's reason and ends the process with exit code 1, so callers need no path for a
// missing window.
[[noreturn]] void creation_failed(DWORD code) {
  String reason = system_error_text_w(code);
  FormatArgument arguments[2] = {FormatArgument::of(static_cast<int>(code)), FormatArgument::of(reason)};
  String format;
  format.assign_w(CREATE_FAILED_W);
  String text = format_checked_w(format, arguments, 2);
  text.to_multibyte(CODE_PAGE_SCRIPT);
  fatal_error_box(text.c_str());
  std::exit(1);
}

}  // namespace

BackgroundLook& background_look() { return look_now; }

void background_look_uninstaller_defaults(BackgroundLook& look) {
  // The old bitmap has to be released before the look is overwritten, since the assignment below
  // would just drop its handle. This call works on the shared look, whichever look is passed in.
  background_picture_set(nullptr);
  look = BackgroundLook();
  look.title.color = GetSysColor(COLOR_WINDOWTEXT);
  look.title.shadow = 1;
  look.copyright.color = GetSysColor(COLOR_WINDOWTEXT);
  look.top_color = GetSysColor(COLOR_WINDOW);
  look.bottom_color = 0;
  look.mono_color = true;
}

// Takes over the handle and deletes the previous bitmap. Setting the same handle again is harmless
// because it is not deleted then.
void background_picture_set(HBITMAP picture) {
  if (look_now.picture && look_now.picture != picture) DeleteObject(look_now.picture);
  look_now.picture = picture;
}

bool background_picture_load_w(const String& path_w) {
  // A size of 0 x 0 without LR_DEFAULTSIZE loads the bitmap at its own size. On failure the
  // present picture stays.
  HANDLE loaded = LoadImageW(nullptr, path_w.c_str_w(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
  if (!loaded) return false;
  background_picture_set(static_cast<HBITMAP>(loaded));
  return true;
}

// Starts at the base size times the factor, for example 26 * 1.5 = 39, and goes down one point at
// a time until the text fits. At a client width of 1000 the margin is 5, so a text of 980 with a
// shadow of 2 fits: 987 < 1000. A start at or below the smallest size is returned unchanged, which
// also ends the loop for texts that cannot fit.
int background_text_points(HDC dc, const BackgroundText& text, int base_points, int client_width) {
  int points = static_cast<int>(base_points * text.size);
  int margin_x = client_width / 200;
  for (;; points--) {
    int height = font_height_of(points);
    int shadow = text.shadow * height / 1300;
    HFONT font = text_font(text, height);
    int width = text_width(dc, font, text.text_w);
    DeleteObject(font);
    if (points <= SMALLEST_TITLE_POINTS || width + shadow + margin_x < client_width) return points;
  }
}

void background_paint(HDC dc, const RECT& client) {
  erase(dc, client);
  picture_paint(dc, client);
  text_paint(dc, client, look_now.title, TITLE_POINTS);
  text_paint(dc, client, look_now.copyright, COPYRIGHT_POINTS);
}

bool background_gradient_failed() { return gradient_failed; }

HWND create_background_window(HINSTANCE instance, HWND parent, bool minimised) {
  RECT area;
  // The work area leaves the taskbar visible. If it cannot be queried, the primary screen's full
  // size is used and the window is shown maximised.
  bool whole_screen = look_now.maximised || !SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  if (whole_screen) area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  DWORD style = WS_POPUP | (minimised ? WS_MINIMIZE : 0);
  String title_w = look_now.taskbar_text;
  bool wide = title_w.to_wide(CODE_PAGE_SCRIPT);
  HWND window = nullptr;
  if (wide && class_registered(instance, true))
    window = CreateWindowExW(0, CLASS_NAME_W, title_w.c_str_w(), style, area.left, area.top,
                             area.right - area.left, area.bottom - area.top, parent, nullptr, instance, nullptr);
  // The 8-bit window is the fallback for a failed conversion, registration or creation on the wide
  // path.
  if (!window && class_registered(instance, false))
    window = CreateWindowExA(0, CLASS_NAME_8, look_now.taskbar_text.c_str(), style, area.left, area.top,
                             area.right - area.left, area.bottom - area.top, parent, nullptr, instance, nullptr);
  if (!window) creation_failed(GetLastError());
  window_now = window;
  ShowWindow(window, whole_screen ? SW_SHOWMAXIMIZED : SW_SHOW);
  if (minimised) ShowWindow(window, SW_MINIMIZE);
  SetForegroundWindow(window);
  SetActiveWindow(window);
  UpdateWindow(window);
  return window;
}

HWND background_window() { return window_now; }

void background_window_destroy() {
  if (window_now) DestroyWindow(window_now);
  // WM_DESTROY normally has cleared the handle already; this covers a DestroyWindow that fails.
  window_now = nullptr;
}
