// The notify request and its worker.
#include "installer/notify_request.h"

#include "installer/firewall_profile.h"
#include "installer/installer_failures.h"
#include "installer/installer_globals.h"
#include "installer/system_internet.h"
#include "qx/net/http_client.h"
#include "qx/system/message_pump.h"
#include "qx/system/thread.h"

namespace {

constexpr int THREAD_PRIORITY_INDEX_NORMAL = 3;
constexpr DWORD NOTIFY_WAIT_MARGIN_MS = 3000;

NotifyFirewall firewall_steps;
DWORD time_limit_ms = 0;
bool firewall_added = false;
String firewall_path_w;

class NotifyWorker : public Thread {
 public:
  String url;
  DWORD limit_ms = NOTIFY_TIME_LIMIT_MS;
  ~NotifyWorker() override { stop_and_wait(); }
  void run() override {
    try {
      if (wininet_get(url, nullptr, NOTIFY_REQUEST_FLAGS, limit_ms, nullptr)) return;
      if (url.length >= 5 && url.substr(0, 5).equals_nocase("http:")) {
        HTTP_Client client;
        client.receive_timeout_ms = static_cast<int32_t>(limit_ms);
        client.request(url, nullptr, 0, nullptr, nullptr);
      }
    } catch (...) {
      // A failed notification ends the worker quietly.
    }
  }
};

NotifyWorker* worker = nullptr;

int system_firewall_add(const String& path_w, const String& name_w) {
  FirewallProfile profile;
  int r = profile.open();
  if (r != FIREWALL_DONE) return r;
  // An entry that was there before is not ours to remove.
  return profile.application_add(path_w, name_w, FIREWALL_PRESENT_IS_ERROR);
}

int system_firewall_remove(const String& path_w) {
  FirewallProfile profile;
  int r = profile.open();
  return r != FIREWALL_DONE ? r : profile.application_remove(path_w, 0);
}

void firewall_let_through() {
  if (firewall_added) return;
  wchar_t own[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, own, MAX_PATH);
  firewall_path_w.assign_w(own);
  String name;
  name.assign_w(NOTIFY_FIREWALL_NAME);
  int (*add)(const String&, const String&) = firewall_steps.add ? firewall_steps.add : system_firewall_add;
  firewall_added = add(firewall_path_w, name) == FIREWALL_DONE;
}

bool worker_ended_within(DWORD ms) {
  DWORD start = GetTickCount();
  while (!worker->is_finished() && worker->handle() && GetTickCount() - start < ms) pump_messages_for(40);
  return worker->is_finished() || !worker->handle();
}

// The request ends by its own limit; the wait is bounded as well, so that
// the exit never hangs on a server that holds the connection open: past
// the limit the session is closed, which ends its requests.
void worker_wait() {
  if (!worker) return;
  bool ended = worker_ended_within(worker->limit_ms + NOTIFY_WAIT_MARGIN_MS);
  if (!ended) {
    wininet_close();
    ended = worker_ended_within(NOTIFY_WAIT_MARGIN_MS);
  }
  // A worker still inside the system's library is left to the process's end.
  if (ended) delete worker;
  worker = nullptr;
}

}  // namespace

String notify_url_expand(const String& address, const String& version) {
  String encoded = version;
  encoded.url_encode_component();
  String url = address;
  url.replace_all("%version%", encoded);
  return url;
}

void notify_url_request(const String& address) {
  if (address.is_empty()) return;
  wininet_start(nullptr);
  firewall_let_through();
  installer_exit_hooks.notify_cleanup_at_exit = notify_cleanup_at_exit;
  worker_wait();  // one request at a time
  worker = new NotifyWorker;
  worker->url = notify_url_expand(address, installer_settings.built() ? installer_settings->version : String());
  worker->limit_ms = time_limit_ms ? time_limit_ms : NOTIFY_TIME_LIMIT_MS;
  if (!worker->start(THREAD_PRIORITY_INDEX_NORMAL)) {
    delete worker;
    worker = nullptr;
  }
}

void notify_cleanup_at_exit() {
  worker_wait();
  if (!firewall_added) return;
  int (*remove)(const String&) = firewall_steps.remove ? firewall_steps.remove : system_firewall_remove;
  remove(firewall_path_w);
  firewall_added = false;
}

void notify_firewall_set(const NotifyFirewall& firewall) { firewall_steps = firewall; }

void notify_time_limit_set(DWORD limit_ms) { time_limit_ms = limit_ms; }
