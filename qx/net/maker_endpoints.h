// The maker's web endpoints: product-information file, feedback form,
// crash-report form and address-echo page. Their addresses are settings of
// the build held by vendor_info (the program's start-up may fill others, and
// a test program fills loopback addresses as its own start-up); an empty
// address switches its feature off.
#pragma once

#include "qx/core/string.h"

struct MakerEndpoints {
  String product_information;  // the home page URL; "Products.INI" lies below it
  String feedback_form;        // multipart POST: from, body, subject, headers
  String crash_report_form;    // the same four fields
  String address_echo;         // full address of the page, ending in "whoami.php"
};

// The addresses as vendor_info holds them now (null fields: empty).
MakerEndpoints maker_endpoints();
