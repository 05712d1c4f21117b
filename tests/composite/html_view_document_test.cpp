// The HTML view's document half on stand-ins of the engine's objects (the
// engine here loads no documents): the keyboard shortcuts, commands,
// printing, the document's text, and the repair of local resource
// references against files of a scratch folder.
#include <string>
#include <vector>

#include "qx/core/html_text.h"
#include "qx/system/program_entry.h"
#include "tests/composite/html_view_fixture.h"
#include "tests/support/scratch_folder.h"

namespace {

// A view whose document, event and root element are stand-ins.
class DocumentView : public HTML_View {
 public:
  // The fake document writes what it was asked into this record and takes its scripted results
  // from it. The tests change these fields between calls to change what the view finds next.
  FakeDocumentRecord record;
  bool with_document = true;
  bool with_event = true;
  FakeKey key;
  std::wstring outer_html;
  bool with_root = true;
  IOleCommandTarget* target = nullptr;

  IHTMLDocument2* document() override {
    return with_document ? static_cast<IHTMLDocument2*>(fake_document_make(&record)) : nullptr;
  }
  IHTMLEventObj* current_event() override {
    return with_event ? static_cast<IHTMLEventObj*>(fake_event_make(key)) : nullptr;
  }
  IHTMLElement* root_element() override {
    return with_root ? static_cast<IHTMLElement*>(fake_element_make(outer_html.c_str())) : nullptr;
  }
  IOleCommandTarget* command_target() override {
    // The caller receives a reference of its own and has to release it; the print test checks that
    // the count returns to 1.
    if (target) target->AddRef();
    return target;
  }
};

// Records what Exec is given.
class RecordingTarget : public IOleCommandTarget {
 public:
  GUID group{};
  DWORD command = 0;
  DWORD option = 0;
  VARTYPE in_type = VT_EMPTY;
  bool with_out = false;
  // These are copies that this object owns, so their strings stay readable after the caller has
  // freed its array; the destructor clears them.
  std::vector<VARIANT> arguments;
  HRESULT answer = S_OK;
  // The count is only kept for checking. Release deletes nothing, because the tests create their
  // targets on the stack.
  long references = 1;

  ~RecordingTarget() {
    for (VARIANT& v : arguments) VariantClear(&v);
  }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--references); }
  HRESULT STDMETHODCALLTYPE QueryStatus(const GUID*, ULONG, OLECMD*, OLECMDTEXT*) override { return E_NOTIMPL; }
  // Everything is copied out during the call, since the array belongs to the caller and may be
  // gone once Exec returns.
  HRESULT STDMETHODCALLTYPE Exec(const GUID* g, DWORD id, DWORD opt, VARIANT* in, VARIANT* out) override {
    group = g ? *g : GUID{};
    command = id;
    option = opt;
    with_out = out != nullptr;
    in_type = in ? in->vt : static_cast<VARTYPE>(VT_EMPTY);
    // Only an array passed by reference is unpacked. With any other input the arguments stay
    // empty, and the test's check for five of them fails.
    if (in && in->vt == (VT_ARRAY | VT_BYREF) && in->pparray && *in->pparray) {
      SAFEARRAY* array = *in->pparray;
      // The upper bound starts below the lower one, so the loop does not run when neither bound
      // can be read.
      LONG low = 0, high = -1;
      SafeArrayGetLBound(array, 1, &low);
      SafeArrayGetUBound(array, 1, &high);
      for (LONG i = low; i <= high; ++i) {
        VARIANT v;
        // An initialized variant can be stored and cleared later even if reading the element
        // fails.
        VariantInit(&v);
        SafeArrayGetElement(array, &i, &v);
        // The vector takes over the variant's contents by plain copy. Clearing v here as well
        // would free its string twice.
        arguments.push_back(v);
      }
    }
    return answer;
  }
};

// The launcher is a plain function without an object, so its record and its answer are globals. A
// test has to reset both before it uses them.
std::vector<std::wstring> launched;
bool launch_succeeds = true;
// Starts nothing: it notes the command line and gives the scripted answer.
bool record_launch(const String& command_w) {
  launched.push_back(command_w.c_str_w());
  return launch_succeeds;
}

std::string file_text(const std::wstring& path) {
  std::string out;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // A text that no document would hold, so a failed comparison shows at once that the file was
  // missing.
  if (file == INVALID_HANDLE_VALUE) return "(missing)";
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n) out.append(buffer, n);
  CloseHandle(file);
  return out;
}

// The path between the last two double quotes of a print command line.
std::wstring printed_path(const std::wstring& command) {
  size_t end = command.rfind(L'"');
  // Without a quote, npos is handed on to start, so the one check below covers no quote as well as
  // a single missing one.
  size_t start = end == std::wstring::npos ? end : command.rfind(L'"', end - 1);
  if (start == std::wstring::npos) return L"";
  return command.substr(start + 1, end - start - 1);
}

// The file stays empty; the repair tests only need it to exist.
void write_file(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  CloseHandle(file);
}

}  // namespace

// Every key is sent twice, once to the document sink and once to the view itself, and both must
// act alike.
TEST_F(HtmlViewTest, DocumentKeysAsShortcuts) {
  stand_in_browser();
  DocumentView view;
  ASSERT_TRUE(view.create(host()));
  IDispatch* sink = view.sink(HTML_View::sink_document);
  DISPPARAMS none{};
  // The code is the letter's place in the alphabet when Ctrl is held, so Ctrl+A arrives as 1,
  // while 97, a plain "a", is left alone. Ctrl has to be the only modifier: Shift or Alt beside it
  // makes the key unhandled. S_OK means handled and S_FALSE not handled.
  struct Case {
    long code;
    bool shift, ctrl, alt;
    HRESULT exec_result;
    HRESULT answer;
    const wchar_t* command;  // null: none
  } cases[] = {
      {1, false, true, false, S_OK, S_OK, L"SelectAll"},
      {3, false, true, false, S_OK, S_OK, L"Copy"},
      {45, false, true, false, S_OK, S_OK, L"Copy"},
      {4, false, true, false, S_OK, S_OK, L"Unselect"},
      {1, false, true, false, E_ACCESSDENIED, S_OK, L"SelectAll"},  // handled whatever the result
      {1, true, true, false, S_OK, S_FALSE, nullptr},                // Ctrl+Shift+A
      {1, false, true, true, S_OK, S_FALSE, nullptr},
      {1, false, false, false, S_OK, S_FALSE, nullptr},
      {97, false, false, false, S_OK, S_FALSE, nullptr},
      {2, false, true, false, S_OK, S_FALSE, nullptr},
      {22, false, true, false, S_OK, S_FALSE, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.code << (c.shift ? " shift" : "") << (c.ctrl ? " ctrl" : "")
                                    << (c.alt ? " alt" : ""));
    // A fresh record for each case, so that the number of commands counts from zero.
    view.record = FakeDocumentRecord();
    view.record.exec_result = c.exec_result;
    view.key = FakeKey{c.code, c.shift, c.ctrl, c.alt};
    EXPECT_EQ(sink->Invoke(-603, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), c.answer);
    if (c.command) {
      ASSERT_EQ(view.record.commands.size(), 1u);
      EXPECT_EQ(view.record.commands[0], c.command);
      EXPECT_FALSE(view.record.show_ui[0]);
    } else {
      EXPECT_TRUE(view.record.commands.empty());
    }
    // The primary face takes the document's keys the same way.
    view.record = FakeDocumentRecord();
    EXPECT_EQ(view.Invoke(-603, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), c.answer);
    EXPECT_EQ(view.record.commands.size(), c.command ? 1u : 0u);
  }
  // Other document events and a missing event object are not handled.
  view.key = FakeKey{1, false, true, false};
  // The key is still Ctrl+A, so only the event's number can be the reason for the refusal.
  for (DISPID id : {-602, -604, -605, -606, -607, 1033})
    EXPECT_EQ(sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_FALSE) << id;
  view.with_event = false;
  EXPECT_EQ(sink->Invoke(-603, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_FALSE);
  view.close();
  // The event object is given back first, so the refusal that follows comes from the closing
  // alone.
  view.with_event = true;
  EXPECT_EQ(sink->Invoke(-603, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_FALSE);
  EXPECT_EQ(fake_objects_alive(), 0);
}

TEST_F(HtmlViewTest, CtrlPPrintsTheDocumentTextThroughATemporaryFile) {
  stand_in_browser();
  DocumentView view;
  ASSERT_TRUE(view.create(host()));
  // The text mixes a letter that has a named entity, a dash that gets a numeric one, and quotes
  // and an ampersand that must pass through unchanged.
  view.outer_html = L"<HTML><BODY><P>Caf\u00E9 \u2013 \"one\" & two</P></BODY></HTML>";
  view.key = FakeKey{16, false, true, false};
  // The launcher is set for the whole process. The previous one is put back at the end, or later
  // tests would go on recording here.
  ProcessLauncher previous = print_html_launcher_set(record_launch);
  launched.clear();
  launch_succeeds = true;
  // Taken before the key is sent, because other files may already be waiting for deletion at exit.
  int deletions = exit_delete_count_w();
  DISPPARAMS none{};
  IDispatch* sink = view.sink(HTML_View::sink_document);
  EXPECT_EQ(sink->Invoke(-603, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
  ASSERT_EQ(launched.size(), 1u);
  // The name of the temporary file is chosen during the call, so it can only be learned from the
  // command line.
  std::wstring path = printed_path(launched[0]);
  // The suffix check below subtracts 4 from the length and would wrap around on a shorter path.
  ASSERT_GT(path.size(), 4u);
  EXPECT_EQ(path.substr(path.size() - 4), L".htm");
  // The accented e becomes &eacute; and the dash, 0x2013 = 8211, becomes &#8211;. Markup
  // characters are not escaped, since the text is already HTML.
  EXPECT_EQ(file_text(path), "<HTML><BODY><P>Caf&eacute; &#8211; \"one\" & two</P></BODY></HTML>");
  EXPECT_EQ(exit_delete_count_w(), deletions + 1);
  // As long as the launch succeeds, the engine gets no command.
  EXPECT_TRUE(view.record.commands.empty());
  DeleteFileW(path.c_str());

  // When the system's printing cannot start, the engine's Print asks.
  launch_succeeds = false;
  // The key still counts as handled when the launch fails. The engine's Print is then run with its
  // user interface on, unlike the copy and selection commands, which run without it.
  EXPECT_EQ(sink->Invoke(-603, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
  ASSERT_EQ(view.record.commands.size(), 1u);
  EXPECT_EQ(view.record.commands[0], L"Print");
  EXPECT_TRUE(view.record.show_ui[0]);
  // The refused launch was recorded too, and its file is removed here.
  if (launched.size() == 2) DeleteFileW(printed_path(launched[1]).c_str());
  print_html_launcher_set(previous);
  view.close();
  EXPECT_EQ(fake_objects_alive(), 0);
}

// The view is never created here: these calls need only the document and the root element, which
// DocumentView supplies.
TEST_F(HtmlViewTest, CommandResultsAndTheDocumentText) {
  DocumentView view;
  // A failure code comes back as it is, whether the command was done or not. A success code
  // without "done" turns into E_FAIL, even S_FALSE, and an exception becomes E_UNEXPECTED and does
  // not escape.
  struct Case {
    HRESULT result;
    bool done;
    bool throws;
    HRESULT expected;
  } cases[] = {
      {S_OK, true, false, S_OK},
      {E_ACCESSDENIED, true, false, E_ACCESSDENIED},
      {S_OK, false, false, E_FAIL},
      {S_FALSE, false, false, E_FAIL},
      {E_INVALIDARG, false, false, E_INVALIDARG},
      {S_OK, true, true, E_UNEXPECTED},
  };
  for (const Case& c : cases) {
    view.record = FakeDocumentRecord();
    view.record.exec_result = c.result;
    view.record.exec_done = c.done;
    view.record.exec_throws = c.throws;
    EXPECT_EQ(view.exec_command(L"Copy", false), c.expected) << std::hex << c.result << " done " << c.done;
  }
  view.with_document = false;
  EXPECT_EQ(view.exec_command(L"Copy", false), E_NOINTERFACE);

  // A page with an empty body and no head content counts as no text at all, but a title is enough
  // to keep the whole page. Characters outside ASCII become entities: 0x20AC = 8364 gives &#8364;.
  struct Text {
    const wchar_t* outer;
    const char* expected;
  } texts[] = {
      {L"<HTML><BODY></BODY></HTML>", ""},
      {L"<HTML><HEAD></HEAD><BODY></BODY></HTML>", ""},
      {L"<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY></BODY></HTML>",
       "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY></BODY></HTML>"},
      {L"<HTML><BODY>x</BODY></HTML>", "<HTML><BODY>x</BODY></HTML>"},
      {L"<p>\u00A0\u00FC\u20AC</p>", "<p>&nbsp;&uuml;&#8364;</p>"},
      {L"", ""},
  };
  for (const Text& t : texts) {
    view.outer_html = t.outer;
    // Starting from "old" shows that the output is replaced even when the result is empty.
    std::string out = "old";
    EXPECT_TRUE(view.document_html(out));
    EXPECT_EQ(out, t.expected);
  }
  // A missing root element is not a failure either: the call returns true with an empty text.
  view.with_root = false;
  std::string out = "old";
  EXPECT_TRUE(view.document_html(out));
  EXPECT_EQ(out, "");
  EXPECT_EQ(fake_objects_alive(), 0);
}

TEST_F(HtmlViewTest, PrintHandsTheEngineItsArguments) {
  DocumentView view;
  // No target has been set yet, and print has to report that.
  EXPECT_EQ(view.print(nullptr, nullptr, 0), E_UNEXPECTED);
  // Flag 1 turns the prompt off and sends 3 as the last argument; 0 and 2 both leave the prompt on
  // and send 0. A null text and an empty one are treated alike.
  struct Case {
    const wchar_t* header;
    const wchar_t* footer;
    unsigned flags;
    DWORD option;
    short print_flags;
  } cases[] = {
      {nullptr, nullptr, 0, OLECMDEXECOPT_PROMPTUSER, 0},
      {L"Head", L"", 1, OLECMDEXECOPT_DONTPROMPTUSER, 3},
      {L"", L"Foot", 2, OLECMDEXECOPT_PROMPTUSER, 0},
  };
  for (const Case& c : cases) {
    RecordingTarget target;
    // A result that print would not give by itself, so finding it again proves that the target's
    // answer is passed on.
    target.answer = E_ABORT;
    view.target = &target;
    EXPECT_EQ(view.print(c.header, c.footer, c.flags), E_ABORT);
    EXPECT_TRUE(IsEqualGUID(target.group, html_command_group_mshtml));
    EXPECT_EQ(target.command, 27u);
    EXPECT_EQ(target.option, c.option);
    EXPECT_EQ(target.in_type, static_cast<VARTYPE>(VT_ARRAY | VT_BYREF));
    EXPECT_FALSE(target.with_out);
    // Stops the test here when the count is wrong, because the checks below index up to element 4.
    ASSERT_EQ(target.arguments.size(), 5u);
    const wchar_t* texts[2] = {c.header, c.footer};
    for (int i = 0; i < 2; ++i) {
      if (texts[i] && *texts[i]) {
        ASSERT_EQ(target.arguments[i].vt, VT_BSTR) << i;
        EXPECT_STREQ(target.arguments[i].bstrVal, texts[i]);
      } else {
        EXPECT_EQ(target.arguments[i].vt, VT_EMPTY) << i;
      }
    }
    EXPECT_EQ(target.arguments[2].vt, VT_EMPTY);
    EXPECT_EQ(target.arguments[3].vt, VT_EMPTY);
    ASSERT_EQ(target.arguments[4].vt, VT_I2);
    EXPECT_EQ(target.arguments[4].iVal, c.print_flags);
    EXPECT_EQ(target.references, 1);  // the view gave its reference back
    // The target goes out of scope with this pass of the loop, so the view must not keep pointing
    // at it.
    view.target = nullptr;
  }
}

TEST_F(HtmlViewTest, LocalResourceReferencesAreRepaired) {
  ScratchFolder folder;
  write_file(folder.file(L"a b.png"));
  // The percent sign is really part of this file's name, which shows whether decoding stops as
  // soon as a file is found.
  write_file(folder.file(L"c%20d.png"));
  write_file(folder.file(L"\u00E9t\u00E9.png"));
  std::wstring slashed = folder.path();
  // References are written with forward slashes, while repaired ones come back with the folder's
  // own backslashes, hence the two prefixes below.
  for (wchar_t& ch : slashed)
    if (ch == L'\\') ch = L'/';
  std::wstring base = L"file:///" + slashed + L"/";
  std::wstring found = L"file:///" + folder.path() + L"\\";
  // An "about:blank" or "about:" in front of a file address is dropped. "a%2520b.png" decodes to
  // "a%20b.png", which does not exist, and then to "a b.png", which does. "c%2520d.png" stops
  // after one step at a file that exists. %C3%A9 is read as UTF-8. A reference whose file is
  // missing stays as it was, as do data and http addresses and a scheme written "FILE:".
  struct Case {
    std::wstring text;
    bool rewritten;
    std::wstring result;  // when rewritten
  } cases[] = {
      {L"", false, L""},
      {L"about:blank" + base + L"a%20b.png", true, found + L"a b.png"},
      {L"about:" + base + L"a%20b.png", true, found + L"a b.png"},
      {L"DATA:x%20", false, L""},
      {L"data:image/png;base64,AA%3D%3D", false, L""},
      {base + L"a%20b.png", true, found + L"a b.png"},
      {L"file:" + slashed + L"/a%20b.png", true, found + L"a b.png"},
      {base + L"a%2520b.png", true, found + L"a b.png"},   // decoded twice
      {base + L"c%2520d.png", true, found + L"c%20d.png"},  // once is enough
      {base + L"%C3%A9t%C3%A9.png", true, found + L"\u00E9t\u00E9.png"},
      {base + L"missing%20.png", false, L""},
      {base + L"a b.png", false, L""},  // nothing escaped
      {L"FILE:///" + slashed + L"/a%20b.png", false, L""},
      {L"http://x/%20", false, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.text.begin(), c.text.end()));
    std::wstring text = c.text;
    // The string is changed in place and the return value tells whether it was; after false it has
    // to be exactly the old text.
    EXPECT_EQ(HTML_View::resolve_resource(text), c.rewritten);
    if (c.rewritten) {
      EXPECT_TRUE(text == c.result);
    } else {
      EXPECT_TRUE(text == c.text);
    }
  }

  // Once per document, when it has elements; navigating starts again.
  stand_in_browser();
  DocumentView view;
  ASSERT_TRUE(view.create(host()));
  IDispatch* sink = view.sink(HTML_View::sink_browser);
  DISPPARAMS none{};
  // The record has no elements yet. The request is counted, but the pass does not count as done,
  // so the next event tries again.
  EXPECT_EQ(sink->Invoke(252, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(view.record.all_requests, 1);  // no elements yet: tried again later
  // Seven sources, with one letter in kinds for each. Elements 0, 4, 5 and 6 get repaired; the
  // data address, the http address and the missing file keep their text.
  view.record.image_sources = {base + L"a%20b.png", L"data:x%20",          L"http://x/%20", base + L"missing%20.png",
                                base + L"a%2520b.png", base + L"c%2520d.png", base + L"a%20b.png"};
  view.record.kinds = "iiiibtc";
  EXPECT_EQ(sink->Invoke(259, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(view.record.all_requests, 2);
  const std::wstring after[] = {found + L"a b.png", L"data:x%20",         L"http://x/%20", base + L"missing%20.png",
                                found + L"a b.png", found + L"c%20d.png", found + L"a b.png"};
  for (size_t i = 0; i < 7; ++i) EXPECT_TRUE(view.record.image_sources[i] == after[i]) << "element " << i;
  // The document has been dealt with, so this returns without asking for the elements again and
  // the count stays at 2.
  view.rewrite_resources();
  EXPECT_EQ(view.record.all_requests, 2);
  // Puts one broken reference back; it can only be repaired if navigating has allowed a new pass.
  view.record.image_sources[0] = base + L"a%20b.png";
  EXPECT_EQ(view.navigate(L"about:blank", nullptr), S_OK);
  view.rewrite_resources();
  EXPECT_EQ(view.record.all_requests, 3);
  EXPECT_TRUE(view.record.image_sources[0] == found + L"a b.png");
  view.close();
  EXPECT_EQ(fake_objects_alive(), 0);
}

TEST_F(HtmlViewTest, DocumentAndWindowEventsFollowTheDocument) {
  stand_in_browser();
  {
    DocumentView view;
    ASSERT_TRUE(view.create(host()));
    view.record.with_events = true;
    IDispatch* sink = view.sink(HTML_View::sink_browser);
    DISPPARAMS none{};
    // Reading the log also empties it, so each check sees just what happened since the one before.
    auto log = [&] {
      std::string out;
      for (const std::string& s : view.record.connections) out += (out.empty() ? "" : ", ") + s;
      view.record.connections.clear();
      return out;
    };
    EXPECT_EQ(sink->Invoke(259, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(log(), "window advise, document advise");
    EXPECT_EQ(view.record.all_requests, 1);  // and the references are looked at
    EXPECT_EQ(sink->Invoke(259, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr), S_OK);
    // On a repeated event the old connection is given up before the new one is made, for the
    // window and then for the document. Without that, each event would arrive twice.
    EXPECT_EQ(log(), "window unadvise 11, window advise, document unadvise 12, document advise");

    // A button link changes nothing; any other navigation lets the
    // document's events go.
    IDispatch* navigating = static_cast<IDispatch*>(view.browser_get());
    VARIANT_BOOL cancel = VARIANT_FALSE;
    // The button link keeps both connections, the first file lets the document's go, and the
    // second finds nothing left to release. That is why three navigations leave a single entry in
    // the log.
    for (const wchar_t* url : {L"button:next", L"file:///C:/t/b.htm", L"file:///C:/t/c.htm"}) {
      BSTR text = SysAllocString(url);
      VARIANT value = bstr_variant(text);
      EventArguments args({dispatch_variant(navigating), by_ref_variant(&value), empty_variant(), empty_variant(),
                           empty_variant(), empty_variant(), by_ref_bool(&cancel)});
      EXPECT_EQ(sink->Invoke(250, IID_NULL, 0, DISPATCH_METHOD, args.params(), nullptr, nullptr, nullptr), S_OK);
      // Freed only after Invoke has returned, since the variant passed by reference still points
      // at this string during the call.
      SysFreeString(text);
    }
    EXPECT_EQ(log(), "document unadvise 12");
    view.close();
    // The window's connection outlasts navigation and ends with close; the document's is already
    // gone, and a second close finds neither.
    EXPECT_EQ(log(), "window unadvise 11");
    view.close();
    EXPECT_EQ(log(), "");
  }
  // Counted after the inner block, so that the view has been destroyed and anything it still held
  // would show up here.
  EXPECT_EQ(fake_objects_alive(), 0);
}
