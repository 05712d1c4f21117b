// The vendor record: the framework's half, reset, and the four opens.
#include "qx/system/vendor_info.h"

#include <windows.h>

#include "qx/core/string.h"
#include "qx/system/path_text.h"
#include "qx/system/shell_verbs.h"
#include "qx/system/sound.h"

// Addresses are build settings; unset ones stay null.
#ifndef QX_MAKER_SITE_ADDRESS
#define QX_MAKER_SITE_ADDRESS nullptr
#endif
#ifndef QX_CRASH_REPORT_MAIL_ADDRESS
#define QX_CRASH_REPORT_MAIL_ADDRESS nullptr
#endif
#ifndef QX_CRASH_REPORT_FORM_ADDRESS
#define QX_CRASH_REPORT_FORM_ADDRESS nullptr
#endif
#ifndef QX_CONTACT_FORM_ADDRESS
#define QX_CONTACT_FORM_ADDRESS nullptr
#endif
#ifndef QX_SPELLER_PAGE_ADDRESS
#define QX_SPELLER_PAGE_ADDRESS nullptr
#endif
#ifndef QX_SUPPORT_MAIL_ADDRESS
#define QX_SUPPORT_MAIL_ADDRESS nullptr
#endif
#ifndef QX_SUPPORT_PAGE_ADDRESS
#define QX_SUPPORT_PAGE_ADDRESS nullptr
#endif
#ifndef QX_ADDRESS_ECHO_ADDRESS
#define QX_ADDRESS_ECHO_ADDRESS nullptr
#endif
#ifndef QX_UPDATE_INFO_ADDRESS
#define QX_UPDATE_INFO_ADDRESS nullptr
#endif
#ifndef QX_UPDATE_SIGNER
#define QX_UPDATE_SIGNER nullptr
#endif

VendorInfo vendor_info;

namespace {

bool open_address(const char* address) {
  // An address the build left unset is null, and an empty one counts the same: the shell is not
  // called and the caller gets false.
  if (!address || !*address) return false;
  String wide;
  wide.assign_widened(address);
  return shell_open_document_w(wide);
}

}  // namespace

void VendorInfo::reset() {
  *this = VendorInfo{};
  // The one field whose reset value is not zero, so it has to follow the assignment that clears
  // the record.
  help_in_program = true;
}

// The reset wipes the product half too. This must therefore run before the product fills in its
// name, version and page; a later call would turn them back to null.
void vendor_info_init() {
  VendorInfo& v = vendor_info;
  v.reset();
  v.assistance_text =
      "If you need assistance or have a suggestion, please let us know!  We offer free email "
      "support.";
  // The address macros expand to nullptr unless the build defines them, so site_open then returns
  // false without reaching the shell.
  v.maker_site_address = QX_MAKER_SITE_ADDRESS;
  v.maker_company_name = "Orvantis Corporation";
  v.maker_name = "Orvantis";
  v.maker_name_w = L"Orvantis";
  v.edition_text = "Standard Edition";
  v.crash_report_mail_address = QX_CRASH_REPORT_MAIL_ADDRESS;
  v.crash_report_header = "X-Orvantis-Internal: 2";
  v.crash_report_form_address = QX_CRASH_REPORT_FORM_ADDRESS;
  v.feedback_header = "X-Orvantis-Internal: 1";
  v.contact_form_address = QX_CONTACT_FORM_ADDRESS;
  v.speller_page_address = QX_SPELLER_PAGE_ADDRESS;
  v.support_mail_address = QX_SUPPORT_MAIL_ADDRESS;
  v.support_page_address = QX_SUPPORT_PAGE_ADDRESS;
  v.update_info_address = QX_UPDATE_INFO_ADDRESS;
  v.address_echo_address = QX_ADDRESS_ECHO_ADDRESS;
  v.update_key_current_version = "CurrentVersion";
  v.update_key_installer = "Installer";
  v.update_key_history = "History";
  v.update_signer_name = QX_UPDATE_SIGNER;
}

// Turns the null of an unfilled record into "", so callers can hand the result straight to code
// that expects a C string.
const char* vendor_product_name_text() {
  return vendor_info.product_name ? vendor_info.product_name : "";
}

bool VendorInfo::site_open() const { return open_address(maker_site_address); }

bool VendorInfo::product_page_open() const { return open_address(product_page_address); }

bool VendorInfo::speller_page_open() const { return open_address(speller_page_address); }

bool VendorInfo::history_open() const {
  String folder = program_folder_w();
  String file;
  // A null or empty file name leaves `file` empty. The shell call below is then skipped by the &&
  // and the outcome is the same as a refused open: the error sound and false.
  if (history_file_name && *history_file_name) file = path_to_wide(history_file_name);
  bool opened = !file.is_empty() && shell_open_w(file.c_str_w(), folder.c_str_w(), SW_SHOWNORMAL);
  if (!opened) sound_play_error();
  return opened;
}
