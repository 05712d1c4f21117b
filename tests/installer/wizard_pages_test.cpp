// The wizard pages run for real: an observer gets each dialog after its
// set-up, checks texts, states and rectangles, and presses buttons by
// message.
#include "installer/wizard_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <richedit.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "installer/install_log.h"
#include "installer/installer_globals.h"
#include "installer/install_prelude.h"
#include "installer/install_run.h"
#include "installer/installer_failures.h"
#include "installer/installer_services.h"
#include "installer/wizard_hooks.h"
#include "installer/installer_texts.h"
#include "installer/setup_format.h"
#include "installer/utility_services.h"
#include "installer/wizard_dialogs.h"
#include "qx/system/message_seam.h"
#include "qx/system/shell_dialogs.h"
#include "qx/system/shell_verbs.h"
#include "tests/installer/installer_test_support.h"

namespace {

// Runs the installer's dialogs with their real windows and checks what a user would see in them. A
// test stores a function in on_page and calls a page function. Once the dialog is set up, observe
// notes its template name and calls that function, which checks the controls and posts the click
// or close that lets the modal call return. Without such a message the call would wait for a user.
// The texts come from the global setup_script, filled so that each text names its own number, and
// opened links are collected instead of started.
std::function<void(HWND)> on_page;
std::vector<std::wstring> pages_seen;

// The name is added before on_page runs, so pages_seen.back() is the current page inside the
// test's function too. An empty list proves that no dialog was opened.
void observe(HWND page, const wchar_t* resource) {
  pages_seen.push_back(resource);
  if (on_page) on_page(page);
}

std::wstring text_of(HWND window) {
  // The zeroed buffer makes a window that doesn't exist read as an empty text, so item() can't
  // tell a missing control from an empty one. Texts are cut at 511 characters.
  wchar_t buffer[512] = {};
  GetWindowTextW(window, buffer, 512);
  return buffer;
}

std::wstring item(HWND page, int id) { return text_of(GetDlgItem(page, id)); }

// Posted, not sent: the page handles the click after the observer has returned and its message
// loop has taken over. Several presses are handled in the order they were posted.
void press(HWND page, int id) { PostMessageW(page, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// The page has reacted to the change by the time this returns, so a test can check Next on the
// following line.
void type_into(HWND page, int id, const wchar_t* text) {
  SetDlgItemTextW(page, id, text);  // sends EN_CHANGE
}

// A rectangle in dialog units mapped to the page's pixels as the dialog
// manager maps a control: position and size each on their own.
RECT dialog_units(HWND page, int x, int y, int w, int h) {
  // Width and height travel in right and bottom so that each is rounded by itself. With a
  // horizontal base unit of 6, x = 1 and w = 1 give 2 + 2 = 4 pixels, while mapping the far edge
  // of 2 units would give 3.
  RECT r = {x, y, w, h};
  MapDialogRect(page, &r);
  return {r.left, r.top, r.left + r.right, r.top + r.bottom};
}

RECT item_rect(HWND page, int id) {
  RECT r = {};
  GetWindowRect(GetDlgItem(page, id), &r);
  // Passes the rectangle as two points, which turns screen coordinates into the page's own, the
  // ones dialog_units gives.
  MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::vector<std::wstring> opened;
HINSTANCE WINAPI record_open(HWND, LPCWSTR, LPCWSTR file, LPCWSTR, LPCWSTR, INT) {
  opened.push_back(file ? file : L"");
  // ShellExecute reports success with a value above 32, so 42 counts as opened.
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
}

// SetUp doesn't reset this, so a test that hooks the boxes sets its answer first.
int box_answer = IDOK;
std::wstring box_text;
int answer_box(const wchar_t* text, const wchar_t*, unsigned) {
  box_text = text;
  return box_answer;
}

class WizardPages : public ::testing::Test {
 protected:
  void SetUp() override {
    installer_settings.construct();
    setup_script.construct();
    installer_switches.construct();
    setup_script->language_names_w.add_new()->assign_w(L"Deutsch");
    setup_script->language_names_w.add_new()->assign_w(L"English");
    // Texts lie in pairs, one for each language: text 48 is entry 96 (T48) and entry 97 (E48). The
    // loop below writes through existing entries, so they must be there before it runs.
    installer_text_slot(120);
    // Text t reads "T<t>" in the first language and "E<t>" in the second.
    for (int t = 0; t < 120; t++) {
      *setup_script->texts_w[t * 2] = wide_of((L"T" + std::to_wstring(t)).c_str());
      *setup_script->texts_w[t * 2 + 1] = wide_of((L"E" + std::to_wstring(t)).c_str());
    }
    installer_settings->language = 0;
    wizard_page_observer_set(observe);
    // From here on links land in opened instead of starting a program. The earlier function is
    // kept for TearDown.
    previous_open = shell_execute_w_function_set(record_open);
    pages_seen.clear();
    opened.clear();
  }
  void TearDown() override {
    // Cleared before anything else, because the function may refer to local variables of a test
    // that has ended.
    on_page = nullptr;
    wizard_page_observer_set(nullptr);
    shell_execute_w_function_set(previous_open);
    system_message_hook_set(nullptr);
    browse_folder_runner_set(nullptr);
    disk_space_functions_set(nullptr);
    // A test may end with its progress window still open. It is closed while the settings and the
    // script still exist.
    progress_window_close();
    installer_switches.destroy();
    setup_script.destroy();
    installer_settings.destroy();
  }
  ShellExecuteWFunction previous_open = nullptr;
};

// ---- the templates ----

struct TemplateCase {
  const wchar_t* name;
  int width, height;
  int look;  // -1: no pictures
  bool next;
};

// Handles nothing but WM_INITDIALOG, so the templates are measured as they are stored, before any
// page code moves or hides a control.
INT_PTR CALLBACK idle_procedure(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

TEST_F(WizardPages, EveryTemplateHasItsSizeButtonsAndPictures) {
  std::vector<TemplateCase> cases;
  const wchar_t* bases[] = {L"LanguageDlg", L"GreetingDlg", L"LicenseDlg", L"ReadmeDlg",
                            L"ChooseDirDlg", L"StartMenuDlg", L"ProgressDlg", L"SummaryDlg"};
  for (const wchar_t* base : bases)
    for (int look = 0; look < 4; look++) {
      std::wstring b = base;
      // Sizes are in dialog units. Most templates share this one, and the lines below list the
      // exceptions by page and look.
      int w = 280, h = 218;
      if (b == L"GreetingDlg" && look == 2) h = 152;
      if (b == L"ProgressDlg" && look == 0) w = 195, h = 81;
      if (b == L"ProgressDlg" && look == 2) w = 225, h = 107;
      if (b == L"SummaryDlg" && look == 0) h = 110;
      static std::vector<String> names;
      names.push_back(page_resource_name(base, look));
      cases.push_back({names.back().c_str_w(), w, h, look, b != L"ProgressDlg"});
    }
  cases.push_back({L"MustUninstall", 269, 61, -1, true});
  cases.push_back({L"SupportOffer", 269, 61, -1, true});
  for (const TemplateCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::wstring(c.name).size() << " " << c.look);
    HWND page = CreateDialogParamW(GetModuleHandleW(nullptr), c.name, nullptr, idle_procedure, 0);
    ASSERT_NE(page, nullptr);
    RECT client;
    GetClientRect(page, &client);
    RECT size = dialog_units(page, 0, 0, c.width, c.height);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
    // Cancel is 78 by 13 units and keeps 7 units from the right and lower edges: on a page of 280
    // by 218 it starts at 195, 198.
    RECT cancel = dialog_units(page, c.width - 7 - 78, c.height - 7 - 13, 78, 13);
    RECT r = item_rect(page, WIZARD_CANCEL);
    EXPECT_TRUE(EqualRect(&r, &cancel));
    EXPECT_EQ(GetDlgItem(page, WIZARD_NEXT) != nullptr, c.next);
    EXPECT_NE(GetDlgItem(page, WIZARD_SEPARATOR), nullptr);
    // Looks 1 and 3 have the side panel, look 2 has the banner strip instead, and look 3 adds a
    // white ground. Look 0 and the two small dialogs have none of these.
    bool panel = c.look == 1 || c.look == 3;
    EXPECT_EQ(GetDlgItem(page, WIZARD_PANEL) != nullptr, panel);
    if (panel) {
      RECT expected = dialog_units(page, 0, 0, 94, 188);
      r = item_rect(page, WIZARD_PANEL);
      EXPECT_TRUE(EqualRect(&r, &expected));
    }
    EXPECT_EQ(GetDlgItem(page, WIZARD_STRIP) != nullptr, c.look == 2);
    EXPECT_EQ(GetDlgItem(page, WIZARD_WHITE) != nullptr, c.look == 3);
    DestroyWindow(page);
  }
}

// Linear light of an sRGB channel (0 to 255).
double linear_channel(int c) {
  double v = c / 255.0;
  // Channel 10 (0.0392) is the last on the straight part of the curve, and 11 (0.0431) the first
  // on the power part.
  return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// The banner's title and heading are black: every pixel of the banner
// picture gives black text a contrast of at least 4.5 to 1.
TEST_F(WizardPages, BannerStandsOutFromItsBlackTexts) {
  HBITMAP strip = static_cast<HBITMAP>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(3), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  ASSERT_NE(strip, nullptr);
  BITMAP b = {};
  GetObjectW(strip, sizeof b, &b);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = b.bmWidth;
  info.bmiHeader.biHeight = -b.bmHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  // At 32 bits a pixel the rows need no filling, so width times height values hold the whole
  // picture.
  std::vector<uint32_t> pixels(static_cast<size_t>(b.bmWidth) * static_cast<size_t>(b.bmHeight));
  HDC dc = GetDC(nullptr);
  ASSERT_EQ(GetDIBits(dc, strip, 0, static_cast<UINT>(b.bmHeight), pixels.data(), &info, DIB_RGB_COLORS), b.bmHeight);
  ReleaseDC(nullptr, dc);
  DeleteObject(strip);
  double darkest = 1.0;
  for (uint32_t p : pixels) {
    // A pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. The weights add up
    // to 1, so white gives 1.0, the value darkest starts from.
    double l = 0.2126 * linear_channel((p >> 16) & 0xFF) + 0.7152 * linear_channel((p >> 8) & 0xFF) +
               0.0722 * linear_channel(p & 0xFF);
    darkest = std::min(darkest, l);
  }
  // Black has luminance 0, which leaves 0.05 below the line. A ratio of 4.5 therefore needs a
  // darkest pixel of at least 4.5 * 0.05 - 0.05 = 0.175.
  EXPECT_GE((darkest + 0.05) / 0.05, 4.5) << "darkest relative luminance " << darkest;
}

TEST_F(WizardPages, ResourceNamesFollowTheLook) {
  // The number in the name isn't the look: look 1 has the bare name, and looks 0, 2 and 3 end in
  // 2, 3 and 4.
  EXPECT_EQ(wstd_of(page_resource_name(L"LicenseDlg", 0)), L"LicenseDlg2");
  EXPECT_EQ(wstd_of(page_resource_name(L"LicenseDlg", 1)), L"LicenseDlg");
  EXPECT_EQ(wstd_of(page_resource_name(L"LicenseDlg", 2)), L"LicenseDlg3");
  EXPECT_EQ(wstd_of(page_resource_name(L"LicenseDlg", 3)), L"LicenseDlg4");
}

// ---- header, fallback and buttons ----

TEST_F(WizardPages, HeaderTextsByLookAndTheButtonRow) {
  installer_settings->banner_title_w = wide_of(L"Banner");
  // In look 2 the page's heading T89 stands in the banner, so the window caption shows T65 in its
  // place. The other looks have no banner texts, and T89 is the caption.
  struct Case {
    int look;
    std::wstring caption, title, heading;
  } cases[] = {{0, L"T89", L"", L""}, {1, L"T89", L"", L""}, {2, L"T65", L"Banner", L"T89"}, {3, L"T89", L"", L""}};
  for (const Case& c : cases) {
    on_page = [&](HWND page) {
      EXPECT_EQ(text_of(page), c.caption);
      EXPECT_EQ(item(page, WIZARD_BANNER_TITLE), c.title);
      EXPECT_EQ(item(page, WIZARD_HEADING), c.heading);
      press(page, WIZARD_CANCEL);
    };
    String folder = wide_of(L"Tabby");
    EXPECT_FALSE(start_menu_page(c.look, folder));
  }
  // A long caption widens Next; Cancel keeps its place and the gap stays.
  on_page = [](HWND page) {
    RECT cancel_before = item_rect(page, WIZARD_CANCEL), next_before = item_rect(page, WIZARD_NEXT);
    SetDlgItemTextW(page, WIZARD_NEXT, L"A much longer caption than the button holds");
    // The caption was changed after the page's set-up, so the row has to be fitted again by hand.
    button_row_fit(page);
    RECT next = item_rect(page, WIZARD_NEXT), cancel = item_rect(page, WIZARD_CANCEL);
    // The 78 units are the button's width in the template. Next has to grow beyond it to the left,
    // since Cancel stays where it is.
    RECT minimum = dialog_units(page, 0, 0, 78, 4);
    EXPECT_TRUE(EqualRect(&cancel, &cancel_before));
    EXPECT_GT(next.right - next.left, minimum.right);
    EXPECT_EQ(cancel.left - next.right, cancel_before.left - next_before.right);
    // Closing the window counts as Cancel: the page returns false and the caller's folder text
    // stays as it was.
    PostMessageW(page, WM_CLOSE, 0, 0);
  };
  String folder = wide_of(L"Tabby");
  EXPECT_FALSE(start_menu_page(1, folder));
  EXPECT_EQ(wstd_of(folder), L"Tabby");
  // The banner texts, and in look 3 the page's texts, are drawn on a
  // transparent ground; other statics keep theirs.
  for (int look : {2, 3}) {
    on_page = [look](HWND page) {
      HDC dc = GetDC(page);
      struct Item {
        int id;
        bool transparent;
      } items[] = {{WIZARD_HEADING, look == 2}, {WIZARD_TEXT, look == 3}, {WIZARD_SEPARATOR, false}};
      for (const Item& i : items) {
        // The looks don't share all of these controls, so a missing one is passed over.
        if (!GetDlgItem(page, i.id)) continue;
        // The device context is used for several controls. Without this reset, the transparent
        // mode set for one of them would still be there for the next.
        SetBkMode(dc, OPAQUE);
        // The page answers with the brush for the control's ground and sets the text mode on the
        // device context. A transparent control needs both the empty brush and the transparent
        // mode, so both are checked.
        LRESULT brush = SendMessageW(page, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                     reinterpret_cast<LPARAM>(GetDlgItem(page, i.id)));
        EXPECT_EQ(brush == reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH)), i.transparent) << i.id;
        EXPECT_EQ(GetBkMode(dc) == TRANSPARENT, i.transparent) << i.id;
      }
      ReleaseDC(page, dc);
      press(page, WIZARD_CANCEL);
    };
    EXPECT_FALSE(start_menu_page(look, folder));
  }
}

TEST_F(WizardPages, ButtonPicturesWhenTheScriptAsksForThem) {
  // The fixture doesn't build the payload, so this test constructs it before setting the flag and
  // destroys it at the end.
  setup_payload.construct();
  setup_payload->header.flags |= SETUP_HEADER_BUTTON_IMAGES;
  on_page = [](HWND page) {
    struct Case {
      int id;
      // With pictures on, a caption gets a space in front: T90 becomes " T90".
      const wchar_t* caption;
    } cases[] = {{WIZARD_NEXT, L" T90"}, {WIZARD_CANCEL, L" T49"}, {WIZARD_BROWSE, L" T52"}};
    for (const Case& c : cases) {
      BUTTON_IMAGELIST image = {};
      EXPECT_TRUE(SendDlgItemMessageW(page, c.id, BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&image)));
      EXPECT_NE(image.himl, nullptr);
      EXPECT_EQ(item(page, c.id), c.caption);
    }
    press(page, WIZARD_CANCEL);
  };
  String folder = wide_of(L"Tabby");
  EXPECT_FALSE(start_menu_page(1, folder));
  setup_payload.destroy();
}

TEST_F(WizardPages, PanelFrameSettings) {
  // Setting 1 gives the sunken edge, an extended style, and setting 2 the thin border, a plain
  // style. No setting gives both. The page runs in look 3 because it needs a panel.
  struct Case {
    int frame;
    bool edge, border;
  } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}};
  for (const Case& c : cases) {
    setup_script->panel_frame = static_cast<uint8_t>(c.frame);
    on_page = [c](HWND page) {
      HWND panel = GetDlgItem(page, WIZARD_PANEL);
      EXPECT_EQ((GetWindowLongW(panel, GWL_EXSTYLE) & WS_EX_CLIENTEDGE) != 0, c.edge) << c.frame;
      EXPECT_EQ((GetWindowLongW(panel, GWL_STYLE) & WS_BORDER) != 0, c.border) << c.frame;
      press(page, WIZARD_CANCEL);
    };
    String folder = wide_of(L"Tabby");
    EXPECT_FALSE(start_menu_page(3, folder));
  }
}

// ---- start menu ----

TEST_F(WizardPages, StartMenuTextsThatEnableNext) {
  // The text must be a path below the menu folder. A leading backslash, an empty part, a part that
  // is just . or .., a character such as : / ; * or a quote, and blank text are refused. Dots
  // inside a name are allowed, as in c..d. Without the rule for .., a text like ..\..\x would lead
  // out of the menu folder.
  struct Case {
    const wchar_t* text;
    bool valid;
  } cases[] = {
      {L"Orvantis\\Tabrelle", true}, {L"Tabrelle", true},     {L"Tabrelle 2.0", true},  {L"a.b\\c..d", true},
      {L"\\Orvantis", false},        {L"a\\\\b", false},      {L"C:Tabrelle", false},   {L"a/b", false},
      {L"a;b", false},               {L"a*b", false},         {L"a\"b", false},         {L"..\\..\\x", false},
      {L"a\\..\\b", false},          {L".", false},           {L"a\\.", false},         {L"", false},
      {L"   ", false},
  };
  for (const Case& c : cases) EXPECT_EQ(start_menu_text_valid(wide_of(c.text)), c.valid) << c.text;
}

TEST_F(WizardPages, StartMenuPageEnablesNextAndStoresTheText) {
  on_page = [](HWND page) {
    EXPECT_EQ(item(page, WIZARD_TEXT), L"T88");
    EXPECT_EQ(item(page, WIZARD_NEXT), L"T90");
    EXPECT_EQ(item(page, WIZARD_BROWSE), L"T52");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, WIZARD_NEXT)));
    // A refused text disables Next at once, and the valid one after it enables it again.
    type_into(page, WIZARD_FOLDER, L"..\\..\\x");
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, WIZARD_NEXT)));
    type_into(page, WIZARD_FOLDER, L"Orvantis\\Tabrelle");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page, WIZARD_NEXT)));
    // 259 characters and the closing zero make up MAX_PATH.
    EXPECT_EQ(SendDlgItemMessageW(page, WIZARD_FOLDER, EM_GETLIMITTEXT, 0, 0), 259);
    press(page, WIZARD_NEXT);
  };
  String folder = wide_of(L"Tabby");
  EXPECT_TRUE(start_menu_page(0, folder));
  EXPECT_EQ(wstd_of(folder), L"Orvantis\\Tabrelle");
  EXPECT_EQ(pages_seen.back(), L"StartMenuDlg2");
}

// ---- install folder ----

BOOL WINAPI unreadable_space(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER) { return FALSE; }
BOOL WINAPI some_space(LPCSTR, PULARGE_INTEGER available, PULARGE_INTEGER all, PULARGE_INTEGER all_free) {
  // 2048 bytes available are shown as 2.00 KB. The total of 4096 differs, so a line made from the
  // wrong figure would be noticed.
  available->QuadPart = all_free->QuadPart = 2048;
  all->QuadPart = 4096;
  return TRUE;
}

bool browse_answer(BROWSEINFOW*, String& chosen) {
  chosen = wide_of(L"D:\\Chosen");
  return true;
}

TEST_F(WizardPages, InstallFolderPageSpaceLinesBrowseAndNext) {
  DiskSpaceFunctions unreadable;
  unreadable.free_space_ex = unreadable_space;
  disk_space_functions_set(&unreadable);
  // The folder dialog is replaced by a fixed answer, D:\Chosen, since nobody is there to use it.
  browse_folder_runner_set(browse_answer);
  on_page = [](HWND page) {
    EXPECT_EQ(item(page, WIZARD_TEXT), L"T11");
    EXPECT_EQ(item(page, WIZARD_NEXT), L"T90");  // no start-menu page follows
    EXPECT_EQ(item(page, WIZARD_SPACE_FREE), L"T93 0 bytes");
    EXPECT_EQ(item(page, WIZARD_SPACE_NEEDED).substr(0, 4), L"T92 ");
    // For a network share the line is left empty, unlike the failed query on a drive just above.
    type_into(page, WIZARD_FOLDER, L"\\\\server\\share");
    EXPECT_EQ(item(page, WIZARD_SPACE_FREE), L"");
    // Both clicks wait in the queue, and Browse comes first. The chosen folder is in the edit
    // field by the time Next reads it, so it replaces the share typed above.
    press(page, WIZARD_BROWSE);
    press(page, WIZARD_NEXT);
  };
  String folder = wide_of(L"C:\\Program Files\\Tabby");
  EXPECT_TRUE(choose_folder_page(1, folder));
  EXPECT_EQ(wstd_of(folder), L"D:\\Chosen");
  DiskSpaceFunctions readable;
  readable.free_space_ex = some_space;
  disk_space_functions_set(&readable);
  EXPECT_EQ(wstd_of(space_free_line(wide_of(L"C:\\x"))), L"T93 2.00 KB");
  // With the start-menu page next, Next reads text 48.
  setup_script->product_flags |= PRODUCT_START_MENU_PAGE;
  on_page = [](HWND page) {
    EXPECT_EQ(item(page, WIZARD_NEXT), L"T48");
    press(page, WIZARD_CANCEL);
  };
  EXPECT_FALSE(choose_folder_page(2, folder));
}

// ---- greeting ----

NMLINK link_click(HWND page, const wchar_t* url) {
  // Builds the notification that the link control sends on a click, with an address of the test's
  // choice. The address is cut to the size of the szUrl field.
  NMLINK link = {};
  link.hdr.hwndFrom = GetDlgItem(page, WIZARD_LINK);
  link.hdr.idFrom = WIZARD_LINK;
  link.hdr.code = NM_CLICK;
  lstrcpynW(link.item.szUrl, url, L_MAX_URL_LENGTH);
  return link;
}

TEST_F(WizardPages, GreetingLinkIsQuotedAndOpenedOnlyWhenItIsALink) {
  *setup_script->texts_w[TEXT_GREETING_LINK * 2] = wide_of(L"Visit <a>our site</a>.");
  // The quote inside the address would end the href attribute early. The markup must carry it as
  // %22.
  installer_settings->greeting_link = String("https://example.org/a\"b");
  EXPECT_EQ(wstd_of(greeting_link_markup(installer_text(TEXT_GREETING_LINK), installer_settings->greeting_link)),
            L"Visit <a href=\"https://example.org/a%22b\">our site</a>.");
  on_page = [](HWND page) {
    EXPECT_EQ(item(page, WIZARD_TEXT), L"\r\n\r\nWelcome");
    EXPECT_EQ(item(page, WIZARD_HEADING), L"T103");
    // This address isn't a web link and must not be opened. The second click is accepted, which
    // leaves one entry in opened.
    NMLINK a = link_click(page, L"file:///C:/Windows/notepad.exe");
    // Sent, not posted, because the message points at a local structure that must still exist when
    // the page reads it.
    SendMessageW(page, WM_NOTIFY, WIZARD_LINK, reinterpret_cast<LPARAM>(&a));
    NMLINK b = link_click(page, L"https://example.org/a%22b");
    SendMessageW(page, WM_NOTIFY, WIZARD_LINK, reinterpret_cast<LPARAM>(&b));
    press(page, WIZARD_NEXT);
  };
  EXPECT_TRUE(greeting_page(2, wide_of(L"Setup"), wide_of(L"Welcome")));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], L"https://example.org/a%22b");
}

TEST_F(WizardPages, PlainGreetingIsAnOkCancelBox) {
  // In look 0 the greeting is a message box, which the observer never sees. The hook answers in
  // its place: IDCANCEL makes greeting_page return false, IDOK true.
  system_message_hook_set(answer_box);
  box_answer = IDCANCEL;
  EXPECT_FALSE(greeting_page(0, wide_of(L"Setup"), wide_of(L"Welcome")));
  EXPECT_EQ(box_text, L"Welcome");
  box_answer = IDOK;
  EXPECT_TRUE(greeting_page(0, wide_of(L"Setup"), wide_of(L"Welcome")));
  EXPECT_TRUE(pages_seen.empty());
}

// ---- licence and readme ----

TEST_F(WizardPages, RichLicenceAfterAByteOrderMarkAndItsLinks) {
  // Three marker bytes stand before the RTF header. The page has to pass over them to recognise
  // the format, and they must not show: the text in the view starts with "Terms:".
  String rtf("\xEF\xBB\xBF{\\rtf1\\ansi Terms: file:///C:/x.exe and https://example.org/t}");
  on_page = [](HWND page) {
    HWND view = GetDlgItem(page, WIZARD_TEXT_VIEW);
    wchar_t name[64] = {};
    GetClassNameW(view, name, 64);
    // The class name differs between versions of the rich edit control, in number and in case, so
    // just the common part is looked for, in upper case.
    CharUpperW(name);
    EXPECT_NE(std::wstring(name).find(L"RICHEDIT"), std::wstring::npos) << name;
    std::wstring text = text_of(view);
    EXPECT_EQ(text.find(L"Terms:"), 0u) << text;
    EXPECT_TRUE(GetWindowLongW(view, GWL_STYLE) & ES_READONLY);
    struct Range {
      const wchar_t* what;
    } ranges[] = {{L"file:///C:/x.exe"}, {L"https://example.org/t"}};
    for (const Range& r : ranges) {
      // The notification gives a range of characters, not an address, so the page has to read the
      // address back from the view. The positions are found in the window text. They fit because
      // the licence is a single line: a line break would count as two characters there but as one
      // in the control.
      ENLINK link = {};
      link.nmhdr.hwndFrom = view;
      link.nmhdr.idFrom = WIZARD_TEXT_VIEW;
      link.nmhdr.code = EN_LINK;
      link.msg = WM_LBUTTONUP;
      link.chrg.cpMin = static_cast<LONG>(text.find(r.what));
      link.chrg.cpMax = link.chrg.cpMin + static_cast<LONG>(wcslen(r.what));
      SendMessageW(page, WM_NOTIFY, WIZARD_TEXT_VIEW, reinterpret_cast<LPARAM>(&link));
    }
    EXPECT_EQ(item(page, WIZARD_NEXT), L"T45");
    EXPECT_EQ(item(page, WIZARD_CANCEL), L"T46");
    press(page, WIZARD_NEXT);
  };
  EXPECT_TRUE(licence_page(1, rtf));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], L"https://example.org/t");
}

TEST_F(WizardPages, PlainReadmeTextsInUTF16AndTheCodePage) {
  // The bytes FF FE mark UTF-16 with the low byte first. The second text has no mark and is read
  // in the code page, where the byte E9 is expected to be an e with an acute accent.
  String marked("\xFF\xFE");
  marked.append_w(L"Read \x0436");
  String cp("caf\xE9");
  std::vector<std::wstring> seen;
  on_page = [&](HWND page) {
    seen.push_back(item(page, WIZARD_TEXT_VIEW));
    EXPECT_EQ(item(page, WIZARD_TEXT), L"T51");
    RECT inner = {};
    SendDlgItemMessageW(page, WIZARD_TEXT_VIEW, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&inner));
    // A left edge above 0 means that the text keeps a margin inside the view.
    EXPECT_GT(inner.left, 0);
    press(page, WIZARD_CANCEL);
  };
  EXPECT_FALSE(readme_page(0, marked));
  EXPECT_FALSE(readme_page(3, cp));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], L"Read \x0436");
  EXPECT_EQ(seen[1], L"caf\x00E9");
}

// ---- language ----

TEST_F(WizardPages, LanguageChoiceBySystemNameThenEnglishThenFirst) {
  Deque<String> names;
  names.add(wide_of(L"Deutsch"));
  names.add(wide_of(L"English"));
  names.add(wide_of(L"French"));
  // The part in brackets, spaces around the name and case don't matter, so "French (France)" and "
  // french " both find entry 2. Italian isn't in the list and gives English, entry 1. Without
  // English the result is 0, the first entry.
  EXPECT_EQ(language_choice(names, wide_of(L"French (France)")), 2);
  EXPECT_EQ(language_choice(names, wide_of(L" french ")), 2);
  EXPECT_EQ(language_choice(names, wide_of(L"Italian (Italy)")), 1);
  Deque<String> no_english;
  no_english.add(wide_of(L"Deutsch"));
  no_english.add(wide_of(L"French"));
  EXPECT_EQ(language_choice(no_english, wide_of(L"Italian")), 0);
}

TEST_F(WizardPages, LanguageChangeResetsTextsAndTitleAndDoubleClickAccepts) {
  on_page = [](HWND page) {
    HWND list = GetDlgItem(page, WIZARD_LANGUAGES);
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 2);
    wchar_t line[32] = {};
    SendMessageW(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
    EXPECT_STREQ(line, L"\tDeutsch");
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    // LB_SETCURSEL doesn't tell the parent window, so the test sends the notification that a
    // user's click would cause.
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(WIZARD_LANGUAGES, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    EXPECT_EQ(item(page, WIZARD_TEXT), L"T82");
    EXPECT_EQ(text_of(page), L"T94");
    SendMessageW(list, LB_SETCURSEL, 1, 0);
    // The second language applies while the page is still open: text 82 changes from T82 to E82,
    // and Next reads E48.
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(WIZARD_LANGUAGES, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    EXPECT_EQ(item(page, WIZARD_TEXT), L"E82");
    EXPECT_EQ(item(page, WIZARD_NEXT), L"E48");
    // A double click accepts the page like Next, so no button is pressed here.
    PostMessageW(page, WM_COMMAND, MAKEWPARAM(WIZARD_LANGUAGES, LBN_DBLCLK), reinterpret_cast<LPARAM>(list));
  };
  EXPECT_TRUE(language_page(1));
  EXPECT_EQ(installer_settings->language, 1);
  EXPECT_EQ(wstd_of(installer_settings->caption_w), L"E0");
}

// ---- summary ----

TEST_F(WizardPages, SummaryStacksTheShownBoxesAndRecordsTheirStates) {
  SummaryChoices choices;
  choices.shown[0] = choices.shown[3] = true;  // two hidden
  choices.checked[0] = true;
  on_page = [](HWND page) {
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, WIZARD_CHECK_2)));
    RECT first = item_rect(page, WIZARD_CHECK_1), second = item_rect(page, WIZARD_CHECK_4);
    // A box takes a row of 14 units, and each hidden one moves the start down by 7. Two hidden
    // boxes give 32 + 14 = 46 for the first and 60 for the second, which keeps the shorter stack
    // around the same middle as a full one.
    RECT expected_first = dialog_units(page, 4, 32 + 7 * 2, 275, 10);
    RECT expected_second = dialog_units(page, 4, 32 + 7 * 2 + 14, 275, 10);
    EXPECT_TRUE(EqualRect(&first, &expected_first));
    EXPECT_TRUE(EqualRect(&second, &expected_second));
    EXPECT_EQ(item(page, WIZARD_CHECK_1), L"T84");
    EXPECT_EQ(item(page, WIZARD_CHECK_4), L"T85");
    EXPECT_EQ(IsDlgButtonChecked(page, WIZARD_CHECK_1), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(page, WIZARD_CHECK_4), BST_UNCHECKED);
    // OK alone, at the right.
    RECT ok = item_rect(page, WIZARD_NEXT), right = dialog_units(page, 280 - 7 - 78, 110 - 7 - 13, 78, 13);
    EXPECT_EQ(ok.right, right.right);
    CheckDlgButton(page, WIZARD_CHECK_4, BST_CHECKED);
    press(page, WIZARD_NEXT);
  };
  EXPECT_TRUE(summary_page(0, choices));
  EXPECT_TRUE(choices.checked[0]);
  EXPECT_TRUE(choices.checked[3]);
  on_page = [](HWND page) { PostMessageW(page, WM_CLOSE, 0, 0); };
  EXPECT_FALSE(summary_page(3, choices));
  // Boxes 1 and 4 were recorded as checked by the run before. Closing the page clears them, so
  // nothing is carried out after it.
  for (bool c : choices.checked) EXPECT_FALSE(c);
}

// The run's page: the script's end program and second document offered,
// the first document not; the boxes left checked give their options.
TEST_F(WizardPages, SummaryForTheRunOffersTheScriptsEndTextsAndGivesTheirOptions) {
  // The end program belongs to box 1 and the second document to box 3. Box 2 stays hidden because
  // the first document isn't set.
  installer_settings->notify_addresses[NOTIFY_END_COMMAND].assign("tool.exe");
  installer_settings->notify_addresses[NOTIFY_END_DOCUMENT_2].assign("second.txt");
  on_page = [](HWND page) {
    // The page itself may not be shown yet: the boxes' own style tells.
    auto shown = [page](int box) { return (GetWindowLongW(GetDlgItem(page, box), GWL_STYLE) & WS_VISIBLE) != 0; };
    EXPECT_TRUE(shown(WIZARD_CHECK_1));
    EXPECT_FALSE(shown(WIZARD_CHECK_2));
    EXPECT_TRUE(shown(WIZARD_CHECK_3));
    EXPECT_FALSE(shown(WIZARD_CHECK_4));
    CheckDlgButton(page, WIZARD_CHECK_3, BST_CHECKED);
    press(page, WIZARD_NEXT);
  };
  // Box 1 is shown but not checked, so its option must not be part of the result.
  EXPECT_EQ(summary_page_for_run(), SUMMARY_OPEN_DOCUMENT_2);
  on_page = [](HWND page) {
    CheckDlgButton(page, WIZARD_CHECK_1, BST_CHECKED);
    PostMessageW(page, WM_CLOSE, 0, 0);
  };
  EXPECT_EQ(summary_page_for_run(), 0) << "closed: nothing chosen";
}

// ---- progress and the small dialogs ----

TEST_F(WizardPages, ProgressWindowIsModelessAndRefusesTheSessionEnd) {
  // Without the script's flag the call creates nothing, and progress_window() stays null.
  progress_window_create(0);
  EXPECT_EQ(progress_window(), nullptr);  // not asked for by the script
  setup_script->product_flags |= PRODUCT_PROGRESS_WINDOW | PRODUCT_NO_CANCEL_WHILE_INSTALLING;
  // The window is modeless, so the call returns at once and the test can check it directly,
  // without on_page.
  progress_window_create(2);
  HWND page = progress_window();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(pages_seen.back(), L"ProgressDlg3");
  EXPECT_EQ(text_of(page), L"T65");
  EXPECT_EQ(item(page, WIZARD_HEADING), L"T54");
  EXPECT_EQ(item(page, WIZARD_TEXT), L"T39");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, WIZARD_CANCEL)));
  progress_percent_set(40);
  EXPECT_EQ(SendDlgItemMessageW(page, WIZARD_PROGRESS_BAR, PBM_GETPOS, 0, 0), 40);
  progress_status_set(wide_of(L"C:\\x\\file.txt"));
  EXPECT_EQ(item(page, WIZARD_STATUS), L"C:\\x\\file.txt");
  // A dialog that doesn't handle this message answers TRUE. FALSE shows that the window itself
  // refuses the end of the session.
  EXPECT_EQ(SendMessageW(page, WM_QUERYENDSESSION, 0, 0), FALSE);
  progress_window_close();
  // Uninstalling: text 55 for both, text 71, Cancel disabled.
  setup_script->product_flags &= ~PRODUCT_NO_CANCEL_WHILE_INSTALLING;
  installer_switches->uninstall = true;
  progress_window_create(0);
  page = progress_window();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(text_of(page), L"T55");
  EXPECT_EQ(item(page, WIZARD_TEXT), L"T71");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, WIZARD_CANCEL)));
}

TEST_F(WizardPages, SmallDialogsCountClosingAsTheSecondButton) {
  on_page = [](HWND page) {
    EXPECT_EQ(text_of(page), L"T21");
    EXPECT_EQ(item(page, WIZARD_TEXT), L"T9");
    EXPECT_EQ(item(page, WIZARD_NEXT), L"T104");
    EXPECT_EQ(item(page, WIZARD_CANCEL), L"T49");
    PostMessageW(page, WM_CLOSE, 0, 0);
  };
  // Closing returns the id of the second button, as if it had been pressed.
  EXPECT_EQ(must_uninstall_dialog(), WIZARD_CANCEL);
  on_page = [](HWND page) {
    EXPECT_EQ(text_of(page), L"T110");
    EXPECT_EQ(item(page, WIZARD_TEXT), L"T109");
    // Text 104 is on Cancel here but on Next in the dialog before. Callers must go by the returned
    // id and its dialog, not by the caption.
    EXPECT_EQ(item(page, WIZARD_CANCEL), L"T104");
    press(page, WIZARD_NEXT);
  };
  EXPECT_EQ(support_offer_dialog(), WIZARD_NEXT);
}

// ---- the run's hooks ----

TEST_F(WizardPages, InstallFillsTheRunsHooks) {
  // The hooks are globals that outlive the fixture. The four sets are copied first and put back at
  // the end, so that other tests in the process find them unchanged.
  InstallerWizardHooks wizard = installer_wizard_hooks;
  InstallerPageHooks page = installer_page_hooks;
  InstallerExitHooks exit = installer_exit_hooks;
  InstallRunHooks run = install_run_hooks;
  wizard_pages_install();
  EXPECT_EQ(installer_wizard_hooks.language_page, language_page);
  EXPECT_EQ(installer_wizard_hooks.licence_page, licence_page);
  EXPECT_EQ(installer_wizard_hooks.choose_folder_page, choose_folder_page);
  EXPECT_EQ(installer_wizard_hooks.progress_window_create, progress_window_create);
  EXPECT_NE(installer_wizard_hooks.background_create, nullptr);
  EXPECT_EQ(installer_page_hooks.show_status, progress_status_set);
  EXPECT_EQ(install_run_hooks.progress, progress_percent_set);
  EXPECT_NE(installer_exit_hooks.background_window, nullptr);
  installer_wizard_hooks = wizard;
  installer_page_hooks = page;
  installer_exit_hooks = exit;
  install_run_hooks = run;
}

// ---- pictures of the pages for review ----

// With QX_PAGE_SHOTS naming a folder, every page in every look is saved
// there as a bitmap of its client area (read from its own DC); without it
// the test does nothing.
void save_client_bitmap(HWND page, const std::wstring& file) {
  RECT r;
  GetClientRect(page, &r);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = r.right;
  // A positive height stores the rows from the bottom up, the order of a bitmap file, so the
  // memory can be written out as it is.
  info.bmiHeader.biHeight = r.bottom;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = GetDC(page);
  HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, section);
  // Paints the page and its controls before the call returns. Otherwise the copy below could catch
  // parts not yet drawn.
  RedrawWindow(page, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  BitBlt(memory, 0, 0, r.right, r.bottom, dc, 0, 0, SRCCOPY);
  // GDI may hold drawing calls back. They must be finished before the picture's memory is read
  // directly.
  GdiFlush();
  // Four bytes a pixel need no filling at the row ends: 400 by 300 pixels give 480000 bytes.
  DWORD size = static_cast<DWORD>(r.right * r.bottom * 4);
  // The first field is the letters BM. The pixels start after both headers, at byte 14 + 40 = 54.
  BITMAPFILEHEADER fh = {0x4D42, static_cast<DWORD>(14 + 40 + size), 0, 0, 14 + 40};
  HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(h, &fh, 14, &written, nullptr);
  WriteFile(h, &info.bmiHeader, 40, &written, nullptr);
  WriteFile(h, bits, size, &written, nullptr);
  CloseHandle(h);
  // A bitmap can't be deleted while it is selected into a device context, so the old one goes back
  // first.
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(section);
  ReleaseDC(page, dc);
}

TEST_F(WizardPages, PicturesOfEveryPageForReview) {
  wchar_t folder[MAX_PATH] = {};
  // A return of 0 means that the variable is missing or empty.
  if (!GetEnvironmentVariableW(L"QX_PAGE_SHOTS", folder, MAX_PATH)) GTEST_SKIP() << "QX_PAGE_SHOTS not set";
  installer_settings->banner_title_w = wide_of(L"Tabrelle 16.0");
  installer_settings->greeting_link = String("https://example.org/");
  *setup_script->texts_w[TEXT_GREETING_LINK * 2] = wide_of(L"Visit <a>our site</a>.");
  setup_script->product_flags |= PRODUCT_PROGRESS_WINDOW | PRODUCT_SUMMARY_LOG_CHOICE;
  // The timer function below is passed as a plain function pointer and can't capture anything, so
  // the folder needs static storage.
  static std::wstring shot_folder;
  shot_folder = folder;
  // Taken once the page is shown and painted.
  on_page = [](HWND page) {
    // The page's own message loop delivers the timer, which is how the picture can be taken after
    // set-up has ended. The timer is stopped first, so each page is saved once, and then the page
    // is closed.
    SetTimer(page, 77, 400, [](HWND shown, UINT, UINT_PTR id, DWORD) {
      KillTimer(shown, id);
      save_client_bitmap(shown, shot_folder + L"\\" + page_resource_of(shown) + L".bmp");
      PostMessageW(shown, WM_CLOSE, 0, 0);
    });
  };
  for (int look = 0; look < 4; look++) {
    String text = wide_of(L"C:\\Program Files\\Tabrelle");
    language_page(look);
    // Look 0 would open a message box, which the observer can't close, so that round shows look 1
    // again.
    greeting_page(look == 0 ? 1 : look, wide_of(L"Setup"), wide_of(L"Welcome to the installation of Tabrelle."));
    licence_page(look, String("{\\rtf1\\ansi Licence terms. https://example.org/terms}"));
    readme_page(look, String("Read me first."));
    choose_folder_page(look, text);
    start_menu_page(look, text);
    SummaryChoices choices = summary_choices_from_script(true, true, false);
    summary_page(look, choices);
    progress_window_create(look);
    // The progress window has no message loop of its own, so the test handles the messages itself.
    // The 600 ms leave time for the 400 ms timer, and the unsigned difference stays right when the
    // tick count wraps.
    for (DWORD start = GetTickCount(); GetTickCount() - start < 600;) {
      MSG m;
      while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
      Sleep(10);
    }
    progress_window_close();
  }
  must_uninstall_dialog();
  support_offer_dialog();
  // Eight pages in four looks and the two small dialogs make 34.
  EXPECT_GE(pages_seen.size(), 34u);
}

}  // namespace
