// The vendor information record: which product the framework serves and who
// made it.
//
// One process-wide record, `vendor_info`. The framework fills its half
// (maker, edition, report headers, update keys) at start-up through
// `vendor_info_init`; the product's start-up fills the product half (name,
// version, catalogue number, history file, product page) as its first act.
// After that the record is read-only. Every text is a constant of the
// program; a field that is not filled is null, which every reader treats as
// an empty text.
//
// The web and mail addresses are settings of the build (compile definitions
// QX_MAKER_SITE_ADDRESS, QX_SUPPORT_MAIL_ADDRESS, ...); without them they are
// null, so nothing talks to a server until the build is configured.
#pragma once

#include <cstdint>

struct VendorInfo {
  const char* assistance_text;
  const char* maker_site_address;
  const char* maker_company_name;
  const char* maker_name;
  const wchar_t* maker_name_w;
  const char* edition_text;
  const char* crash_report_mail_address;
  const char* crash_report_header;
  const char* crash_report_form_address;
  const char* feedback_header;
  const char* contact_form_address;
  const char* product_name;
  const wchar_t* product_name_w;
  const char* product_page_address;
  const char* history_file_name;
  const char* speller_page_address;
  const char* support_mail_address;
  const char* support_page_address;
  const char* update_info_address;
  // The maker's address-echo page ("whoami.php"), beside the other endpoints.
  const char* address_echo_address;
  const char* version_text;
  int32_t catalogue_number;
  bool help_in_program;
  bool portable;
  const char* update_key_current_version;
  const char* update_key_installer;
  const char* update_key_history;
  // The name a downloaded installer's code signature must carry (build
  // setting QX_UPDATE_SIGNER); empty: no installer is ever started.
  const char* update_signer_name;

  // Every field zero (null texts, catalogue 0, not portable), then
  // help_in_program true.
  void reset();

  // Open the address with the shell's default verb, shown normally
  // (shell_open_document_w of the shell verbs, whose ShellExecuteW seam
  // tests drive); an empty address opens nothing. False when nothing was
  // opened.
  bool site_open() const;
  bool product_page_open() const;
  bool speller_page_open() const;
  // Opens the release-history file of the program's folder with the default
  // verb, the program's folder as working folder; when the shell fails, the
  // error sound plays (no message).
  bool history_open() const;
};

extern VendorInfo vendor_info;

// The framework's half: reset, then the maker's fields.
void vendor_info_init();

// The product name as a C string, "" while the product half is not filled.
const char* vendor_product_name_text();
