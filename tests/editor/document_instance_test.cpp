// Two instances: a second process with a document window of the program's
// class answers whether it has a file open and takes open requests; this
// window asks it before opening a file.
#include "tests/editor/document_window_fixture.h"

#include "tests/support/child_process.h"

namespace {

// Each test starts a real second process that opens a.csv and writes what it does to instance.log.
// The log is how a test follows that process, so waiting for it means reading the file again until
// the expected text appears.
class InstanceTest : public DocumentWindowTest {
 protected:
  void SetUp() override {
    DocumentWindowTest::SetUp();
    string_messages_register();
    make(L"a.csv");
    log_ = file(L"instance.log");
    std::wstring path = test_program_path(L"document_instance.exe");
    // Every argument is quoted, so a path with spaces stays one argument: program, document, log.
    std::wstring line = L"\"" + path + L"\" \"" + file(L"a.csv") + L"\" \"" + log_ + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    // CreateProcessW may write into its command-line buffer, so it gets the string's own
    // characters and not a constant.
    ASSERT_TRUE(CreateProcessW(path.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &child_));
    // Ready once it has written its first line (at most 20 s).
    for (int i = 0; i < 400 && log().find("ready") == std::string::npos; ++i) Sleep(50);
    ASSERT_NE(log().find("ready"), std::string::npos);
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp. The handle is then still null if the process was
    // never started.
    if (child_.hProcess) {
      TerminateProcess(child_.hProcess, 0);
      // TerminateProcess returns before the process has ended. The wait, at most 10 s, keeps this
      // instance from answering in the next test.
      WaitForSingleObject(child_.hProcess, 10000);
      CloseHandle(child_.hProcess);
      CloseHandle(child_.hThread);
    }
    DocumentWindowTest::TearDown();
  }
  std::string log() { return ScratchFolder::read(log_); }

  std::wstring log_;
  PROCESS_INFORMATION child_{};
};

}  // namespace

TEST_F(InstanceTest, TheOtherInstanceAnswersForItsOpenFile) {
  // The other process was given a.csv, so asking for A.CSV shows that paths match without regard
  // to case.
  HWND other = DocumentWindow::find_instance_with_document(window.hwnd, path_text(file(L"A.CSV")));
  ASSERT_NE(other, nullptr);
  DWORD process = 0;
  GetWindowThreadProcessId(other, &process);
  EXPECT_EQ(process, child_.dwProcessId);
  EXPECT_EQ(DocumentWindow::find_instance_with_document(window.hwnd, path_text(file(L"b.csv"))), nullptr);
  // This window itself is never asked.
  ASSERT_EQ(open(L"b.csv"), 0);
  EXPECT_EQ(DocumentWindow::find_instance_with_document(window.hwnd, path_text(file(L"b.csv"))), nullptr);
}

TEST_F(InstanceTest, OpeningAFileOpenElsewhereAsksWhatToDo) {
  struct Case {
    int answer;
    bool opened;
  } cases[] = {{0, false}, {1, true}, {2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // Answer 1 leaves a.csv open in this window. Dropping it gives the next round the same start,
    // with the file open only in the other process.
    documents_drop();
    boxes.clear();
    box_answers = {c.answer};
    // With flags 0 the fixture's document_open goes through check_already_open, which raises the
    // box. Only answer 1 lets the open go on and return 0.
    EXPECT_EQ(window.document_open(path_text(file(L"a.csv")), 0) == 0, c.opened);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, box_kind_choice);
    EXPECT_EQ(boxes[0].title, L"Warning");
    EXPECT_EQ(boxes[0].text, L"The file is already open in another instance.");
    EXPECT_EQ(boxes[0].buttons,
              L"Switch to document~!~Instead of reopening the document in this instance, switch to the other "
              L"instance that already has the document open.\n"
              L"Reopen document~!~Open a second copy of the document in this instance.\nCancel");
  }
}

TEST_F(InstanceTest, AnOpenRequestIsTakenByTheOtherInstance) {
  make(L"c.csv");
  String request;
  // The request is text in lines: the path first, then the options after a CR LF.
  request.assign_w((file(L"c.csv") + L"\r\n/options").c_str());
  HWND taker = DocumentWindow::send_to_instances(window.hwnd, request, true);
  ASSERT_NE(taker, nullptr);
  // The log line can come later than the answer to the request, so it is awaited for up to 200 x
  // 50 ms = 10 s.
  for (int i = 0; i < 200 && log().find("c.csv") == std::string::npos; ++i) Sleep(50);
  std::wstring c = file(L"c.csv");
  std::string expected = "open " + std::string(c.begin(), c.end());
  EXPECT_NE(log().find(expected), std::string::npos) << log();
  // Now open there: asked again, it only answers.
  EXPECT_EQ(DocumentWindow::send_to_instances(window.hwnd, request, true), taker);
}

TEST_F(InstanceTest, LastDocumentOpenElsewhereIsNotReopened) {
  window.last_document = path_text(file(L"a.csv"));
  window.reopen_last_document();
  // Any attempt to open is recorded before it can be refused, so an empty list shows that
  // document_open was not even called.
  EXPECT_TRUE(window.calls.empty());
}
