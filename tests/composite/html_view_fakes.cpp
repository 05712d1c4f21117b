// The engine stand-ins of the HTML view's tests (html_view_fakes.h). Built
// from the C forms of the engine's interfaces, so that each fake fills only
// the slots it answers; every other slot answers E_NOTIMPL. (Compiled on
// its own: the C forms need CINTERFACE before the first system header.)
#define CINTERFACE
#include <windows.h>
#include <exdisp.h>
#include <mshtml.h>
#include <ocidl.h>
#include <olectl.h>

#include <string>

#include "tests/composite/html_view_fakes.h"

namespace {

// A kind selects two things that must agree: the interface id in kind_iid and the method table in
// table_of. A new kind needs a case in both, or it silently becomes an IHTMLElement through their
// defaults, which is how fake_element itself is served.
enum FakeKind {
  fake_document, fake_collection, fake_image, fake_event, fake_element,
  fake_browser, fake_ole_object, fake_point_container, fake_point,
  fake_window, fake_events_container, fake_events_point,
  fake_body, fake_table, fake_cell
};

// The event interfaces of the document and its window.
const IID window_events_iid = {0x96A0A4E0, 0xD062, 0x11CF, {0x94, 0xB6, 0x00, 0xAA, 0x00, 0x60, 0x27, 0x5C}};
const IID document_events_iid = {0x3050F260, 0x98B5, 0x11CF, {0xBB, 0x82, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x0B}};

// The one layout behind all the fakes. The table pointer must stay the first member: a COM caller
// finds the methods through the first pointer of the object, and the casts between interface
// pointers and Fake rest on the same address. Which of the later fields are used depends on the
// kind.
struct Fake {
  void* table;
  // Plain arithmetic, not interlocked, so a fake belongs to one thread at a time.
  LONG references;
  FakeKind kind;
  // Borrowed from the test and never freed here; null for browser faces, events and elements.
  FakeDocumentRecord* record;
  // Position in the record's image_sources. The text itself stays in the record.
  size_t index;
  // The outer HTML of an element; for the events container and its points, the label "document" or
  // "window" that says whose events they stand for.
  std::wstring text;
  FakeKey key;
  // Set only on the four browser faces, so a non-null value is also how fake_query recognizes
  // them.
  FakeBrowserRecord* browser;
  Fake* siblings[4];  // browser, OLE object, point container, point
};

// Raised by fake_new and lowered when fake_release deletes. The browser faces are taken out of the
// count.
int alive = 0;

Fake* as_fake(void* self) { return static_cast<Fake*>(self); }

// Stands for every slot a fake leaves out (the x86_64 convention lets a
// caller pass arguments a callee does not read).
HRESULT STDMETHODCALLTYPE not_implemented(void*) { return E_NOTIMPL; }

// Declared early because fake_query creates objects, while fake_new needs table_of, which in turn
// needs the methods below.
Fake* fake_new(FakeKind kind, FakeDocumentRecord* record);

const IID& kind_iid(FakeKind kind) {
  switch (kind) {
    case fake_document: return IID_IHTMLDocument2;
    case fake_collection: return IID_IHTMLElementCollection;
    case fake_image: return IID_IHTMLImgElement;
    case fake_event: return IID_IHTMLEventObj;
    case fake_browser: return IID_IWebBrowser2;
    case fake_ole_object: return IID_IOleObject;
    case fake_point_container: return IID_IConnectionPointContainer;
    case fake_point: return IID_IConnectionPoint;
    case fake_window: return IID_IHTMLWindow2;
    case fake_body: return IID_IHTMLBodyElement;
    case fake_table: return IID_IHTMLTable;
    case fake_cell: return IID_IHTMLTableCell;
    case fake_events_container: return IID_IConnectionPointContainer;
    case fake_events_point: return IID_IConnectionPoint;
    default: return IID_IHTMLElement;
  }
}

// Every success hands the caller one reference: by raising the count of an existing object, or by
// passing on the first reference of a new one. On failure the out pointer stays null.
HRESULT STDMETHODCALLTYPE fake_query(void* self, REFIID iid, void** out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  Fake* f = as_fake(self);
  // This must come before the next test: the browser face would otherwise match its own interface
  // id, and with_web_browser = false would have no effect on it.
  if (f->browser && !f->browser->with_web_browser && IsEqualIID(iid, IID_IWebBrowser2)) return E_NOINTERFACE;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, kind_iid(f->kind))) {
    *out = self;
    ++f->references;
    return S_OK;
  }
  // A document and its window with events: their point containers.
  if ((f->kind == fake_document || f->kind == fake_window) && f->record && f->record->with_events &&
      IsEqualIID(iid, IID_IConnectionPointContainer)) {
    // A new container for each query. fake_new already gives it the caller's reference, so no
    // count is raised here.
    Fake* container = fake_new(fake_events_container, f->record);
    // events_find reads this label to decide which event interface the container offers.
    container->text = f->kind == fake_document ? L"document" : L"window";
    *out = container;
    return S_OK;
  }
  // The faces of a browser object answer for each other.
  if (f->browser) {
    for (Fake* sibling : f->siblings) {
      // The connection point is left out because it is a separate object, reached through
      // FindConnectionPoint and not by a query on the others.
      if (!sibling || sibling->kind == fake_point || !IsEqualIID(iid, kind_iid(sibling->kind))) continue;
      if (sibling->kind == fake_browser && !f->browser->with_web_browser) continue;
      *out = sibling;
      // The reference goes on the sibling, not on the face that was asked, because the caller will
      // release through the pointer it receives. Asking a new browser face for IOleObject takes
      // that sibling from 101 to 102.
      ++sibling->references;
      return S_OK;
    }
  }
  return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE fake_add_ref(void* self) { return static_cast<ULONG>(++as_fake(self)->references); }

ULONG STDMETHODCALLTYPE fake_release(void* self) {
  Fake* f = as_fake(self);
  // Kept in a local because the object may be gone by the time the count is returned.
  LONG left = --f->references;
  if (left == 0) {
    delete f;
    --alive;
  }
  return static_cast<ULONG>(left);
}

// Allocates a new string at each call, which the receiver must free with SysFreeString. Empty text
// gives an empty string, not null.
BSTR bstr_of(const std::wstring& text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

// ---- the slots the fakes answer ----

HRESULT STDMETHODCALLTYPE document_exec(IHTMLDocument2* self, BSTR name, VARIANT_BOOL show_ui, VARIANT,
                                        VARIANT_BOOL* done) {
  FakeDocumentRecord* r = reinterpret_cast<Fake*>(self)->record;
  // Thrown before anything is recorded, so a throwing call leaves commands and show_ui as they
  // were.
  if (r->exec_throws) throw 1;
  r->commands.push_back(name ? name : L"");
  r->show_ui.push_back(show_ui != VARIANT_FALSE);
  // The flag and the result are set apart, so a test can have a call that returns S_OK and still
  // reports the command as not done.
  if (done) *done = r->exec_done ? VARIANT_TRUE : VARIANT_FALSE;
  return r->exec_result;
}

// Each call makes a new collection that holds no elements, only the record; the elements are made
// one by one in collection_item.
HRESULT STDMETHODCALLTYPE document_all(IHTMLDocument2* self, IHTMLElementCollection** out) {
  FakeDocumentRecord* r = reinterpret_cast<Fake*>(self)->record;
  ++r->all_requests;
  *out = reinterpret_cast<IHTMLElementCollection*>(fake_new(fake_collection, r));
  return S_OK;
}

// The window fills no slots of its own beyond IUnknown; it serves to be queried for its connection
// points.
HRESULT STDMETHODCALLTYPE document_window(IHTMLDocument2* self, IHTMLWindow2** out) {
  *out = reinterpret_cast<IHTMLWindow2*>(fake_new(fake_window, reinterpret_cast<Fake*>(self)->record));
  return S_OK;
}

// Cuts each character to a char, which is right for ASCII only. It is given just the labels
// "document" and "window".
std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Each source knows only its own event interface: a container labelled "document" refuses the
// window's id with CONNECT_E_NOCONNECTION, and the other way round.
HRESULT STDMETHODCALLTYPE events_find(IConnectionPointContainer* self, REFIID iid, IConnectionPoint** out) {
  *out = nullptr;
  Fake* f = reinterpret_cast<Fake*>(self);
  const IID& wanted = f->text == L"document" ? document_events_iid : window_events_iid;
  if (!IsEqualIID(iid, wanted)) return CONNECT_E_NOCONNECTION;
  Fake* point = fake_new(fake_events_point, f->record);
  point->text = f->text;
  *out = reinterpret_cast<IConnectionPoint*>(point);
  return S_OK;
}

// The sink is neither kept nor referenced, and no event is ever sent to it; only the call is
// logged.
HRESULT STDMETHODCALLTYPE events_advise(IConnectionPoint* self, IUnknown*, DWORD* cookie) {
  Fake* f = reinterpret_cast<Fake*>(self);
  f->record->connections.push_back(narrow(f->text) + " advise");
  *cookie = f->text == L"document" ? fake_document_cookie : fake_window_cookie;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE events_unadvise(IConnectionPoint* self, DWORD cookie) {
  Fake* f = reinterpret_cast<Fake*>(self);
  // The cookie is logged as received and not checked, so a mixed-up pair of connections would show
  // as "window unadvise 12".
  f->record->connections.push_back(narrow(f->text) + " unadvise " + std::to_string(cookie));
  return S_OK;
}

HRESULT STDMETHODCALLTYPE collection_length(IHTMLElementCollection* self, LONG* out) {
  *out = static_cast<LONG>(reinterpret_cast<Fake*>(self)->record->image_sources.size());
  return S_OK;
}

HRESULT STDMETHODCALLTYPE collection_item(IHTMLElementCollection* self, VARIANT name, VARIANT, IDispatch** out) {
  *out = nullptr;
  FakeDocumentRecord* r = reinterpret_cast<Fake*>(self)->record;
  // Only a VT_I4 index is accepted, not a name. With three sources, 0 to 2 pass, while -1 and 3
  // fail and leave the out pointer null.
  if (name.vt != VT_I4 || name.lVal < 0 || static_cast<size_t>(name.lVal) >= r->image_sources.size())
    return E_INVALIDARG;
  size_t i = static_cast<size_t>(name.lVal);
  // `kinds` may be shorter than the sources: with "b" and three sources, element 0 is a body and 1
  // and 2 are images. An unknown letter gives an image too.
  char kind = i < r->kinds.size() ? r->kinds[i] : 'i';
  Fake* image = fake_new(kind == 'b' ? fake_body : kind == 't' ? fake_table : kind == 'c' ? fake_cell : fake_image, r);
  // The element keeps its index and not the text, so it reads and writes the record directly, and
  // two elements made for one index see each other's changes.
  image->index = i;
  *out = reinterpret_cast<IDispatch*>(image);
  return S_OK;
}

// An element's src or background.
template <typename Element>
HRESULT STDMETHODCALLTYPE element_resource(Element* self, BSTR* out) {
  // One body serves src and background alike; the Element parameter exists only to give the
  // function the exact type of the slot it fills.
  Fake* f = reinterpret_cast<Fake*>(self);
  *out = bstr_of(f->record->image_sources[f->index]);
  return S_OK;
}

// Writes into the record, so the new text outlives the element and the test can read it after
// everything is released. A null value is stored as empty text.
template <typename Element>
HRESULT STDMETHODCALLTYPE element_put_resource(Element* self, BSTR value) {
  Fake* f = reinterpret_cast<Fake*>(self);
  f->record->image_sources[f->index] = value ? value : L"";
  return S_OK;
}

HRESULT STDMETHODCALLTYPE event_key_code(IHTMLEventObj* self, LONG* out) {
  *out = reinterpret_cast<Fake*>(self)->key.code;
  return S_OK;
}
// VARIANT_TRUE is -1, not 1, so the bool is mapped here and in the next two methods rather than
// converted.
HRESULT STDMETHODCALLTYPE event_shift(IHTMLEventObj* self, VARIANT_BOOL* out) {
  *out = reinterpret_cast<Fake*>(self)->key.shift ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE event_ctrl(IHTMLEventObj* self, VARIANT_BOOL* out) {
  *out = reinterpret_cast<Fake*>(self)->key.ctrl ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE event_alt(IHTMLEventObj* self, VARIANT_BOOL* out) {
  *out = reinterpret_cast<Fake*>(self)->key.alt ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE element_outer_html(IHTMLElement* self, BSTR* out) {
  *out = bstr_of(reinterpret_cast<Fake*>(self)->text);
  return S_OK;
}

HRESULT STDMETHODCALLTYPE browser_navigate(IWebBrowser2* self, BSTR url, VARIANT*, VARIANT* target, VARIANT*,
                                           VARIANT*) {
  FakeBrowserRecord* r = reinterpret_cast<Fake*>(self)->browser;
  r->urls.push_back(url ? url : L"");
  // Something is pushed for every call, so targets stays in step with urls. "(none)" marks a
  // missing or non-string target, while an empty string stays empty.
  r->targets.push_back(target && target->vt == VT_BSTR && target->bstrVal ? target->bstrVal : L"(none)");
  return S_OK;
}
// Read from the record at each call, so a test can move the state on between two calls.
HRESULT STDMETHODCALLTYPE browser_ready_state(IWebBrowser2* self, READYSTATE* out) {
  *out = static_cast<READYSTATE>(reinterpret_cast<Fake*>(self)->browser->ready_state);
  return S_OK;
}
// S_FALSE counts as success for SUCCEEDED, so a caller has to look at the pointer itself to learn
// that there is no document.
HRESULT STDMETHODCALLTYPE browser_document(IWebBrowser2*, IDispatch** out) {
  *out = nullptr;
  return S_FALSE;
}
HRESULT STDMETHODCALLTYPE browser_stop(IWebBrowser2* self) {
  ++reinterpret_cast<Fake*>(self)->browser->stops;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE object_site(IOleObject* self, IOleClientSite* site) {
  // Only the presence of a site is noted: setting one records true, clearing it with null records
  // false. The site is not referenced.
  reinterpret_cast<Fake*>(self)->browser->sites.push_back(site != nullptr);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE object_verb(IOleObject* self, LONG verb, LPMSG, IOleClientSite*, LONG, HWND, LPCRECT) {
  reinterpret_cast<Fake*>(self)->browser->verbs.push_back(verb);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE container_find(IConnectionPointContainer* self, REFIID iid, IConnectionPoint** out) {
  *out = nullptr;
  Fake* f = reinterpret_cast<Fake*>(self);
  if (!f->browser->with_connection_point || !IsEqualIID(iid, DIID_DWebBrowserEvents2)) return CONNECT_E_NOCONNECTION;
  // Index 3 is the point by the order of the faces array in fake_browser_make; changing that order
  // breaks this line.
  Fake* point = f->siblings[3];
  // The reference the caller will release.
  ++point->references;
  *out = reinterpret_cast<IConnectionPoint*>(point);
  return S_OK;
}
HRESULT STDMETHODCALLTYPE point_advise(IConnectionPoint* self, IUnknown* sink, DWORD* cookie) {
  // Stored without a reference, so the pointer is good for calls only while its owner keeps the
  // sink alive.
  reinterpret_cast<Fake*>(self)->browser->advised.push_back(sink);
  *cookie = fake_browser_cookie;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE point_unadvise(IConnectionPoint* self, DWORD cookie) {
  reinterpret_cast<Fake*>(self)->browser->unadvised.push_back(cookie);
  return S_OK;
}

// ---- the tables ----

// A table of the interface's size, every slot not_implemented, then the
// IUnknown slots; the caller fills its own.
template <typename Vtbl>
Vtbl* table_make() {
  // In the C form a method table is a struct of function pointers, so its size divided by a
  // pointer's size is the number of slots.
  constexpr size_t slots = sizeof(Vtbl) / sizeof(void*);
  void** table = new void*[slots];
  for (size_t i = 0; i < slots; ++i) table[i] = reinterpret_cast<void*>(&not_implemented);
  // COM fixes the first three slots of every interface as QueryInterface, AddRef and Release, in
  // this order.
  table[0] = reinterpret_cast<void*>(&fake_query);
  table[1] = reinterpret_cast<void*>(&fake_add_ref);
  table[2] = reinterpret_cast<void*>(&fake_release);
  return reinterpret_cast<Vtbl*>(table);
}

// Builds each table at first use and keeps it for the program's run, shared by all fakes of that
// kind. The tests for null take no lock. The browser's container and point have tables apart from
// those of the events, though the types are the same, because their methods read the browser
// record and not the document record.
void* table_of(FakeKind kind) {
  static IHTMLDocument2Vtbl* document_table = nullptr;
  static IHTMLElementCollectionVtbl* collection_table = nullptr;
  static IHTMLImgElementVtbl* image_table = nullptr;
  static IHTMLEventObjVtbl* event_table = nullptr;
  static IHTMLElementVtbl* element_table = nullptr;
  static IWebBrowser2Vtbl* browser_table = nullptr;
  static IOleObjectVtbl* object_table = nullptr;
  static IConnectionPointContainerVtbl* container_table = nullptr;
  static IConnectionPointVtbl* point_table = nullptr;
  static IHTMLWindow2Vtbl* window_table = nullptr;
  static IHTMLBodyElementVtbl* body_table = nullptr;
  static IHTMLTableVtbl* html_table_table = nullptr;
  static IHTMLTableCellVtbl* cell_table = nullptr;
  static IConnectionPointContainerVtbl* events_container_table = nullptr;
  static IConnectionPointVtbl* events_point_table = nullptr;
  switch (kind) {
    case fake_window:
      if (!window_table) window_table = table_make<IHTMLWindow2Vtbl>();
      return window_table;
    case fake_events_container:
      if (!events_container_table) {
        events_container_table = table_make<IConnectionPointContainerVtbl>();
        events_container_table->FindConnectionPoint = events_find;
      }
      return events_container_table;
    case fake_events_point:
      if (!events_point_table) {
        events_point_table = table_make<IConnectionPointVtbl>();
        events_point_table->Advise = events_advise;
        events_point_table->Unadvise = events_unadvise;
      }
      return events_point_table;
    case fake_browser:
      if (!browser_table) {
        browser_table = table_make<IWebBrowser2Vtbl>();
        browser_table->Navigate = browser_navigate;
        browser_table->get_ReadyState = browser_ready_state;
        browser_table->get_Document = browser_document;
        browser_table->Stop = browser_stop;
      }
      return browser_table;
    case fake_ole_object:
      if (!object_table) {
        object_table = table_make<IOleObjectVtbl>();
        object_table->SetClientSite = object_site;
        object_table->DoVerb = object_verb;
      }
      return object_table;
    case fake_point_container:
      if (!container_table) {
        container_table = table_make<IConnectionPointContainerVtbl>();
        container_table->FindConnectionPoint = container_find;
      }
      return container_table;
    case fake_point:
      if (!point_table) {
        point_table = table_make<IConnectionPointVtbl>();
        point_table->Advise = point_advise;
        point_table->Unadvise = point_unadvise;
      }
      return point_table;
    case fake_document:
      if (!document_table) {
        document_table = table_make<IHTMLDocument2Vtbl>();
        document_table->execCommand = document_exec;
        document_table->get_all = document_all;
        document_table->get_parentWindow = document_window;
      }
      return document_table;
    case fake_collection:
      if (!collection_table) {
        collection_table = table_make<IHTMLElementCollectionVtbl>();
        collection_table->get_length = collection_length;
        collection_table->item = collection_item;
      }
      return collection_table;
    case fake_image:
      if (!image_table) {
        image_table = table_make<IHTMLImgElementVtbl>();
        // Images answer through src; the body, table and cell cases below put the same functions
        // in their background slots.
        image_table->get_src = element_resource<IHTMLImgElement>;
        image_table->put_src = element_put_resource<IHTMLImgElement>;
      }
      return image_table;
    case fake_body:
      if (!body_table) {
        body_table = table_make<IHTMLBodyElementVtbl>();
        body_table->get_background = element_resource<IHTMLBodyElement>;
        body_table->put_background = element_put_resource<IHTMLBodyElement>;
      }
      return body_table;
    case fake_table:
      if (!html_table_table) {
        html_table_table = table_make<IHTMLTableVtbl>();
        html_table_table->get_background = element_resource<IHTMLTable>;
        html_table_table->put_background = element_put_resource<IHTMLTable>;
      }
      return html_table_table;
    case fake_cell:
      if (!cell_table) {
        cell_table = table_make<IHTMLTableCellVtbl>();
        cell_table->get_background = element_resource<IHTMLTableCell>;
        cell_table->put_background = element_put_resource<IHTMLTableCell>;
      }
      return cell_table;
    case fake_event:
      if (!event_table) {
        event_table = table_make<IHTMLEventObjVtbl>();
        event_table->get_keyCode = event_key_code;
        event_table->get_shiftKey = event_shift;
        event_table->get_ctrlKey = event_ctrl;
        event_table->get_altKey = event_alt;
      }
      return event_table;
    // fake_element arrives here, matching the default of kind_iid.
    default:
      if (!element_table) {
        element_table = table_make<IHTMLElementVtbl>();
        element_table->get_outerHTML = element_outer_html;
      }
      return element_table;
  }
}

// The returned object carries one reference, which belongs to the caller.
Fake* fake_new(FakeKind kind, FakeDocumentRecord* record) {
  // The values follow the order of the fields in Fake, so a field added in the middle must be
  // added here at the same place.
  Fake* f = new Fake{table_of(kind), 1, kind, record, 0, std::wstring(), FakeKey(), nullptr, {}};
  ++alive;
  return f;
}

}  // namespace

// The four faces share the record; they stay for the program's run (the
// view under test releases the browser object when it closes).
void* fake_browser_make(FakeBrowserRecord* record) {
  Fake* faces[4] = {fake_new(fake_browser, nullptr), fake_new(fake_ole_object, nullptr),
                    fake_new(fake_point_container, nullptr), fake_new(fake_point, nullptr)};
  for (Fake* f : faces) {
    f->browser = record;
    // Each face starts at 101. The sibling pointers are not counted, so a face deleted by its last
    // release would leave the others pointing at freed memory.
    f->references += 100;  // never freed while a face may reach it
    // Every face gets the whole set, itself included, so any of them can lead to the others.
    for (int i = 0; i < 4; ++i) f->siblings[i] = faces[i];
  }
  // Takes back what the four fake_new calls added. These faces stay allocated, and would otherwise
  // keep fake_objects_alive from returning to zero.
  alive -= 4;
  return faces[0];
}

// The record is kept by pointer and must outlive the document and every window, collection,
// element and connection point obtained from it.
void* fake_document_make(FakeDocumentRecord* record) { return fake_new(fake_document, record); }

void* fake_event_make(const FakeKey& key) {
  Fake* f = fake_new(fake_event, nullptr);
  // Copied, so the caller's key may go away or change without affecting the event.
  f->key = key;
  return f;
}

void* fake_element_make(const wchar_t* outer_html) {
  Fake* f = fake_new(fake_element, nullptr);
  f->text = outer_html ? outer_html : L"";
  return f;
}

// Leaves out the browser faces, so a test can expect zero once the documents, events, elements and
// what came from them are released.
int fake_objects_alive() { return alive; }
