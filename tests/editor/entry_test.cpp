// The program entry, its exit steps and the start-up list, observed from a
// child program with its own app_main (programs/entry_probe.cpp).
#include <gtest/gtest.h>
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/scratch_folder.h"

namespace {

// Runs a probe program as a child and judges the entry code by the child's exit code and the lines
// it prints. A word on the command line picks what its `app_main` does. The helpers below pick
// lines out by prefix or key and keep their order, which is how the tests see the sequence of
// start-up, `app_main`, exit steps and clean-ups. The tests depend on the probe's exact wording,
// so a changed line there has to be changed here too.
const wchar_t probe[] = L"entry_probe.exe";

std::vector<std::string> starting_with(const std::vector<std::string>& lines,
                                       const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
  return out;
}

// The value after "<key> " on the line that starts with it.
std::string fact(const std::vector<std::string>& lines, const std::string& key) {
  // The key must be followed by a space and the first match wins: "registered" on the line
  // "registered 3 2" gives "3 2". A missing line gives a text that shows up plainly in a failed
  // comparison.
  for (const std::string& l : lines)
    if (l.compare(0, key.size() + 1, key + " ") == 0) return l.substr(key.size() + 1);
  return "(missing)";
}

// The start-up list's own lines: "+step" when built, "-step" when cleaned up.
std::vector<std::string> list_lines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (!l.empty() && (l[0] == '+' || l[0] == '-')) out.push_back(l);
  return out;
}

// The list has to read as a mirror image. With 14 steps, entry 0 "+releaser registry" pairs with
// entry 27 "-releaser registry", entry 1 with 26, and so on. The function returns void because the
// ASSERT macros need that; a failed one leaves this helper but not the calling test.
void expect_clean_ups_reversed(const std::vector<std::string>& lines) {
  std::vector<std::string> list = list_lines(lines);
  // An empty list would pass the loop without a single comparison.
  ASSERT_FALSE(list.empty());
  ASSERT_EQ(list.size() % 2, 0u);
  size_t half = list.size() / 2;
  for (size_t i = 0; i < half; ++i) {
    EXPECT_EQ(list[i][0], '+');
    EXPECT_EQ(list[list.size() - 1 - i], "-" + list[i].substr(1));
  }
}

TEST(Entry, ExitCodeIsWhatAppMainReturns) {
  ChildRun run = run_child(probe, L"exit42");
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exit_code, 42u);
  std::vector<std::string> lines = run.lines();
  EXPECT_EQ(fact(lines, "app_main"), "exit42 running");
  // No sound was played: the worker was never started, steps 4-5 pass.
  EXPECT_EQ(fact(lines, "step 6"), "running worker never started");
  EXPECT_EQ(fact(lines, "after entry"), "stopped 0 0");
  expect_clean_ups_reversed(lines);
}

TEST(Entry, StartUpListRunsInOrderBeforeAppMain) {
  ChildRun run = run_child(probe, L"exit42");
  std::vector<std::string> lines = run.lines();
  // The `app_main` line closes the list, so the comparison also proves that every step comes
  // before it. Lines after it, such as the clean-ups, are not looked at here.
  const std::vector<std::string> expected = {
      "+releaser registry",
      "+vendor record",
      "+out-of-memory hook",
      "+clipboard formats",
      "+editor pictures binding",
      "+MoveFileExW lookup",
      "+image library",
      "+timer table",
      "+kernel32 and ntdll lookups",
      "+fatal-message callbacks",
      "+user32, dwmapi and shcore lookups",
      "+main thread",
      "+exit-deletion lists",
      "+sound worker",
      "app_main exit42 running",
  };
  // Guards the copy below, which would run past the end of a shorter output.
  ASSERT_GE(lines.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expected.size()), expected);
}

TEST(Entry, ExitStepsRunInOrderAfterAQuickReturn) {
  ChildRun run = run_child(probe, L"exit-order");
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exit_code, 7u);
  std::vector<std::string> lines = run.lines();
  // Null and empty paths add nothing; duplicates are kept.
  EXPECT_EQ(fact(lines, "registered"), "3 2");
  // Keeps the steps, the deletions and the line after the entry. The prefix "delete" takes in both
  // delete8 and delete16; the sound lines are checked separately.
  std::vector<std::string> steps;
  for (const std::string& l : lines)
    if (l.compare(0, 5, "step ") == 0 || l.compare(0, 6, "delete") == 0 ||
        l.compare(0, 11, "after entry") == 0)
      steps.push_back(l);
  EXPECT_EQ(fact(lines, "sound event"), "posted");
  // The worker played the sound (SND_ALIAS | SND_ASYNC | SND_NODEFAULT) and
  // was stopped and waited for before step 6.
  std::vector<std::string> sounds = starting_with(lines, "sound System");
  // The longer prefix "sound System" passes over the "sound event" line, so exactly one played
  // sound is counted.
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0],
            "sound SystemHand " + std::to_string(SND_ALIAS | SND_ASYNC | SND_NODEFAULT));
  // The three delete8 and two delete16 lines match "registered 3 2", with first.txt and third.txt
  // tried twice because duplicates are kept. Deletions fall between steps 8 and 10, in the order
  // of registration, the 8-bit list first.
  const std::vector<std::string> expected = {
      "step 6 running worker finished",
      "step 7 running",
      "step 8 running",
      "delete8 first.txt",
      "delete8 second.txt",
      "delete8 first.txt",
      "delete16 third.txt",
      "delete16 third.txt",
      "step 10 running",
      "step 11 running",
      "after entry stopped 0 0",
  };
  EXPECT_EQ(steps, expected);
  expect_clean_ups_reversed(lines);
}

TEST(Entry, ShowModeComesFromStartupInfo) {
  // The third argument is the show mode handed to the child. `SW_SHOWMINNOACTIVE` is 7 and
  // `SW_SHOWMAXIMIZED` is 3; two different values rule out a fixed answer.
  ChildRun run = run_child(probe, L"show", SW_SHOWMINNOACTIVE);
  ASSERT_TRUE(run.started);
  EXPECT_EQ(fact(run.lines(), "show"), "7");
  run = run_child(probe, L"show", SW_SHOWMAXIMIZED);
  EXPECT_EQ(fact(run.lines(), "show"), "3");
}

TEST(Entry, FatalErrorInAppMainStillCleansUpInReverse) {
  ChildRun run = run_child(probe, L"fatal");
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exit_code, 1u);
  std::vector<std::string> lines = run.lines();
  EXPECT_EQ(fact(lines, "fatal:"), "stopped in app_main");
  // The entry's exit steps do not run; the start-up list's clean-ups do.
  EXPECT_TRUE(starting_with(lines, "step ").empty());
  // Even after a fatal error every step that was built must be cleaned up, last one first.
  expect_clean_ups_reversed(lines);
  std::vector<std::string> list = list_lines(lines);
  // The mirror check accepts any list that matches itself, so one step is also asked for by name.
  EXPECT_NE(std::find(list.begin(), list.end(), "-image library"), list.end());
}

TEST(Entry, RegisteredFilesOutsideTheCodePageAreGoneAfterTheRun) {
  ScratchFolder scratch;
  const std::wstring& folder = scratch.path();
  // The names hold a Greek and a Chinese character, which a Western code page cannot both express;
  // a plain conversion to 8 bits would lose the file.
  const std::wstring files[] = {folder + L"\\\x03c9\x6f22-wide.txt",
                                folder + L"\\\x03c9\x6f22-marked.txt"};
  for (const std::wstring& f : files) {
    HANDLE h = CreateFileW(f.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The handle was opened without sharing, so the child could not delete the file while it
    // stayed open.
    CloseHandle(h);
  }
  ChildRun run = run_child(probe, L"delete-real " + folder);
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exit_code, 0u);
  // One name in each list, so the 8-bit list has to cope with such a name as well as the 16-bit
  // one.
  EXPECT_EQ(fact(run.lines(), "registered"), "1 1");
  // The key here is just "after", so the rest of the "after entry" line, with the word "entry", is
  // the value.
  EXPECT_EQ(fact(run.lines(), "after"), "entry stopped 0 0");
  for (const std::wstring& f : files)
    EXPECT_EQ(GetFileAttributesW(f.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(Entry, VendorRecordBeforeAndAfterTheProductIdentity) {
  ChildRun run = run_child(probe, L"facts");
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exit_code, 0u);
  std::vector<std::string> l = run.lines();
  // These values belong to the vendor and must read the same before and after the product identity
  // is set.
  for (const char* when : {"before", "after"}) {
    std::string w = when;
    EXPECT_EQ(fact(l, w + " maker_name"), "Orvantis");
    EXPECT_EQ(fact(l, w + " maker_name_w"), "Orvantis");
    EXPECT_EQ(fact(l, w + " maker_company_name"), "Orvantis Corporation");
    EXPECT_EQ(fact(l, w + " edition_text"), "Standard Edition");
    EXPECT_EQ(fact(l, w + " crash_report_header"), "X-Orvantis-Internal: 2");
    EXPECT_EQ(fact(l, w + " feedback_header"), "X-Orvantis-Internal: 1");
    EXPECT_EQ(fact(l, w + " assistance_text"),
              "If you need assistance or have a suggestion, please let us know!  We offer free "
              "email support.");
    EXPECT_EQ(fact(l, w + " update keys"), "CurrentVersion/Installer/History");
    EXPECT_EQ(fact(l, w + " help_in_program"), "1");
    EXPECT_EQ(fact(l, w + " portable"), "0");
  }
  // The product's own values are still unset at this point and print as "(null)" or 0.
  EXPECT_EQ(fact(l, "before product_name"), "(null)");
  EXPECT_EQ(fact(l, "before product_name_w"), "(null)");
  EXPECT_EQ(fact(l, "before version_text"), "(null)");
  EXPECT_EQ(fact(l, "before history_file_name"), "(null)");
  EXPECT_EQ(fact(l, "before catalogue_number"), "0");
  // Without a product name the caption ends at its separator; afterwards the name follows it.
  EXPECT_EQ(fact(l, "before caption"), "FATAL ERROR - ");
  EXPECT_EQ(fact(l, "after product_name"), "Tabrelle");
  EXPECT_EQ(fact(l, "after product_name_w"), "Tabrelle");
  EXPECT_EQ(fact(l, "after version_text"), "16.0");
  EXPECT_EQ(fact(l, "after catalogue_number"), "31597");
  // The file name carries the catalogue number 31597 from the check above.
  EXPECT_EQ(fact(l, "after history_file_name"), "rh31597.txt");
  EXPECT_EQ(fact(l, "after caption"), "FATAL ERROR - Tabrelle");
}

TEST(Entry, StartUpValuesAndLookups) {
  ChildRun run = run_child(probe, L"facts");
  std::vector<std::string> l = run.lines();
  EXPECT_EQ(fact(l, "main thread"), "1 1");
  EXPECT_EQ(fact(l, "main thread elsewhere"), "0");
  // Registered formats are shared by every process of the session.
  EXPECT_EQ(fact(l, "csv_clipboard_format"),
            std::to_string(RegisterClipboardFormatA("Quillox CSV Data")));
  EXPECT_EQ(fact(l, "csv_row_clipboard_format"),
            std::to_string(RegisterClipboardFormatA("Quillox CSV Editor Row")));
  // Registration gives 0 when it fails. If it failed in both processes the comparisons above would
  // still hold, so 0 is ruled out here.
  EXPECT_NE(fact(l, "csv_clipboard_format"), "0");
  EXPECT_NE(fact(l, "csv_row_clipboard_format"), "0");
  EXPECT_EQ(fact(l, "default_date_format"), "m/d/y");
  EXPECT_EQ(fact(l, "default_datetime_format"), "m/d/y h:ii:ssap");
  EXPECT_EQ(fact(l, "advice"), "Make sure the hard drive is not full.");
  EXPECT_EQ(fact(l, "new mode"), "0");
  EXPECT_EQ(fact(l, "new handler"), "1");
  EXPECT_EQ(fact(l, "wine version"), "1");
  EXPECT_EQ(fact(l, "move_file_ex_w"), "1");
  // The image library knows its formats; the editor's pictures are bound.
  EXPECT_EQ(fact(l, "image formats"), "1");
  // The resource number is followed by the kind it is bound with: 1 for most pictures, 2 for 2911
  // and 0 for the bitmap 2918.
  EXPECT_EQ(fact(l, "editor picture 2901"), "2901 1");
  EXPECT_EQ(fact(l, "editor picture 2911"), "2911 2");
  EXPECT_EQ(fact(l, "editor picture 2918"), "2918 0");
  EXPECT_EQ(fact(l, "try_enter"), "1");
  // Loaded from the system folder, nowhere else.
  std::string system_folder = fact(l, "system folder") + "\\";
  for (const char* library : {"dwmapi", "shcore"}) {
    std::string path = fact(l, library);
    // Windows paths ignore case and the reported spelling can vary, so both sides are lowered
    // before they are compared.
    std::transform(path.begin(), path.end(), path.begin(), ::tolower);
    std::string expected = system_folder + library + ".dll";
    std::transform(expected.begin(), expected.end(), expected.begin(), ::tolower);
    EXPECT_EQ(path, expected) << library;
  }
}

}  // namespace
