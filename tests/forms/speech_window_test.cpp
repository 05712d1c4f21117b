// The speech window through a replaced table of voice calls: the box when
// the voice does not start, the window's text, buttons and row, the button
// commands and the pause glyph, the keys, the poll that closes the window
// once the voice is done, the voice stopped on every way of closing, and
// the edit box's speaking through the window.
#include <functional>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/forms/forms_hooks.h"
#include "qx/forms/speech_window.h"
#include "qx/stdcontrols/editbox.h"
#include "qx/stdcontrols/editbox_speech.h"
#include "qx/window/key_tables.h"
#include "qx/window/keyboard_input.h"
#include "tests/forms/window_watchdog.h"

namespace speech_window_test {

// The voice: what it was asked, in order.
struct Voice {
  static inline bool starts = true;
  static inline bool busy = true;
  static inline std::vector<std::string> calls;
  static inline std::wstring spoken;

  static bool speak_w(const wchar_t* text) {
    spoken = text ? text : L"";
    calls.push_back("speak");
    return starts;
  }
  static void pause(bool on) { calls.push_back(on ? "pause 1" : "pause 0"); }
  static bool skip(int n) {
    calls.push_back("skip " + std::to_string(n));
    return true;
  }
  static void stop() { calls.push_back("stop"); }
  static bool is_busy() { return busy; }
  static int count(const std::string& call) {
    int n = 0;
    for (const std::string& c : calls) n += c == call;
    return n;
  }
};

struct SpokenBox {
  std::wstring caption;
  std::wstring text;
};
std::vector<SpokenBox>& boxes() {
  static std::vector<SpokenBox> list;
  return list;
}

// What the opened window showed, and the script that drives it.
struct Opened {
  static inline int times = 0;
  static inline std::function<void(SpeechWindow&)> script;
  static void run(SpeechWindow& w) {
    ++times;
    if (script) script(w);
  }
};

String wide(const wchar_t* text) {
  String s;
  s.assign_w(text);
  return s;
}

void key(SpeechWindow& w, int virtual_key) {
  SendMessageW(w.hwnd, WM_KEYDOWN, virtual_key, 1);
  SendMessageW(w.hwnd, WM_KEYUP, virtual_key, 0xC0000001);
}

class SpeechWindowTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    key_tables_fill();
    Voice::starts = true;
    Voice::busy = true;
    Voice::calls.clear();
    Voice::spoken.clear();
    SpeechCalls calls;
    calls.speak_w = Voice::speak_w;
    calls.pause = Voice::pause;
    calls.skip_sentences = Voice::skip;
    calls.stop = Voice::stop;
    calls.busy = Voice::is_busy;
    speech_calls_set(&calls);
    boxes().clear();
    previous_box_ = message_box_hook_set([](const MessageBoxRequest& r) {
      boxes().push_back({r.caption.c_str_w(), r.text.c_str_w()});
      return 0;
    });
    Opened::times = 0;
    Opened::script = nullptr;
    SpeechWindow::opened_script = Opened::run;
    watchdog_.start(8000);
  }
  void TearDown() override {
    watchdog_.stop();
    SpeechWindow::opened_script = nullptr;
    message_box_hook_set(previous_box_);
    speech_calls_set(nullptr);
    FormTest::TearDown();
  }

  MessageBoxRunner previous_box_ = nullptr;
  WindowWatchdog watchdog_;
};

TEST_F(SpeechWindowTest, WithoutAVoiceOnlyTheBox) {
  Voice::starts = false;
  FormWindow owner;
  open(owner);
  EXPECT_FALSE(speak_text(&owner, wide(L"Hello there.")));
  EXPECT_EQ(Opened::times, 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].caption, L"Speak");
  EXPECT_EQ(boxes()[0].text, L"The operating system is not capable of speaking.");
  EXPECT_EQ(Voice::spoken, L"Hello there.");
  close(owner);
}

TEST_F(SpeechWindowTest, TextAndOneRowOfButtons) {
  FormWindow owner;
  open(owner);
  struct Shown {
    int command;
    int glyph;
    const char* tip;
  };
  const Shown expected[] = {
      {11179, 33, "Skip back to the previous sentence."},
      {11166, 16, "Pause/unpause the speech."},
      {11140, 8, "Stop speaking."},
      {11180, 34, "Skip ahead to the next sentence."},
  };
  Opened::script = [&](SpeechWindow& w) {
    EXPECT_EQ(w.owner, &owner);
    EXPECT_EQ(w.flags_word, 0x4002u);
    EXPECT_EQ(w.text_control.text_w().c_str_w(), std::wstring(L"Speaking..."));
    wchar_t caption[32] = {};
    GetWindowTextW(w.hwnd, caption, 32);
    EXPECT_EQ(std::wstring(caption), L"Speak");
    EXPECT_TRUE(IsWindowVisible(w.hwnd));
    for (int i = 0; i < speech_button_count; ++i) {
      ButtonControl& b = w.buttons[i];
      EXPECT_EQ(b.command_plain, expected[i].command) << i;
      EXPECT_EQ(b.glyph, expected[i].glyph) << i;
      EXPECT_STREQ(b.balloon_text.c_str(), expected[i].tip) << i;
      EXPECT_DOUBLE_EQ(b.font_scale, 1.0);
      // Under the text, in one row, left to right, inside the window.
      EXPECT_GE(b.rect.top, w.text_control.rect.bottom) << i;
      EXPECT_EQ(b.rect.top, w.buttons[0].rect.top) << i;
      if (i > 0) {
        EXPECT_GE(b.rect.left, w.buttons[i - 1].rect.right) << i;
      }
      EXPECT_LE(b.rect.bottom, w.client_size_get().cy) << i;
      EXPECT_LE(b.rect.right, w.client_size_get().cx) << i;
    }
    w.command_post(speech_command_stop);
  };
  EXPECT_TRUE(speak_text(&owner, wide(L"One. Two.")));
  EXPECT_EQ(Opened::times, 1);
  EXPECT_TRUE(boxes().empty());
  close(owner);
}

TEST_F(SpeechWindowTest, ButtonCommandsAndKeys) {
  struct Case {
    const char* name;
    std::function<void(SpeechWindow&)> act;
    std::vector<std::string> calls;  // after "speak", before the closing "stop"
    int glyph;                       // the pause button's glyph afterwards
  };
  const Case cases[] = {
      {"skip back", [](SpeechWindow& w) { w.command_post(speech_command_skip_back); }, {"skip -1"}, 16},
      {"skip ahead", [](SpeechWindow& w) { w.command_post(speech_command_skip_ahead); }, {"skip 1"}, 16},
      {"pause", [](SpeechWindow& w) { w.command_post(speech_command_pause); }, {"pause 1"}, 23},
      {"pause and resume",
       [](SpeechWindow& w) {
         w.command_post(speech_command_pause);
         w.command_post(speech_command_pause);
       },
       {"pause 1", "pause 0"},
       16},
      {"the Pause key", [](SpeechWindow& w) { key(w, VK_PAUSE); }, {"pause 1"}, 23},
      {"a click on the pause button", [](SpeechWindow& w) { w.pause_button().click(0); }, {"pause 1"}, 23},
  };
  for (const Case& c : cases) {
    Voice::calls.clear();
    static int glyph_seen = 0;
    Opened::script = [&c](SpeechWindow& w) {
      c.act(w);
      FormTest::pump();
      glyph_seen = w.pause_button().glyph;
      w.command_post(speech_command_stop);
    };
    EXPECT_TRUE(speak_text(nullptr, wide(L"Text."))) << c.name;
    std::vector<std::string> wanted = {"speak"};
    wanted.insert(wanted.end(), c.calls.begin(), c.calls.end());
    wanted.push_back("stop");
    EXPECT_EQ(Voice::calls, wanted) << c.name;
    EXPECT_EQ(glyph_seen, c.glyph) << c.name;
  }
}

// Every way of closing stops the voice once and ends the run.
TEST_F(SpeechWindowTest, EveryCloseStopsTheVoice) {
  struct Case {
    const char* name;
    std::function<void(SpeechWindow&, FormWindow&)> close;
  };
  const Case cases[] = {
      {"stop button", [](SpeechWindow& w, FormWindow&) { w.buttons[2].click(0); }},
      {"Escape", [](SpeechWindow& w, FormWindow&) { key(w, VK_ESCAPE); }},
      {"close box", [](SpeechWindow& w, FormWindow&) { PostMessageW(w.hwnd, WM_CLOSE, 0, 0); }},
      {"owner closing", [](SpeechWindow&, FormWindow& o) { o.close(close_no_animation); }},
      {"the voice done", [](SpeechWindow&, FormWindow&) { Voice::busy = false; }},
  };
  for (const Case& c : cases) {
    Voice::calls.clear();
    Voice::busy = true;
    FormWindow owner;
    open(owner);
    Opened::script = [&c, &owner](SpeechWindow& w) { c.close(w, owner); };
    EXPECT_TRUE(speak_text(&owner, wide(L"Text."))) << c.name;
    EXPECT_EQ(Voice::count("stop"), 1) << c.name;
    EXPECT_EQ(Voice::calls.back(), "stop") << c.name;
    if (owner.hwnd) close(owner);
  }
}

// The poll: a tick while the voice speaks keeps the window, the first
// tick after it finished closes it, a tick once it is closing does
// nothing more.
TEST_F(SpeechWindowTest, PollClosesOnceTheVoiceIsDone) {
  Opened::script = [](SpeechWindow& w) {
    SendMessageW(w.hwnd, WM_TIMER, speech_timer_id, 0);
    EXPECT_NE(w.hwnd, nullptr);
    EXPECT_EQ(Voice::count("stop"), 0);
    Voice::busy = false;
    SendMessageW(w.hwnd, WM_TIMER, speech_timer_id, 0);
    EXPECT_EQ(w.hwnd, nullptr);
    EXPECT_EQ(w.stops, 1);
    w.on_timer(speech_timer_id);
    EXPECT_EQ(w.stops, 1);
  };
  EXPECT_TRUE(speak_text(nullptr, wide(L"Text.")));
  EXPECT_EQ(Voice::count("stop"), 1);
  // Left to its own timer, the window goes once the voice is done.
  Voice::calls.clear();
  Voice::busy = true;
  Opened::script = [](SpeechWindow&) { Voice::busy = false; };
  EXPECT_TRUE(speak_text(nullptr, wide(L"Text.")));
  EXPECT_EQ(Voice::calls, (std::vector<std::string>{"speak", "stop"}));
}

// The box's speak goes through the window when the entry is filled: 8-bit
// text converted to UTF-16, UTF-16 text as it is.
TEST_F(SpeechWindowTest, EditboxSpeaksThroughTheWindow) {
  forms_hooks_install();
  EditboxSpeech installed = editbox_speech_set(nullptr);
  editbox_speech_set(&installed);
  ASSERT_EQ(installed.speak_window, &speech_window_editbox_speak);
  static WindowBase* owner_seen = nullptr;
  Opened::script = [](SpeechWindow& w) {
    owner_seen = w.owner;
    w.command_post(speech_command_stop);
  };
  for (bool utf16 : {false, true}) {
    Voice::spoken.clear();
    owner_seen = nullptr;
    FormWindow w;
    EditboxControl box;
    box.window_set(&w);
    open(w);
    box.rect_set(Rect(10, 10, 200, 40));
    box.shown_set(true);
    if (utf16) {
      box.unicode_set();
      box.text_set_w(L"\u0416 time");
    } else {
      box.text_set("Caf\xE9 time");
    }
    box.caret_set(0, false);
    EXPECT_TRUE(box.speak()) << utf16;
    EXPECT_EQ(Voice::spoken, utf16 ? L"\u0416 time" : L"Caf\u00E9 time");
    EXPECT_EQ(owner_seen, &w);
    box.window_set(nullptr);
    close(w);
  }
  EXPECT_EQ(Opened::times, 2);
}

}  // namespace speech_window_test
