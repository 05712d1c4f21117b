// The maker's web endpoints: product-information file, feedback form,
// crash-report form and address-echo page. Their addresses are settings of
// the build (CMake cache values, empty by default); an empty address
// switches its feature off. The program may replace them at start-up (from
// its product identity) and tests point them at loopback servers.
#pragma once

#include "qx/core/string.h"

struct MakerEndpoints {
  String product_information;  // the home page URL; "Products.INI" lies below it
  String feedback_form;        // multipart POST: from, body, subject, headers
  String crash_report_form;    // the same four fields
  String address_echo;         // full address of the page, ending in "whoami.php"
};

// The current addresses (the build's until maker_endpoints_set).
const MakerEndpoints& maker_endpoints();
void maker_endpoints_set(const MakerEndpoints& endpoints);
// The build's own values.
MakerEndpoints maker_endpoints_built_in();
