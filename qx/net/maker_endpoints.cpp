// The maker's endpoint addresses: the build's values, replaceable at start-up.
#include "qx/net/maker_endpoints.h"

#include "qx/net/maker_endpoints_build.h"

namespace {

MakerEndpoints& current() {
  static MakerEndpoints endpoints = maker_endpoints_built_in();
  return endpoints;
}

}  // namespace

MakerEndpoints maker_endpoints_built_in() {
  MakerEndpoints e;
  e.product_information.assign(QX_PRODUCT_INFORMATION_URL);
  e.feedback_form.assign(QX_FEEDBACK_FORM_URL);
  e.crash_report_form.assign(QX_CRASH_REPORT_FORM_URL);
  e.address_echo.assign(QX_ADDRESS_ECHO_URL);
  return e;
}

const MakerEndpoints& maker_endpoints() { return current(); }

void maker_endpoints_set(const MakerEndpoints& endpoints) { current() = endpoints; }
