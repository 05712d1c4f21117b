// The form window's services for all its controls: the running-command
// guard, the setting-change broadcast (one reread, a closing window), the
// notifications of native children, restored positions, the release of
// the controls with the native window, dependencies, the error shown at a
// control and the height fitting.
#include <string>
#include <vector>

#include "control_fixture.h"
#include "qx/controls/checkbox.h"
#include "qx/controls/control_error_box.h"
#include "qx/controls/popup_services.h"
#include "qx/controls/slider.h"
#include "qx/system/environment.h"
#include "qx/system/program_entry.h"
#include "qx/window/help_launcher.h"
#include "qx/window/window_reload_hooks.h"

namespace {

// Records the broadcasts a control gets.
class Listener : public Control {
 public:
  // One static list for all listeners and for ClosingWindow, so a test can check the order across
  // several controls and the window. It outlives the test, which is why SetUp clears it.
  static inline std::vector<std::string> log;
  std::string tag;
  HWND native = nullptr;
  explicit Listener(const char* t = "c") : tag(t) {}
  void setting_changing(ControlArg code, ControlArg index) override {
    log.push_back(tag + " changing " + std::to_string(index));
  }
  void setting_changed(ControlArg code, ControlArg index) override {
    // The comparison is written as 1 or 0: "a changed 1 7" means that a got
    // broadcast_setting_reload with index 7.
    log.push_back(tag + " changed " + std::to_string(static_cast<uint32_t>(code) == broadcast_setting_reload) +
                  " " + std::to_string(index));
  }
  void control_font_size_changed() override { log.push_back(tag + " font size"); }
  void window_notify() override { log.push_back(tag + " closing"); }
  HWND native_window_get() override { return native; }
  bool native_notify(ControlArg code, ControlArg header, ControlArg id) override {
    log.push_back(tag + " notify " + std::to_string(code));
    return true;
  }
};

class ClosingWindow : public FormWindow {
 public:
  void closing_hook() override { Listener::log.push_back("window closing"); }
};

struct Recorded {
  static inline std::vector<int> awake;
  static inline std::vector<int> reloads;
  static uint32_t keep_awake(int kind) {
    awake.push_back(kind);
    return 0;
  }
  static bool reload(int index) {
    reloads.push_back(index);
    return true;
  }
};

class FormBroadcastTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    Listener::log.clear();
    Recorded::awake.clear();
    Recorded::reloads.clear();
    PopupServices services;
    services.keep_awake = Recorded::keep_awake;
    popup_services_set(&services);
    WindowReloadHooks hooks;
    hooks.setting_reload = Recorded::reload;
    old_reload_ = window_reload_hooks_set(&hooks);
  }
  void TearDown() override {
    window_reload_hooks_set(&old_reload_);
    popup_services_set(nullptr);
    ControlTest::TearDown();
  }
  // The window is set before the control is shown, because a control without a window refuses to
  // be shown.
  static void host(FormWindow& w, Control& c, const Rect& r = Rect(10, 10, 60, 30)) {
    c.window_set(&w);
    c.rect_set(r);
    c.shown_set(true);
  }

 private:
  WindowReloadHooks old_reload_{};
};

// ---- the running command ----

TEST_F(FormBroadcastTest, ASecondCommandIsRefusedAndChangesNothing) {
  ProbeWindow w;
  EXPECT_TRUE(w.command_begin(100, 0x1));
  EXPECT_FALSE(w.command_begin(200, 0));
  EXPECT_EQ(w.running_command, 100);
  EXPECT_EQ(w.running_command_flags, 0x1u);
  // Ending takes the number of the command that began, so the end of a refused command can't clear
  // the one still running: 200 leaves 100 in place.
  w.command_end(200);  // not the running one
  EXPECT_EQ(w.running_command, 100);
  w.command_end(100);
  EXPECT_EQ(w.running_command, command_not_running);
  EXPECT_EQ(w.running_command_flags, 0u);
}

// Flag 0x1 keeps the system awake and makes on_power_suspend_query return true while the command
// runs; flag 0x2 spares the waiting input and does not affect suspending. The two halves take one
// flag each, so the effects are seen apart.
TEST_F(FormBroadcastTest, KeepAwakeRefusesSuspendUntilTheEndAndInputIsDiscardedWithoutFlag2) {
  ProbeWindow w;
  open(w);
  ASSERT_TRUE(w.command_begin(100, 0x1));
  EXPECT_EQ(Recorded::awake, (std::vector<int>{KEEP_SYSTEM_AWAKE}));
  EXPECT_TRUE(w.on_power_suspend_query());
  // Posted, not sent: both messages wait in the queue, as input during a long command would, until
  // command_end throws them out.
  PostMessageW(w.hwnd, WM_KEYDOWN, 'A', 0);
  PostMessageW(w.hwnd, WM_LBUTTONDOWN, 0, 0);
  w.command_end(100);
  EXPECT_EQ(Recorded::awake, (std::vector<int>{KEEP_SYSTEM_AWAKE, 0}));
  EXPECT_FALSE(w.on_power_suspend_query());
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, w.hwnd, WM_KEYFIRST, WM_MOUSELAST, PM_NOREMOVE));
  // Flag 2 keeps the input.
  ASSERT_TRUE(w.command_begin(101, 0x2));
  EXPECT_FALSE(w.on_power_suspend_query());
  PostMessageW(w.hwnd, WM_KEYDOWN, 'A', 0);
  w.command_end(101);
  EXPECT_TRUE(PeekMessageW(&msg, w.hwnd, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  w.close(close_no_ask);
}

// ---- setting changes ----

TEST_F(FormBroadcastTest, ASettingIsReadOnceAndTheControlsHearBeforeAndAfter) {
  ProbeWindow w;
  open(w);
  Listener a("a"), b("b");
  host(w, a);
  host(w, b);
  // A pass goes through both controls before the next begins: "changing", then "changed", then for
  // index 1 the font size. A control that reacts to "changed" can thus count on the other having
  // heard "changing".
  w.on_settings_notify(broadcast_setting_reload, 1);
  EXPECT_EQ(Recorded::reloads, (std::vector<int>{1}));
  EXPECT_EQ(Listener::log, (std::vector<std::string>{"a changing 1", "b changing 1", "a changed 1 1", "b changed 1 1",
                                                     "a font size", "b font size"}));
  Listener::log.clear();
  // The plain changed broadcast does not reread the setting, yet the controls still get the reload
  // code, hence the 1 in "a changed 1 7". Index 7 brings no font size pass.
  w.on_settings_notify(broadcast_setting_changed, 7);
  EXPECT_EQ(Recorded::reloads, (std::vector<int>{1}));
  EXPECT_EQ(Listener::log, (std::vector<std::string>{"a changing 7", "b changing 7", "a changed 1 7", "b changed 1 7"}));
  w.close(close_no_ask);
}

TEST_F(FormBroadcastTest, AClosingWindowStopsAfterTheWindowStep) {
  ProbeWindow w;
  open(w);
  Listener a("a");
  host(w, a);
  // The state is set by hand, without a real close. The reread and "changing" still take place;
  // the "changed" and font size passes are left out for a window about to go.
  w.state_set(state_closing);
  w.on_settings_notify(broadcast_setting_reload, 1);
  EXPECT_EQ(Listener::log, (std::vector<std::string>{"a changing 1"}));
  EXPECT_EQ(Recorded::reloads, (std::vector<int>{1}));
  w.state_clear(state_closing);
  w.close(close_no_ask);
}

// ---- window events ----

TEST_F(FormBroadcastTest, ClosingTellsEveryControlThenTheWindow) {
  ClosingWindow w;
  open(w);
  Listener a("a"), b("b");
  host(w, a);
  host(w, b);
  w.close(close_no_ask);
  EXPECT_EQ(Listener::log, (std::vector<std::string>{"a closing", "b closing", "window closing"}));
}

TEST_F(FormBroadcastTest, NotifyGoesToTheControlOfTheNativeWindow) {
  ProbeWindow w;
  open(w);
  Listener a("a"), b("b");
  a.native = reinterpret_cast<HWND>(0x1234);
  b.native = reinterpret_cast<HWND>(0x5678);
  host(w, a);
  host(w, b);
  NMHDR header{};
  LRESULT result = 0;
  // 77 arrives as the code in b's log line, and b's true becomes the result 1. For a handle that
  // belongs to neither control, on_notify returns false and sets the result back to 0, so the 1 of
  // the first call does not stay.
  EXPECT_TRUE(w.on_notify(b.native, 3, 77, &header, &result));
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Listener::log, (std::vector<std::string>{"b notify 77"}));
  EXPECT_FALSE(w.on_notify(reinterpret_cast<HWND>(0x9999), 3, 77, &header, &result));
  EXPECT_EQ(result, 0);
  w.close(close_no_ask);
}

TEST_F(FormBroadcastTest, ARestoredPositionResetsTheSliders) {
  ProbeWindow w;
  open(w);
  SliderControl slider;
  host(w, slider);
  Var half;
  half.double_set(0.3);
  slider.default_value = half;
  slider.value = 0.8;
  w.position_restore();
  EXPECT_DOUBLE_EQ(slider.value, 0.3);
  w.close(close_no_ask);
}

TEST_F(FormBroadcastTest, TheNativeWindowsEndDetachesOrHidesByTheReleaseMode) {
  // Mode 0 leaves the control attached and just hides it; mode 1 also cuts its link to the window.
  // In both modes focus_control must be cleared, or it would point to a Probe that is destroyed at
  // the end of the loop pass.
  for (uint8_t mode : {0, 1}) {
    ProbeWindow w;
    w.release_mode = mode;
    open(w);
    Probe p;
    host(w, p);
    w.focus_control = &p;
    w.close(close_no_ask);
    EXPECT_EQ(w.focus_control, nullptr);
    EXPECT_FALSE(p.is_shown());
    EXPECT_EQ(p.window == &w, mode == 0) << int(mode);
  }
}

// ---- dependencies ----

TEST_F(FormBroadcastTest, DependenciesEnableByTheirSources) {
  ProbeWindow w;
  open(w);
  // The order of the host calls below matters: a dependency of kind 2 follows a check box hosted
  // before it, so before has no source while after and inverted take box.
  Probe before, after, inverted, by_owner_child, named, skipped_target;
  CheckboxControl box, hidden_source;
  before.dependency_kind = 2;  // before any check box: left alone
  host(w, before);
  host(w, box);
  after.dependency_kind = 2;
  host(w, after);
  inverted.dependency_kind = 2;
  inverted.flags2 |= control2_dependency_inverted;
  host(w, inverted);
  named.dependency_kind = dependency_named;
  named.dependency_name.assign("source");
  host(w, named);
  hidden_source.flags2 |= control2_no_dependency_source;  // not a source
  host(w, hidden_source);
  skipped_target.dependency_kind = 2;
  host(w, skipped_target);
  // The box gets its name after the dependent control was hosted: the name is looked up when the
  // dependencies are updated, not when a control joins the window.
  box.name.assign("source");
  before.enable(false);
  Var on;
  on.bool_set(true);
  box.value_set(on);
  w.control_dependencies_update();
  EXPECT_TRUE(before.flags & control_disabled);
  EXPECT_FALSE(after.flags & control_disabled);
  EXPECT_TRUE(inverted.flags & control_disabled);
  EXPECT_FALSE(named.flags & control_disabled);
  EXPECT_FALSE(skipped_target.flags & control_disabled);  // still the first box
  // A disabled source counts as false.
  box.enable(false);
  w.control_dependencies_update();
  EXPECT_TRUE(after.flags & control_disabled);
  EXPECT_FALSE(inverted.flags & control_disabled);
  EXPECT_TRUE(named.flags & control_disabled);
  w.close(close_no_ask);
}

TEST_F(FormBroadcastTest, MissingNamedSourcesAndComboValuesLeaveTheControlAlone) {
  ProbeWindow w;
  open(w);
  Probe missing, combo_value;
  missing.dependency_kind = dependency_named;
  missing.dependency_name.assign("nobody");
  combo_value.dependency_kind = 6;
  missing.enable(false);
  host(w, missing);
  host(w, combo_value);
  w.control_dependencies_update();
  EXPECT_TRUE(missing.flags & control_disabled);
  EXPECT_FALSE(combo_value.flags & control_disabled);
  w.close(close_no_ask);
}

TEST_F(FormBroadcastTest, TextSourcesCountWhenNotBlankAndOwnedControlsFollowTheirOwner) {
  ProbeWindow w;
  open(w);
  Probe text, by_text, by_owner;
  CheckboxControl owner_box;
  text.kind = control_kind_editbox;
  text.text.assign("  \r\n");
  by_text.dependency_kind = 4;
  // Kind 33 follows the owner's value: by_owner is disabled while owner_box is unset and enabled
  // once the box is on.
  by_owner.dependency_kind = 33;
  host(w, text);
  host(w, by_text);
  host(w, owner_box);
  owner_box.subcontrol_add(&by_owner);
  host(w, by_owner);
  w.control_dependencies_update();
  EXPECT_TRUE(by_text.flags & control_disabled);
  EXPECT_TRUE(by_owner.flags & control_disabled);
  text.text.assign("x");
  Var on;
  on.bool_set(true);
  owner_box.value_set(on);
  w.control_dependencies_update();
  EXPECT_FALSE(by_text.flags & control_disabled);
  EXPECT_FALSE(by_owner.flags & control_disabled);
  // by_owner is declared before owner_box and so outlives it; the link is cut while both still
  // exist.
  by_owner.owner_detach();
  w.close(close_no_ask);
}

// ---- the error at a control ----

struct ErrorRun {
  static inline WindowBase* owner = nullptr;
  static inline uint32_t style = 0;
  static inline bool highlighted = false;
  static inline bool focused = false;
  static inline std::wstring detail;
  // Stands in for the real box and takes down the state while it is open, since the highlight is
  // gone again when control_error_show_default returns. The detail is copied into a std::wstring
  // so that it lasts beyond the call.
  static int run(WindowBase* o, Control* c, const String& title, const String& message, const String& d,
                 Picture* picture, uint32_t s) {
    owner = o;
    style = s;
    highlighted = (c->flags & control_highlighted) != 0;
    focused = c->window && c->window->focus_control == c;
    detail = d.length > 0 ? std::wstring(d.c_str_w(), d.length_w()) : L"";
    return 0;
  }
};

TEST_F(FormBroadcastTest, AnErrorAtAControlPicksItsBoxByDetailAndLength) {
  ProbeWindow top, w;
  open(top);
  w.owner = &top;
  open(w);
  Probe p;
  host(w, p);
  control_error_box_hooks.run = ErrorRun::run;
  // 0x200000 is added for a message below 500 characters without a detail: 499 gets it, 500 does
  // not. "Short" loses it as soon as a detail comes with it.
  struct Case {
    std::string message;
    const char* detail;
    uint32_t style;
  } cases[] = {{"Short", nullptr, 0x801014 | 0x200000},
               {std::string(499, 'x'), nullptr, 0x801014 | 0x200000},
               {std::string(500, 'x'), nullptr, 0x801014},
               {"Short", "The detail", 0x801014}};
  for (const Case& c : cases) {
    w.control_error_show_default(&p, c.message.c_str(), c.detail);
    EXPECT_EQ(ErrorRun::style, c.style) << c.message.size();
    EXPECT_EQ(ErrorRun::owner, &top);
    EXPECT_TRUE(ErrorRun::highlighted);
    EXPECT_TRUE(ErrorRun::focused);
    EXPECT_FALSE(p.flags & control_highlighted);
  }
  EXPECT_EQ(ErrorRun::detail, L"The detail");
  control_error_box_hooks.run = nullptr;
  w.owner = nullptr;
  w.close(close_no_ask);
  top.close(close_no_ask);
}

// ---- height fitting ----

TEST_F(FormBroadcastTest, HeightFittingKeepsRoomForTheHorizontalBar) {
  ProbeWindow w;
  open(w);
  w.client_height_fit(150);
  EXPECT_EQ(w.client_height(), 150);
  w.frame_bar_get(true);
  w.content_rect_dirty();
  Rect content = w.content_rect_get();
  // The edges of the rectangle are inclusive, hence the + 1: top 0 and bottom 149 are 150 rows.
  // uncovered has to be taken before the next fit changes the client height.
  int uncovered = w.client_height() - (content.bottom - content.top + 1);
  w.client_height_fit(150);
  // With the bar present, a fit to 150 adds the uncovered rows, the bar height and one more row.
  // With 0 uncovered and a bar of 17 the client height becomes 168.
  EXPECT_EQ(w.client_height(), 150 + uncovered + w.hscroll_height(true) + 1);
  w.close(close_no_ask);
}

// ---- help keywords ----

struct Started {
  static inline std::wstring line;
  // Starts nothing; it keeps the command line and returns true, so help_keywords_show goes on as
  // if the viewer ran.
  static bool start(const String& command_line_w, const String&) {
    line.assign(command_line_w.c_str_w(), command_line_w.length_w());
    return true;
  }
};

TEST_F(FormBroadcastTest, HelpKeywordsGoToAFileTheViewerIsStartedWith) {
  ProbeWindow w;
  open(w);
  Probe a, b;
  a.help_topic.assign("first-topic");
  b.help_topic.assign("second-topic");
  host(w, a);
  host(w, b);
  w.texts[0].assign("app.nqfc");
  HelpLaunchHooks hooks;
  hooks.process_start = Started::start;
  HelpLaunchHooks old = help_launch_hooks_set(&hooks);
  // The count is compared with its earlier value because other files may be registered already.
  // One more entry means the keyword file is put down for deletion at exit.
  int at_exit = exit_delete_count_w();
  EXPECT_TRUE(w.help_keywords_show());
  help_launch_hooks_set(&old);
  EXPECT_EQ(exit_delete_count_w(), at_exit + 1);
  const std::wstring arguments = L" \"app.nqfc\" /t\"";
  size_t at = Started::line.find(arguments);
  ASSERT_NE(at, std::wstring::npos) << std::string(Started::line.begin(), Started::line.end());
  // The rest of the line is the path with its closing quote: /t"C:\k.txt" leaves C:\k.txt", which
  // pop_back turns into C:\k.txt.
  std::wstring path = Started::line.substr(at + arguments.size());
  ASSERT_FALSE(path.empty());
  path.pop_back();  // the closing quote
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  char buffer[64] = {};
  DWORD got = 0;
  ReadFile(f, buffer, sizeof(buffer) - 1, &got, nullptr);
  CloseHandle(f);
  // Deleted after CloseHandle, as the file was opened without FILE_SHARE_DELETE and could not be
  // removed while the handle is open.
  DeleteFileW(path.c_str());
  EXPECT_EQ(std::string(buffer, got), "first-topic\r\nsecond-topic\r\n");
  w.close(close_no_ask);
}

}  // namespace
