// Small stand-ins for the HTML engine's document objects, for the HTML
// view's tests (there is no engine here): a document that records
// execCommand and holds image elements, an event object with a key, and an
// element with its outer HTML. The makers answer the object as a plain
// pointer with one reference; cast it to the interface named.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct FakeDocumentRecord {
  std::vector<std::wstring> commands;  // execCommand names, in order
  std::vector<bool> show_ui;
  HRESULT exec_result = S_OK;
  bool exec_done = true;
  bool exec_throws = false;
  // document.all: one element for each text, an image (its src) unless
  // `kinds` names another kind at that index: 'b' a body, 't' a table, 'c'
  // a table cell (their background). Written texts come back here.
  std::vector<std::wstring> image_sources;
  std::string kinds;
  int all_requests = 0;
  // With events, the document and its window (parentWindow) have
  // connection points for their events; what the view does with them is
  // logged: "window advise", "document unadvise 12", ...
  bool with_events = false;
  std::vector<std::string> connections;
};
constexpr DWORD fake_window_cookie = 11;
constexpr DWORD fake_document_cookie = 12;

struct FakeKey {
  long code = 0;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// A browser object: IWebBrowser2, IOleObject and IConnectionPointContainer
// of one object, with its one connection point, recording what the view
// asks of them.
struct FakeBrowserRecord {
  bool with_connection_point = true;
  bool with_web_browser = true;
  long ready_state = 1;
  std::vector<std::wstring> urls;  // Navigate, in order
  std::vector<std::wstring> targets;
  std::vector<long> verbs;         // DoVerb
  std::vector<bool> sites;         // SetClientSite: whether a site was given
  std::vector<void*> advised;  // the sinks given to Advise (IUnknown)
  std::vector<DWORD> unadvised;    // cookies
  int stops = 0;
};
constexpr DWORD fake_browser_cookie = 7;

void* fake_browser_make(FakeBrowserRecord* record);  // IUnknown
void* fake_document_make(FakeDocumentRecord* record);  // IHTMLDocument2
void* fake_event_make(const FakeKey& key);              // IHTMLEventObj
void* fake_element_make(const wchar_t* outer_html);     // IHTMLElement
// Objects of the fakes not yet released.
int fake_objects_alive();
