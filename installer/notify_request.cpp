#include "installer/notify_request.h"

void notify_url_request(const String& address) {}
