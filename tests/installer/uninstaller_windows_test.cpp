// The uninstaller's windows as its hooks reach them: the background in the
// entry's look, the progress window in the banner look with its status
// line and bar, and the support-offer dialog.
#include "installer/uninstaller_windows.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>

#include "installer/background_window.h"
#include "installer/install_prelude.h"
#include "installer/installer_globals.h"
#include "installer/installer_texts.h"
#include "installer/setup_format.h"
#include "installer/uninstall_removal.h"
#include "installer/uninstaller_ui.h"
#include "installer/wizard_dialogs.h"
#include "installer/wizard_pages.h"
#include "tests/installer/installer_test_support.h"

namespace {

// Drives the uninstaller's windows through uninstaller_window_hooks, which
// uninstaller_windows_install fills, and checks the real window handles and the shared background
// look. An observer set on the wizard pages notes the resource name of a page in last_page and
// answers it with the button in page_button. A test therefore chooses page_button before it calls
// a hook. The fixture saves both hook tables before the install and puts them back afterwards, so
// other tests see them unchanged.
std::wstring last_page;
int page_button = WIZARD_NEXT;

// The answer is posted, not sent, so the page handles it from its message queue after this
// function has returned. IDCANCEL turns into WM_CLOSE, as if the window's close box were used, and
// 0 leaves the page open.
void answer_page(HWND page, const wchar_t* resource) {
  last_page = resource;
  if (page_button == IDCANCEL)
    PostMessageW(page, WM_CLOSE, 0, 0);
  else if (page_button)
    PostMessageW(page, WM_COMMAND, MAKEWPARAM(page_button, BN_CLICKED), 0);
}

std::wstring text_of(HWND window) {
  wchar_t buffer[256] = {};
  GetWindowTextW(window, buffer, 256);
  return buffer;
}

class UninstallerWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    installer_settings.construct();
    setup_script.construct();
    installer_switches.construct();
    installer_switches->uninstall = true;
    installer_text_slot(120);
    // Each text is "U" and its own index, so a window that shows "U55" proves that entry 55 was
    // used.
    for (int t = 0; t < 120; t++) *setup_script->texts_w[t] = wide_of((L"U" + std::to_wstring(t)).c_str());
    installer_settings->language = 0;
    installer_settings->product_name_w = wide_of(L"Tabby");
    saved_windows = uninstaller_window_hooks;
    saved_removal = uninstall_removal_hooks;
    previous_observer = wizard_page_observer_set(answer_page);
    uninstaller_windows_install();
  }
  void TearDown() override {
    // The windows are closed while the settings, script and switches still exist, since those are
    // destroyed at the end of this function.
    progress_window_close();
    background_window_destroy();
    background_look_uninstaller_defaults(background_look());
    wizard_page_observer_set(previous_observer);
    uninstaller_window_hooks = saved_windows;
    uninstall_removal_hooks = saved_removal;
    installer_switches.destroy();
    setup_script.destroy();
    installer_settings.destroy();
  }
  UninstallerWindowHooks saved_windows;
  UninstallRemovalHooks saved_removal;
  WizardPageObserver previous_observer = nullptr;
};

TEST_F(UninstallerWindows, BackgroundTakesTheEntrysLookAndTheIcons) {
  UninstallEntryBackground b;
  b.taskbar_text = String("Tabby Removal");
  b.title_color = RGB(1, 2, 3);
  b.top_color = RGB(10, 20, 30);
  b.bottom_color = RGB(40, 50, 60);
  b.mono_color = false;
  b.title_position = TEXT_BOTTOM_RIGHT;
  b.copyright_text_w = wide_of(L"(c) Orvantis");
  b.copyright_font = String("Arial");
  b.copyright_pos = TEXT_BOTTOM_LEFT;
  b.copyright_size = 0;  // a missing size draws at the standard size
  b.bitmap_size = 40;    // without the bitmap flag: no picture size
  // With a null instance this is a shared system icon, so nobody has to destroy it.
  HICON icon = LoadIconA(nullptr, IDI_APPLICATION);
  uninstaller_window_hooks.background_show(b, icon, icon);
  HWND window = background_window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(text_of(window), L"Tabby Removal");
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0)), icon);
  const BackgroundLook& look = background_look();
  EXPECT_EQ(wstd_of(look.title.text_w), L"Tabby");  // no title of its own
  EXPECT_EQ(look.title.color, RGB(1, 2, 3));
  EXPECT_EQ(look.title.position, TEXT_BOTTOM_RIGHT);
  EXPECT_EQ(look.top_color, RGB(10, 20, 30));
  EXPECT_EQ(look.bottom_color, RGB(40, 50, 60));
  EXPECT_FALSE(look.mono_color);
  EXPECT_EQ(wstd_of(look.copyright.text_w), L"(c) Orvantis");
  EXPECT_EQ(wstd_of(look.copyright.font_face_w), L"Arial");
  // The size 0 given above arrives as 1.0, the standard size.
  EXPECT_EQ(look.copyright.size, 1.0);
  EXPECT_EQ(look.copyright.shadow, 0);
  EXPECT_EQ(look.bitmap_size, 0);
  // A title of its own, and the picture settings with the bitmap flag.
  b.display_title_w = wide_of(L"Tabby 16");
  b.has_bitmap = true;
  b.stretch_mode = BACKGROUND_TILE;
  // The second call must restyle the window that is already there: the handle stays the same while
  // the title and picture settings change.
  uninstaller_window_hooks.background_show(b, nullptr, nullptr);
  EXPECT_EQ(background_window(), window);  // one window for the run
  EXPECT_EQ(wstd_of(background_look().title.text_w), L"Tabby 16");
  EXPECT_EQ(background_look().bitmap_size, 40);
  EXPECT_EQ(background_look().stretch_mode, BACKGROUND_TILE);
}

TEST_F(UninstallerWindows, ProgressWindowInTheBannerLookShowsStatusAndProgress) {
  // With 0 the observer only notes the page, so the progress window stays open for the checks.
  page_button = 0;
  uninstaller_window_hooks.progress_show(PROGRESS_LOOK_BANNER);
  EXPECT_EQ(progress_window(), nullptr);  // not asked for by the product's flags
  setup_script->product_flags |= PRODUCT_PROGRESS_WINDOW;
  uninstaller_window_hooks.progress_show(PROGRESS_LOOK_BANNER);
  HWND page = progress_window();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(last_page, L"ProgressDlg3");
  EXPECT_EQ(text_of(page), L"U55");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, WIZARD_CANCEL)));
  // The argument is an index into the script's texts, so 70 shows as "U70" in the status line.
  uninstall_status(70);
  EXPECT_EQ(text_of(GetDlgItem(page, WIZARD_STATUS)), L"U70");
  uninstall_progress(81);
  EXPECT_EQ(SendDlgItemMessageW(page, WIZARD_PROGRESS_BAR, PBM_GETPOS, 0, 0), 81);
  uninstaller_window_hooks.progress_close();
  EXPECT_EQ(progress_window(), nullptr);
  // The handle was kept from before the close, so this proves that the window itself is destroyed
  // and not just forgotten by progress_window.
  EXPECT_FALSE(IsWindow(page));
}

TEST_F(UninstallerWindows, SupportOfferTakenWithItsFirstButtonClosingRefuses) {
  // The second and third rows reach the same answer by different routes: a click on the cancel
  // button, and WM_CLOSE, which the observer posts for IDCANCEL.
  const struct {
    int button;
    int answer;
  } cases[] = {{WIZARD_NEXT, SUPPORT_OFFER_TAKEN}, {WIZARD_CANCEL, WIZARD_CANCEL}, {IDCANCEL, WIZARD_CANCEL}};
  for (const auto& c : cases) {
    page_button = c.button;
    last_page.clear();
    // The observer has to be ready before this call, because the offer's answer comes from the
    // message it posts.
    EXPECT_EQ(uninstaller_window_hooks.support_offer(wide_of(L"https://example.org/help")), c.answer) << c.button;
    EXPECT_EQ(last_page, L"SupportOffer");
  }
}

}  // namespace
