// The installer's message boxes and their one-time set-up hook.
#include "installer/installer_boxes.h"

#include "installer/button_images.h"
#include "installer/installer_globals.h"
#include "installer/installer_services.h"
#include "installer/installer_texts.h"
#include "installer/setup_script.h"
#include "qx/system/message_seam.h"
#include "qx/system/window_wrappers.h"

namespace {

// Shows the installer's message boxes and dresses each one through a one-shot hook on the current
// thread. The question and 8-bit variants end in message_box, which sets the hook and opens the
// box; the hook procedure then removes itself at the first dialog activation and has box_set_up
// place the box and change its icons and buttons. A non-null box_hook means that a box is still
// awaited, and whichever of the two ends the wait must clear it.
HHOOK box_hook = nullptr;
InstallerBoxObserver box_observer = nullptr;

struct CaptionReplacement {
  int id;
  int text;  // 0: the caption stays
  int picture;
};
const CaptionReplacement caption_replacements[] = {
    {IDYES, TEXT_BOX_YES, BUTTON_PICTURE_ACCEPT},     {IDNO, TEXT_BOX_NO, BUTTON_PICTURE_REFUSE},
    {IDCANCEL, TEXT_CANCEL, BUTTON_PICTURE_REFUSE}, {IDRETRY, TEXT_BOX_RETRY, BUTTON_PICTURE_RETRY},
    {IDOK, 0, BUTTON_PICTURE_ACCEPT},
};

bool is_dialog_window(HWND window) {
  // "#32770" is the system's window class for dialogs. A longer class name is cut to 15 characters
  // and still cannot compare equal.
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  return lstrcmpW(name, L"#32770") == 0;
}

void box_set_up(HWND box) {
  center_installer_window(box);
  product_icons_set(box);
  for (const CaptionReplacement& r : caption_replacements) {
    // One table serves the different box styles, so ids without a button in this box are passed
    // over.
    HWND button = get_dialog_item(box, r.id);
    if (!button) continue;
    // With text 0, or an empty entry in the text table, the button keeps the system's caption but
    // still gets its picture.
    String caption = r.text ? installer_text(r.text) : String();
    if (caption.length_w() > 0) dialog_item_text_w_set(box, r.id, caption.c_str_w());
    button_image_set(button, r.picture);
  }
  if (box_observer) box_observer(box);
}

// Hooked once: the first dialog activated on this thread is the box.
LRESULT CALLBACK box_hook_procedure(int code, WPARAM w, LPARAM l) {
  // Kept because box_hook is already null when the call is passed on at the end.
  HHOOK self = box_hook;
  if (code == HCBT_ACTIVATE && is_dialog_window(reinterpret_cast<HWND>(w))) {
    // Unhooked before the set-up, so that a dialog activated during it, for example by the
    // observer, does not enter this branch again.
    UnhookWindowsHookEx(box_hook);
    box_hook = nullptr;
    box_set_up(reinterpret_cast<HWND>(w));
  }
  return CallNextHookEx(self, code, w, l);
}

String default_caption() {
  // A box can be needed before the settings are built, hence the test and the built-in caption.
  if (installer_settings.built() && installer_settings->caption_w.length_w() > 0)
    return installer_settings->caption_w;
  String caption;
  caption.assign_w(L"Setup");
  return caption;
}

}  // namespace

void center_installer_window(HWND window) {
  RECT area;
  HWND background = installer_page_hooks.background_window ? installer_page_hooks.background_window() : nullptr;
  // The work area steps in both when there is no background window and when its rectangle cannot
  // be read.
  if (!background || !GetWindowRect(background, &area)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  RECT r;
  if (!GetWindowRect(window, &r)) return;
  int width = r.right - r.left, height = r.bottom - r.top;
  // In an area from 0 to 1920, a window 400 wide gets x = (1920 - 400) / 2 = 760. A window wider
  // than the area starts to the left of it.
  int x = area.left + ((area.right - area.left) - width) / 2;
  int y = area.top + ((area.bottom - area.top) - height) / 2;
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void product_icons_set(HWND window) {
  if (!setup_script.built() || !(setup_script->product_flags & PRODUCT_DIALOG_ICONS)) return;
  if (!installer_icons.built()) return;
  if (installer_icons->large)
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(installer_icons->large));
  if (installer_icons->small)
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(installer_icons->small));
}

InstallerBoxObserver installer_box_observer_set(InstallerBoxObserver observer) {
  InstallerBoxObserver old = box_observer;
  box_observer = observer;
  return old;
}

int message_box(const String& text_w, const String* caption_w, unsigned style) {
  HWND owner = message_owner();
  if (owner) foreground_window_set(owner);
  SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  String caption = caption_w && caption_w->length_w() > 0 ? *caption_w : default_caption();
  // A hook that is still waiting is reused, since setting another would lose the handle needed to
  // remove it.
  if (!box_hook) box_hook = SetWindowsHookExW(WH_CBT, box_hook_procedure, nullptr, GetCurrentThreadId());
  int answer = system_message_box_owned(owner, text_w.c_str_w(), caption.c_str_w(), style | MB_SETFOREGROUND);
  // A hooked seam opens no window: the hook is not left behind.
  if (box_hook) {
    UnhookWindowsHookEx(box_hook);
    box_hook = nullptr;
  }
  return answer;
}

int message_box_8(const char* text, const char* caption, unsigned style) {
  // Null texts become empty ones, and an empty caption then makes message_box use the installer's
  // caption.
  String text_w(text ? text : ""), caption_w(caption ? caption : "");
  text_w.to_wide(CODE_PAGE_SCRIPT);
  caption_w.to_wide(CODE_PAGE_SCRIPT);
  return message_box(text_w, &caption_w, style);
}

bool ask_yes_no(const String& text_w, const String& caption_w) {
  // Anything but Yes counts as a refusal, including a box that could not be opened.
  return message_box(text_w, &caption_w, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool ask_ok_cancel(const String& text_w, const String& caption_w) {
  return message_box(text_w, &caption_w, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}
