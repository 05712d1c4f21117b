// One HTTP request on a worker thread; the calling thread pumps messages.
#include "qx/net/background_request.h"

#include "qx/net/http_client.h"
#include "qx/net/socks_proxy.h"
#include "qx/system/message_pump.h"

namespace {

// Runs one HTTP request on a worker thread while the caller keeps handling messages. The caller
// fills the job's fields before the thread starts; after that the worker posts progress, the base
// URL and a finish message to the job's queue, which the caller drains. An abort goes the other
// way: the caller sets the job's aborted flag and the progress callback returns it to the client.
// Status and body are read after the finish message has arrived.
bool job_progress(int64_t done, int64_t total, const char* text, void* user) {
  HTTP_Job* job = static_cast<HTTP_Job*>(user);
  Job message;
  message.code = HTTP_JOB_PROGRESS;
  message.value = static_cast<int32_t>(done);
  message.extra1 = static_cast<int32_t>(total);
  message.text.assign(text ? text : "");
  job->to_owner().push(message);
  return job->aborted;
}

}  // namespace

HTTP_Job::~HTTP_Job() {
  // The worker uses the job's strings and the proxy, so it has to be stopped before they go.
  stop_and_wait();
  delete proxy;
}

void HTTP_Job::run() {
  HTTP_Client client;
  client.local_address = local_address;
  client.receive_timeout_ms = receive_timeout_ms;
  client.socket.timeout_ms = socket_timeout_ms;
  client.proxy_set(proxy);
  client.progress_callback = job_progress;
  client.callback_user = this;
  // The background flags are masked out, so the client sees just the request flags.
  status = client.request(url, &body, flags & ~BACKGROUND_FLAGS, extra.is_empty() ? nullptr : extra.c_str(),
                          address);
  // The text goes before the finish message because the waiting loop pops nothing after that one.
  if (status == 200) to_owner().push(HTTP_JOB_TEXT, client.base_url);
  to_owner().push(HTTP_JOB_FINISHED, 0);
}

int http_request_background(HWND owner, const String& url, String* body, int flags, const char* extra,
                            const IP_Address* address, const IP_Address* local_adapter,
                            const SocksProxy* proxy, String* out_text, ProgressDisplay* window) {
  (void)owner;
  HTTP_Job* job = new HTTP_Job;
  job->url = url;
  job->flags = flags;
  job->extra.assign(extra ? extra : "");
  if (address) {
    job->resolved = *address;
    // The job points at its own copy, since with BACKGROUND_NO_WAIT the caller's address may be
    // gone while the worker runs.
    job->address = &job->resolved;
  }
  if (local_adapter) job->local_address = *local_adapter;
  if (flags & BACKGROUND_SHORT_TIMEOUTS) {
    job->receive_timeout_ms = BACKGROUND_SHORT_TIMEOUT_MS;
    job->socket_timeout_ms = BACKGROUND_SHORT_TIMEOUT_MS;
  }
  // A proxy whose version is 0 counts as no proxy.
  if (proxy && proxy->version != 0) job->proxy = new SocksProxy(*proxy);
  if (!job->start(3)) {
    job->release();
    return HTTP_ERROR_UNEXPECTED;
  }
  if (flags & BACKGROUND_NO_WAIT) {
    job->release();
    return 200;
  }
  bool finished = false;
  while (!finished) {
    if (window) {
      pump_messages_no_input_for(100);
    } else {
      pump_messages_for(100);
    }
    Job message;
    bool any = false;
    while (!finished && job->to_owner().pop(message)) {
      any = true;
      switch (message.code) {
        case HTTP_JOB_PROGRESS:
          if (window) {
            if (!message.text.is_empty()) window->text_set(message.text.c_str());
            if (message.extra1 > 0) window->fraction_set(message.value, message.extra1);
            if (window->abort_pressed()) job->aborted = true;
          }
          break;
        case HTTP_JOB_TEXT:
          if (out_text) out_text->take(message.text);
          break;
        case HTTP_JOB_FINISHED:
          finished = true;
          break;
        default:
          break;
      }
    }
    // While no message arrives, the abort button is still polled here, about every 100 ms.
    if (!any && window && window->abort_pressed()) job->aborted = true;
  }
  int result = job->status;
  if (body) body->take(job->body);
  // The user's abort overrides even a status of 200; the body has been handed over by then.
  if (job->aborted) result = HTTP_ERROR_ABORTED;
  job->release();
  return result;
}

int http_request_with_progress(HWND owner, const String& url, String* body, int flags, const char* caption,
                               const char* text, Picture* icon, const char* extra, const IP_Address* address,
                               const IP_Address* local_adapter, const SocksProxy* proxy, String* out_text) {
  ProgressDisplay* window = nullptr;
  // With BACKGROUND_NO_WAIT the loop that would feed the window never runs, so none is opened.
  if (!(flags & (BACKGROUND_NO_WINDOW | BACKGROUND_NO_WAIT))) {
    int style = (flags & BACKGROUND_ALTERNATE_STYLE) ? PROGRESS_STYLE_ALTERNATE : PROGRESS_STYLE_NORMAL;
    window = progress_display_open(owner, caption, text, icon, style);
    if (window) window->text_set(" ");
  }
  pump_messages();
  int result = http_request_background(owner, url, body, flags, extra, address, local_adapter, proxy,
                                       out_text, window);
  delete window;
  return result;
}
