// Check for update against the real nginx of the network peers: the
// product-information file's faults, the newest version, the offer with its
// History and Home Page, the download's size rule, the saving into
// "Updates" and the installer that is saved but never started unsigned.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

#include "editor/net_windows.h"
#include "editor/product_main_window.h"
#include "editor/update_check.h"
#include "qx/forms/progress_window.h"
#include "qx/net/progress_display.h"
#include "qx/net/http_client.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/system/file_errors.h"
#include "tests/editor/update/update_fixture.h"
#include "tests/support/loopback_peer.h"

namespace update_test {
namespace {

// Drives check_for_update from the first request to the saved installer. The check fetches
// Products.INI from the address in vendor_info, compares its version with the running 16.0 and, if
// it is newer, shows an offer box that returns after History, Home Page or an unusable installer
// value, until it is cancelled or a download is tried. Tests queue the button choices in answers
// before the call, then look at the return value, the boxes in the order shown, the shell calls
// and the files on disk. Recorded boxes pile up across calls, so loops clear them first.
const std::wstring offer_buttons =
    L"Download~!~Download and install the new version.\n"
    L"History~!~View the product's revision history.\n"
    L"Home Page~!~Open the product's home page in a browser.\nCancel";

// The text is compared exactly, double spaces included; newest is the version from the server,
// while 16.0 is the running one.
std::wstring offer_text(const wchar_t* newest) {
  return std::wstring(L"There is a new version of Tabrelle:  version ") + newest +
         L".  Your current version is 16.0.  To upgrade to the new version, simply install it over the old version.";
}

// The bytes count 0 to 250 and start again. As 251 shares no factor with the usual power of two
// buffer sizes, a buffer lost or written twice shows up when the content is compared.
std::string bytes_of(size_t n) {
  std::string out(n, '\0');
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<char>(i % 251);
  return out;
}

TEST_F(UpdateCheckTest, NoOwnerOrNoAddressGivesOne) {
  // Without an owner the check gives up silently; the two calls below have one and show a box
  // each.
  EXPECT_EQ(check_for_update(nullptr), update_not_possible);
  EXPECT_TRUE(boxes.empty());
  vendor_info.update_info_address = nullptr;
  EXPECT_EQ(check_for_update(&owner), update_not_possible);
  // The address is put back so that the empty version key is the only cause of the second refusal.
  vendor_info.update_info_address = home_page_.c_str();
  vendor_info.update_key_current_version = "";
  EXPECT_EQ(check_for_update(&owner), update_not_possible);
  ASSERT_EQ(boxes.size(), 2u);
  for (const SeenBox& b : boxes) {
    EXPECT_EQ(b.caption, L"Check For Update");
    EXPECT_EQ(b.text, L"Sorry, this feature is not available.");
  }
}

// Help > "Check for update" and the About box's "Update" button send the
// command to the product's window, which runs the check.
TEST_F(UpdateCheckTest, TheProductWindowRunsTheCheckForItsCommand) {
  ProductMainWindow main;
  // Without an address the check ends at its first box, so one box proves that the command reached
  // it with no server involved.
  vendor_info.update_info_address = nullptr;
  EXPECT_TRUE(main.on_command(command_update_check, 0));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, L"Sorry, this feature is not available.");
}

TEST_F(UpdateCheckTest, ProductFileFaultsGiveOne) {
  const std::wstring url = wide(home_page_) + L"/Products.INI";
  const std::wstring contact = L"Please contact Orvantis Corporation at <support@maker.test>.";
  // The rows fall into three groups. A missing or empty file is a failed fetch, even with status
  // 200; a file without the program's section or its CurrentVersion has no information; a version
  // that is blank, has a letter or has an empty part, as in 17..0, is invalid.
  struct Case {
    const char* file;  // null: no file on the server
    std::wstring text;
  } cases[] = {
      {nullptr, L"Unable to fetch product information file:\r\n" + url + L"\r\nHTTP status code: 404 (" +
                    wide(http_status_text(404)) + L")\r\nThe most recent version cannot be determined."},
      {"", L"Unable to fetch product information file:\r\n" + url + L"\r\nHTTP status code: 200 (" +
               wide(http_status_text(200)) + L")\r\nThe most recent version cannot be determined."},
      {"[Tabrelle]\r\nInstaller=/setup.exe\r\n", L"Sorry, but no information could be found about this program.  " + contact},
      {"[Other]\r\nCurrentVersion=17.0\r\n", L"Sorry, but no information could be found about this program.  " + contact},
      {"[Tabrelle]\r\nCurrentVersion=   \r\n", L"Sorry, but the product information is invalid.  " + contact},
      {"[Tabrelle]\r\nCurrentVersion=16.x\r\n", L"Sorry, but the product information is invalid.  " + contact},
      {"[Tabrelle]\r\nCurrentVersion=17..0\r\n", L"Sorry, but the product information is invalid.  " + contact},
  };
  for (const Case& c : cases) {
    std::wstring ini = case_folder_ + L"\\Products.INI";
    // Removing the file first makes the null row a real 404, whatever was served before it.
    DeleteFileW(ini.c_str());
    if (c.file) serve("Products.INI", c.file);
    boxes.clear();
    EXPECT_EQ(check_for_update(&owner), update_not_possible) << (c.file ? c.file : "(none)");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Check For Update");
    EXPECT_EQ(boxes[0].text, c.text);
  }
  // The "Determining newest version..." window closed on every path.
  EXPECT_EQ(FindWindowW(nullptr, L"Check For Update"), nullptr);
}

TEST_F(UpdateCheckTest, ARunningVersionAsNewAsTheServersIsTheNewest) {
  // The rows are an equal version, an older one with more parts, and an equal one with spaces
  // around it, which are ignored. The box names the running version in each case, not the
  // server's.
  for (const char* newest : {"16.0", "15.9.9", " 16.0 "}) {
    serve_products(newest, "/files/setup.exe", "");
    boxes.clear();
    EXPECT_EQ(check_for_update(&owner), update_is_newest) << newest;
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Check For Update");
    EXPECT_EQ(boxes[0].text, L"You have the most recent version of Tabrelle, version 16.0.");
  }
}

TEST_F(UpdateCheckTest, TheOfferClosedOrCancelledGivesFour) {
  serve_products("16.1", "/files/setup.exe", "history.txt");
  // Pressing Cancel, the fourth button, and closing the box without a button must end the check
  // the same way.
  for (int answer : {answer_fourth, box_cancelled}) {
    boxes.clear();
    answers = {answer};
    EXPECT_EQ(check_for_update(&owner), update_offer_closed);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, box_kind_choice);
    EXPECT_EQ(boxes[0].caption, L"Check For Update");
    EXPECT_EQ(boxes[0].text, offer_text(L"16.1"));
    EXPECT_EQ(boxes[0].buttons, offer_buttons);
  }
  EXPECT_TRUE(shell_calls.empty());
}

// The history file changes after each showing: the second showing must
// have fetched it again.
std::wstring history_path;

TEST_F(UpdateCheckTest, TheHistoryIsFetchedEachTimeItIsChosen) {
  serve_products("16.1", "/files/setup.exe", "notes/history.txt");
  serve("notes/history.txt", "16.1: faster");
  history_path = case_folder_ + L"\\notes\\history.txt";
  UpdateCheckSeams seams{};
  // The lambda captures nothing, so it reaches the file through history_path at namespace scope.
  seams.text_show = [](WindowBase*, const char* caption, const String& text) {
    texts.push_back(std::string(caption) + "|" + std::string(text.c_str(), text.length));
    file_write(history_path, "16.1: faster still");
  };
  update_check_seams_set(&seams);
  // History twice, then Cancel: the offer is shown three times, while the history itself goes to
  // text_show and adds no box.
  answers = {answer_second, answer_second, answer_fourth};
  EXPECT_EQ(check_for_update(&owner), update_offer_closed);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "Revision History|16.1: faster");
  EXPECT_EQ(texts[1], "Revision History|16.1: faster still");
  ASSERT_EQ(boxes.size(), 3u);
  for (const SeenBox& b : boxes) EXPECT_EQ(b.text, offer_text(L"16.1"));
}

TEST_F(UpdateCheckTest, HistoryFaultsAreShownAndTheOfferReturns) {
  // An empty value, a path that climbs out of the folder and an address on another host all count
  // as not available; only a plausible path that is missing on the server reports the HTTP status.
  struct Case {
    const char* value;
    std::wstring text;
  } cases[] = {
      {"", L"Sorry, this feature is not available."},
      {"../history.txt", L"Sorry, this feature is not available."},
      {"http://elsewhere.test/history.txt", L"Sorry, this feature is not available."},
      {"missing.txt", L"Failed to download the revision history.\r\n\r\n" + wide(http_status_text(404))},
  };
  for (const Case& c : cases) {
    serve_products("16.1", "/files/setup.exe", c.value);
    boxes.clear();
    // The fault box takes an answer too: the first opens History, the second closes the fault box
    // and the third cancels the returned offer.
    answers = {answer_second, answer_first, answer_fourth};
    EXPECT_EQ(check_for_update(&owner), update_offer_closed) << c.value;
    ASSERT_EQ(boxes.size(), 3u) << c.value;
    EXPECT_EQ(boxes[1].text, c.text) << c.value;
    EXPECT_EQ(boxes[2].text, offer_text(L"16.1"));
  }
  EXPECT_TRUE(texts.empty());
}

TEST_F(UpdateCheckTest, HomePageOpensTheProductPageWhenSetElseTheHomePage) {
  // No product page is set for the first call, so Home Page falls back to the home page address;
  // the second call has one and must prefer it.
  serve_products("16.1", "/files/setup.exe", "");
  answers = {answer_third, answer_fourth};
  EXPECT_EQ(check_for_update(&owner), update_offer_closed);
  vendor_info.product_page_address = "http://maker.test/tabrelle/";
  answers = {answer_third, answer_fourth};
  EXPECT_EQ(check_for_update(&owner), update_offer_closed);
  ASSERT_EQ(shell_calls.size(), 2u);
  EXPECT_EQ(shell_calls[0].file, wide(home_page_));
  EXPECT_EQ(shell_calls[1].file, L"http://maker.test/tabrelle/");
  EXPECT_EQ(boxes.size(), 4u);  // the offer came back after each
}

TEST_F(UpdateCheckTest, DownloadWithoutAUsableInstallerValueIsNotAvailable) {
  // The refused values are an empty one, paths with .., a drive letter, another host with or
  // without a scheme, a backslash, a wrong extension, a query, a folder without a file name, a
  // fragment and a bare extension. Each gives the not available box and then the offer again.
  for (const char* value : {"", "../setup.exe", "/files/../../setup.exe", "C:/setup.exe", "http://evil.test/setup.exe",
                            "//evil.test/setup.exe", "files\\setup.exe", "setup.msi", "setup.exe?x=1", "files/",
                            "setup.exe#x", ".exe"}) {
    serve_products("16.1", value, "");
    boxes.clear();
    answers = {answer_first, answer_fourth};
    EXPECT_EQ(check_for_update(&owner), update_offer_closed) << value;
    ASSERT_EQ(boxes.size(), 3u) << value;
    EXPECT_EQ(boxes[1].text, L"Sorry, this feature is not available.") << value;
    EXPECT_EQ(boxes[2].text, offer_text(L"16.1"));
  }
  // The folder for saved installers is not created when there is nothing to save.
  EXPECT_FALSE(file_exists(program_folder_ + L"\\Updates"));
}

TEST_F(UpdateCheckTest, AnInstallerBelowTheLeastSizeOrMissingFails) {
  const std::wstring url = wide(home_page_) + L"/files/setup.exe";
  // The value has no leading slash here and still resolves below the home page, to the same
  // address as "/files/setup.exe" would.
  serve_products("16.1", "files/setup.exe", "");
  // 99999 bytes is one short of the least size; the next test passes the size rule with exactly
  // 100000.
  serve("files/setup.exe", bytes_of(99999));
  answers = {answer_first};
  EXPECT_EQ(check_for_update(&owner), update_download_failed);
  DeleteFileW((case_folder_ + L"\\files\\setup.exe").c_str());
  answers = {answer_first};
  EXPECT_EQ(check_for_update(&owner), update_download_failed);
  // Each call shows the offer and then its failure, so the failures sit at 1 and 3. Unlike a
  // refused installer value, a failed download ends the check without a new offer.
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[1].text, L"Failed to download new version from " + url +
                               L".\r\n\r\nDownloaded file is too small - may have been cut off.");
  EXPECT_EQ(boxes[3].text, L"Failed to download new version from " + url + L".\r\n\r\n" + wide(http_status_text(404)));
  EXPECT_FALSE(file_exists(saved("16.1")));
  EXPECT_EQ(FindWindowW(nullptr, L"Download New Version"), nullptr);
}

TEST_F(UpdateCheckTest, AnUnsignedInstallerIsSavedButNeverStarted) {
  serve_products("16.1", "/files/setup.exe", "");
  serve("files/setup.exe", bytes_of(100000));
  answers = {answer_first, answer_first, answer_second};  // Download, Explore, Cancel
  // The result is still a failed download, although the file was saved, because nothing was
  // installed.
  EXPECT_EQ(check_for_update(&owner), update_download_failed);
  // The file is kept byte for byte under the name for version 16.1, so the user can still run it
  // by hand.
  EXPECT_EQ(file_read(saved("16.1")), bytes_of(100000));
  ASSERT_EQ(boxes.size(), 3u);
  // Explore does not close the matter: the same box comes back after it, and Cancel then ends the
  // check.
  for (int i : {1, 2}) {
    EXPECT_EQ(boxes[i].caption, L"Install Update?");
    EXPECT_EQ(boxes[i].text, L"The new version was saved to:\r\n" + saved("16.1") +
                                 L"\r\n\r\nIt could not be verified as coming from Orvantis Corporation, so it will "
                                 L"not be started automatically.");
    EXPECT_EQ(boxes[i].buttons, L"Explore~!~Open, in File Explorer, the folder that contains the new version's "
                                L"installer.\nCancel");
  }
  // Explore opened "Updates"; nothing else was started.
  ASSERT_EQ(shell_calls.size(), 1u);
  EXPECT_EQ(shell_calls[0].file, program_folder_ + L"\\Updates\\");  // the shell explores the folder
  EXPECT_EQ(joined_events(), "shell");
}

TEST_F(UpdateCheckTest, SavingFailsWhenUpdatesCannotBeMade) {
  serve_products("16.1", "/files/setup.exe", "");
  serve("files/setup.exe", bytes_of(100000));
  // A plain file with the folder's name makes creating the folder fail, so the download succeeds
  // and only the saving goes wrong.
  ASSERT_TRUE(file_write(program_folder_ + L"\\Updates", "a file in the way"));
  answers = {answer_first};
  EXPECT_EQ(check_for_update(&owner), update_download_failed);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, L"Failed to save the new installer to:\r\n" + saved("16.1") + L"\r\n\r\n" +
                               file_error_text_w(FILE_ERROR_CREATE_FOLDER));
}

// Statuses nginx does not give: a server error and a body cut short.
TEST_F(UpdateCheckTest, ServerErrorsAndCutDownloadsFail) {
  std::string products = "[Tabrelle]\r\nCurrentVersion=16.1\r\nInstaller=setup.exe\r\n";
  // The peer chooses its reply by request path: /a fails with status 500, /b gives a valid product
  // file, and any other request gets the installer.
  TcpPeer peer("127.0.0.1", [&](PeerConnection& c) {
    std::string request = c.read_until("\r\n\r\n");
    if (request.find("GET /a/Products.INI") == 0) {
      c.send_bytes("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    } else if (request.find("GET /b/Products.INI") == 0) {
      c.send_bytes("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(products.size()) +
             "\r\nConnection: close\r\n\r\n" + products);
    } else {
      // The header promises 200000 bytes but only 120000 follow. That is above the least size of
      // 100000, so the failure has to come from the cut and not from the size rule.
      c.send_bytes("HTTP/1.1 200 OK\r\nContent-Length: 200000\r\nConnection: close\r\n\r\n" + bytes_of(120000));
    }
  });
  std::string base = "http://127.0.0.1:" + std::to_string(peer.port());
  // vendor_info keeps plain pointers into these strings, so they must live until the checks are
  // done.
  std::string a = base + "/a", b = base + "/b";
  vendor_info.update_info_address = a.c_str();
  EXPECT_EQ(check_for_update(&owner), update_not_possible);
  vendor_info.update_info_address = b.c_str();
  answers = {answer_first};
  EXPECT_EQ(check_for_update(&owner), update_download_failed);
  // The failed product file gives one box; the second call adds the offer and the download
  // failure.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_NE(boxes[0].text.find(L"HTTP status code: 500"), std::wstring::npos);
  // Position 0 means the text starts this way; the reason after it is left open, except that it
  // must not be the size message.
  EXPECT_EQ(boxes[2].text.find(L"Failed to download new version from " + wide(b) + L"/setup.exe.\r\n\r\n"), 0u);
  EXPECT_EQ(boxes[2].text.find(L"too small"), std::wstring::npos);
  EXPECT_FALSE(file_exists(saved("16.1")));
}

// The progress window's Abort during the download: 5, nothing saved, and
// the window gone.
TEST_F(UpdateCheckTest, AbortDuringTheDownloadSavesNothing) {
  // This check needs the real progress window, since the peer looks for it by its title; the two
  // null settings after the call undo the installation for later tests.
  net_windows_install();
  std::string products = "[Tabrelle]\r\nCurrentVersion=16.1\r\nInstaller=setup.exe\r\n";
  // The peer sets this while the test's own thread is busy inside check_for_update, hence the
  // atomic.
  std::atomic<bool> window_seen{false};
  TcpPeer peer("127.0.0.1", [&](PeerConnection& c) {
    std::string request = c.read_until("\r\n\r\n");
    if (request.find("GET /p/Products.INI") == 0) {
      c.send_bytes("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(products.size()) +
                   "\r\nConnection: close\r\n\r\n" + products);
      return;
    }
    // Only 50000 of the promised 300000 bytes go out now, which keeps the download open while the
    // window is being looked for.
    c.send_bytes("HTTP/1.1 200 OK\r\nContent-Length: 300000\r\nConnection: close\r\n\r\n" + bytes_of(50000));
    HWND window = nullptr;
    // Looks up to 100 times, 20 ms apart, so a window that never appears costs about two seconds
    // and then fails the window_seen check instead of hanging.
    for (int i = 0; i < 100 && !window; ++i, Sleep(20)) window = FindWindowW(nullptr, L"Download New Version");
    if (window) {
      window_seen = true;
      // Posting queues the command for the window's own thread and returns at once, so the peer
      // can go on sending while the abort is handled.
      PostMessageW(window, WM_COMMAND, command_abort, 0);
    }
    // Trickles the remaining 250000 bytes as 50 pieces of 5000, 40 ms apart. This gives the client
    // about two seconds to act on the abort, and the loop stops early once a send fails because
    // the client has gone.
    for (int i = 0; i < 50 && c.send_bytes(bytes_of(5000)); ++i) Sleep(40);
  });
  std::string home = "http://127.0.0.1:" + std::to_string(peer.port()) + "/p";
  vendor_info.update_info_address = home.c_str();
  answers = {answer_first};
  EXPECT_EQ(check_for_update(&owner), update_download_failed);
  progress_display_factory_set(nullptr);
  failure_window_set(nullptr);
  EXPECT_TRUE(window_seen);
  ASSERT_EQ(boxes.size(), 2u);
  // An abort goes through the ordinary download failure box, with the abort's own error text as
  // the reason.
  EXPECT_EQ(boxes[1].text, L"Failed to download new version from " + wide(home) + L"/setup.exe.\r\n\r\n" +
                               wide(http_status_text(HTTP_ERROR_ABORTED)));
  // The folder is absent altogether, so the abort took effect before any saving began.
  EXPECT_FALSE(file_exists(program_folder_ + L"\\Updates"));
  EXPECT_EQ(FindWindowW(nullptr, L"Download New Version"), nullptr);
}

}  // namespace
}  // namespace update_test
