// The help viewer's window and run (nqf_help_window.h).
#include "qx/help/nqf_help_window.h"

#include <windows.h>

#include "qx/controls/button.h"
#include "qx/stdcontrols/image_control.h"
#include "qx/window/interface_metrics.h"
#include "qx/window/picture.h"
#include "qx/system/environment.h"
#include "qx/system/vendor_info.h"
#include "qx/system/fatal.h"
#include "qx/system/file_errors.h"
#include "qx/system/file_ops.h"
#include "qx/system/file_transfer.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/window/error_box.h"
#include "qx/window/string_messages.h"
#include "qx/window/window_class.h"

namespace {

// The framework's About picture, 7 interface units wide at its own
// proportions.
class NQHelpAboutPicture : public PictureImageControl {
 public:
  int width_preferred_get() override { return units_to_pixels_int(nqhelp_about_picture_units, window); }
  int height_preferred_get(int) override {
    Picture* p = picture.get();
    // An image without width answers 0 here, which also keeps the division below from dividing by
    // zero.
    if (!p || p->is_empty() || p->image.width() <= 0) return 0;
    // Multiplied before dividing, so that integer arithmetic keeps the proportions: at 70 pixels
    // wide, a 400 x 100 image gets 70 * 100 / 400 = 17 pixels of height.
    return width_preferred_get() * p->image.height() / p->image.width();
  }
};

// The About boxes share one static picture. It is bound only while no resource is pending and no
// image is present, so opening the box again reuses it.
Picture& nqhelp_about_picture() {
  static Picture picture;
  if (picture.pending_resource < 0 && picture.image.width() == 0)
    picture.bind(nqhelp_about_picture_resource, PICTURE_KIND_IMAGE);
  return picture;
}

}  // namespace

NQFHelpWindow::NQFHelpWindow() { class_name.assign(nqhelp_window_class); }

NQFHelpWindow::~NQFHelpWindow() = default;

bool NQFHelpWindow::open() {
  // Registered once (nothing when the class exists), with the viewer's icon.
  HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(nqhelp_icon_resource));
  window_class_register_w(nqhelp_window_class, icon, -1);
  if (!create()) return false;
  // The share is taken of the primary screen and the fraction cut off: 1920 x 1080 gives 1536 x
  // 864.
  const int w = static_cast<int>(GetSystemMetrics(SM_CXSCREEN) * nqhelp_screen_share);
  const int h = static_cast<int>(GetSystemMetrics(SM_CYSCREEN) * nqhelp_screen_share);
  SetWindowPos(hwnd, nullptr, 0, 0, w, h, SWP_NOZORDER | SWP_NOMOVE);
  view.panes_build();
  Control* parts[] = {&view, &view.drawer, &view.splitter, &view.back_button, &view.forward_button, &view.previous_button,
                      &view.next_button, &view.tools_button};
  for (Control* c : parts) {
    c->window_set(this);
    c->shown_set(true);
  }
  menu_bar_build();
  keys_bind();
  // Read after the default size is set, so that a stored window position can replace it, and
  // before the layout, which then works from the settings read.
  settings_exchange(true);
  layout();
  return true;
}

void NQFHelpWindow::layout() {
  RECT r{};
  if (hwnd) GetClientRect(hwnd, &r);
  // GetClientRect's right and bottom lie just outside the area, while Rect includes its edges: a
  // client 800 pixels wide becomes 0 to 799.
  view.arrange(Rect(r.left, r.top, r.right - 1, r.bottom - 1));
}

int NQFHelpWindow::about_show(Dialog& dialog) {
  DynamicInterface& form = dialog.form;
  if (Control* line = form.add_text_centre(0, nqhelp_about_line)) line->font_scale = nqhelp_about_font_scale;
  auto* picture = new NQHelpAboutPicture();
  picture->image_set(&nqhelp_about_picture());
  form.add(picture, form_new_row | form_natural_width);
  form.add_divider(form_new_row);
  ButtonControl* ok = form.add_ok_button(0);
  dialog.default_control = ok;
  const char* site = vendor_info.maker_site_address ? vendor_info.maker_site_address : "";
  ButtonControl* site_button = form.add_button(0, site);
  // A button that ends the box answers its index in the form plus one, so a site button at index 4
  // is recognised by 5. The address is opened only after the modal run has ended.
  int site_result = site_button ? form.index_of(site_button) + 1 : dialog_result_closed;
  int result = dialog.run_modal(this, "About");
  if (site_button && result == site_result) vendor_info.site_open();
  return result;
}

void NQFHelpWindow::about_show() {
  Dialog dialog;
  about_show(dialog);
}

bool nqhelp_hand_over(const String& caption, const String& keyword) {
  HWND found = FindWindowA(nqhelp_window_class, caption.c_str());
  if (!found) return false;
  char class_text[64] = {};
  // FindWindow ignores case in class names, so the name is read back and compared with case before
  // the window is taken for a viewer.
  GetClassNameA(found, class_text, sizeof class_text);
  if (lstrcmpA(class_text, nqhelp_window_class) != 0) return false;
  if (IsIconic(found)) ShowWindow(found, SW_RESTORE);
  SetForegroundWindow(found);
  if (!keyword.is_blank()) {
    String text = keyword;
    if (text.length > nqhelp_text_limit) text.length_set(nqhelp_text_limit);
    hwnd_message_post_string(found, nqhelp_command_keyword, text);
  }
  return true;
}

String nqhelp_keywords_check(NQFDocument& document, const String& lines) {
  String misses;
  int count = 0;
  int start = 0;
  // The loop runs one step past the text so that a last line without a line feed is still looked
  // up: "a\nb" ends its lines at i = 1 and i = 3. Trimming removes the carriage return of a CRLF
  // pair.
  for (int i = 0; i <= lines.length; ++i) {
    if (i < lines.length && lines.data[i] != '\n') continue;
    String line;
    line.assign(lines.data + start, i - start);
    start = i + 1;
    line.trim_left_whitespace();
    line.trim_right_whitespace();
    if (line.length == 0) continue;
    ++count;
    // Index keys are kept lower-cased (ASCII).
    if (document.index_keyword_find(line)) continue;
    misses.append(line.c_str());
    misses.append("\r\n");
  }
  // One miss is enough to drop the count and list the misses alone. Repeated keywords count each
  // time, and a text of blank lines answers "0 keywords are all valid".
  if (misses.length > 0) return String("Invalid keywords:\r\n") + misses;
  String all;
  all.append_int(count);
  all.append(" keywords are all valid");
  return all;
}

bool nqhelp_test_file_deletable(const String& path_w) {
  String folder = temp_folder_w();
  String file_folder = path_folder_part_w(path_w);
  folder.trim_right_w(L"\\/");
  file_folder.trim_right_w(L"\\/");
  // An empty temporary folder matches nothing. The whole folder text must be equal, ignoring case,
  // so a file in a subfolder of the temporary folder is kept.
  return folder.length_w() > 0 && file_folder.length_w() == folder.length_w() &&
         CompareStringOrdinal(folder.c_str_w(), -1, file_folder.c_str_w(), -1, TRUE) == CSTR_EQUAL;
}
