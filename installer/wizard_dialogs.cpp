// Shared parts of the wizard pages and installer dialogs.
#include "installer/wizard_dialogs.h"

#include "installer/background_window.h"
#include "installer/button_images.h"
#include "installer/installer_boxes.h"
#include "installer/installer_globals.h"
#include "qx/system/window_wrappers.h"

namespace {

// Gives the installer's dialogs their common behaviour: starting them, filling their header and
// pictures, answering the messages a page leaves over, and fitting the buttons. page_header_set
// records the page as the open one, and wizard_page_observed ties the resource name to it;
// page_fallback undoes both on WM_DESTROY, so a page's procedure has to pass that message on. The
// pictures are kept in a cache shared by the pages.
constexpr wchar_t RESOURCE_PROPERTY[] = L"Stelvar Setup Page";
constexpr int BUTTON_MINIMUM_DIALOG_UNITS = 78;

WizardPageObserver page_observer = nullptr;
HWND open_page = nullptr;

// The pictures, loaded once at the size of the first control they fill
// (every page has the same panel and strip rectangles).
struct PictureCache {
  int id;
  HBITMAP bitmap;
  int width, height;
};
PictureCache pictures[] = {{PICTURE_PANEL, nullptr, 0, 0}, {PICTURE_STRIP, nullptr, 0, 0}};

HBITMAP picture_for(int id, int width, int height) {
  for (PictureCache& p : pictures) {
    if (p.id != id) continue;
    // Another size means loading again. The static controls show the cached bitmap without owning
    // it, so no window may still be using the old one when it is deleted.
    if (p.bitmap && (p.width != width || p.height != height)) {
      DeleteObject(p.bitmap);
      p.bitmap = nullptr;
    }
    if (!p.bitmap) {
      // A failed load leaves null, and the next request tries again.
      p.bitmap = static_cast<HBITMAP>(
          LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_BITMAP, width, height, 0));
      p.width = width;
      p.height = height;
    }
    return p.bitmap;
  }
  return nullptr;
}

void picture_install(HWND page, int control, int id) {
  HWND item = GetDlgItem(page, control);
  RECT r;
  if (!item || !GetClientRect(item, &r)) return;
  // A client rectangle starts at 0,0, so right and bottom are the width and height.
  HBITMAP bitmap = picture_for(id, r.right, r.bottom);
  if (bitmap) SendMessageW(item, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
  // Before the script is built there is no frame setting to read, and the panel stays plain.
  int frame = setup_script.built() ? setup_script->panel_frame : static_cast<int>(PANEL_FRAME_NONE);
  if (control == WIZARD_PANEL && frame == PANEL_FRAME_CLIENT_EDGE)
    change_window_ex_style(item, WS_EX_CLIENTEDGE, WS_EX_CLIENTEDGE);
  else if (control == WIZARD_PANEL && frame == PANEL_FRAME_BORDER)
    change_window_style(item, WS_BORDER, WS_BORDER);
  // Windows keeps the old frame measurements after a style change until SWP_FRAMECHANGED makes it
  // calculate them again.
  if (frame != PANEL_FRAME_NONE && control == WIZARD_PANEL)
    SetWindowPos(item, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

bool transparent_static(int id, int look) {
  if (id == WIZARD_BANNER_TITLE || id == WIZARD_HEADING) return true;
  // Beyond the two heading controls, only the white panel look draws its texts without a
  // background.
  if (look != WIZARD_LOOK_PANEL_WHITE) return false;
  return id == WIZARD_TEXT || id == WIZARD_STATUS || id == WIZARD_SPACE_NEEDED || id == WIZARD_SPACE_FREE ||
         id == WIZARD_LINK;
}

int button_width_needed(HWND button) {
  HDC dc = GetDC(button);
  // A fresh device context has the system font, so the button's own font is selected for measuring
  // and taken out again before the release.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0)));
  wchar_t text[128] = {};
  int n = GetWindowTextW(button, text, 128);
  SIZE size = {};
  GetTextExtentPoint32W(dc, text, n, &size);
  SelectObject(dc, old);
  ReleaseDC(button, dc);
  int edges = GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXFRAME);
  // With a text of 60 pixels, an edge of 2 and a frame of 4, the width is 60 + 2 * 6 = 72 plus the
  // button's image.
  return size.cx + 2 * edges + button_image_width(button);
}

}  // namespace

String page_resource_name(const wchar_t* base, int look) {
  static const wchar_t* const suffixes[] = {L"2", L"", L"3", L"4"};
  String name;
  name.assign_w(base);
  // The look is the index, so look 2 turns "PAGE" into "PAGE3". A value outside 0 to 3 gets the
  // suffix of WIZARD_LOOK_PANEL.
  name.append_w(suffixes[look >= 0 && look < 4 ? look : WIZARD_LOOK_PANEL]);
  return name;
}

// Blocks until the page calls EndDialog and returns the value given there, or -1 when the dialog
// could not be created.
INT_PTR dialog_box_run(const wchar_t* name, HWND owner, DLGPROC procedure, LPARAM parameter) {
  if (!owner) owner = background_window();
  return DialogBoxParamW(GetModuleHandleW(nullptr), name, owner, procedure, parameter);
}

// Returns at once, so the caller needs a message loop and closes the window with DestroyWindow;
// EndDialog, as page_fallback calls it, belongs to modal dialogs.
HWND dialog_create_modeless(const wchar_t* name, HWND owner, DLGPROC procedure, LPARAM parameter) {
  if (!owner) owner = background_window();
  return CreateDialogParamW(GetModuleHandleW(nullptr), name, owner, procedure, parameter);
}

void page_header_set(HWND page, int look, const String& heading_w, const String& caption_w,
                     const String& banner_title_w) {
  // The banner look shows the heading in a control and the caption in the title bar. The other
  // looks put the heading in the title bar and leave the caption and banner title unused.
  if (look == WIZARD_LOOK_BANNER) {
    window_text_w_set(page, caption_w.c_str_w());
    dialog_item_text_w_set(page, WIZARD_BANNER_TITLE, banner_title_w.c_str_w());
    dialog_item_text_w_set(page, WIZARD_HEADING, heading_w.c_str_w());
    picture_install(page, WIZARD_STRIP, PICTURE_STRIP);
  } else {
    window_text_w_set(page, heading_w.c_str_w());
    if (look == WIZARD_LOOK_PANEL || look == WIZARD_LOOK_PANEL_WHITE) picture_install(page, WIZARD_PANEL, PICTURE_PANEL);
  }
  product_icons_set(page);
  center_installer_window(page);
  open_page = page;
}

INT_PTR page_fallback(HWND page, UINT message, WPARAM w, LPARAM l, int look) {
  switch (message) {
    case WM_COMMAND:
      // The Esc key arrives as IDCANCEL and is reported as WIZARD_CANCEL, so callers have one
      // cancel result to check.
      if (LOWORD(w) == WIZARD_NEXT || LOWORD(w) == WIZARD_CANCEL || LOWORD(w) == IDCANCEL) {
        EndDialog(page, LOWORD(w) == WIZARD_NEXT ? WIZARD_NEXT : WIZARD_CANCEL);
        return TRUE;
      }
      return FALSE;
    case WM_CLOSE:
      EndDialog(page, WIZARD_CANCEL);
      return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      if (transparent_static(GetDlgCtrlID(reinterpret_cast<HWND>(l)), look)) {
        HDC dc = reinterpret_cast<HDC>(w);
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        // The brush is returned directly, as dialog procedures do for colour messages. A null
        // brush paints nothing, so what lies behind the text stays visible.
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
      }
      return FALSE;
    case WM_DESTROY:
      RemovePropW(page, RESOURCE_PROPERTY);
      // The next page may already have recorded itself, so a page clears only its own entry.
      if (open_page == page) open_page = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

void button_row_fit(HWND page) {
  static const int row[] = {WIZARD_CANCEL, WIZARD_NEXT};  // from the right
  RECT minimum = {0, 0, BUTTON_MINIMUM_DIALOG_UNITS, 0};
  // Dialog units depend on the page's font, so the minimum is converted to pixels for each page.
  MapDialogRect(page, &minimum);
  int right = -1, gap = 0;
  RECT previous = {};
  for (int id : row) {
    HWND button = GetDlgItem(page, id);
    // The button's own style is tested because IsWindowVisible would also be false while the page
    // itself is not yet shown.
    if (!button || !(GetWindowLongW(button, GWL_STYLE) & WS_VISIBLE)) continue;  // hidden: not in the row
    RECT r;
    GetWindowRect(button, &r);
    // SetWindowPos expects positions in the page's client area, but GetWindowRect gives screen
    // coordinates.
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
    if (right < 0) {
      right = r.right;
    } else {
      // The gap is measured from the button already resized. If Cancel ends at 375 and grows to 90
      // pixels, it starts at 285; a Next ending at 290 gives -5, so it moves to end at 285. With a
      // positive gap Next keeps its right edge.
      gap = previous.left - r.right;
      right = previous.left - (gap > 0 ? gap : 0);
    }
    int width = button_width_needed(button);
    if (width < minimum.right) width = minimum.right;
    SetWindowPos(button, nullptr, right - width, r.top, width, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    previous = {right - width, r.top, right, r.bottom};
  }
}

HWND current_page_window() { return open_page; }

WizardPageObserver wizard_page_observer_set(WizardPageObserver observer) {
  WizardPageObserver old = page_observer;
  page_observer = observer;
  return old;
}

void wizard_page_observed(HWND page, const wchar_t* resource) {
  // The property holds the pointer, not a copy, so the name must stay valid as long as the page.
  // It is set before the observer runs, which can therefore already call page_resource_of.
  SetPropW(page, RESOURCE_PROPERTY, const_cast<wchar_t*>(resource));
  if (page_observer) page_observer(page, resource);
}

const wchar_t* page_resource_of(HWND page) {
  // Null for a window that was never observed, and again once page_fallback has handled its
  // WM_DESTROY.
  return static_cast<const wchar_t*>(GetPropW(page, RESOURCE_PROPERTY));
}
