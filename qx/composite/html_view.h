// The HTML view: the system's WebBrowser control hosted in a window of the
// program. `HTML_View` is the control's container: one object presenting
// the client site, the in-place site, the document host (UI handler and
// message UI), the change sink and an IDispatch of its own (ambient
// properties), with three event sinks (browser, document and window
// events). It fixes how the engine behaves: host flags and download
// restrictions, the one security message it suppresses, how new windows
// open, the document's keyboard shortcuts, and local file references with
// percent escapes repaired once a document has loaded.
//
// The view lives as long as its owner: AddRef and Release count but never
// free. `close` detaches the engine; the sinks stay until the destructor, so
// a call the engine makes after `close` is answered without touching it.
// Main thread only (apartment-threaded OLE, initialised once per process).
#pragma once

#include <windows.h>
#include <exdisp.h>
#include <mshtmhst.h>
#include <mshtml.h>
#include <oleidl.h>
#include <ocidl.h>
#include <docobj.h>

#include <cstdint>
#include <string>

// DOCHOSTUIFLAG bits the view runs the engine under: DPI aware (0x40000000),
// untrusted protocols off (0x01000000), local machine access check
// (0x00800000), behaviour factory overridden (0x400) and inactive script off
// (0x10).
constexpr DWORD html_view_host_flags = 0x41800410;
// DLCTL bits: no scripts (0x80), no Java (0x100), no ActiveX controls run
// (0x200) or downloaded (0x400); images, videos and background sounds are
// not asked for.
constexpr DWORD html_view_download_control = 0x780;
// The class context of the browser object (every kind of server).
constexpr DWORD html_view_class_context = 0x17;
// Flag of `HTML_View::print`: print without asking.
constexpr unsigned html_print_no_prompt = 0x1;
// The ready state of a loaded document.
constexpr int html_ready_complete = 4;

// The message the engine shows when a page's controls are blocked; the view
// suppresses it.
extern const char* const html_view_blocked_controls_message;
// The warning shown once per process when no view can be created.
extern const wchar_t* const html_view_create_failed_text;
extern const wchar_t* const html_view_create_failed_caption;

// Browser events (DWebBrowserEvents2) the view acts on.
enum HtmlBrowserEvent : DISPID {
  html_event_before_navigate = 250,
  html_event_new_window2 = 251,
  html_event_navigate_complete = 252,
  html_event_document_complete = 259,
  html_event_navigate_error = 271,
  html_event_new_window3 = 273,
};
// Document and window events.
constexpr DISPID html_event_key_press = -603;
constexpr DISPID html_ambient_download_control = -5512;
constexpr DISPID html_ambient_user_agent = -5513;

// Group and command of the engine's print command.
extern const GUID html_command_group_mshtml;
constexpr DWORD html_command_print = 27;
// Interfaces the import libraries do not define.
extern const IID html_iid_doc_host_show_ui;
extern const IID html_iid_change_sink;
extern const IID html_diid_window_events;
extern const IID html_diid_document_events;

// A key press read from the document's current event.
struct KeyEvent {
  int32_t key_code = 0;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// The browser object's maker: CoCreateInstance by default; tests put their
// own (a failing one for the warning box). Null restores the default.
using HtmlBrowserCreator = HRESULT (*)(const CLSID& class_id, DWORD context, IUnknown** out);
HtmlBrowserCreator html_browser_creator_set(HtmlBrowserCreator creator);
// Whether the once-per-process creation warning was shown; tests set it back.
bool html_view_warning_shown();
void html_view_warning_reset();

class HTML_View_Sink;

class HTML_View : public IDispatch,
                  public IDocHostShowUI,
                  public IDocHostUIHandler,
                  public IOleClientSite,
                  public IOleInPlaceSiteEx,
                  public IHTMLChangeSink {
 public:
  enum SinkKind { sink_browser = 0, sink_window = 1, sink_document = 2 };

  HTML_View();
  virtual ~HTML_View();
  HTML_View(const HTML_View&) = delete;
  HTML_View& operator=(const HTML_View&) = delete;

  // True when the view holds a browser; a second call returns at once.
  bool create(HWND parent);
  void close();
  bool is_created() const { return created; }
  HWND parent_window() const { return parent; }
  // "file:///" followed by the path as given; target null: none.
  HRESULT navigate_file(const wchar_t* path, const wchar_t* target);
  HRESULT navigate(const wchar_t* url, const wchar_t* target);
  int ready_state();
  bool is_visible();
  // Whether the engine reported a failed navigation since the last navigate.
  bool navigate_failed() const { return navigation_error; }
  HRESULT print(const wchar_t* header, const wchar_t* footer, unsigned flags);
  HRESULT exec_command(const wchar_t* command, bool show_ui);
  HRESULT print_document();
  // The root element's outer HTML as 8-bit HTML text (entities for
  // characters outside printable ASCII); empty for an empty page or no root.
  bool document_html(std::string& out);
  void rewrite_resources();
  // Repairs a local file reference with percent escapes; true when the text
  // was rewritten.
  static bool resolve_resource(std::wstring& text);

  // What the view does at the engine's events (overridable).
  virtual bool on_before_navigate(const wchar_t* url);  // true: cancel
  virtual void on_document_complete();
  virtual bool on_key_press(const KeyEvent& key);  // true: handled

  // Event dispatch of the sinks (the primary face's key events too).
  HRESULT browser_event(DISPID id, DISPPARAMS* params);
  HRESULT document_event(DISPID id, DISPPARAMS* params);
  HRESULT window_event(DISPID id);
  HTML_View_Sink* sink(SinkKind kind) const { return sinks[kind]; }
  long reference_count() const { return references; }
  IWebBrowser2* browser_get() const { return browser; }

  // Document access, each a new reference or null (overridable for tests).
  virtual IHTMLDocument2* document();
  virtual IHTMLDocument3* document3();
  virtual IOleCommandTarget* command_target();
  virtual IHTMLWindow2* document_window();
  virtual IHTMLEventObj* current_event();
  virtual IHTMLElement* root_element();

  // IUnknown (every face and sink ends here).
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // IDispatch (primary face: ambient properties).
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** out) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT* error_arg) override;
  // IDocHostShowUI
  HRESULT STDMETHODCALLTYPE ShowMessage(HWND window, LPOLESTR text, LPOLESTR caption, DWORD type,
                                        LPOLESTR help_file, DWORD help_context, LRESULT* result) override;
  HRESULT STDMETHODCALLTYPE ShowHelp(HWND window, LPOLESTR help_file, UINT command, DWORD data,
                                     POINT mouse, IDispatch* hit) override;
  // IDocHostUIHandler
  HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD id, POINT* point, IUnknown* target,
                                            IDispatch* object) override;
  HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO* info) override;
  HRESULT STDMETHODCALLTYPE ShowUI(DWORD id, IOleInPlaceActiveObject* active, IOleCommandTarget* target,
                                   IOleInPlaceFrame* frame, IOleInPlaceUIWindow* document) override;
  HRESULT STDMETHODCALLTYPE HideUI() override;
  HRESULT STDMETHODCALLTYPE UpdateUI() override;
  HRESULT STDMETHODCALLTYPE EnableModeless(WINBOOL enable) override;
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(WINBOOL activate) override;
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(WINBOOL activate) override;
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT border, IOleInPlaceUIWindow* window,
                                         WINBOOL frame_window) override;
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG message, const GUID* group, DWORD command) override;
  HRESULT STDMETHODCALLTYPE GetOptionKeyPath(LPOLESTR* key, DWORD reserved) override;
  HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget* target, IDropTarget** out) override;
  HRESULT STDMETHODCALLTYPE GetExternal(IDispatch** out) override;
  HRESULT STDMETHODCALLTYPE TranslateUrl(DWORD translate, LPWSTR url, LPWSTR* out) override;
  HRESULT STDMETHODCALLTYPE FilterDataObject(IDataObject* object, IDataObject** out) override;
  // IOleClientSite
  HRESULT STDMETHODCALLTYPE SaveObject() override;
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD assign, DWORD which, IMoniker** out) override;
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** out) override;
  HRESULT STDMETHODCALLTYPE ShowObject() override;
  HRESULT STDMETHODCALLTYPE OnShowWindow(WINBOOL show) override;
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override;
  // IOleWindow, IOleInPlaceSite, IOleInPlaceSiteEx
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* out) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(WINBOOL enter) override;
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override;
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override;
  HRESULT STDMETHODCALLTYPE OnUIActivate() override;
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                             LPRECT position, LPRECT clip,
                                             LPOLEINPLACEFRAMEINFO info) override;
  HRESULT STDMETHODCALLTYPE Scroll(SIZE extent) override;
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(WINBOOL undoable) override;
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override;
  HRESULT STDMETHODCALLTYPE DiscardUndoState() override;
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override;
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT position) override;
  HRESULT STDMETHODCALLTYPE OnInPlaceActivateEx(WINBOOL* no_redraw, DWORD flags) override;
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivateEx(WINBOOL no_redraw) override;
  HRESULT STDMETHODCALLTYPE RequestUIActivate() override;
  // IHTMLChangeSink
  HRESULT STDMETHODCALLTYPE Notify() override;

 private:
  bool create_browser();
  void connect_events(SinkKind kind, IUnknown* source, const IID& events);
  void disconnect_events(SinkKind kind);
  void unadvise_browser_events();
  HRESULT new_window(DISPPARAMS* params);
  void sinks_make();

  HWND parent = nullptr;
  DWORD browser_cookie = 0;
  DWORD document_cookie = 0;
  DWORD window_cookie = 0;
  long references = 1;
  bool created = false;
  bool resources_rewritten = false;
  bool navigation_error = false;
  IUnknown* browser_object = nullptr;
  IWebBrowser2* browser = nullptr;
  IConnectionPoint* document_point = nullptr;
  IConnectionPoint* window_point = nullptr;
  HTML_View_Sink* sinks[3] = {};
};

// One event sink: an IDispatch whose reference counting and interface
// queries are the owner view's; Invoke hands the event to the view. Once
// the view is closed it answers S_FALSE and writes nothing.
class HTML_View_Sink : public IDispatch {
 public:
  HTML_View_Sink(HTML_View* owner, HTML_View::SinkKind kind) : owner(owner), kind(kind) {}
  virtual ~HTML_View_Sink() = default;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** out) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT* error_arg) override;

 private:
  HTML_View* owner;
  HTML_View::SinkKind kind;
};

// Event arguments count from the last: argument 0 is the event's last
// parameter. A string is VT_BSTR, VT_BYREF|VT_BSTR or VT_BYREF|VT_VARIANT
// holding a VT_BSTR (null otherwise); a cancel is written as VARIANT_TRUE
// into VT_BOOL or VT_BYREF|VT_BOOL (false for other types).
const wchar_t* html_event_string(const DISPPARAMS* params, UINT argument);
bool html_event_cancel(DISPPARAMS* params, UINT argument);
