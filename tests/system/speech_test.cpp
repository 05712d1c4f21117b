// Speech through a scripted voice behind the COM creation seam, and Wine's
// own voice for the failure path.
#include "qx/system/speech.h"

#include <gtest/gtest.h>
#include <sapi.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Besides IUnknown, the one interface that FakeVoice admits to.
const IID voice_iid = {0x6c44df74, 0x72b9, 0x4992, {0xa1, 0xec, 0xef, 0x99, 0x6e, 0x04, 0x22, 0xd4}};

// ISpVoice is abstract, so each method needs a body before the fake can be created. Those the
// tests don't script answer E_NOTIMPL.
#define STUB(signature) HRESULT STDMETHODCALLTYPE signature override { return E_NOTIMPL; }

// Records every Speak, Pause, Resume and Skip; queued texts stay until a
// purge. The running state is scripted.
class FakeVoice : public ISpVoice {
 public:
  std::vector<std::wstring> queue;
  std::vector<DWORD> flags;
  std::vector<std::string> calls;
  DWORD running_state = SPRS_IS_SPEAKING;
  HRESULT status_result = S_OK;
  HRESULT skip_result = S_OK;
  LONG skipped = 0;
  // Starts at 1 for the fixture, which owns the object. Release only counts down and never
  // deletes, because the voice is a member of the fixture and not on the heap.
  ULONG refs = 1;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == voice_iid) {
      *out = this;
      // COM requires a reference to be added for each pointer handed out, and the out pointer to
      // be null on failure.
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }

  STUB(SetNotifySink(ISpNotifySink*))
  STUB(SetNotifyWindowMessage(HWND, UINT, WPARAM, LPARAM))
  STUB(SetNotifyCallbackFunction(SPNOTIFYCALLBACK*, WPARAM, LPARAM))
  STUB(SetNotifyCallbackInterface(ISpNotifyCallback*, WPARAM, LPARAM))
  STUB(SetNotifyWin32Event())
  STUB(WaitForNotifyEvent(DWORD))
  HANDLE STDMETHODCALLTYPE GetNotifyEventHandle() override { return nullptr; }
  STUB(SetInterest(ULONGLONG, ULONGLONG))
  STUB(GetEvents(ULONG, SPEVENT*, ULONG*))
  STUB(GetInfo(SPEVENTSOURCEINFO*))
  STUB(SetOutput(IUnknown*, WINBOOL))
  STUB(GetOutputObjectToken(ISpObjectToken**))
  STUB(GetOutputStream(ISpStreamFormat**))
  HRESULT STDMETHODCALLTYPE Pause() override {
    calls.push_back("pause");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Resume() override {
    calls.push_back("resume");
    return S_OK;
  }
  STUB(SetVoice(ISpObjectToken*))
  STUB(GetVoice(ISpObjectToken**))
  HRESULT STDMETHODCALLTYPE Speak(LPCWSTR text, DWORD f, ULONG*) override {
    // Flags are recorded for every call, even one with null text, so this list can be longer than
    // the queue. The purge comes before the new text is added: a purging call with text leaves
    // just that text, and one without leaves nothing.
    flags.push_back(f);
    if (f & SPF_PURGEBEFORESPEAK) queue.clear();
    if (text) queue.push_back(text);
    return S_OK;
  }
  STUB(SpeakStream(IStream*, DWORD, ULONG*))
  HRESULT STDMETHODCALLTYPE GetStatus(SPVOICESTATUS* status, LPWSTR*) override {
    // On failure the status record stays unwritten, so a caller must look at the result before the
    // state.
    if (FAILED(status_result)) return status_result;
    status->dwRunningState = running_state;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Skip(LPCWSTR type, LONG n, ULONG* done) override {
    // Only the first letter of the type is looked at. A request for -2 sentences is recorded as
    // "skip SENTENCE -2".
    calls.push_back("skip " + std::string(type[0] == L'S' ? "SENTENCE" : "?") + " " + std::to_string(n));
    skipped = n;
    // Reports zero items skipped whatever was asked, so tests steer the outcome through
    // skip_result.
    if (done) *done = 0;
    return skip_result;
  }
  STUB(SetPriority(SPVPRIORITY))
  STUB(GetPriority(SPVPRIORITY*))
  STUB(SetAlertBoundary(SPEVENTENUM))
  STUB(GetAlertBoundary(SPEVENTENUM*))
  STUB(SetRate(LONG))
  STUB(GetRate(LONG*))
  STUB(SetVolume(USHORT))
  STUB(GetVolume(USHORT*))
  STUB(WaitUntilDone(ULONG))
  STUB(SetSyncSpeakTimeout(ULONG))
  STUB(GetSyncSpeakTimeout(ULONG*))
  HANDLE STDMETHODCALLTYPE SpeakCompleteEvent() override { return nullptr; }
  STUB(IsUISupported(LPCWSTR, void*, ULONG, WINBOOL*))
  STUB(DisplayUI(HWND, LPCWSTR, LPCWSTR, void*, ULONG))
};

// The creation hook is a plain function with no context argument, so it finds the current test's
// voice through this pointer.
FakeVoice* fake = nullptr;
int creations = 0;

HRESULT create_fake(IUnknown** out) {
  ++creations;
  // The caller gets a reference of its own, raising the count from 1 to 2, and can release it
  // without touching the fixture's.
  fake->AddRef();
  *out = fake;
  return S_OK;
}

HRESULT create_failing(IUnknown** out) {
  ++creations;
  *out = nullptr;
  return REGDB_E_CLASSNOTREG;
}

class Speech : public ::testing::Test {
 protected:
  void SetUp() override {
    // The voice state lasts from test to test, so it is reset first. Otherwise a voice or a
    // failure left by an earlier test would keep the hook from being called.
    speech_voice_reset();
    fake = &voice;
    creations = 0;
    previous = speech_create_hook_set(create_fake);
  }
  void TearDown() override {
    // Has to happen while the voice member is still alive, since the speech code keeps its pointer
    // between calls.
    speech_voice_reset();
    speech_create_hook_set(previous);
    fake = nullptr;
  }
  FakeVoice voice;
  SpeechCreateHook previous = nullptr;
};

}  // namespace

// None of these calls may create a voice as a side effect: the creation count stays 0 and the
// state stays "not tried". Without a voice, speech is neither busy nor idle.
TEST_F(Speech, HarmlessBeforeTheVoiceExists) {
  speech_pause(true);
  speech_pause(false);
  speech_stop();
  EXPECT_FALSE(speech_skip_sentences(1));
  EXPECT_FALSE(speech_is_busy());
  EXPECT_FALSE(speech_is_idle());
  EXPECT_EQ(creations, 0);
  EXPECT_EQ(speech_voice_state(), SPEECH_VOICE_NOT_TRIED);
  EXPECT_TRUE(voice.calls.empty());
}

TEST_F(Speech, TwoRequestsQueueAndStopDiscardsThem) {
  EXPECT_TRUE(speak_text_w(L"First sentence."));
  EXPECT_TRUE(speak_text_ansi("Second sentence."));
  // Both requests, wide and ANSI, share the voice made by the first.
  EXPECT_EQ(creations, 1);
  EXPECT_EQ(speech_voice_state(), SPEECH_VOICE_READY);
  ASSERT_EQ(voice.queue.size(), 2u);
  EXPECT_EQ(voice.queue[0], L"First sentence.");
  EXPECT_EQ(voice.queue[1], L"Second sentence.");
  EXPECT_EQ(voice.flags[0], (DWORD)SPEECH_FLAGS_SPEAK);
  // Ties the module's own constant to the SAPI flags: speaking returns at once, and the text is
  // not parsed as XML.
  EXPECT_EQ(voice.flags[0], (DWORD)(SPF_ASYNC | SPF_IS_NOT_XML));
  speech_stop();
  EXPECT_TRUE(voice.queue.empty());
  // Stopping is itself a Speak call, one that purges the queue and adds no text.
  EXPECT_EQ(voice.flags.back(), (DWORD)(SPF_ASYNC | SPF_PURGEBEFORESPEAK));
}

TEST_F(Speech, PauseResumeSkipAndStatus) {
  ASSERT_TRUE(speak_text_w(L"Text."));
  speech_pause(true);
  speech_pause(false);
  // The result follows the code returned by Skip: S_FALSE counts as success and S_OK as failure,
  // although the fake reports zero skipped both times.
  voice.skip_result = S_FALSE;
  EXPECT_TRUE(speech_skip_sentences(-2));
  voice.skip_result = S_OK;
  EXPECT_FALSE(speech_skip_sentences(3));
  ASSERT_EQ(voice.calls.size(), 4u);
  EXPECT_EQ(voice.calls[0], "pause");
  EXPECT_EQ(voice.calls[1], "resume");
  EXPECT_EQ(voice.calls[2], "skip SENTENCE -2");
  EXPECT_EQ(voice.calls[3], "skip SENTENCE 3");

  // Busy means that the status could be read and the state isn't SPRS_DONE; idle means that it
  // could be read and the state is 0. State 0 is therefore both at once. The last row keeps the
  // speaking state but fails the status call, and both answers become false.
  const struct {
    DWORD state;
    HRESULT result;
    bool busy, idle;
  } cases[] = {
      {SPRS_IS_SPEAKING, S_OK, true, false},
      {SPRS_DONE, S_OK, false, false},
      {0, S_OK, true, true},
      {SPRS_IS_SPEAKING, E_FAIL, false, false},
  };
  for (const auto& c : cases) {
    voice.running_state = c.state;
    voice.status_result = c.result;
    EXPECT_EQ(speech_is_busy(), c.busy) << c.state;
    EXPECT_EQ(speech_is_idle(), c.idle) << c.state;
  }
}

// Three requests lead to a single creation attempt: after the first failure the state stays
// failed, and later requests return false without calling the hook.
TEST_F(Speech, FailedCreationIsFinal) {
  speech_create_hook_set(create_failing);
  EXPECT_FALSE(speak_text_w(L"Hello"));
  EXPECT_EQ(speech_voice_state(), SPEECH_VOICE_FAILED);
  EXPECT_FALSE(speak_text_w(L"Hello"));
  EXPECT_FALSE(speak_text_ansi("Hello"));
  EXPECT_EQ(creations, 1);
}

// In a process of its own: creating the system's voice initialises OLE for
// the rest of the process.
TEST(SpeechDeathTest, WineVoiceIsCreatedButCannotSpeak) {
  // The child exits with 0 only if speaking failed while the voice counts as ready, which
  // separates a failed Speak from a failed creation. The state is read before the stop and busy
  // calls, whose results are ignored: they only have to return.
  EXPECT_EXIT(
      {
        speech_voice_reset();
        speech_create_hook_set(nullptr);
        bool spoke = speak_text_w(L"Hello");
        // Wine has the voice class; its Speak answers E_NOTIMPL.
        int state = speech_voice_state();
        speech_stop();
        speech_is_busy();
        std::exit(!spoke && state == SPEECH_VOICE_READY ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
