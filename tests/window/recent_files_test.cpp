/*
 * Exercises the recent file list that a WindowBase carries: adding and removing paths, the menu
 * entries built from them, saving and loading through a settings store, and the feedback mail
 * link. Most tests fill the list through recent_file_add and then check order and count. MapStore
 * stands in for the settings, so one test can write a list from one window and load it into
 * another. The change callback, vendor_info and the shell functions are process-wide, so the tests
 * that replace them put them back before they end.
 */
#include "qx/window/recent_files.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "qx/core/codepage.h"
#include "qx/core/var.h"
#include "qx/system/settings_store.h"
#include "qx/system/shell_verbs.h"
#include "qx/system/vendor_info.h"
#include "qx/system/version_text.h"
#include "qx/window/menu.h"
#include "qx/window/window_base.h"

namespace {

// Name -> text store.
class MapStore : public SettingsStore {
 public:
  std::map<std::string, std::string> values;
  // Counts lookups while reading, misses included; writes leave it alone.
  int reads = 0;
  // The inherited writing flag picks the direction. A read of an unknown name returns false and
  // leaves value as the caller passed it.
  bool exchange(const char* name, Var& value) override {
    if (writing) {
      values[name] = value.to_string().c_str();
      return true;
    }
    ++reads;
    auto it = values.find(name);
    if (it == values.end()) return false;
    value.string_set(String(it->second.c_str()));
    return true;
  }
};

int notifications = 0;
void count_notification(WindowBase&) { ++notifications; }

String path_n(int i) { return String::from_format("C:\\data\\file%02d.csv", i); }

}  // namespace

TEST(RecentFiles, APathAlreadyInTheListMovesToTheFront) {
  WindowBase w;
  w.recent_file_add(String("c:\\a.csv"), recent_add_quiet);
  w.recent_file_add(String("c:\\b.csv"), recent_add_quiet);
  w.recent_file_add(String("c:\\c.csv"), recent_add_quiet);
  // Each add goes to the front, so after a, b, c the order is c, b, a.
  ASSERT_EQ(w.recent_file_index(String("c:\\a.csv")), 2);
  w.recent_file_add(String("C:\\A.CSV"), recent_add_quiet);
  ASSERT_EQ(w.recent_files.count, 3);
  EXPECT_TRUE(w.recent_files.at(0)->equals("c:\\a.csv"));
  EXPECT_TRUE(w.recent_files.at(1)->equals("c:\\c.csv"));
  EXPECT_TRUE(w.recent_files.at(2)->equals("c:\\b.csv"));
  // A path of blanks and an empty one are both ignored, so the count stays 3.
  w.recent_file_add(String("  "), 0);
  w.recent_file_add(String(), 0);
  EXPECT_EQ(w.recent_files.count, 3);
  w.recent_file_add(String("c:\\z.csv"), recent_add_append | recent_add_quiet);
  EXPECT_EQ(w.recent_file_index(String("c:\\z.csv")), 3);
  w.recent_file_remove(0);
  EXPECT_EQ(w.recent_file_index(String("c:\\a.csv")), -1);
}

TEST(RecentFiles, TheThirtyFirstPathDropsTheOldestAndOthersAreTold) {
  WindowBase w;
  // The callback outlives this window, hence the reset to nullptr at the end of the test.
  options_changed_function_set(count_notification);
  notifications = 0;
  // Set beforehand so that the check below proves an add clears it.
  w.state_set(state_no_recent_files);
  // Paths 0 to 30 make 31 adds for 30 places: path 30 ends at index 0, path 1 at 29, and path 0
  // falls out.
  for (int i = 0; i < 31; ++i) w.recent_file_add(path_n(i), 0);
  EXPECT_EQ(notifications, 31);
  EXPECT_FALSE(w.state_has(state_no_recent_files));
  ASSERT_EQ(w.recent_files.count, recent_files_max);
  EXPECT_TRUE(w.recent_files.at(0)->equals(path_n(30)));
  EXPECT_EQ(w.recent_file_index(path_n(0)), -1);
  EXPECT_EQ(w.recent_file_index(path_n(1)), 29);
  w.recent_file_add(path_n(40), recent_add_quiet);
  EXPECT_EQ(notifications, 31);
  options_changed_function_set(nullptr);
}

TEST(RecentFiles, TenFilesGiveNineMenuEntries) {
  WindowBase w;
  // Counting down leaves path_n(i) at index i, since the last one added stands first.
  for (int i = 9; i >= 0; --i) w.recent_file_add(path_n(i), recent_add_quiet);
  String long_path("C:\\");
  for (int i = 0; i < 7; ++i) long_path.append("abcdefghi\\");
  long_path.append("end.csv");  // 80 characters
  // Overwrites the entry in place, which keeps it at index 1; adding it would move it to the
  // front.
  w.recent_files.at(1)->assign(long_path);
  Menu menu;
  menu.item_add("&Open", 100);
  // Its command lies inside the recent file range, so building the menu must remove it, while
  // "&Open" with command 100 stays.
  menu.item_add("stale", recent_file_command_first + 4);
  recent_files_menu_add(&w, &menu);
  ASSERT_EQ(menu.count(), 1 + 1 + 9);
  EXPECT_TRUE(menu.is_separator(1));
  for (int i = 0; i < 9; ++i) {
    MenuOption* o = menu.option_at(2 + i);
    EXPECT_EQ(o->command, recent_file_command_first + i);
    EXPECT_EQ(o->flags & 0x1210u, 0x1210u);
    String expected;
    if (i == 1) {
      // A long path keeps its last 57 characters after "...", 60 in total; here the first 23 of 80
      // are cut.
      String tail = long_path.substr(long_path.length - 57, 57);
      expected = String::from_format("&2  ...%s", tail.c_str());
    } else {
      expected = String::from_format("&%d  %s", i + 1, w.recent_files.at(i)->c_str());
    }
    EXPECT_TRUE(o->text.equals(expected)) << o->text.c_str();
  }
  // Again: the old entries go first (the separator is not doubled).
  recent_files_menu_add(&w, &menu);
  EXPECT_EQ(menu.count(), 1 + 1 + 9);

  // With no files, not even a separator is added, and the window is marked as having none.
  WindowBase empty;
  Menu m2;
  recent_files_menu_add(&empty, &m2);
  EXPECT_EQ(m2.count(), 0);
  EXPECT_TRUE(empty.state_has(state_no_recent_files));
}

TEST(RecentFiles, TheListIsKeptAsACountedList) {
  WindowBase w;
  w.recent_file_add(String("c:\\one.csv"), recent_add_quiet);
  w.recent_file_add(String("c:\\two.csv"), recent_add_quiet);
  MapStore store;
  store.writing = true;
  w.recent_files_exchange(store);
  EXPECT_EQ(store.values["FileHistoryCount"], "2");
  EXPECT_EQ(store.values["FileHistory0"], "c:\\two.csv");
  EXPECT_EQ(store.values["FileHistory1"], "c:\\one.csv");

  WindowBase r;
  // Set first to show that loading a list that has entries clears the state.
  r.state_set(state_no_recent_files);
  store.writing = false;
  r.recent_files_exchange(store);
  ASSERT_EQ(r.recent_files.count, 2);
  EXPECT_TRUE(r.recent_files.at(0)->equals("c:\\two.csv"));
  EXPECT_FALSE(r.state_has(state_no_recent_files));

  // No count: empty. A missing entry: an empty text.
  MapStore bare;
  // An entry without a count is not read, and the two paths loaded before are dropped.
  bare.values["FileHistory0"] = "c:\\x.csv";
  r.recent_files_exchange(bare);
  EXPECT_EQ(r.recent_files.count, 0);
  bare.values["FileHistoryCount"] = "2";
  r.recent_files_exchange(bare);
  ASSERT_EQ(r.recent_files.count, 2);
  EXPECT_TRUE(r.recent_files.at(1)->is_empty());

  // A huge count from the settings file reads only the first 30 entries.
  bare.values["FileHistoryCount"] = "2000000000";
  // Earlier loads raised the counter. From zero, the limit of 31 allows one read for the count and
  // 30 for entries.
  bare.reads = 0;
  r.recent_files_exchange(bare);
  EXPECT_EQ(r.recent_files.count, 30);
  EXPECT_LE(bare.reads, 31);

  Deque<String> list;
  EXPECT_FALSE(store.string_list_exchange("", list));
}

namespace {
String opened;
HINSTANCE WINAPI shell_a(HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, INT) {
  opened = String(file);
  // ShellExecute reports success with a value above 32.
  return reinterpret_cast<HINSTANCE>(42);
}
HINSTANCE WINAPI shell_w(HWND, LPCWSTR, LPCWSTR file, LPCWSTR, LPCWSTR, INT) {
  String w;
  w.assign_w(file);
  wide_to_multibyte_str(w, opened, CP_ACP);
  return reinterpret_cast<HINSTANCE>(42);
}
}  // namespace

TEST(RecentFiles, TheFeedbackLinkCarriesTheVersionLine) {
  VendorInfo saved = vendor_info;
  vendor_info.support_mail_address = "support@example.invalid";
  String version;
  version_text_make(version);
  String subject = String("Feedback - ");
  subject.append(version);
  // Encoded after the version is appended, so the prefix and the version are both escaped.
  subject.url_encode();
  String expected = String("mailto:support@example.invalid?subject=");
  expected.append(subject);
  // A null or blank address falls back to the support address; a given one replaces it.
  EXPECT_TRUE(feedback_link_make(nullptr).equals(expected));
  EXPECT_TRUE(feedback_link_make("  ").equals(expected));
  EXPECT_EQ(feedback_link_make("a@b.invalid").find("mailto:a@b.invalid?subject=Feedback%20-%20"), 0);

  // The setters return the previous functions, which are kept for restoring below.
  auto old_a = shell_execute_a_function_set(shell_a);
  auto old_w = shell_execute_w_function_set(shell_w);
  opened.clear();
  WindowBase w;
  EXPECT_TRUE(w.feedback_mail_open(nullptr));
  EXPECT_TRUE(opened.equals(expected)) << opened.c_str();
  shell_execute_a_function_set(old_a);
  shell_execute_w_function_set(old_w);
  vendor_info = saved;
}
