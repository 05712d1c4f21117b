// The input dialogs: the checks OK runs (limits, positive numbers, e-mail
// addresses) and their boxes, OK enabled only with a value, line breaks of
// single- and multi-line values, and the prompts that change their value
// only after OK. Each run is driven from its own start; boxes are answered
// by the box seam and recorded.
#include <functional>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/controls/button.h"
#include "qx/controls/checkbox.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/forms/input_dialog.h"
#include "qx/stdcontrols/dialog_hooks.h"
#include "qx/stdcontrols/editbox.h"

namespace {

// Runs modal input dialogs and scripts them from inside their own message loop. Where the test
// owns the dialog, Scripted runs a start callback as the loop begins; where a prompt function
// makes the dialog, when_open arms a timer that finds the open window and runs a step on it. A
// script has to end by sending OK or Cancel, or the blocking call would not return. Message boxes
// go to record_box, which answers at once and appends to the shared boxes list, so a test that
// counts boxes has to know what was recorded before.
struct Box {
  std::wstring text, caption;
};
std::vector<Box> boxes;

// Copies both texts because the request is just a reference for the length of the call, and
// answers with the first button so that no box waits for a user.
int record_box(const MessageBoxRequest& r) {
  boxes.push_back({std::wstring(r.text.c_str_w()), std::wstring(r.caption.c_str_w())});
  return box_button_first;
}

// A template, so that the same script helpers serve InputDialog and NumberInputDialog. Base is a
// dependent type, so inherited members need "this->" to be found at all.
template <class Base>
class Scripted : public Base {
 public:
  // Receives the derived type, so a script can call type and ok_refused as well as the dialog's
  // own members. An empty function is skipped.
  std::function<void(Scripted&)> start;
  void on_modal_start() override {
    if (start) start(*this);
  }
  // Presses OK at once; true when the dialog stayed open.
  bool ok_refused() {
    // Calls the handler directly instead of posting, so the checks and any box are over when hwnd
    // is read. A taken value has closed the window by then and left hwnd null.
    this->on_command(form_command_ok, 0);
    return this->hwnd != nullptr;
  }
  void type(const char* text) { this->editbox()->text_cstr_set(text); }
};

class InputDialogTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    boxes.clear();
    message_box_hook_set(record_box);
  }
  // Puts unexpected_box back before the base class tears down, so a box raised from there on is no
  // longer recorded quietly in this test's list.
  void TearDown() override {
    message_box_hook_set(unexpected_box);
    FormTest::TearDown();
  }
  // Builds the string from pointer and length, so a zero byte inside the text would show up in a
  // comparison instead of cutting it short.
  static std::string text_of(EditboxControl* e) {
    String t = e->text_get();
    return std::string(t.c_str(), t.length);
  }
};

struct LimitCase {
  const char* typed;
  const wchar_t* message;  // null: taken
};

TEST_F(InputDialogTest, NumberLimitsRefuseWithTheirMessage) {
  // 501 and 500 lie on both sides of the upper limit. The two long numbers are 2^32 + 1 and -2^32
  // + 1: cut to 32 bits, both would become 1 and pass as a value within 1 to 500, so the limits
  // have to be compared before any narrowing.
  const LimitCase cases[] = {
      {"0", L"The value must be at least 1."},
      {"501", L"The value must be no greater than 500."},
      {"4294967297", L"The value must be no greater than 500."},
      {"-4294967295", L"The value must be at least 1."},
      {"500", nullptr},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.typed);
    boxes.clear();
    Scripted<NumberInputDialog> d;
    d.lower = 1;
    d.upper = 500;
    bool stayed = false;
    d.start = [&](Scripted<NumberInputDialog>& s) {
      s.type(c.typed);
      stayed = s.ok_refused();
      // After a refusal the dialog is still open and needs a Cancel to end the run. It is posted,
      // so the modal loop handles it once this callback has returned. After a taken value there is
      // no window left to cancel.
      if (stayed) s.command_post(form_command_cancel);
    };
    bool ok = d.run(nullptr, "Number", "How many?", 0, 0, String("7"));
    // The result and the open state must be opposites: "500" gives ok true and stayed false, "501"
    // gives ok false and stayed true.
    EXPECT_EQ(ok, c.message == nullptr);
    EXPECT_EQ(stayed, c.message != nullptr);
    if (c.message) {
      // An assertion that stops the test, since boxes[0] below would be out of range on an empty
      // list.
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.message);
      EXPECT_EQ(boxes[0].caption, L"Error");
    } else {
      EXPECT_TRUE(boxes.empty());
    }
  }
}

struct CheckCase {
  uint32_t flags;
  const char* typed;
  const wchar_t* message;  // null: taken
};

TEST_F(InputDialogTest, ChecksOfTheValue) {
  const CheckCase cases[] = {
      {input_positive_number, "-3", L"Please enter a positive value."},
      {input_positive_number, "12", nullptr},
      {input_email, "ann", L"Please enter a valid email address."},
      {input_email, "ann@example.com", nullptr},
      {input_email, "Ann <ann@example.com>", L"Please enter a valid email address."},
      {input_email_with_name, "Ann <ann@example.com>", nullptr},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.typed);
    boxes.clear();
    Scripted<InputDialog> d;
    bool stayed = false;
    d.start = [&](Scripted<InputDialog>& s) {
      s.type(c.typed);
      stayed = s.ok_refused();
      if (stayed) s.command_post(form_command_cancel);
    };
    // A refused case ends by Cancel and a taken one by OK, so the result of run is true exactly
    // when the case has no message.
    EXPECT_EQ(d.run(nullptr, "Check", "Value:", 0, c.flags, String("")), c.message == nullptr);
    if (c.message) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.message);
    }
  }
}

TEST_F(InputDialogTest, OkNeedsAValueUnlessEmptyIsAllowed) {
  for (uint32_t flags : {0u, static_cast<uint32_t>(input_empty_allowed)}) {
    Scripted<InputDialog> d;
    bool enabled_empty = false, enabled_typed = false;
    d.start = [&](Scripted<InputDialog>& s) {
      // Read before anything is typed, so this is the state the dialog gave the button by itself
      // for an empty value.
      enabled_empty = !(s.ok_button->flags & control_disabled);
      s.type("x");
      // Called by hand, so the next reading does not depend on whether setting the text already
      // refreshed the button.
      s.ok_refresh();
      enabled_typed = !(s.ok_button->flags & control_disabled);
      s.command_post(form_command_cancel);
    };
    d.run(nullptr, "Empty", "Value:", 0, flags, String(""));
    // With flags 0 the button must start disabled, with input_empty_allowed enabled.
    EXPECT_EQ(enabled_empty, flags == input_empty_allowed);
    EXPECT_TRUE(enabled_typed);
  }
}

TEST_F(InputDialogTest, LineBreaksStayOnlyInAMultiLineValue) {
  for (uint32_t flags : {0u, static_cast<uint32_t>(input_multi_line)}) {
    Scripted<InputDialog> d;
    std::string shown;
    d.start = [&](Scripted<InputDialog>& s) {
      // Read from the box while the dialog runs, before Cancel, so it shows what became of the
      // initial "a\r\nb". Without the multi-line flag both break characters are dropped and the
      // letters join.
      shown = text_of(s.editbox());
      s.command_post(form_command_cancel);
    };
    d.run(nullptr, "Lines", "Value:", 0, flags, String("a\r\nb"));
    // The multi-line box keeps its own line-end convention.
    EXPECT_EQ(shown, flags ? "a\nb" : "ab");
  }
}

TEST_F(InputDialogTest, WindowStyleAndFocus) {
  // The first argument adds 32 to the base bits (31 becomes 63), and input_no_style_20000 leaves
  // out 0x20000. The two are independent, as the third line shows.
  EXPECT_EQ(input_window_style(false, 0), 31u | 0x20000u);
  EXPECT_EQ(input_window_style(true, 0), 63u | 0x20000u);
  EXPECT_EQ(input_window_style(true, input_no_style_20000), 63u);
  Scripted<InputDialog> d;
  Control* focused = nullptr;
  d.start = [&](Scripted<InputDialog>& s) {
    // Activation has to come before focus_control is read, because the test wants the control that
    // has the focus in an active dialog.
    s.activate_if_top();
    focused = s.focus_control;
    s.command_post(form_command_cancel);
  };
  EXPECT_FALSE(d.run(nullptr, "Focus", "Value:", 0, input_no_style_20000, String("v")));
  EXPECT_EQ(focused, d.editbox());
  // Masks out creation_no_restore, which is not under test here, before comparing the style bits.
  EXPECT_EQ(d.creation_style & ~creation_no_restore, 31u);
}

// The step run in the next open input dialog by a one-shot timer.
std::function<void(InputDialog&)> pending_step;

// Runs from whichever message loop is dispatching on this thread, which is how it gets inside a
// prompt that blocks its caller.
void CALLBACK step_timer(HWND, UINT, UINT_PTR id, DWORD) {
  // A Windows timer repeats until killed. It goes first, because the step may take longer than the
  // interval and must not be started again.
  KillTimer(nullptr, id);
  InputDialog* found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND h, LPARAM out) -> BOOL {
        // The thread can own other windows too; the cast gives null for those, and the enumeration
        // goes on.
        auto* d = dynamic_cast<InputDialog*>(window_from_hwnd(h));
        if (d && IsWindowVisible(h)) {
          *reinterpret_cast<InputDialog**>(out) = d;
          // FALSE ends the enumeration at the first match, so found keeps that dialog.
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  if (!found) {
    // Records the failure and returns without running the step; nothing is there to receive it.
    ADD_FAILURE() << "no input dialog open";
    return;
  }
  pending_step(*found);
}

// Must be called just before the blocking prompt. There is one slot for the step, so a second call
// before the timer fires would replace the first step.
void when_open(std::function<void(InputDialog&)> step) {
  pending_step = std::move(step);
  SetTimer(nullptr, 0, 30, step_timer);
}

TEST_F(InputDialogTest, PromptsChangeTheirValueOnlyAfterOk) {
  input_dialogs_install();
  ASSERT_NE(dialog_hooks.input_ask, nullptr);
  String text("old");
  // Text typed and then cancelled must not reach the caller's string, so it still reads "old"
  // afterwards.
  when_open([](InputDialog& d) {
    d.editbox()->text_cstr_set("typed");
    d.command_post(form_command_cancel);
  });
  EXPECT_FALSE(dialog_input_ask(nullptr, String("Title"), String("Name:"), 20, text));
  EXPECT_STREQ(text.c_str(), "old");
  when_open([](InputDialog& d) {
    d.editbox()->text_cstr_set("typed");
    d.command_post(form_command_ok);
  });
  EXPECT_TRUE(dialog_input_ask(nullptr, String("Title"), String("Name:"), 20, text));
  EXPECT_STREQ(text.c_str(), "typed");

  int value = 7;
  when_open([](InputDialog& d) {
    d.editbox()->text_cstr_set("4294967297");
    // Sent directly, so the refusal and its box are done before Cancel is posted. The typed
    // 4294967297 would be 1 if cut to 32 bits, yet value has to stay 7.
    d.on_command(form_command_ok, 0);
    d.command_post(form_command_cancel);
  });
  EXPECT_FALSE(input_run_int(nullptr, "Count:", "Number", value));
  EXPECT_EQ(value, 7);
  // One box in the whole test so far: the two text prompts above raised none.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"The value must be no greater than 2147483647.");
  when_open([](InputDialog& d) {
    d.editbox()->text_cstr_set("42");
    d.command_post(form_command_ok);
  });
  EXPECT_TRUE(input_run_int(nullptr, "Count:", "Number", value));
  EXPECT_EQ(value, 42);
}

// No dialog is run here. The first accessor called creates the field and fixes its kind: after
// editbox, combobox answers null; after combobox, editbox returns that same object, since a combo
// box is also an edit box.
TEST_F(InputDialogTest, TheFieldIsAnEditBoxOrAComboBoxWhicheverCameFirst) {
  InputDialog plain;
  EditboxControl* e = plain.editbox();
  EXPECT_EQ(plain.combobox(), nullptr);
  EXPECT_EQ(plain.editbox(), e);
  InputDialog combo;
  ComboboxControl* c = combo.combobox();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(combo.combobox(), c);
  EXPECT_EQ(combo.editbox(), static_cast<EditboxControl*>(c));
}

// What a run with the flags set up, seen from its start.
struct FlagSetup {
  bool utf16 = false;
  std::wstring text_w;
  std::string text;
  int max_length = 0;
  bool margins = false;
  int show_command = 0;
  uint32_t style = 0;
};

struct FlagCase {
  const char* name;
  uint32_t flags;
  // A function instead of expected values, because a case looks just at the fields its flag
  // affects.
  std::function<void(const FlagSetup&)> check;
};

TEST_F(InputDialogTest, FlagsShapeTheFieldMessageAndWindow) {
  const FlagCase cases[] = {
      {"utf-16 text without breaks", input_utf16,
       [](const FlagSetup& f) {
         EXPECT_TRUE(f.utf16);
         EXPECT_EQ(f.text_w, L"a\x00e9b");
       }},
      {"compact", input_compact, [](const FlagSetup& f) { EXPECT_EQ(f.max_length, editbox_password_max_length); }},
      {"plain", 0,
       [](const FlagSetup& f) {
         EXPECT_FALSE(f.utf16);
         EXPECT_EQ(f.max_length, 12);
         EXPECT_FALSE(f.margins);
         EXPECT_EQ(f.show_command, dialog_show_bring_to_front);
         EXPECT_EQ(f.style & ~creation_no_restore, 31u | 0x20000u);
       }},
      {"margins", input_message_margins, [](const FlagSetup& f) { EXPECT_TRUE(f.margins); }},
      {"activate", input_activate_or_restore,
       [](const FlagSetup& f) { EXPECT_EQ(f.show_command, dialog_show_activate_or_restore); }},
      {"minimizable", input_minimizable,
       [](const FlagSetup& f) { EXPECT_EQ(f.style & ~creation_no_restore, 31u | 0x10000u | 0x20000u); }},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.name);
    Scripted<InputDialog> d;
    FlagSetup seen;
    d.start = [&](Scripted<InputDialog>& s) {
      EditboxControl* e = s.editbox();
      seen.utf16 = e->text_mode() == editbox_mode_utf16;
      String w = e->text_w();
      // An empty String is replaced by an empty literal, so the assignment does not rely on what
      // c_str_w returns for it.
      seen.text_w = w.length > 0 ? w.c_str_w() : L"";
      seen.max_length = e->max_length;
      // The cast gives null when the message is another kind of control, and margins then stays
      // false.
      auto* m = dynamic_cast<EditboxControl*>(s.message);
      seen.margins = m && m->layout.margins.left == input_message_margin && m->layout.margins.top == input_message_margin;
      seen.show_command = s.show_command;
      seen.style = s.creation_style;
      s.command_post(form_command_cancel);
    };
    String initial;
    // The UTF-16 flag needs wide initial text. Its line break is there to be dropped, as the field
    // is single-line.
    if (c.flags & input_utf16) initial.assign_w(L"a\r\n\x00e9b");
    else initial = String("v");
    // The 12 is the length limit that the plain case reads back as max_length; under input_compact
    // the password limit replaces it.
    d.run(nullptr, "Flags", "Value:", 12, c.flags, initial);
    c.check(seen);
  }
}

TEST_F(InputDialogTest, TheCheckBoxShowsOnlyWithItsTextAndKeepsItsState) {
  for (const char* text : {"", "Remember"}) {
    SCOPED_TRACE(text);
    Scripted<InputDialog> d;
    // Set before run, which decides from this text whether a check box is made at all.
    d.checkbox_text = String(text);
    d.start = [](Scripted<InputDialog>& s) {
      if (s.checkbox) s.checkbox->check_set(true, 0);
      s.command_post(form_command_ok);
    };
    EXPECT_TRUE(d.run(nullptr, "Check", "Value:", 0, 0, String("v")));
    EXPECT_EQ(d.checkbox != nullptr, *text != 0);
    // Read after the dialog has ended: the state set in the script has to survive in checked. For
    // the empty text there is no box and it stays false.
    EXPECT_EQ(d.checked, *text != 0);
  }
}

TEST_F(InputDialogTest, TheNumberHookAsksWithinTheLimits) {
  input_dialogs_install();
  ASSERT_NE(dialog_hooks.number_ask, nullptr);
  NumberAskRequest q;
  q.title = String("Jump To Row");
  q.message = String("Which row?");
  q.label = String("Row:");
  q.minimum = 1;
  q.maximum = 500;
  q.max_length = 3;
  int value = 7;
  // 501 is one above the maximum in the request, so OK is refused with a box, and the Cancel that
  // follows leaves value at 7.
  when_open([](InputDialog& d) {
    EXPECT_STREQ(d.editbox()->label.c_str(), "Row:");
    d.editbox()->text_cstr_set("501");
    d.on_command(form_command_ok, 0);
    d.command_post(form_command_cancel);
  });
  EXPECT_FALSE(dialog_number_ask(nullptr, q, value));
  EXPECT_EQ(value, 7);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"The value must be no greater than 500.");
  // The second prompt uses the same request with 12, which lies within 1 to 500, and this time
  // value is written.
  when_open([](InputDialog& d) {
    d.editbox()->text_cstr_set("12");
    d.command_post(form_command_ok);
  });
  EXPECT_TRUE(dialog_number_ask(nullptr, q, value));
  EXPECT_EQ(value, 12);
}

}  // namespace
