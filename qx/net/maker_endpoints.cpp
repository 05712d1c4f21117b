// The maker's endpoint addresses, read from the vendor record.
#include "qx/net/maker_endpoints.h"

#include "qx/system/vendor_info.h"

namespace {

// Builds new strings from vendor_info on each call, so a result that a caller keeps does not
// follow later changes there; code needing current addresses calls again.
String text_of(const char* address) { return String(address ? address : ""); }

}  // namespace

MakerEndpoints maker_endpoints() {
  MakerEndpoints e;
  e.product_information = text_of(vendor_info.update_info_address);
  e.feedback_form = text_of(vendor_info.contact_form_address);
  e.crash_report_form = text_of(vendor_info.crash_report_form_address);
  e.address_echo = text_of(vendor_info.address_echo_address);
  return e;
}
