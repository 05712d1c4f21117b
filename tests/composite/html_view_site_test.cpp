// The HTML view as the engine sees it: its interface table, the site's
// answers, the event sinks with built arguments, and the calls a closed
// view still receives.
#include <cstring>
#include <string>
#include <vector>

#include "tests/composite/html_view_fixture.h"

namespace {

// The face each interface must come back as.
void* face(HTML_View& v, const IID& iid) {
  // IUnknown is an ambiguous base of a class with several interfaces, so the view's identity is
  // its IDispatch face. Each static_cast may shift the address, and the test compares raw
  // pointers, so a cast to the wrong base shows up as a mismatch.
  if (iid == IID_IUnknown || iid == IID_IDispatch) return static_cast<IDispatch*>(&v);
  if (iid == IID_IOleClientSite) return static_cast<IOleClientSite*>(&v);
  if (iid == IID_IOleInPlaceSite || iid == IID_IOleInPlaceSiteEx) return static_cast<IOleInPlaceSiteEx*>(&v);
  // The three event ids lead to sink objects held by the view, not to bases of it, so a caller
  // gets an IDispatch other than the primary one.
  if (iid == DIID_DWebBrowserEvents2) return v.sink(HTML_View::sink_browser);
  if (iid == html_diid_window_events) return v.sink(HTML_View::sink_window);
  if (iid == html_diid_document_events) return v.sink(HTML_View::sink_document);
  if (iid == IID_IDocHostUIHandler) return static_cast<IDocHostUIHandler*>(&v);
  if (iid == html_iid_doc_host_show_ui) return static_cast<IDocHostShowUI*>(&v);
  if (iid == html_iid_change_sink) return static_cast<IHTMLChangeSink*>(&v);
  // An id added to the test's list but not here ends in null and fails the comparison there.
  return nullptr;
}

}  // namespace

// Asks the view for each interface in turn, compares the pointer with face() and follows the
// reference count through a second query made on the returned pointer.
TEST_F(HtmlViewTest, InterfacesCountsAndSinksShareOneTable) {
  stand_in_browser();
  HTML_View view;
  EXPECT_EQ(view.reference_count(), 1);
  ASSERT_TRUE(view.create(host()));
  const IID* known[] = {&IID_IUnknown,          &IID_IDispatch,           &IID_IOleClientSite,
                        &IID_IOleInPlaceSite,   &IID_IOleInPlaceSiteEx,   &DIID_DWebBrowserEvents2,
                        &html_diid_window_events, &html_diid_document_events, &IID_IDocHostUIHandler,
                        &html_iid_doc_host_show_ui, &html_iid_change_sink};
  for (const IID* iid : known) {
    // Read afresh on each pass instead of assumed to be 1, so the check does not depend on how
    // many references creation left behind.
    long before = view.reference_count();
    void* out = nullptr;
    EXPECT_EQ(view.QueryInterface(*iid, &out), S_OK);
    EXPECT_NE(out, nullptr);
    EXPECT_EQ(out, face(view, *iid));
    EXPECT_EQ(view.reference_count(), before + 1);
    // Every face and sink answers the same table and count.
    void* again = nullptr;
    // The cast from void* shifts nothing. It works because every COM interface begins with
    // IUnknown's three methods, so whichever face or sink came back can be called this way.
    EXPECT_EQ(static_cast<IUnknown*>(out)->QueryInterface(IID_IOleClientSite, &again), S_OK);
    EXPECT_EQ(again, face(view, IID_IOleClientSite));
    // Both references, out and again, are given back through out, which works only if all faces
    // share one count. With before at 4 the queries raise it to 5 and 6, and the releases return 5
    // and then 4.
    EXPECT_EQ(static_cast<IUnknown*>(out)->Release(), static_cast<ULONG>(before + 1));
    EXPECT_EQ(static_cast<IUnknown*>(out)->Release(), static_cast<ULONG>(before));
  }
  // Starts non-null, so the null found after the refused query must have been written by it.
  void* out = &view;
  EXPECT_EQ(view.QueryInterface(IID_IOleObject, &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(view.QueryInterface(IID_IUnknown, nullptr), E_INVALIDARG);
  long count = view.reference_count();
  EXPECT_EQ(view.AddRef(), static_cast<ULONG>(count + 1));
  EXPECT_EQ(view.Release(), static_cast<ULONG>(count));

  HTML_View_Sink* sink = view.sink(HTML_View::sink_document);
  // An arbitrary value that shows whether the unimplemented calls write their out parameter; it is
  // still 5 after both the sink and the view were asked.
  UINT n = 5;
  ITypeInfo* info = nullptr;
  EXPECT_EQ(sink->GetTypeInfoCount(&n), E_NOTIMPL);
  EXPECT_EQ(sink->GetTypeInfo(0, 0, &info), E_NOTIMPL);
  EXPECT_EQ(view.GetTypeInfoCount(&n), E_NOTIMPL);
  EXPECT_EQ(n, 5u);
}

TEST_F(HtmlViewTest, WhatTheSiteAnswers) {
  stand_in_browser();
  HTML_View view;
  ASSERT_TRUE(view.create(host()));
  HWND window = nullptr;
  EXPECT_EQ(view.GetWindow(&window), S_OK);
  EXPECT_EQ(window, host());
  // A non-null address that the test only compares and never calls through. Each out pointer
  // starts with it, so one set to null can be told from one left untouched.
  IUnknown* const marker = reinterpret_cast<IUnknown*>(&view);

  IMoniker* moniker = reinterpret_cast<IMoniker*>(marker);
  IOleContainer* container = reinterpret_cast<IOleContainer*>(marker);
  IDropTarget* drop = reinterpret_cast<IDropTarget*>(marker);
  IDispatch* external = reinterpret_cast<IDispatch*>(marker);
  IDataObject* data = reinterpret_cast<IDataObject*>(marker);
  IOleInPlaceFrame* frame = reinterpret_cast<IOleInPlaceFrame*>(marker);
  IOleInPlaceUIWindow* ui_window = reinterpret_cast<IOleInPlaceUIWindow*>(marker);
  LPOLESTR key = reinterpret_cast<LPOLESTR>(marker);
  RECT position{1, 2, 3, 4}, clip{5, 6, 7, 8};
  OLEINPLACEFRAMEINFO frame_info{};
  frame_info.cb = 99;
  POINT point{1, 1};
  // The calls stand inside the initialiser, so all of them run, from top to bottom, before the
  // first comparison. The out values checked after the loop are therefore the state left by the
  // whole table.
  struct Answer {
    const char* method;
    HRESULT got;
    HRESULT expected;
  } answers[] = {
      {"GetMoniker", view.GetMoniker(0, 0, &moniker), E_NOTIMPL},
      {"GetContainer", view.GetContainer(&container), E_NOINTERFACE},
      {"ShowObject", view.ShowObject(), S_OK},
      {"SaveObject", view.SaveObject(), E_NOTIMPL},
      {"OnShowWindow", view.OnShowWindow(TRUE), E_NOTIMPL},
      {"CanInPlaceActivate", view.CanInPlaceActivate(), S_OK},
      {"OnInPlaceActivate", view.OnInPlaceActivate(), S_OK},
      {"OnUIActivate", view.OnUIActivate(), S_OK},
      {"GetWindowContext", view.GetWindowContext(&frame, &ui_window, &position, &clip, &frame_info), S_OK},
      {"OnPosRectChange", view.OnPosRectChange(&position), S_OK},
      {"OnInPlaceActivateEx", view.OnInPlaceActivateEx(nullptr, 0), S_OK},
      {"OnInPlaceDeactivateEx", view.OnInPlaceDeactivateEx(TRUE), S_OK},
      {"RequestUIActivate", view.RequestUIActivate(), S_OK},
      {"OnInPlaceDeactivate", view.OnInPlaceDeactivate(), E_NOTIMPL},
      {"Scroll", view.Scroll(SIZE{1, 1}), E_NOTIMPL},
      {"GetWindow null", view.GetWindow(nullptr), E_INVALIDARG},
      {"ContextSensitiveHelp", view.ContextSensitiveHelp(TRUE), E_NOTIMPL},
      {"ShowContextMenu without a point", view.ShowContextMenu(0, nullptr, nullptr, nullptr), S_OK},
      {"ShowContextMenu at a point", view.ShowContextMenu(0, &point, nullptr, nullptr), S_FALSE},
      {"GetHostInfo null", view.GetHostInfo(nullptr), E_INVALIDARG},
      {"TranslateAccelerator", view.TranslateAccelerator(nullptr, nullptr, 0), S_FALSE},
      {"GetOptionKeyPath", view.GetOptionKeyPath(&key, 0), E_NOTIMPL},
      {"GetDropTarget", view.GetDropTarget(nullptr, &drop), E_NOTIMPL},
      {"GetExternal", view.GetExternal(&external), E_NOTIMPL},
      {"FilterDataObject", view.FilterDataObject(nullptr, &data), E_NOTIMPL},
      {"ShowUI", view.ShowUI(0, nullptr, nullptr, nullptr, nullptr), E_NOTIMPL},
      {"ShowHelp", view.ShowHelp(nullptr, nullptr, 0, 0, POINT{}, nullptr), S_OK},
      {"Notify", view.Notify(), S_OK},
  };
  // The comparison sits in a loop, so the method name is what tells which row failed.
  for (const Answer& a : answers) EXPECT_EQ(a.got, a.expected) << a.method;
  // Outs nulled where the table says, left alone by the methods that are
  // not implemented.
  EXPECT_EQ(moniker, nullptr);
  EXPECT_EQ(container, nullptr);
  // The result code does not tell whether an out pointer is written: GetDropTarget, GetExternal
  // and FilterDataObject return E_NOTIMPL and still set theirs to null, while GetOptionKeyPath
  // leaves its key as it was.
  EXPECT_EQ(drop, nullptr);
  EXPECT_EQ(external, nullptr);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(frame, nullptr);
  EXPECT_EQ(ui_window, nullptr);
  EXPECT_EQ(key, reinterpret_cast<LPOLESTR>(marker));
  // GetWindowContext succeeds without filling in the rectangles or the frame info, so the values
  // set before the table survive, the 99 in cb included.
  EXPECT_EQ(position.left, 1);
  EXPECT_EQ(clip.right, 7);
  EXPECT_EQ(frame_info.cb, 99u);

  DOCHOSTUIINFO info;
  // Fills the structure with a non-zero pattern, so the zeros and nulls expected below can only
  // come from GetHostInfo writing those fields.
  std::memset(&info, 0xAB, sizeof info);
  EXPECT_EQ(view.GetHostInfo(&info), S_OK);
  EXPECT_EQ(info.cbSize, sizeof(DOCHOSTUIINFO));
  // Compared as a whole, so a single bit added or dropped fails the test.
  EXPECT_EQ(info.dwFlags, 0x41800410u);
  EXPECT_EQ(info.dwDoubleClick, 0u);
  EXPECT_EQ(info.pchHostCss, nullptr);
  EXPECT_EQ(info.pchHostNS, nullptr);

  // The ambient properties of the primary face.
  VARIANT result = empty_variant();
  DISPPARAMS none{};
  EXPECT_EQ(view.Invoke(-5512, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 0x780);
  // The id that has a value needs somewhere to put it: a null result gives E_POINTER here, whereas
  // the two ids below get S_FALSE even with a valid result.
  EXPECT_EQ(view.Invoke(-5512, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, nullptr, nullptr, nullptr), E_POINTER);
  EXPECT_EQ(view.Invoke(-5513, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_FALSE);
  EXPECT_EQ(view.Invoke(-5501, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_FALSE);

  view.close();
  // Preset to a real window so that the null is seen to be written. After close the call still
  // succeeds, and a caller must look at the handle, not only at the result code.
  window = host();
  EXPECT_EQ(view.GetWindow(&window), S_OK);
  EXPECT_EQ(window, nullptr);
}

// The view is never created here: ShowMessage decides from the text alone and needs neither a
// window nor a browser.
TEST_F(HtmlViewTest, OnlyTheBlockedControlsMessageIsSuppressed) {
  HTML_View view;
  struct Case {
    // The first two texts differ only in the spaces after "page.", two against one, and the third
    // is just the opening sentence. The match is thus on the exact, whole text, and a null text
    // counts as no match.
    const wchar_t* text;
    HRESULT expected;
  } cases[] = {
      {L"Your current security settings prohibit running ActiveX controls on this page.  As a result, the page may "
       L"not display correctly.",
       S_OK},
      {L"Your current security settings prohibit running ActiveX controls on this page. As a result, the page may "
       L"not display correctly.",
       S_FALSE},
      {L"Your current security settings prohibit running ActiveX controls on this page.", S_FALSE},
      {L"", S_FALSE},
      {nullptr, S_FALSE},
  };
  for (const Case& c : cases) {
    // Starts at a value other than IDOK, which shows that the result is written in every case,
    // also when S_FALSE leaves the message to the caller.
    LRESULT result = 77;
    EXPECT_EQ(view.ShowMessage(nullptr, const_cast<LPOLESTR>(c.text), nullptr, 0, nullptr, 0, &result), c.expected);
    EXPECT_EQ(result, IDOK);
  }
}

TEST_F(HtmlViewTest, EventArgumentsAreReadFromTheLast) {
  // One string serves all the variants. They are plain copies of the structure that share the
  // pointer, so it is freed once, at the end, and no variant is cleared.
  BSTR text = SysAllocString(L"x");
  BSTR* text_ref = &text;
  VARIANT inner = bstr_variant(text);
  VARIANT not_text = empty_variant();
  not_text.vt = VT_I4;
  VARIANT inner_number = not_text;
  VARIANT by_ref_text = empty_variant();
  by_ref_text.vt = VT_BYREF | VT_BSTR;
  by_ref_text.pbstrVal = text_ref;
  // Counted from the last, index 0 is the number, 1 the reference to a number, 2 the reference to
  // a text variant, 3 the reference to a BSTR and 4 the plain text. Only the last three yield a
  // string.
  EventArguments args({bstr_variant(text), by_ref_text, by_ref_variant(&inner), by_ref_variant(&inner_number),
                       not_text});
  EXPECT_EQ(html_event_string(args.params(), 0), nullptr);
  EXPECT_EQ(html_event_string(args.params(), 1), nullptr);
  EXPECT_STREQ(html_event_string(args.params(), 2), L"x");
  EXPECT_STREQ(html_event_string(args.params(), 3), L"x");
  EXPECT_STREQ(html_event_string(args.params(), 4), L"x");
  // Index 5 is one past the five arguments and must give null instead of reading beyond the array.
  EXPECT_EQ(html_event_string(args.params(), 5), nullptr);

  VARIANT_BOOL flag = VARIANT_FALSE;
  VARIANT plain = empty_variant();
  plain.vt = VT_BOOL;
  plain.boolVal = VARIANT_FALSE;
  EventArguments cancels({by_ref_bool(&flag), plain, not_text});
  EXPECT_FALSE(html_event_cancel(cancels.params(), 0));
  EXPECT_TRUE(html_event_cancel(cancels.params(), 1));
  // EventArguments holds its own copy, so the change shows in argument(1) and not in the local
  // variable plain.
  EXPECT_EQ(cancels.argument(1).boolVal, VARIANT_TRUE);
  EXPECT_TRUE(html_event_cancel(cancels.params(), 2));
  // The by-reference argument carries the address of flag, so setting it reaches the caller's
  // variable, as an event's cancel needs.
  EXPECT_EQ(flag, VARIANT_TRUE);
  EXPECT_FALSE(html_event_cancel(cancels.params(), 3));
  SysFreeString(text);
}

namespace {

// BeforeNavigate2's seven arguments: browser, URL, flags, target, post
// data, headers, cancel.
struct BeforeNavigate {
  // Owned here and freed in the destructor; the variants only borrow it.
  BSTR url;
  VARIANT url_value;
  VARIANT_BOOL cancel = VARIANT_FALSE;
  // Declared last because members are initialised in declaration order and this one takes the
  // addresses of url_value and cancel. A copied object would still point into the original, so use
  // it in place.
  EventArguments args;
  // Seen from the last, as the view reads them, cancel is 0, the URL 5 and the browser 6.
  BeforeNavigate(const wchar_t* text, IDispatch* browser)
      : url(SysAllocString(text)),
        url_value(bstr_variant(url)),
        args({dispatch_variant(browser), by_ref_variant(&url_value), empty_variant(), empty_variant(),
              empty_variant(), empty_variant(), by_ref_bool(&cancel)}) {}
  ~BeforeNavigate() { SysFreeString(url); }
};

// NewWindow3's five arguments: the window out, cancel, flags, the opener's
// address, the address.
struct NewWindow {
  BSTR url;
  VARIANT_BOOL cancel = VARIANT_FALSE;
  // Seen from the last, the address to open is 0 and cancel is 3; the window out, at 4, stays
  // empty.
  EventArguments args;
  explicit NewWindow(const wchar_t* text)
      : url(SysAllocString(text)),
        args({empty_variant(), by_ref_bool(&cancel), empty_variant(), empty_variant(), bstr_variant(url)}) {}
  ~NewWindow() { SysFreeString(url); }
};

}  // namespace

TEST_F(HtmlViewTest, BrowserEventsThroughTheSink) {
  stand_in_browser();
  HTML_View view;
  ASSERT_TRUE(view.create(host()));
  IDispatch* sink = view.sink(HTML_View::sink_browser);
  auto invoke = [&](DISPID id, DISPPARAMS* params) {
    return sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, params, nullptr, nullptr, nullptr);
  };
  IDispatch* navigating = static_cast<IDispatch*>(view.browser_get());

  BeforeNavigate button(L"button:save", navigating);
  EXPECT_EQ(invoke(250, button.args.params()), S_OK);
  EXPECT_EQ(button.cancel, VARIANT_TRUE);
  EXPECT_EQ(browser_record.stops, 1);
  // The prefix is matched with its case: in capitals the navigation goes on and the stop count
  // stays at 1.
  BeforeNavigate upper(L"BUTTON:save", navigating);
  EXPECT_EQ(invoke(250, upper.args.params()), S_OK);
  EXPECT_EQ(upper.cancel, VARIANT_FALSE);
  BeforeNavigate page(L"file:///C:/t/a.htm", navigating);
  EXPECT_EQ(invoke(250, page.args.params()), S_OK);
  EXPECT_EQ(page.cancel, VARIANT_FALSE);
  EXPECT_EQ(browser_record.stops, 1);

  // New windows: the shell opens the address unless it names a program.
  struct Case {
    const wchar_t* url;
    bool shell_succeeds;
    const wchar_t* opened;  // null: nothing opened
    // Kept apart from opened because the two can differ: a program's address is cancelled with
    // nothing opened, and a shell open that fails is recorded but leaves the window uncancelled.
    bool cancelled;
  } cases[] = {
      {L"http://example.invalid/a", true, L"http://example.invalid/a|(default)|1", true},
      {L"HTTPS://example.invalid/", true, L"HTTPS://example.invalid/|(default)|1", true},
      {L"ftp://example.invalid/f", true, L"ftp://example.invalid/f|(default)|1", true},
      {L"mailto:someone@example.invalid", true, L"mailto:someone@example.invalid|(default)|1", true},
      {L"file:///C:/docs/a.htm", true, L"file:///C:/docs/a.htm|(default)|1", true},
      {L"http://example.invalid/b", false, L"http://example.invalid/b|(default)|1", false},
      {L"file:///C:/tools/setup.exe", true, nullptr, true},
      {L"file:///C:/tools/run.bat", true, nullptr, true},
      {L"javascript:open()", true, nullptr, false},
      {L"file://server/a.htm", true, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.url, c.url + wcslen(c.url)));
    // Emptied for each row, so the size of 1 below counts this row's open alone.
    HtmlViewRecord::opened.clear();
    HtmlViewRecord::shell_succeeds = c.shell_succeeds;
    NewWindow window(c.url);
    EXPECT_EQ(invoke(273, window.args.params()), S_OK);
    if (c.opened) {
      // An ASSERT, since the next line would read element 0 of an empty vector.
      ASSERT_EQ(HtmlViewRecord::opened.size(), 1u);
      EXPECT_EQ(HtmlViewRecord::opened[0], c.opened);
    } else {
      EXPECT_TRUE(HtmlViewRecord::opened.empty());
    }
    EXPECT_EQ(window.cancel, c.cancelled ? VARIANT_TRUE : VARIANT_FALSE);
  }

  const DISPID ignored[] = {101, 102, 104, 105, 106, 108, 112, 113, 251, 253, 254, 255,
                            256, 257, 258, 260, 269, 270, 271, 252, 259};
  DISPPARAMS none{};
  // No arguments are passed, so the handlers of these events must cope with an empty list.
  for (DISPID id : ignored) EXPECT_EQ(invoke(id, &none), S_OK) << id;
  EXPECT_TRUE(view.navigate_failed());  // 271 is recorded
  for (DISPID id : {100, 103, 107, 250 + 50, 272, -603}) EXPECT_EQ(invoke(id, &none), E_NOTIMPL) << id;

  IDispatch* window_sink = view.sink(HTML_View::sink_window);
  // The casts are needed because 0x80010001 does not fit a signed 32-bit DISPID as a positive
  // number, and a braced list refuses the narrowing.
  const DISPID accepted[] = {static_cast<DISPID>(0x80010001), static_cast<DISPID>(0x80010000), 1014, 1024, 1025};
  for (DISPID id : accepted)
    EXPECT_EQ(window_sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
  // The window sink answers an unlisted id with S_FALSE, unlike the browser sink's E_NOTIMPL.
  EXPECT_EQ(window_sink->Invoke(1003, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_FALSE);

  // The engine may still call after close: nothing is touched.
  view.close();
  HtmlViewRecord::opened.clear();
  NewWindow late(L"http://example.invalid/late");
  BeforeNavigate late_button(L"button:x", navigating);
  // The same ids returned S_OK before the close. The sink pointers taken earlier can still be
  // called because the view object itself is still alive.
  EXPECT_EQ(invoke(273, late.args.params()), S_FALSE);
  EXPECT_EQ(invoke(250, late_button.args.params()), S_FALSE);
  EXPECT_EQ(window_sink->Invoke(1014, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_FALSE);
  EXPECT_TRUE(HtmlViewRecord::opened.empty());
  EXPECT_EQ(late.cancel, VARIANT_FALSE);
  EXPECT_EQ(late_button.cancel, VARIANT_FALSE);
  EXPECT_EQ(browser_record.stops, 1);
}
