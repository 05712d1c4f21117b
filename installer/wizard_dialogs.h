// What every wizard page and installer dialog shares: running a dialog
// resource modally or modeless, the resource name of a page in its look,
// the header texts and pictures, the shared fallback procedure, fitting
// the button row to its captions, and a test observer that sees each
// dialog once it is set up.
#pragma once

#include <windows.h>

#include "qx/core/string.h"

// Page looks (the script's look number of a page).
enum WizardLook {
  WIZARD_LOOK_PLAIN = 0,        // resource base name + "2"
  WIZARD_LOOK_PANEL = 1,        // base name
  WIZARD_LOOK_BANNER = 2,       // base name + "3"
  WIZARD_LOOK_PANEL_WHITE = 3,  // base name + "4"
};

// Control numbers shared by the dialogs.
enum WizardControl {
  WIZARD_SEPARATOR = 66,
  WIZARD_NEXT = 1001,
  WIZARD_CANCEL = 1003,
  WIZARD_TEXT_VIEW = 1005,
  WIZARD_PROGRESS_BAR = 1007,
  WIZARD_TEXT = 1009,
  WIZARD_STATUS = 1011,
  WIZARD_BROWSE = 1013,
  WIZARD_FOLDER = 1015,
  WIZARD_LANGUAGES = 1017,
  WIZARD_PANEL = 1021,
  WIZARD_CHECK_2 = 1023,
  WIZARD_CHECK_1 = 1025,
  WIZARD_CHECK_4 = 1027,
  WIZARD_CHECK_3 = 1029,
  WIZARD_STRIP = 1032,
  WIZARD_BANNER_TITLE = 1034,
  WIZARD_HEADING = 1035,
  WIZARD_SPACE_NEEDED = 1036,
  WIZARD_SPACE_FREE = 1037,
  WIZARD_LINK = 1040,
  WIZARD_WHITE = 1042,
};

// Bitmaps of the program's resources.
enum WizardPicture {
  PICTURE_PANEL = 2,
  PICTURE_STRIP = 3,
};

// Script settings of the panel frame.
enum WizardPanelFrame { PANEL_FRAME_NONE = 0, PANEL_FRAME_CLIENT_EDGE = 1, PANEL_FRAME_BORDER = 2 };

// The resource name of a page: base name plus "2", "", "3" or "4".
String page_resource_name(const wchar_t* base, int look);

// DialogBoxParamW / CreateDialogParamW on the program's resources, owned by
// the given window (null: the background window).
INT_PTR dialog_box_run(const wchar_t* name, HWND owner, DLGPROC procedure, LPARAM parameter);
HWND dialog_create_modeless(const wchar_t* name, HWND owner, DLGPROC procedure, LPARAM parameter);

// Caption, banner title and heading by the look; the side or banner
// picture; product icons; centred over the background window.
void page_header_set(HWND page, int look, const String& heading_w, const String& caption_w,
                     const String& banner_title_w);
// Buttons 1001 and 1003 end the dialog with their number (closing counts
// as 1003); the header statics (and in look 3 the text statics) are black
// on a transparent background. Returns what a dialog procedure returns.
INT_PTR page_fallback(HWND page, UINT message, WPARAM w, LPARAM l, int look);
// Widens the buttons of the bottom row to their captions, keeping the
// row's right edge and the gaps between them.
void button_row_fit(HWND page);

// The page window now open (null when none): message boxes are owned by it.
HWND current_page_window();

// Tests: called with each dialog after its set-up and the resource name it
// was made from.
using WizardPageObserver = void (*)(HWND page, const wchar_t* resource);
WizardPageObserver wizard_page_observer_set(WizardPageObserver observer);
void wizard_page_observed(HWND page, const wchar_t* resource);
// The name of the resource the dialog was made from (kept while it runs).
const wchar_t* page_resource_of(HWND page);
