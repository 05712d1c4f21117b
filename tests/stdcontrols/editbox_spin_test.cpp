// EditboxControl's spin buttons and their commands (step up 11364, step
// down 11363): a press on a button through a real mouse message and the
// commands step the value by the box's number mode as one undo step; a
// value that cannot step sounds the error sound.
#include <string>
#include <vector>

#include "editbox_fixture.h"
#include "qx/controls/button.h"
#include "qx/stdcontrols/editbox_commands.h"
#include "qx/system/sound.h"

namespace {

// The recorder set in SetUp appends each event name it is given to this list, and errors() counts
// the "SystemHand" entries in it, so other sounds do not disturb the count.
struct SpinSounds {
  static inline std::vector<std::string> sounds;
  static int errors() {
    int n = 0;
    for (const std::string& s : sounds) n += s == "SystemHand";
    return n;
  }
};

class EditboxSpinTest : public EditboxTest {
 protected:
  void SetUp() override {
    EditboxTest::SetUp();
    SpinSounds::sounds.clear();
    // The call returns the recorder that was set before, and TearDown puts that one back.
    previous_recorder_ = sound_event_recorder_set([](const char* e) { SpinSounds::sounds.push_back(e); });
  }
  void TearDown() override {
    sound_event_recorder_set(previous_recorder_);
    EditboxTest::TearDown();
  }

 private:
  SoundEventRecorder previous_recorder_ = nullptr;
};

// A row with 0 errors also expects the caret at the end and a step that one undo takes back.
struct SpinCase {
  const char* name;
  int mode;  // the number mode (0: none)
  const char* text;
  int command;
  const char* text_after;
  int errors;
};

// Modes 1 to 3 run with the range -5 to 20, so "20" cannot go up and "-5" cannot go down. Mode 2
// steps the trailing number and keeps the text before it; mode 3 carries 12/31/25 into the next
// year.
const SpinCase spin_cases[] = {
    {"a number up", 1, "9", editbox_command_step_up, "10", 0},
    {"a number down", 1, "10", editbox_command_step_down, "9.0", 0},  // as long as before
    {"kept at the maximum", 1, "20", editbox_command_step_up, "20", 1},
    {"kept at the minimum", 1, "-5", editbox_command_step_down, "-5", 1},
    {"the text's last number", 2, "page 9", editbox_command_step_up, "page 10", 0},
    {"no number at the end", 2, "page", editbox_command_step_up, "page", 1},
    {"a date", 3, "12/31/25", editbox_command_step_up, "01/01/2026", 0},
    {"no date", 3, "soon", editbox_command_step_down, "soon", 1},
    {"no number mode", 0, "7", editbox_command_step_up, "7", 1},
};

}  // namespace

TEST_F(EditboxSpinTest, TheCommandsStepByTheNumberMode) {
  for (const SpinCase& c : spin_cases) {
    SCOPED_TRACE(c.name);
    EditboxControl box;
    if (c.mode) {
      box.integer_range_set(-5, 20);
      box.spin_buttons_add(c.mode);
    }
    box.text_set(c.text);
    // Cleared after the text is set, so that only the command's own sounds are counted.
    SpinSounds::sounds.clear();
    // The command counts as handled even when the value cannot step; the refusal shows in the
    // sound and the unchanged text.
    EXPECT_TRUE(box.menu_command(c.command));
    EXPECT_EQ(std::string(box.text().c_str()), c.text_after);
    EXPECT_EQ(SpinSounds::errors(), c.errors);
    if (c.errors == 0) {
      EXPECT_EQ(box.caret, box.text_length()) << "the caret at the end";
      ASSERT_TRUE(box.undo()) << "one undo step";
      EXPECT_EQ(std::string(box.text().c_str()), c.text);
      EXPECT_FALSE(box.undo());
    }
  }
}

TEST_F(EditboxSpinTest, PressingTheButtonsSteps) {
  FormWindow w;
  open(w);
  EditboxControl box;
  box.incdec_set(0, 100);
  host(w, box, Rect(10, 10, 209, 40));
  box.text_set("41");
  ASSERT_NE(box.increment_button, nullptr);
  ASSERT_NE(box.decrement_button, nullptr);
  struct Press {
    ButtonControl* button;
    const char* after;
  };
  // The presses build on each other: 41 goes to 42, then 43, then back to 42.
  const Press presses[] = {{box.increment_button, "42"}, {box.increment_button, "43"}, {box.decrement_button, "42"}};
  for (const Press& p : presses) {
    Rect r = p.button->rect;
    ASSERT_FALSE(r.is_empty()) << "the layout placed the button";
    // The middle of the button, in the client coordinates that a mouse message carries.
    LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageW(w.hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(w.hwnd, WM_LBUTTONUP, 0, at);
    pump();
    EXPECT_EQ(std::string(box.text().c_str()), p.after);
  }
  box.window_set(nullptr);
}
