// Check for update: the product-information file, the offer and the
// download (see update_check.h).
#include "editor/update_check.h"

#include <memory>
#include <string>

#include "editor/update_boxes.h"
#include "editor/update_install.h"
#include "editor/update_values.h"
#include "editor/update_verify.h"
#include "qx/core/number_text.h"
#include "qx/core/version.h"
#include "qx/forms/message_window.h"
#include "qx/forms/qx_config_seams.h"
#include "qx/net/background_request.h"
#include "qx/net/http_client.h"
#include "qx/net/maker_endpoints.h"
#include "qx/net/progress_display.h"
#include "qx/net/socket.h"
#include "qx/stdcontrols/text_window.h"
#include "qx/system/file_errors.h"
#include "qx/system/file_ops.h"
#include "qx/system/folders.h"
#include "qx/system/ini_file.h"
#include "qx/system/security.h"
#include "qx/system/shell_verbs.h"
#include "qx/system/ticks.h"
#include "qx/system/vendor_info.h"
#include "qx/system/shell_wrappers.h"
#include "qx/window/window_base.h"
#include "qx/window/window_class.h"

namespace {

// The request flag of every fetch: no global proxy.
constexpr int update_fetch_flags = HTTP_NO_GLOBAL_PROXY;
// A reply with status 200 but a shorter body is treated as a cut-off download.
constexpr int64_t update_least_installer_bytes = 100000;
constexpr const wchar_t* updates_folder_name = L"Updates";

// Offer buttons, in the order they are added.
enum OfferButton : int { offer_download = 0, offer_history = 1, offer_home_page = 2 };
// Install question buttons.
enum InstallButton : int { install_install = 0, install_explore = 1 };

// What the product-information file says.
struct UpdateOffer {
  // This is the address of the product-information file. The installer and history addresses are
  // built from it, and it is opened in the browser only when the vendor record has no product
  // page.
  std::string home_page;
  std::string newest;
  std::string installer;
  std::string history;
};

// Constructing a std::string from a null pointer is undefined, so null becomes empty text here.
std::string text_of(const char* text) { return text ? text : ""; }

std::wstring product_w() { return update_wide(vendor_product_name_text()); }

// "Please contact %s at <%s>." filled with the maker and the support address.
void contact_box(WindowBase* owner, const wchar_t* format) {
  // The format must hold exactly two %ls, first for the maker and then for the address. The
  // temporary strings live until the whole call ends, so their c_str() pointers stay valid while
  // the text is formatted.
  update_box(owner, update_caption,
             update_format(format, update_wide(vendor_info.maker_company_name).c_str(),
                           update_wide(vendor_info.support_mail_address).c_str()));
}

// The global message window while the product-information file is fetched.
struct GlobalMessageShown {
  // The destructor closes the message, so the scope of the object decides how long it is shown.
  explicit GlobalMessageShown(WindowBase* owner) {
    show_global_message(owner, update_caption, L"Determining newest version...", 0, nullptr);
  }
  ~GlobalMessageShown() { close_global_message(); }
};

// Steps 1 to 5: fetch, parse, compare. Returns 0 with the offer filled
// when there is a newer version, else the result.
int newest_version_read(WindowBase* owner, UpdateOffer& offer) {
  const char* key = vendor_info.update_key_current_version;
  offer.home_page = maker_endpoints().product_information.c_str();
  // Without an address or a version key nothing can be looked up, so the check ends before any
  // network use.
  if (offer.home_page.empty() || !key || !*key) {
    update_box(owner, update_caption, update_not_available);
    return update_not_possible;
  }
  std::string url = update_info_url(offer.home_page);
  String body;
  int status;
  {
    // The inner block closes the waiting message before any result box below appears.
    GlobalMessageShown shown(owner);
    sockets_startup();
    status = http_fetch(String(url.c_str()), &body, update_fetch_flags, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  // An empty body counts as a failure even with status 200, so the box can show a successful
  // status code.
  if (status != 200 || body.length <= 0) {
    update_box(owner, update_caption,
               update_format(L"Unable to fetch product information file:\r\n%ls\r\nHTTP status code: %d (%ls)\r\n"
                             L"The most recent version cannot be determined.",
                             update_wide(url.c_str()).c_str(), status, update_wide(http_status_text(status)).c_str()));
    return update_not_possible;
  }
  INI_File ini;
  ini.parse(body);
  String value;
  // The section is named after the product and the key comes from the vendor record; a missing
  // entry means the file does not cover this program.
  if (!ini.get(vendor_product_name_text(), key, value)) {
    contact_box(owner, L"Sorry, but no information could be found about this program.  Please contact %ls at <%ls>.");
    return update_not_possible;
  }
  offer.newest = value.c_str();
  if (!update_version_is_dotted(offer.newest)) {
    contact_box(owner, L"Sorry, but the product information is invalid.  Please contact %ls at <%ls>.");
    return update_not_possible;
  }
  // Trims blanks: for " 2.10 " the first kept index is 1 and the last is 4, so 4 characters
  // remain. Text of blanks alone must have been refused above, since first would then be npos and
  // substr would throw.
  size_t first = offer.newest.find_first_not_of(" \t");
  offer.newest = offer.newest.substr(first, offer.newest.find_last_not_of(" \t") - first + 1);
  // The comparison also covers an installed version newer than the published one, which gets the
  // same answer as an equal one.
  if (compare_versions(offer.newest.c_str(), text_of(vendor_info.version_text).c_str()) <= 0) {
    update_box(owner, update_caption,
               update_format(L"You have the most recent version of %ls, version %ls.", product_w().c_str(),
                             update_wide(vendor_info.version_text).c_str()));
    return update_is_newest;
  }
  // A missing installer entry is no failure at this point. The offer is still made, and choosing
  // Download then reports that the feature is not available.
  if (vendor_info.update_key_installer && ini.get(vendor_product_name_text(), vendor_info.update_key_installer, value))
    offer.installer = value.c_str();
  // Unlike the other values, the history is looked up in a section named by the catalogue number
  // in decimal.
  String catalogue = String::from_concat(std::to_string(vendor_info.catalogue_number).c_str(), nullptr);
  if (vendor_info.update_key_history && ini.get(catalogue.c_str(), vendor_info.update_key_history, value))
    offer.history = value.c_str();
  return 0;
}

void history_show(WindowBase* owner, const UpdateOffer& offer) {
  // The path comes from the fetched file, so it is checked before an address is built from it.
  if (offer.history.empty() || !update_path_is_safe(offer.history, false)) {
    update_box(owner, update_caption, update_not_available);
    return;
  }
  String url(update_file_url(offer.home_page, offer.history, true).c_str());
  String body;
  int status = http_request_with_progress(owner->hwnd, url, &body, update_fetch_flags, "Revision History",
                                          "Downloading...", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  if (status == 200) {
    // The text goes through the seam, so a replacement set by update_check_seams_set receives it
    // instead of the text window.
    update_check_seams().text_show(owner, "Revision History", body);
    return;
  }
  update_box(owner, update_caption,
             update_format(L"Failed to download the revision history.\r\n\r\n%ls",
                           update_wide(http_status_text(status)).c_str()));
}

void home_page_open(const UpdateOffer& offer) {
  // The vendor record's product page takes precedence; the information address is the fallback.
  if (vendor_info.product_page_address && *vendor_info.product_page_address) {
    vendor_info.product_page_open();
    return;
  }
  std::wstring url = update_wide(offer.home_page.c_str());
  shell_execute_w(url.c_str(), nullptr, nullptr, nullptr, SW_SHOWNORMAL);
}

// The offer, shown again after History and Home Page: true to download.
bool offer_run(WindowBase* owner, const UpdateOffer& offer) {
  std::wstring text = update_format(L"There is a new version of %ls:  version %ls.  Your current version is %ls.  ",
                                    product_w().c_str(), update_wide(offer.newest.c_str()).c_str(),
                                    update_wide(vendor_info.version_text).c_str()) +
                      L"To upgrade to the new version, simply install it over the old version.";
  // The order of these lines must match OfferButton, because update_box returns the index of the
  // pressed line. Cancel has index 3, which matches no enumerator and so ends the loop below like
  // a closed box.
  std::wstring buttons = update_button(L"Download", L"Download and install the new version.") + L"\n" +
                         update_button(L"History", L"View the product's revision history.") + L"\n" +
                         update_button(L"Home Page", L"Open the product's home page in a browser.") + L"\nCancel";
  for (;;) {
    int answer = update_box(owner, update_caption, text, buttons);
    if (answer == offer_history) {
      history_show(owner, offer);
    } else if (answer == offer_home_page) {
      home_page_open(offer);
    } else if (answer == offer_download) {
      // This is the one way to a true result. With an empty or refused path the user gets a box
      // and then the offer again.
      if (!offer.installer.empty() && update_path_is_safe(offer.installer, true)) return true;
      update_box(owner, update_caption, update_not_available);
    } else {
      return false;
    }
  }
}

// A downloaded installer and how it came.
struct Download {
  // The body stays in memory after it is saved, because install_wanted takes the byte count from
  // its length.
  String body;
  int64_t elapsed_ms = 0;
  std::wstring folder;
  std::wstring path;
};

// Step 7: the download behind the progress window. 0, or the result.
int installer_download(WindowBase* owner, const UpdateOffer& offer, ProgressDisplay* display, Download& got) {
  std::string url = update_file_url(offer.home_page, offer.installer, false);
  uint32_t start = tick_now();
  // The callback and its display are passed together or both left null, so the download also works
  // without a progress window.
  int status = http_fetch(String(url.c_str()), &got.body, update_fetch_flags,
                          display ? progress_display_callback : nullptr, display, nullptr, nullptr, nullptr);
  got.elapsed_ms = ticks_since(start);
  // Both conditions are needed: 99999 bytes with status 200 fail and give the "too small" reason,
  // while another status is reported by its own text.
  if (status == 200 && got.body.length >= update_least_installer_bytes) return 0;
  const wchar_t* reason = L"Downloaded file is too small - may have been cut off.";
  // The text is kept in a variable of its own so that the pointer chosen below stays valid during
  // the call.
  std::wstring status_text = update_wide(http_status_text(status));
  update_box(owner, update_caption,
             update_format(L"Failed to download new version from %ls.\r\n\r\n%ls", update_wide(url.c_str()).c_str(),
                           status == 200 ? reason : status_text.c_str()));
  return update_download_failed;
}

// Step 8: "Updates" in the program's folder, the file written. 0, or the
// result.
int installer_save(WindowBase* owner, const UpdateOffer& offer, ProgressDisplay* display, Download& got) {
  if (display) display->text_set("Saving...");
  std::wstring program = config_program_folder_w().c_str_w();
  while (!program.empty() && (program.back() == L'\\' || program.back() == L'/')) program.pop_back();
  got.folder = program + L"\\" + updates_folder_name;
  got.path = got.folder + L"\\" +
             update_wide(update_saved_name(vendor_product_name_text(), offer.newest, offer.installer).c_str());
  String folder_w;
  folder_w.assign_w(got.folder.c_str());
  // This is the code reported when the folder is missing or the path test fails; a save that is
  // attempted overwrites it with its own result.
  int code = FILE_ERROR_CREATE_FOLDER;
  if (!folder_exists_w(folder_w) && create_folder_w(folder_w)) grant_folder_full_access_world_w(got.folder.c_str());
  // The folder is looked up again, so one that was already there and one just created take the
  // same path. The file name contains values from the fetched file, hence the test that the result
  // still lies inside the folder.
  if (folder_exists_w(folder_w) && update_path_inside(got.folder, got.path)) {
    String path_w;
    path_w.assign_w(got.path.c_str());
    code = file_save_bytes_w(path_w, got.body.data, got.body.length);
    if (code == 0) return 0;
  }
  update_box(owner, update_caption,
             update_format(L"Failed to save the new installer to:\r\n%ls\r\n\r\n%ls", got.path.c_str(),
                           file_error_text_w(code)));
  return update_download_failed;
}

// Steps 7 and 8 behind one progress window, closed on every path.
int installer_fetch(WindowBase* owner, const UpdateOffer& offer, Download& got) {
  // This copy of the address is only for the progress window's text; installer_download builds its
  // own for the request.
  std::string url = update_file_url(offer.home_page, offer.installer, false);
  std::unique_ptr<ProgressDisplay> display(progress_display_open(owner->hwnd, "Download New Version",
                                                                 ("Downloading " + url).c_str(), nullptr,
                                                                 PROGRESS_STYLE_NORMAL));
  int result = installer_download(owner, offer, display.get(), got);
  // Saving runs only after a complete download. Both steps share the display, which is closed when
  // the unique_ptr goes out of scope.
  if (result == 0) result = installer_save(owner, offer, display.get(), got);
  return result;
}

bool installer_verified(const std::wstring& path) {
  std::wstring signer = update_wide(vendor_info.update_signer_name);
  // Without a signer name there is nothing to compare the file's signer with, so the file counts
  // as unverified.
  if (signer.empty()) return false;
  HANDLE held = update_file_hold(path.c_str());
  // The file is checked while its handle is open, and update_verify is skipped when the file could
  // not be opened. The handle is closed whatever the outcome.
  bool verified = held != INVALID_HANDLE_VALUE && update_verify(path.c_str(), held, signer.c_str());
  if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
  return verified;
}

// Step 9: the install question (Explore asks again).
bool install_wanted(WindowBase* owner, const Download& got) {
  String duration;
  duration_text_w(got.elapsed_ms, duration);
  int64_t size = got.body.length;
  std::wstring text = update_format(
      L"The new version was successfully downloaded and saved to:\r\n%ls\r\n\r\nBytes downloaded: %ls\r\n"
      L"Elapsed time: %ls\r\nSpeed: %ls per second\r\n\r\nWould you like to install the new version?",
      got.path.c_str(), format_size_short_w(size).c_str_w(), duration.c_str_w(),
      format_size_short_w(update_bytes_per_second(size, got.elapsed_ms)).c_str_w());
  // Again the order is fixed by the enumeration: Install is 0 and Explore is 1. Cancel, at index
  // 2, declines like a closed box.
  std::wstring buttons =
      update_button(L"Install", update_format(L"Close %ls and install the new version.", product_w().c_str())) +
      L"\n" +
      update_button(L"Explore", L"Open, in File Explorer, the folder that contains the new version's installer.") +
      L"\nCancel";
  for (;;) {
    int answer = update_box(owner, update_install_caption, text, buttons);
    if (answer == install_install) return true;
    if (answer != install_explore) return false;
    // Explore decides nothing, so the same question returns after the folder is opened.
    update_folder_explore(got.folder);
  }
}

// The real steps of the seams.
bool window_close_real(HWND window) {
  // A window with a framework object is closed through that object, and its answer is returned.
  // For others SendMessageW waits until the message has been handled, so IsWindow can then tell
  // whether the window is gone; a posted message would be tested too early.
  WindowBase* object = window_from_hwnd(window);
  if (object) return object->close(0);
  SendMessageW(window, WM_CLOSE, 0, 0);
  return !IsWindow(window);
}
void desktop_minimize_real() { minimize_all_windows(true); }
void priority_raise_real() { SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS); }
// This only posts the quit request; the message loop ends when it retrieves it.
void quit_post_real(int exit_code) { PostQuitMessage(exit_code); }
void text_show_real(WindowBase* owner, const char* caption, const String& text) {
  text_view_show(owner, caption, text, nullptr, 0);
}

// This table must be defined before seams_in_use, which is initialised as a copy of it.
const UpdateCheckSeams real_seams = {window_close_real, desktop_minimize_real, priority_raise_real, quit_post_real,
                                     text_show_real};
UpdateCheckSeams seams_in_use = real_seams;

}  // namespace

void update_check_seams_set(const UpdateCheckSeams* seams) {
  // Starting from the real steps drops earlier replacements, so calls do not add up and null
  // restores the defaults. Null members keep the real step. The pointers are copied, so the
  // caller's structure may go away afterwards.
  seams_in_use = real_seams;
  if (!seams) return;
  if (seams->window_close) seams_in_use.window_close = seams->window_close;
  if (seams->desktop_minimize) seams_in_use.desktop_minimize = seams->desktop_minimize;
  if (seams->priority_raise) seams_in_use.priority_raise = seams->priority_raise;
  if (seams->quit_post) seams_in_use.quit_post = seams->quit_post;
  if (seams->text_show) seams_in_use.text_show = seams->text_show;
}

// The reference is to the live table, so a later update_check_seams_set shows through it.
const UpdateCheckSeams& update_check_seams() { return seams_in_use; }

int check_for_update(WindowBase* owner) {
  // The steps below read owner->hwnd, so a null owner has to be turned away first.
  if (!owner) return update_not_possible;
  UpdateOffer offer;
  int result = newest_version_read(owner, offer);
  // Zero from a step means go on; other values are final results whose box has already been shown.
  if (result != 0) return result;
  if (!offer_run(owner, offer)) return update_offer_closed;
  Download got;
  result = installer_fetch(owner, offer, got);
  if (result != 0) return result;
  // The check reads the saved file by its path, so it must follow the save. It also precedes the
  // install question: an unverified file goes to its own box and does not reach update_install
  // from here.
  if (!installer_verified(got.path)) return update_unverified_box(owner, got.path, got.folder);
  if (!install_wanted(owner, got)) return update_install_declined;
  return update_install(owner, got.path, got.folder);
}
