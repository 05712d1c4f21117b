// The shared prompts: the folder checks and their error boxes (answered by
// the box seam), creating a folder with its parents, and the abort
// question (answered in the box's own loop by a one-shot timer).
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "form_fixture.h"
#include "qx/forms/shared_prompts.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/window/window_globals.h"

namespace {

std::vector<std::wstring> box_texts;

int record_box(const MessageBoxRequest& r) {
  box_texts.emplace_back(r.text.c_str_w());
  EXPECT_EQ(std::wstring(r.caption.c_str_w()), L"Error");
  return box_button_first;
}

String wide(const std::wstring& s) {
  String out;
  out.assign_w(s.c_str());
  return out;
}

class SharedPromptsTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    box_texts.clear();
    message_box_hook_set(record_box);
  }
  void TearDown() override {
    message_box_hook_set(unexpected_box);
    session_ending_set(false);
    FormTest::TearDown();
  }
};

struct FolderCase {
  std::wstring path;
  bool accepted;
  const wchar_t* message;
};

TEST_F(SharedPromptsTest, FolderSpecChecks) {
  std::wstring temp = std::filesystem::temp_directory_path().wstring();
  const FolderCase cases[] = {
      {L"", false, L"A folder must be specified."},
      {L"   ", false, L"A folder must be specified."},
      {L"C:\\a|b", false, L"The folder is not legal syntax:\r\nC:\\a|b"},
      {temp, true, nullptr},
  };
  for (const FolderCase& c : cases) {
    box_texts.clear();
    EXPECT_EQ(check_folder_spec(nullptr, wide(c.path)), c.accepted);
    if (c.message) {
      ASSERT_EQ(box_texts.size(), 1u);
      EXPECT_EQ(box_texts[0], c.message);
    } else {
      EXPECT_TRUE(box_texts.empty());
    }
  }
}

TEST_F(SharedPromptsTest, CreateFolderMakesItsParents) {
  std::filesystem::path root = std::filesystem::temp_directory_path() / "qx_prompt_folders";
  std::filesystem::remove_all(root);
  std::filesystem::path deep = root / "one" / "two";
  EXPECT_TRUE(create_folder_or_report(nullptr, wide(deep.wstring())));
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  EXPECT_TRUE(box_texts.empty());
  std::filesystem::remove_all(root);
}

// The button the next abort box is answered with, and the text it showed.
int answer_button = -1;
std::wstring shown_text;

void CALLBACK answer_timer(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  MessageBoxWindow* box = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND h, LPARAM out) -> BOOL {
        auto* b = dynamic_cast<MessageBoxWindow*>(window_from_hwnd(h));
        if (b && IsWindowVisible(h)) {
          *reinterpret_cast<MessageBoxWindow**>(out) = b;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&box));
  if (!box) {
    ADD_FAILURE() << "no box open";
    return;
  }
  String text = box->message_text_w();
  shown_text = text.length > 0 ? std::wstring(text.c_str_w()) : std::wstring();
  box->button_at(answer_button)->press(0);
}

TEST_F(SharedPromptsTest, ConfirmAbort) {
  session_ending_set(true);
  EXPECT_TRUE(confirm_abort(nullptr, String()));
  session_ending_set(false);

  for (int button : {1, 0}) {
    answer_button = button;
    shown_text.clear();
    SetTimer(nullptr, 0, 30, answer_timer);
    EXPECT_EQ(confirm_abort(nullptr, String()), button == 1);
    EXPECT_NE(shown_text.find(L"Abort the operation?"), std::wstring::npos);
  }
}

}  // namespace
