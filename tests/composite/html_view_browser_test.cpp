// The HTML view with the system's browser object: creating it in place,
// navigating, the button links, closing, the creation warning, and
// printing a file through a view (which under an engine without documents
// ends at the navigation error).
#include <string>
#include <vector>

#include "qx/composite/html_view_print.h"
#include "qx/system/process.h"
#include "qx/system/ticks.h"
#include "tests/composite/html_view_fixture.h"
#include "tests/support/fake_ticks.h"
#include "tests/support/scratch_folder.h"

namespace {

// A view that records the addresses it is asked to go to.
class RecordingView : public HTML_View {
 public:
  bool on_before_navigate(const wchar_t* url) override {
    urls.push_back(url);
    bool cancel = HTML_View::on_before_navigate(url);
    answers.push_back(cancel);
    return cancel;
  }
  std::vector<std::wstring> urls;
  std::vector<bool> answers;
};

// Pumps until the engine has answered the navigation (its error) or the
// limit has passed.
bool wait_for_answer(RecordingView& view, size_t urls, DWORD limit_ms) {
  DWORD start = GetTickCount();
  while (GetTickCount() - start < limit_ms) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (view.navigate_failed() && view.urls.size() >= urls) return true;
    Sleep(10);
  }
  return false;
}

}  // namespace

TEST_F(HtmlViewTest, TheSystemBrowserIsCreatedInPlaceNavigatedAndClosed) {
  RecordingView view;
  EXPECT_EQ(view.ready_state(), 0);
  EXPECT_FALSE(view.is_visible());
  EXPECT_EQ(view.navigate_file(L"C:\\t\\a.htm", nullptr), E_UNEXPECTED);
  view.close();  // a view never created: nothing

  ASSERT_TRUE(view.create(host()));
  EXPECT_TRUE(view.is_created());
  IWebBrowser2* browser = view.browser_get();
  ASSERT_NE(browser, nullptr);
  EXPECT_TRUE(view.create(host()));  // at once, the same browser
  EXPECT_EQ(view.browser_get(), browser);
  EXPECT_TRUE(view.is_visible());
  EXPECT_EQ(view.parent_window(), host());

  // The browser events reach the view: the file's address comes back as
  // the engine reports it, then the navigation error.
  EXPECT_EQ(view.navigate_file(L"C:\\t\\a.htm", nullptr), S_OK);
  ASSERT_TRUE(wait_for_answer(view, 1, 10000));
  ASSERT_EQ(view.urls.size(), 1u);
  EXPECT_EQ(view.urls[0], L"C:\\t\\a.htm");
  EXPECT_FALSE(view.answers[0]);
  EXPECT_NE(view.ready_state(), html_ready_complete);

  // A button link is cancelled before it goes anywhere.
  EXPECT_EQ(view.navigate(L"button:ok", nullptr), S_OK);
  pump_for(300);
  ASSERT_GE(view.urls.size(), 2u);
  EXPECT_EQ(view.urls[1], L"button:ok");
  EXPECT_TRUE(view.answers[1]);

  view.close();
  EXPECT_EQ(view.reference_count(), 1);  // the engine let go of every face
  EXPECT_FALSE(view.is_created());
  EXPECT_EQ(view.browser_get(), nullptr);
  EXPECT_EQ(view.ready_state(), 0);
  EXPECT_EQ(view.navigate(L"about:blank", nullptr), E_UNEXPECTED);
  view.close();  // twice: nothing more
  EXPECT_TRUE(HtmlViewRecord::boxes.empty());
}

TEST_F(HtmlViewTest, AFailedCreationWarnsOncePerProcessOwnedByTheParent) {
  stand_in_browser();
  HtmlViewRecord::creation_result = REGDB_E_CLASSNOTREG;
  HTML_View first, second;
  EXPECT_FALSE(first.create(host()));
  EXPECT_FALSE(second.create(host()));
  EXPECT_FALSE(first.is_created());
  ASSERT_EQ(HtmlViewRecord::boxes.size(), 1u);
  const MessageBoxRequest& box = HtmlViewRecord::boxes[0];
  EXPECT_EQ(box.kind, box_kind_system);
  EXPECT_STREQ(box.text.c_str_w(), L"Failed to create the HTML control.  There may be a problem with Internet Explorer.");
  EXPECT_STREQ(box.caption.c_str_w(), L"Error");
  EXPECT_EQ(box.style & MB_ICONMASK, static_cast<unsigned>(MB_ICONWARNING));
  EXPECT_TRUE(html_view_warning_shown());
  EXPECT_EQ(first.navigate_file(L"C:\\a.htm", nullptr), E_UNEXPECTED);
}

TEST_F(HtmlViewTest, CreationStepsAndTheirFailures) {
  stand_in_browser();
  struct Case {
    const char* name;
    bool with_point;
    bool with_browser;
    bool created;
  } cases[] = {
      {"every step", true, true, true},
      {"no event connection point", false, true, false},
      {"no IWebBrowser2", true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    browser_record = FakeBrowserRecord();
    browser_record.with_connection_point = c.with_point;
    browser_record.with_web_browser = c.with_browser;
    html_view_warning_reset();
    HtmlViewRecord::boxes.clear();
    {
      HTML_View view;
      EXPECT_EQ(view.create(host()), c.created);
      // Set in place with the view as its site, its events advised.
      ASSERT_GE(browser_record.verbs.size(), 1u);
      EXPECT_EQ(browser_record.verbs[0], -5);
      ASSERT_GE(browser_record.sites.size(), 1u);
      EXPECT_TRUE(browser_record.sites[0]);
      EXPECT_EQ(browser_record.advised.size(), c.with_point ? 1u : 0u);
      if (c.with_point) {
        EXPECT_EQ(browser_record.advised[0], static_cast<void*>(view.sink(HTML_View::sink_browser)));
      }
      EXPECT_EQ(HtmlViewRecord::boxes.size(), c.created ? 0u : 1u);
      if (c.created) {
        EXPECT_EQ(view.navigate_file(L"C:\\t\\a b.htm", L"frame"), S_OK);
        EXPECT_EQ(view.navigate(L"about:blank", nullptr), S_OK);
        ASSERT_EQ(browser_record.urls.size(), 2u);
        EXPECT_EQ(browser_record.urls[0], L"file:///C:\\t\\a b.htm");
        EXPECT_EQ(browser_record.targets[0], L"frame");
        EXPECT_EQ(browser_record.targets[1], L"(none)");
        view.close();
        // Hidden, events unadvised, site taken back, in that order.
        EXPECT_EQ(browser_record.verbs.back(), -3);
        ASSERT_EQ(browser_record.unadvised.size(), 1u);
        EXPECT_EQ(browser_record.unadvised[0], fake_browser_cookie);
        EXPECT_FALSE(browser_record.sites.back());
        view.close();
        EXPECT_EQ(browser_record.verbs.size(), 2u);
      }
    }
  }
}

TEST_F(HtmlViewTest, PrintingAFileEndsAtTheNavigationError) {
  ScratchFolder folder;
  std::wstring path = folder.file(L"table.htm");
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, "<html><body>x</body></html>", 27, &written, nullptr);
  CloseHandle(file);

  int queries = 0;
  DWORD start = GetTickCount();
  HtmlPrintResult result = html_view_print_file(host(), path.c_str(), [&] {
    ++queries;
    return false;
  });
  DWORD took = GetTickCount() - start;
  // The engine cannot show a local file just written: there is none.
  EXPECT_EQ(result, HtmlPrintResult::no_engine);
  EXPECT_LT(took, html_print_wait_limit_ms);
  EXPECT_TRUE(HtmlViewRecord::boxes.empty());

  // Asked to stop at once, the wait ends as aborted.
  EXPECT_EQ(html_view_print_file(host(), path.c_str(), [] { return true; }), HtmlPrintResult::aborted);
}

namespace {

// Sleeps move the fake clock instead of waiting.
void clock_sleep(uint32_t ms) { FakeTicks::now += ms; }

}  // namespace

TEST_F(HtmlViewTest, PrintingAFileGivesUpAfterTheWaitLimit) {
  stand_in_browser();  // loads for ever, reports no error
  TickFunction previous_ticks = tick_function_set(FakeTicks::get);
  SleepFunction previous_sleep = sleep_function_set(clock_sleep);
  FakeTicks::now = 5000;
  uint32_t start = FakeTicks::now;
  EXPECT_EQ(html_view_print_file(host(), L"C:\\t\\a.htm", nullptr), HtmlPrintResult::failed);
  uint32_t waited = FakeTicks::now - start;
  EXPECT_GE(waited, html_print_wait_limit_ms);
  EXPECT_LT(waited, html_print_wait_limit_ms + 2 * html_print_poll_ms);
  ASSERT_EQ(browser_record.urls.size(), 1u);
  EXPECT_EQ(browser_record.urls[0], L"file:///C:\\t\\a.htm");

  // Loaded, it prints; without a document command target that fails.
  browser_record = FakeBrowserRecord();
  browser_record.ready_state = html_ready_complete;
  start = FakeTicks::now;
  EXPECT_EQ(html_view_print_file(host(), L"C:\\t\\a.htm", nullptr), HtmlPrintResult::failed);
  EXPECT_EQ(FakeTicks::now, start);
  sleep_function_set(previous_sleep);
  tick_function_set(previous_ticks);
}
