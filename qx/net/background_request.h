// Background requests: one HTTP request on a worker thread (HTTP_Job)
// while the calling thread pumps messages every 100 ms behind an optional
// progress display with an abort button.
//
// Results are the HTTP client's (statuses, 1001..1014); an abort by the user
// gives 1006 whatever the worker later gets. With BACKGROUND_NO_WAIT the call
// returns 200 at once and the worker finishes and frees itself.
//
// Invariants: the job is freed by whichever of the worker and the waiting
// side lets go last (the thread class counts references); the only state
// both sides touch is the aborted flag and the job's message queue.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/core/string.h"
#include "qx/core/url.h"
#include "qx/net/progress_display.h"
#include "qx/system/thread.h"

struct SocksProxy;

// Flags read only by the background request (beside the request flags).
constexpr int BACKGROUND_NO_WINDOW = 0x400;
constexpr int BACKGROUND_NO_WAIT = 0x800;  // also: no window
constexpr int BACKGROUND_SHORT_TIMEOUTS = 0x1000;
constexpr int BACKGROUND_ALTERNATE_STYLE = 0x2000;
constexpr int BACKGROUND_FLAGS = BACKGROUND_NO_WINDOW | BACKGROUND_NO_WAIT | BACKGROUND_SHORT_TIMEOUTS |
                                 BACKGROUND_ALTERNATE_STYLE;
constexpr int32_t BACKGROUND_SHORT_TIMEOUT_MS = 10000;

// Messages of the job to the waiting thread.
enum : int32_t {
  HTTP_JOB_PROGRESS = 1,  // value = done, extra1 = total, text
  HTTP_JOB_TEXT = 2,      // text: the base URL on success
  HTTP_JOB_FINISHED = 3,
};

class HTTP_Job : public Thread {
 public:
  volatile bool aborted = false;
  int32_t status = 200;
  String url;
  String body;
  int32_t flags = 0;
  String extra;
  const IP_Address* address = nullptr;
  IP_Address resolved;  // the copy address points at
  IP_Address local_address;
  int32_t receive_timeout_ms = 60000;
  int32_t socket_timeout_ms = 30000;
  SocksProxy* proxy = nullptr;  // owned

  ~HTTP_Job() override;
  void run() override;
};

int http_request_background(HWND owner, const String& url, String* body, int flags, const char* extra,
                            const IP_Address* address, const IP_Address* local_adapter,
                            const SocksProxy* proxy, String* out_text, ProgressDisplay* window);

int http_request_with_progress(HWND owner, const String& url, String* body, int flags, const char* caption,
                               const char* text, Picture* icon, const char* extra, const IP_Address* address,
                               const IP_Address* local_adapter, const SocksProxy* proxy, String* out_text);
