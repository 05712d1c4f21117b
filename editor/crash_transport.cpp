// The crash reports' way out: HTTP form post, address-echo page, mail.
#include "editor/crash_transport.h"

#include <vector>

#include "qx/net/crash_mail.h"
#include "qx/net/http_client.h"

namespace {

// The answer's status (0 when none came).
int form_post(const String& address, const CrashFormField* fields, int count) {
  std::vector<HTTP_FormField> form_fields;
  // Only pointers to the values are stored, so the caller's fields must stay unchanged until the
  // form is built.
  for (int i = 0; i < count; ++i) form_fields.push_back(HTTP_FormField{fields[i].name, fields[i].value.c_str()});
  // The null entry ends the list, as http_build_form is given no count.
  form_fields.push_back(HTTP_FormField{nullptr, nullptr});
  String form;
  http_build_form(form, form_fields.data());
  HTTP_Client client;
  String reply;
  int status = client.request(address, &reply, HTTP_POST, form.c_str(), nullptr);
  // Client error codes outside the HTTP range, such as 1006 for an abort, become 0.
  return status >= 100 && status <= 599 ? status : 0;
}

bool page_fetch(const String& address, int timeout_ms, String& answer) {
  HTTP_Client client;
  client.receive_timeout_ms = timeout_ms;
  return http_status_is_success(client.request(address, &answer, 0, nullptr, nullptr));
}

// Has static lifetime because crash_transport_install hands out its address.
const CrashTransport transport = {form_post, crash_mail_send, page_fetch};

}  // namespace

const CrashTransport& program_crash_transport() { return transport; }

void crash_transport_install() { crash_transport_set(&transport); }
