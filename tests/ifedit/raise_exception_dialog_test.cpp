// The "Raise Exception" dialog: its entries, title, message, size and
// flags, Cancel raising nothing and a choice giving its index, the sizes
// the allocation failures ask for, and the debug window's hook. The
// failures themselves end the process: the probe program raises each one
// (raise_probe_test.cpp).
#include <windows.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "qx/controls/developer_hooks.h"
#include "qx/forms/list_choice_dialog.h"
#include "qx/ifedit/ifedit_install.h"
#include "qx/ifedit/raise_exception_dialog.h"
#include "qx/stdcontrols/listbox.h"
#include "qx/window/dib_image.h"
#include "qx/window/picture.h"
#include "qx/window/window_appearance.h"
#include "tests/forms/form_fixture.h"

namespace {

std::string raise_text(const String& s) { return std::string(s.c_str(), s.length); }

std::function<void(ListChoiceDialog&)>& raise_script() {
  static std::function<void(ListChoiceDialog&)> f;
  return f;
}
void raise_run_script(ListChoiceDialog& d) {
  if (raise_script()) raise_script()(d);
}

class RaiseDialogTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    raise_exception_dialog_start_set(raise_run_script);
  }
  void TearDown() override {
    raise_script() = nullptr;
    raise_exception_dialog_start_set(nullptr);
    FormTest::TearDown();
  }
};

TEST_F(RaiseDialogTest, OffersTheThirteenFailuresUnderItsTitle) {
  std::string caption, message;
  std::vector<std::string> entries;
  uint32_t flags = 0;
  bool sized = false, single = false, current_none = false;
  raise_script() = [&](ListChoiceDialog& d) {
    caption = raise_text(d.caption);
    message = d.message_control ? raise_text(d.message_control->text_get()) : "";
    for (int i = 0; i < d.list->count(); ++i) entries.push_back(raise_text(d.list->entry_text(i)));
    flags = d.flags;
    sized = d.placement.kind == WindowPlacement::kind_chars && d.placement.fraction_x == 85 &&
            d.placement.fraction_y == 24;
    single = !(d.list->list_flags & list_multiple);
    current_none = !d.list->has_current();
    d.command_post(form_command_cancel);
  };
  EXPECT_EQ(raise_exception_choose(nullptr), -1);
  EXPECT_EQ(caption, "Raise Exception");
  EXPECT_EQ(message, "Choose the exception to raise.");
  const std::vector<std::string> expected = {
      "Access violation/read",
      "Access violation/write",
      "Divide by zero/integer",
      "Divide by zero/float",
      "Fatal error",
      "Privileged instruction",
      "Stack overflow",
      "Out of memory (malloc)",
      "Out of memory (new)",
      "Out of memory (exhaustion_raise)",
      "Call null",
      "Bad delete",
      "Direct call of the exception handler",
  };
  EXPECT_EQ(entries, expected);
  EXPECT_EQ(flags, 0xF000000u);
  EXPECT_TRUE(sized);
  EXPECT_TRUE(single);
  EXPECT_TRUE(current_none);
}

// Cancel and closing choose nothing, and the hook then returns
// without raising; OK, a double click or Enter give the entry's index.
TEST_F(RaiseDialogTest, ACancelledDialogRaisesNothingAndAChoiceGivesItsIndex) {
  struct Case {
    int entry;  // -1: none made current
    int how;    // 0 OK, 1 double click, 2 Enter, 3 Cancel, 4 closing
    int result;
  };
  const Case cases[] = {{5, 0, 5}, {12, 1, 12}, {0, 2, 0}, {3, 3, -1}, {3, 4, -1}, {-1, 0, -1}};
  for (const Case& c : cases) {
    raise_script() = [&](ListChoiceDialog& d) {
      if (c.entry >= 0) d.list->current_entry_set(c.entry, 0);
      switch (c.how) {
        case 0: d.command_post(form_command_ok); break;
        case 1: d.list->changed_send(list_change_double_click); break;
        case 2: d.list->changed_send(list_change_enter); break;
        case 3: d.command_post(form_command_cancel); break;
        default: d.close(close_no_ask); break;
      }
      // With OK disabled nothing ends the run: Cancel does.
      if (c.entry < 0) d.command_post(form_command_cancel);
    };
    EXPECT_EQ(raise_exception_choose(nullptr), c.result) << c.entry << " " << c.how;
  }
  raise_script() = [](ListChoiceDialog& d) { d.command_post(form_command_cancel); };
  show_raise_exception_dialog(nullptr);  // returns: nothing was raised
}

TEST_F(RaiseDialogTest, TheDialogTakesTheWindowsIcon) {
  Picture picture;
  DIB_Image image;
  ASSERT_TRUE(image.create(16, 16, 32));
  picture.image_set(image);
  FormWindow window;
  window.icon_set(&picture);
  open(window);
  Picture* seen = nullptr;
  raise_script() = [&](ListChoiceDialog& d) {
    seen = d.icon_kind == icon_kind_picture ? d.icon_picture : nullptr;
    d.command_post(form_command_cancel);
  };
  raise_exception_choose(&window);
  EXPECT_EQ(seen, &picture);
  close(window);
}

// Sizes no heap grants: the 32-bit build keeps the sizes the failures were
// written for, a 64-bit build moves them to the top of the address range.
TEST(RaiseSizes, AskForWhatNoHeapGrants) {
  const size_t malloc_size = raise_ungrantable_size(0x7FFFFFFF);
  const size_t new_size = raise_ungrantable_size(0x7FFFFFFC);
  if (sizeof(void*) == 4) {
    EXPECT_EQ(malloc_size, 0x7FFFFFFFu);
    EXPECT_EQ(new_size, 0x7FFFFFFCu);
  } else {
    EXPECT_EQ(malloc_size, static_cast<size_t>(PTRDIFF_MAX));
    EXPECT_EQ(new_size, static_cast<size_t>(PTRDIFF_MAX) - 3);
  }
  for (size_t size : {malloc_size, new_size}) {
    void* block = std::malloc(size);
    EXPECT_EQ(block, nullptr) << size;
    std::free(block);
  }
}

TEST_F(RaiseDialogTest, TheDebugWindowsHookIsFilledAtStartUp) {
  const DeveloperHooks before = developer_hooks();
  DeveloperHooks empty;
  developer_hooks_set(&empty);
  ifedit_install();
  EXPECT_EQ(developer_hooks().raise_exception_dialog, &show_raise_exception_dialog);
  developer_hooks_set(&before);
}

}  // namespace
