// The product's version line (see version_text.h).
#include "qx/system/version_text.h"

#include "qx/system/file_associations.h"
#include "qx/system/os_version.h"
#include "qx/system/vendor_info.h"

void version_text_make(String& out) {
  String os;
  os_name_text(os, 0);
  String ie = internet_explorer_version();
  String browser;
  // Without a browser version this stays empty, and the parentheses hold the system name alone.
  if (!ie.is_empty()) browser.concat2_set(", IE ", ie);
  const VendorInfo& v = vendor_info;
  // An unfilled field becomes "", but the spaces around it remain in the line.
  out.concat_set(vendor_product_name_text(), " ", v.version_text ? v.version_text : "", " ",
                 v.edition_text ? v.edition_text : "", " (", os.c_str(), browser.c_str(), ")", nullptr);
}
