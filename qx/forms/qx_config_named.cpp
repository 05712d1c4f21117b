// Named accessors of the framework settings: fonts, sizes, styles,
// appearance and the DNS options, all through the setting accessors.
#include <cmath>

#include "qx/core/codepage.h"
#include "qx/forms/qx_config.h"
#include "qx/forms/qx_config_seams.h"
#include "qx/system/display_metrics.h"
#include "qx/window/font_faces.h"

namespace {

// Positions in the settings table, which setting_at uses directly as indexes. add_setting appends
// rows without looking at the index it is given, so a row inserted or moved there shifts the
// meaning of the numbers here. The entries are not in numeric order.
enum : int {
  S_CONTROL_FONT_FACE = 0,
  S_CONTROL_FONT_SIZE = 1,
  S_SOUND_ENABLED = 25,
  S_CONTROL_FONT_BOLD = 2,
  S_CONTROL_FONT_ITALICS = 3,
  S_CONTROL_FONT_CHARSET = 4,
  S_FIXED_FONT_FACE = 5,
  S_FIXED_FONT_BOLD = 6,
  S_FIXED_FONT_ITALICS = 7,
  S_CAPTION_FONT_FACE = 8,
  S_MENUBAR_FONT_FACE = 13,
  S_MENUBAR_FONT_BOLD = 15,
  S_MENUBAR_FONT_ITALICS = 16,
  S_DNS_ADDRESS = 46,
  S_DNS_PORT = 47,
  S_DNS_TIMEOUT = 48,
  S_USE_OS_DNS = 49,
  S_AUTO_DETECT_DNS = 50,
  S_MENU_FONT_SIZE = 55,
  S_MENU_FONT_FACE = 56,
  S_CAPTION_SHADOW = 107,
  S_NC_APPEARANCE = 108,
  S_PROMPT_DATE_FORMAT = 112,
  S_FOCUS_BRIGHTNESS = 121,
};

// Limits in points, applied when a size is stored through control_font_size_set. control_font_size
// returns the table's value without checking it against them.
constexpr double kMinControlFontSize = 2.0;
constexpr double kMaxControlFontSize = 50.0;

// Combines two settings into bits: bold is 1 and italics 2, so both together give 3.
int style_of(int bold, int italics) { return (setting_bool(bold) ? 1 : 0) | (setting_bool(italics) ? 2 : 0); }

}  // namespace

String control_font_face() { return setting_string(S_CONTROL_FONT_FACE); }
void control_font_face_set(const char* face) { setting_set_string(S_CONTROL_FONT_FACE, face); }
String caption_font_face() { return setting_string(S_CAPTION_FONT_FACE); }
void set_caption_font_face(const char* face) { setting_set_string(S_CAPTION_FONT_FACE, face); }
String menubar_font_face() { return setting_string(S_MENUBAR_FONT_FACE); }
void set_menubar_font_face(const char* face) { setting_set_string(S_MENUBAR_FONT_FACE, face); }
String menu_font_face() { return setting_string(S_MENU_FONT_FACE); }
void set_menu_font_face(const char* face) { setting_set_string(S_MENU_FONT_FACE, face); }
String fixed_control_font_face() { return setting_string(S_FIXED_FONT_FACE); }
void set_fixed_font_face(const char* face) { setting_set_string(S_FIXED_FONT_FACE, face); }

// Covers the proportional faces; the fixed-width face has its own setter. Each face is stored by a
// separate setting_set call, so one call here can cause several writes and broadcasts.
void all_font_faces_set(const char* face) {
  set_caption_font_face(face);
  control_font_face_set(face);
  set_menu_font_face(face);
  set_menubar_font_face(face);
}

// The first installed face of each list (through the settings' font seam).
String default_proportional_fonts() {
  return font_face_choose("Segoe UI,Calibri,Verdana,Tahoma,Georgia", config_font_installed);
}
String default_fixed_fonts() {
  return font_face_choose("Consolas,Lucida Sans Typewriter,Lucida Console,Courier New,Courier",
                          config_font_installed);
}

void apply_default_fonts() {
  all_font_faces_set(default_proportional_fonts().c_str());
  set_fixed_font_face(default_fixed_fonts().c_str());
}

double control_font_size() { return setting_double(S_CONTROL_FONT_SIZE); }

// Clamps before storing, so 60 is saved as 50 and 1 as 2. control_font_size_add relies on this to
// stop at the limits: 49.5 plus 1 also ends at 50.
void control_font_size_set(double points) {
  if (points < kMinControlFontSize) points = kMinControlFontSize;
  if (points > kMaxControlFontSize) points = kMaxControlFontSize;
  setting_set_double(S_CONTROL_FONT_SIZE, points);
}

void control_font_size_add(double delta) { control_font_size_set(control_font_size() + delta); }

// Picks the size from the screen diagonal in pixels, rounded down. A 1024 by 768 screen has a
// diagonal of exactly 1280 and gets 11; 1920 by 1080 gives 2202 and gets 14. The tests run in
// ascending order and each includes its upper bound.
double default_control_font_size() {
  Size screen = screen_size();
  double w = screen.cx, h = screen.cy;
  int d = static_cast<int>(std::floor(std::sqrt(w * w + h * h)));
  if (d <= 800) return 9.5;
  if (d <= 1000) return 10.5;
  if (d <= 1280) return 11;
  if (d <= 1509) return 11.5;
  if (d <= 1698) return 12;
  if (d <= 1981) return 13;
  if (d <= 2264) return 14;
  return 15;
}

// A point is 1/72 inch. The result is cut off, not rounded: 11 points at 96 dpi are 14.67 pixels
// and give 14.
int control_font_pixels() { return static_cast<int>(control_font_size() * screen_dpi_y() / 72.0); }
int control_font_style() { return style_of(S_CONTROL_FONT_BOLD, S_CONTROL_FONT_ITALICS); }
// Adds 8 to the two style bits, so a bold italic fixed font gives 11.
int fixed_font_style() { return 8 + style_of(S_FIXED_FONT_BOLD, S_FIXED_FONT_ITALICS); }
int menubar_font_style() { return style_of(S_MENUBAR_FONT_BOLD, S_MENUBAR_FONT_ITALICS); }

// A negative setting stands for no choice and becomes 1, the value of DEFAULT_CHARSET in Windows.
int control_font_charset() {
  int charset = setting_int(S_CONTROL_FONT_CHARSET);
  return charset < 0 ? 1 : charset;
}

int control_font_codepage() {
  // The start value -2 cannot equal a charset from control_font_charset, which turns negatives
  // into 1, so the first call fills the cache. Later calls look the code page up again when the
  // charset has changed.
  static int cached_charset = -2;
  static int cached_codepage = 0;
  int charset = control_font_charset();
  if (charset != cached_charset) {
    int codepage = charset_to_codepage(charset);
    // A charset without a usable code page, reported as -1 or 0, falls back to the system's ANSI
    // code page.
    cached_codepage = codepage == -1 || codepage == 0 ? static_cast<int>(GetACP()) : codepage;
    cached_charset = charset;
  }
  return cached_codepage;
}

double menu_font_size() { return control_font_size() * (setting_double(S_MENU_FONT_SIZE) * 3 + 0.25) * 1.08; }
bool caption_shadow() { return setting_bool(S_CAPTION_SHADOW); }

// Limits the value on reading and leaves the stored one alone. A missing setting reads as 0.0 and
// so comes out as 0.2.
double focus_brightness() {
  double b = setting_double(S_FOCUS_BRIGHTNESS);
  if (b < 0.2) return 0.2;
  if (b > 2.0) return 2.0;
  return b;
}

int nc_appearance() { return setting_int(S_NC_APPEARANCE); }

// Settings 2 and 1 force the answer. 0 asks the system at each call, so the result can change
// while the program runs, and other values count as no.
bool custom_nonclient_wanted() {
  switch (nc_appearance()) {
    case 2: return true;
    case 1: return false;
    case 0: return !desktop_composition_usable();
    default: return false;
  }
}

bool sound_enabled() { return setting_bool(S_SOUND_ENABLED); }

bool prompt_date_format() { return setting_bool(S_PROMPT_DATE_FORMAT); }
void prompt_date_format_set(bool value) { setting_set_bool(S_PROMPT_DATE_FORMAT, value); }
String dns_addresses() { return setting_string(S_DNS_ADDRESS); }

// An impossible port, including the 0 of a missing setting, becomes 53, the standard DNS port.
int dns_port() {
  int port = setting_int(S_DNS_PORT);
  return port < 1 || port > 65535 ? 53 : port;
}

int dns_timeout() { return setting_int(S_DNS_TIMEOUT); }
bool use_os_dns() { return setting_bool(S_USE_OS_DNS); }
void use_os_dns_set(bool value) { setting_set_bool(S_USE_OS_DNS, value); }
bool auto_detect_dns() { return setting_bool(S_AUTO_DETECT_DNS); }
