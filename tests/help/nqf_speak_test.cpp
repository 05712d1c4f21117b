// Reading a help topic aloud: what the view hands to the voice (a table of
// topics, with and without a selection), the speaking window over the help
// window until its Stop, and the box when there is no voice (through the
// table of voice calls and through the voice's creation seam).
#include <string>
#include <vector>

#include "qx/forms/speech_window.h"
#include "qx/help/nqf_help_window.h"
#include "qx/system/speech.h"
#include "tests/forms/form_fixture.h"
#include "tests/forms/window_watchdog.h"

namespace {

struct HelpVoice {
  static inline bool starts = true;
  static inline int speaks = 0;
  static inline int stops = 0;
  static inline std::wstring spoken;
  static bool speak_w(const wchar_t* text) {
    ++speaks;
    spoken = text ? text : L"";
    return starts;
  }
  static void pause(bool) {}
  static bool skip(int) { return true; }
  static void stop() { ++stops; }
  static bool busy() { return true; }
};

struct HelpSpeakBox {
  std::wstring caption;
  std::wstring text;
};
std::vector<HelpSpeakBox> help_speak_boxes;

int help_speak_box(const MessageBoxRequest& r) {
  help_speak_boxes.push_back({r.caption.c_str_w(), r.text.c_str_w()});
  return box_button_first;
}

// The speaking window: its owner and caption, then stopped.
WindowBase* speaking_owner = nullptr;
int speaking_windows = 0;
void speaking_window_stop(SpeechWindow& w) {
  ++speaking_windows;
  speaking_owner = w.owner;
  w.command_post(speech_command_stop);
}

HRESULT refusing_voice(IUnknown** out) {
  *out = nullptr;
  return E_FAIL;
}

String help_source(const char* text) {
  String s("\\topic \\toc\"Spoken\" ");
  s.append(text);
  return s;
}

class HelpSpeakTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    HelpVoice::starts = true;
    HelpVoice::speaks = 0;
    HelpVoice::stops = 0;
    HelpVoice::spoken.clear();
    SpeechCalls calls;
    calls.speak_w = HelpVoice::speak_w;
    calls.pause = HelpVoice::pause;
    calls.skip_sentences = HelpVoice::skip;
    calls.stop = HelpVoice::stop;
    calls.busy = HelpVoice::busy;
    speech_calls_set(&calls);
    help_speak_boxes.clear();
    kept_box = message_box_hook_set(help_speak_box);
    speaking_owner = nullptr;
    speaking_windows = 0;
    SpeechWindow::opened_script = speaking_window_stop;
    watchdog.start(8000);
  }
  void TearDown() override {
    watchdog.stop();
    SpeechWindow::opened_script = nullptr;
    message_box_hook_set(kept_box);
    speech_calls_set(nullptr);
    FormTest::TearDown();
  }
  // A window showing topic 1 of the source, laid out.
  static void show(NQFHelpWindow& w, const char* text) {
    ASSERT_TRUE(w.open());
    ASSERT_TRUE(w.view.source_set(help_source(text)));
    ASSERT_TRUE(w.view.document.topic_run(1, false));
    w.view.current_topic = 1;
    w.view.rendition_set(&w.view.document.topics.get(1)->rendition);
  }

  MessageBoxRunner kept_box = nullptr;
  WindowWatchdog watchdog;
};

TEST_F(HelpSpeakTest, TheTopicOrTheSelectionIsSpokenOverTheHelpWindow) {
  struct Row {
    const char* topic;
    bool select_all;
    const wchar_t* spoken;  // null: the voice is not asked
  } rows[] = {
      {"Hello\r\nworld\\tc cell", false, L"Hello\r\nworld\r\ncell"},
      {"\\block50,10\\line5,6", false, nullptr},
      {"\\fs300 \r\n\t \\cr", false, nullptr},
      // Hidden text is in the topic's text but not in the selection.
      {"shown \\hide+ secret\\hide- end", false, L"shown secretend"},
      {"shown \\hide+ secret\\hide- end", true, L"shown end"},
  };
  for (const Row& r : rows) {
    HelpVoice::speaks = 0;
    HelpVoice::stops = 0;
    speaking_windows = 0;
    NQFHelpWindow w;
    show(w, r.topic);
    if (r.select_all) w.view.select_all();
    // Command 11407, as Alt+Shift+S and both menus give it.
    EXPECT_TRUE(w.on_command(nqhelp_command_speak, 0));
    EXPECT_TRUE(help_speak_boxes.empty()) << r.topic;
    if (!r.spoken) {
      EXPECT_EQ(HelpVoice::speaks, 0) << r.topic;
      EXPECT_EQ(speaking_windows, 0) << r.topic;
    } else {
      EXPECT_EQ(HelpVoice::spoken, r.spoken) << r.topic;
      EXPECT_EQ(speaking_windows, 1) << r.topic;
      EXPECT_EQ(speaking_owner, &w) << r.topic;
      EXPECT_EQ(HelpVoice::stops, 1) << "the window's Stop ends the voice: " << r.topic;
    }
    close(w);
    pump();
  }
}

TEST_F(HelpSpeakTest, NothingWithoutAWindowOrAShownTopic) {
  NQFHelpView alone;
  ASSERT_TRUE(alone.source_set(help_source("words")));
  alone.current_topic = 1;
  alone.speak();
  NQFHelpWindow w;
  ASSERT_TRUE(w.open());
  ASSERT_TRUE(w.view.source_set(help_source("words")));
  w.view.speak();
  w.view.current_topic = 9;
  w.view.speak();
  EXPECT_EQ(HelpVoice::speaks, 0);
  EXPECT_TRUE(help_speak_boxes.empty());
  close(w);
}

TEST_F(HelpSpeakTest, WithoutAVoiceTheBoxSaysSo) {
  NQFHelpWindow w;
  show(w, "Read me.");
  HelpVoice::starts = false;
  w.view.speak();
  // Through the system's calls with a voice that cannot be made.
  speech_calls_set(nullptr);
  speech_voice_reset();
  SpeechCreateHook kept = speech_create_hook_set(refusing_voice);
  w.view.speak();
  speech_create_hook_set(kept);
  speech_voice_reset();
  EXPECT_EQ(speaking_windows, 0);
  ASSERT_EQ(help_speak_boxes.size(), 2u);
  for (const HelpSpeakBox& b : help_speak_boxes) {
    EXPECT_EQ(b.caption, L"Speak");
    EXPECT_EQ(b.text, L"The operating system is not capable of speaking.");
  }
  close(w);
}

}  // namespace
