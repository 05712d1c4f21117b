// The installer's message boxes: answers through the seam, and one real box
// whose captions and placement are read when it opens.
#include "installer/installer_boxes.h"

#include <gtest/gtest.h>

#include <string>

#include "installer/installer_globals.h"
#include "installer/installer_texts.h"
#include "qx/system/message_seam.h"
#include "tests/installer/installer_test_support.h"

namespace {

// What answer_box last received. They are globals because the hook is a plain function with no
// context argument; each box overwrites them, so a test reads them right after the call it checks.
std::wstring seen_text, seen_title;
unsigned seen_style = 0;
// Keeps its value from one test to the next, as SetUp does not reset it; a test that installs
// answer_box sets it first.
int answer = IDYES;

int answer_box(const wchar_t* text, const wchar_t* title, unsigned style) {
  seen_text = text;
  seen_title = title;
  seen_style = style;
  return answer;
}

class InstallerBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    installer_settings.construct();
    setup_script.construct();
    installer_settings->caption_w = wide_of(L"Tabby Setup");
    setup_script->language_names_w.add_new()->assign_w(L"English");
    // The returned slot is ignored. The call has to stay ahead of the writes below, which
    // dereference entries of texts_w.
    installer_text_slot(110);
    *setup_script->texts_w[TEXT_BOX_YES] = wide_of(L"Sure");
    *setup_script->texts_w[TEXT_BOX_NO] = wide_of(L"Nope");
    *setup_script->texts_w[TEXT_CANCEL] = wide_of(L"Stop");
    *setup_script->texts_w[TEXT_BOX_RETRY] = wide_of(L"Again");
  }
  // Both hooks are cleared so that no later test inherits them: a leftover answer_box would answer
  // in place of the real box, and read_and_end would never run.
  void TearDown() override {
    system_message_hook_set(nullptr);
    installer_box_observer_set(nullptr);
    setup_script.destroy();
    installer_settings.destroy();
  }
};

TEST_F(InstallerBoxes, QuestionsAnswerThroughTheSeam) {
  system_message_hook_set(answer_box);
  // Each answer is given to both questions, and only the matching one counts as agreement: IDYES
  // makes ask_yes_no true but ask_ok_cancel false.
  struct Case {
    int answer;
    bool yes_no, ok_cancel;
  } cases[] = {{IDYES, true, false}, {IDNO, false, false}, {IDOK, false, true}, {IDCANCEL, false, false}};
  for (const Case& c : cases) {
    answer = c.answer;
    EXPECT_EQ(ask_yes_no(wide_of(L"Go on?"), wide_of(L"Question")), c.yes_no);
    EXPECT_EQ(seen_style & MB_TYPEMASK, static_cast<unsigned>(MB_YESNO));
    EXPECT_EQ(seen_style & MB_ICONMASK, static_cast<unsigned>(MB_ICONQUESTION));
    EXPECT_EQ(ask_ok_cancel(wide_of(L"Go on?"), wide_of(L"Question")), c.ok_cancel);
    EXPECT_EQ(seen_style & MB_TYPEMASK, static_cast<unsigned>(MB_OKCANCEL));
  }
  EXPECT_EQ(seen_title, L"Question");
  EXPECT_EQ(seen_text, L"Go on?");
}

TEST_F(InstallerBoxes, GeneralBoxesDefaultToTheInstallerCaption) {
  system_message_hook_set(answer_box);
  answer = IDRETRY;
  EXPECT_EQ(message_box(wide_of(L"Failed"), nullptr, MB_RETRYCANCEL), IDRETRY);
  EXPECT_EQ(seen_title, L"Tabby Setup");
  EXPECT_TRUE(seen_style & MB_SETFOREGROUND);
  // The 8-bit form reads the script's code page (1252: 0xE9 is e acute).
  message_box_8("caf\xE9", "Titl\xE9", MB_OK);
  EXPECT_EQ(seen_text, L"caf\x00E9");
  EXPECT_EQ(seen_title, L"Titl\x00E9");
}

struct RealBox {
  std::wstring yes, no, cancel, retry;
  RECT rect{};
  bool seen = false;
} real_box;

// The zeroed buffer makes a missing button read as an empty string; captions are cut at 63
// characters.
std::wstring item_text(HWND box, int id) {
  wchar_t buffer[64] = {};
  GetDlgItemTextW(box, id, buffer, 64);
  return buffer;
}

// Runs while message_box is still waiting, so it must also end the box. The click on No is posted,
// not sent, and is handled only after the readings are done.
void read_and_end(HWND box) {
  real_box.seen = true;
  real_box.yes = item_text(box, IDYES);
  real_box.no = item_text(box, IDNO);
  real_box.cancel = item_text(box, IDCANCEL);
  GetWindowRect(box, &real_box.rect);
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
}

TEST_F(InstallerBoxes, ARealBoxGetsTheTableCaptionsAndIsCentred) {
  installer_box_observer_set(read_and_end);
  EXPECT_EQ(message_box(wide_of(L"Keep the old copy?"), nullptr, MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
  ASSERT_TRUE(real_box.seen);
  EXPECT_EQ(real_box.yes, L"Sure");
  EXPECT_EQ(real_box.no, L"Nope");
  EXPECT_EQ(real_box.cancel, L"Stop");
  RECT area;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  int centre_x = (real_box.rect.left + real_box.rect.right) / 2;
  int centre_y = (real_box.rect.top + real_box.rect.bottom) / 2;
  // One pixel is allowed for integer halving: in a work area 0 to 1080 wide, a box from 389 to 690
  // has centre 539 against 540.
  EXPECT_NEAR(centre_x, (area.left + area.right) / 2, 1);
  EXPECT_NEAR(centre_y, (area.top + area.bottom) / 2, 1);
}

}  // namespace
