// Printing help documents on the fake printer (300 dpi letter): a document
// of three topics (a long one with a keep block across the page end and
// links, a short centred one, a last one) printed with page numbers, page
// references, reverse order, the contents and the index; the aborts and the
// invalid area; the page cut rules on hand-made renditions; the format
// texts and the "Printer" keys.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "qx/help/nqf_help_window.h"
#include "qx/help/nqf_print.h"
#include "qx/help/nqf_print_dialog.h"
#include "qx/system/ini_settings_store.h"
#include "qx/window/draw_list.h"
#include "tests/forms/form_fixture.h"
#include "tests/help/nqf_compile_support.h"
#include "tests/window/fake_printer.h"

namespace {

using Page = std::vector<std::wstring>;

// Topic 1: 58 lines, a keep block of 20 lines across the first page's end,
// links to topic 3, to an index keyword of topic 2 and to the web. Topic 2:
// short, centred (jy 1: a topic's properties come with the \topic that
// ends it). Topic 3: a last short one.
std::string three_topics() {
  // The comma in a keyword separates the main entry from the one below it, so "Print,dialog" is
  // printed as dialog under Print. The links name their targets in three ways: by topic number, by
  // index keyword and by web address.
  std::string s = "\\topic \\toc\"Intro\"\\index\"Print,dialog\" Intro text \\link\"topic:3\" three\\link "
                  "\\link\"i:Print,options\" opts\\link \\link\"http://example.com\" web\\link\\para ";
  for (int i = 1; i <= 58; ++i) s += "Line " + std::to_string(i) + "\\para ";
  s += "\\keep+ ";
  for (int i = 1; i <= 20; ++i) s += "Kept " + std::to_string(i) + "\\para ";
  s += "\\keep- Tail\\para ";
  s += "\\topic \\toc\"Guide\\Short\"\\index\"Print,options\" Short text\\para ";
  s += "\\topic\"jy=1\" \\toc\"Guide\\Details\"\\index\"Keep\" Details text\\para ";
  return s;
}

// Records every phase text; aborts at the first text that starts with
// abort_at.
class RecordingProgress : public NQFPrintProgress {
 public:
  void open(WindowBase*) override { opened = true; }
  void close() override { closed = true; }
  // Returning true asks the printing to stop. The text is stored before the decision, so the one
  // that caused the abort is the last in texts. An empty abort_at has to be tested separately,
  // because it is a prefix of every text.
  bool step(const String& text, double fraction) override {
    texts.push_back(std_text(text));
    fractions.push_back(fraction);
    return !abort_at.empty() && texts.back().rfind(abort_at, 0) == 0;
  }
  std::vector<std::string> texts;
  std::vector<double> fractions;
  std::string abort_at;
  bool opened = false, closed = false;
};

// Compiles a source and prints it on the fake printer. The request points at members of the same
// object, so a PrintedDoc must stay where it was built. A test changes request, progress or fake
// first, calls print() once and then reads pages.
struct PrintedDoc : CompiledSource {
  FakePrinter fake;
  PrinterCanvas printer;
  RecordingProgress progress;
  NQFPrintRequest request;
  std::vector<std::vector<EmfRecord>> records;
  std::vector<Page> pages;

  explicit PrintedDoc(const std::string& text = three_topics()) : CompiledSource(text) {
    // Gives the document a memory canvas measured in twips. This is the screen canvas that the
    // document must have back after printing, also after an abort.
    if (canvas.memory_dc_create()) canvas.mapping_twips_set();
    request.document = &doc;
    request.printer = &printer;
    request.progress = &progress;
  }
  bool print() {
    if (!compile()) {
      ADD_FAILURE() << "the document does not compile";
      for (const NQFCompilerWarning& w : doc.compile_errors) ADD_FAILURE() << w.position << " " << std_text(w.message);
      return false;
    }
    if (!printer.printer_attach(nullptr, 0, nullptr, nullptr)) {
      ADD_FAILURE() << "no printer";
      return false;
    }
    // The pages are collected before the result is returned, so a failed or aborted print can
    // still be examined.
    const bool ok = nqf_print_document(request);
    records = fake.pages(printer);
    for (auto& r : records) pages.push_back(FakePrinter::texts(r));
    return ok;
  }
  // The texts of a page that are not leader dots, without the line cut
  // at the page's top (drawn clipped above the area).
  Page words(size_t page) {
    Page out;
    // text_points must list the same texts in the same order as pages, since both are read with
    // one index here and in where().
    auto points = FakePrinter::text_points(records.at(page));
    for (size_t i = 0; i < pages.at(page).size(); ++i)
      if (pages[page][i] != L"." && points[i].y >= 0) out.push_back(pages[page][i]);
    return out;
  }
  static bool has(const Page& page, const std::wstring& text) {
    return std::find(page.begin(), page.end(), text) != page.end();
  }
  // Where a text was written on a page (the first time).
  POINT where(size_t page, const std::wstring& text) {
    auto points = FakePrinter::text_points(records.at(page));
    for (size_t i = 0; i < pages.at(page).size(); ++i)
      if (pages[page][i] == text) return points[i];
    // An absent text gives (-1, -1). A check that something lies below a limit would accept that,
    // so it needs a has() or a lower limit beside it.
    return POINT{-1, -1};
  }
};

// ---- topics on pages ----

TEST(HelpPrint, TopicsArePagedWithNumbersAndPageReferences) {
  PrintedDoc d;
  ASSERT_TRUE(d.print());
  ASSERT_EQ(d.pages.size(), 4u);
  EXPECT_EQ(d.fake.calls.front(), "StartDocW:NQF Document");
  EXPECT_EQ(d.fake.calls.back(), "EndDoc");
  // The keep block goes whole to page 2.
  EXPECT_TRUE(PrintedDoc::has(d.pages[0], L"Line 58"));
  EXPECT_FALSE(PrintedDoc::has(d.pages[0], L"Kept 1"));
  // Read through words(), because the line cut at the top of the page is still among the recorded
  // texts, at a negative y.
  EXPECT_EQ(d.words(1).front(), L"Kept 1");
  EXPECT_TRUE(PrintedDoc::has(d.pages[2], L"Short text"));
  EXPECT_TRUE(PrintedDoc::has(d.pages[3], L"Details text"));
  // Page references after the internal links only.
  EXPECT_TRUE(PrintedDoc::has(d.pages[0], L"(page 4)"));
  EXPECT_TRUE(PrintedDoc::has(d.pages[0], L"(page 3)"));
  // During layout a reference is joined with no-break spaces, as nqf_print_layout_hard_link shows;
  // on the printed page they must have given way to the final text.
  for (const std::wstring& t : d.pages[0]) EXPECT_EQ(t.find(L"\u00a0"), std::wstring::npos) << std::string(t.begin(), t.end());
  const Page& first = d.pages[0];
  auto web = std::find(first.begin(), first.end(), L"web");
  ASSERT_NE(web, first.end());
  ASSERT_NE(web + 1, first.end());
  // The text right after the web link must not be a reference, since its target is on no printed
  // page.
  EXPECT_EQ((web + 1)->find(L"(page"), std::wstring::npos);
  // Numbers at the bottom centre of the printable area ((75,150)-(2475,3150)).
  for (int i = 0; i < 4; ++i) {
    const std::wstring number = L"Page " + std::to_wstring(i + 1);
    ASSERT_TRUE(PrintedDoc::has(d.pages[i], number)) << i;
    POINT p = d.where(i, number);
    // The area's centre is (75 + 2475) / 2 = 1275 dots. A centred number starts somewhat left of
    // it, so its x lies between 1100 and 1275, and its y within the last 50 dots.
    EXPECT_GT(p.x, 1100);
    EXPECT_LT(p.x, 1275);
    EXPECT_GE(p.y, 3100);
    EXPECT_LE(p.y, 3150);
  }
  // The short topic is centred on its page (twentieths of a point from
  // the area's top).
  EXPECT_GT(d.where(2, L"Short text").y, 5000);
  EXPECT_LT(d.where(3, L"Details text").y, 500);
  // The document is given back for the screen.
  EXPECT_EQ(d.doc.canvas, &d.canvas);
  EXPECT_TRUE(d.doc.hard_link_text.is_empty());
  EXPECT_EQ(d.doc.default_font.size, nqf_default_font_size);
  // The layout made for the printer is discarded, so the topic holds no rendition measured for
  // paper.
  EXPECT_EQ(d.doc.topic_get(1)->rendition.count(), 0);
  EXPECT_TRUE(d.progress.opened && d.progress.closed);
}

TEST(HelpPrint, PhasesAreReportedInOrder) {
  PrintedDoc d;
  ASSERT_TRUE(d.print());
  const std::vector<std::string> expected_start = {"Initializing printer", "Starting print job...",
                                                   "Calculating layout...", "Confecting topic 1"};
  ASSERT_GE(d.progress.texts.size(), expected_start.size());
  for (size_t i = 0; i < expected_start.size(); ++i) EXPECT_EQ(d.progress.texts[i], expected_start[i]);
  auto has = [&](const std::string& t) {
    return std::find(d.progress.texts.begin(), d.progress.texts.end(), t) != d.progress.texts.end();
  };
  EXPECT_TRUE(has("Dividing pages for topic 4"));
  EXPECT_TRUE(has("Building anchor hash table for topic 2"));
  EXPECT_TRUE(has("Connecting hyperlinks for topic 3"));
  // The progress texts count topics one higher than links and the topic list do: the third page
  // holds "Short text", which is entry 2 in the list and topic #3 here. That is also why a topic 4
  // is reported above.
  EXPECT_TRUE(has("Printing page #3 of 4 (topic #3 page #1 of 1)"));
  // The fraction may stand still between steps but must not go back, across all phases together.
  EXPECT_TRUE(std::is_sorted(d.progress.fractions.begin(), d.progress.fractions.end()));
}

// One choice of formats with what page 1 must show. The expected number is that of page 1, and the
// expected reference names page 4, where topic 3 is printed.
struct FormatCase {
  const char* name;
  const char* hardlink;
  const char* numbering;
  int position;
  const wchar_t* number;     // on page 1, or null: none
  const wchar_t* reference;  // after the link to topic 3, or null: none
};

// The question mark is replaced by the number and percent signs are plain text: "%d ?%s" prints
// "%d 1%s" on page 1. A numbering format without a question mark prints nothing at all, and
// position 0 turns the numbers off whatever the format says.
TEST(HelpPrint, FormatsDecideWhatIsAdded) {
  const FormatCase cases[] = {
      {"disabled references", "Disabled", "Page ?", 5, L"Page 1", nullptr},
      {"percent and text kept", "[p. ?%]", "%d ?%s", 2, L"%d 1%s", L"[p. 4%]"},
      {"no question mark: no numbers", "(page ?)", "Page", 5, nullptr, L"(page 4)"},
      {"position 0: no numbers", "(pg. ?)", "Page ?", 0, nullptr, L"(pg. 4)"},
  };
  for (const FormatCase& c : cases) {
    PrintedDoc d;
    d.request.settings.hardlink_format = String(c.hardlink);
    d.request.settings.numbering_format = String(c.numbering);
    d.request.settings.numbering_position = c.position;
    ASSERT_TRUE(d.print()) << c.name;
    const Page& first = d.pages.at(0);
    if (c.number) {
      EXPECT_TRUE(PrintedDoc::has(first, c.number)) << c.name;
    } else {
      EXPECT_FALSE(PrintedDoc::has(first, L"Page 1")) << c.name;
    }
    // What follows the link's text, blanks skipped.
    auto after = std::find(first.begin(), first.end(), L"three");
    ASSERT_NE(after, first.end()) << c.name;
    ++after;
    while (after != first.end() && *after == L" ") ++after;
    ASSERT_NE(after, first.end()) << c.name;
    if (c.reference)
      EXPECT_EQ(*after, c.reference) << c.name;
    else
      EXPECT_EQ(*after, L"opts") << c.name;
  }
}

TEST(HelpPrint, ReverseOrderKeepsTheNumbers) {
  PrintedDoc d;
  d.request.settings.reverse = true;
  ASSERT_TRUE(d.print());
  ASSERT_EQ(d.pages.size(), 4u);
  // The sheets come out last page first, but each keeps its number from the normal order: sheet 0
  // shows Page 4 and sheet 3 shows Page 1.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(PrintedDoc::has(d.pages[i], L"Page " + std::to_wstring(4 - i))) << i;
  EXPECT_TRUE(PrintedDoc::has(d.pages[0], L"Details text"));
  EXPECT_TRUE(PrintedDoc::has(d.pages[2], L"Kept 1"));
  EXPECT_TRUE(PrintedDoc::has(d.pages[3], L"Line 1"));
}

TEST(HelpPrint, UncheckedTopicsKeepTheirNumbers) {
  PrintedDoc d;
  Throng<int32_t> chosen;
  *chosen.add_new() = 3;
  // The request takes a pointer to the list, so the list has to live until print() returns.
  d.request.chosen = &chosen;
  ASSERT_TRUE(d.print());
  ASSERT_EQ(d.pages.size(), 1u);
  EXPECT_TRUE(PrintedDoc::has(d.pages[0], L"Details text"));
  // The number comes from the layout of the whole document, not from the count of printed sheets,
  // so the single sheet says Page 4.
  EXPECT_TRUE(PrintedDoc::has(d.pages[0], L"Page 4"));
}

TEST(HelpPrint, ContentsAndIndexFollowTheTopics) {
  PrintedDoc d;
  d.request.settings.print_toc = true;
  d.request.settings.print_index = true;
  ASSERT_TRUE(d.print());
  ASSERT_EQ(d.pages.size(), 6u);
  const Page contents = d.words(4);
  // Guide has no number, because it is just the common parent of Short and Details and no topic of
  // its own. words() has already dropped the dots between title and number.
  const Page expected_contents = {L"Table Of Contents", L"Intro", L"1", L"Guide", L"Short", L"3", L"Details", L"4"};
  EXPECT_EQ(contents, expected_contents);
  EXPECT_TRUE(PrintedDoc::has(d.pages[4], L"."));
  // "Short" is indented one level under "Guide"; its number at the right.
  EXPECT_EQ(d.where(4, L"Short").x - d.where(4, L"Guide").x, 75);
  EXPECT_GT(d.where(4, L"3").x, 2400);
  const Page index = d.words(5);
  // Entries are sorted, and so are those below Print. Print itself has no page, since both of its
  // keywords have a second part.
  const Page expected_index = {L"Index", L"Keep", L"4", L"Print", L"dialog", L"1", L"options", L"3"};
  EXPECT_EQ(index, expected_index);
  EXPECT_EQ(d.where(5, L"options").x, d.where(5, L"dialog").x);
}

TEST(HelpPrint, NarrowPagesGiveOneIndexColumn) {
  // 8.5 - 3 - 3 inches leave 2.5: one column across the whole width.
  PrintedDoc d;
  d.request.settings.print_index = true;
  d.request.settings.margin_left = 3;
  d.request.settings.margin_right = 3;
  ASSERT_TRUE(d.print());
  ASSERT_FALSE(d.pages.empty());
  const size_t last = d.pages.size() - 1;
  ASSERT_EQ(d.words(last).front(), L"Index");
  // The number stands at the right end of the single column. With two columns the first would end
  // much further left, and the check would fail.
  EXPECT_GT(d.where(last, L"4").x, 1550 - 60);
  // The default width (8 inches) makes two columns: numbers end at the
  // first column's right edge.
  PrintedDoc wide_page;
  wide_page.request.settings.print_index = true;
  ASSERT_TRUE(wide_page.print());
  const size_t index_page = wide_page.pages.size() - 1;
  // The area from 75 to 2475 is 2401 dots wide. Taking off the 60 dots between the columns and
  // halving gives 1170, so the first column ends at 1245, and the number must start within the 80
  // dots before that.
  const int column_right = 75 + (2401 - 60) / 2;
  EXPECT_LT(wide_page.where(index_page, L"4").x, column_right);
  EXPECT_GT(wide_page.where(index_page, L"4").x, column_right - 80);
}

// ---- ways out ----

TEST(HelpPrint, AbortEndsAtOnce) {
  // One point from each stage: before the layout, during it, while pages are divided, and after
  // the first page has gone to the printer.
  const char* points[] = {"Starting print job...", "Confecting topic 2", "Dividing pages", "Printing page #2"};
  for (const char* at : points) {
    PrintedDoc d;
    d.progress.abort_at = at;
    EXPECT_FALSE(d.print()) << at;
    // The aborted step must be the last one reported; another text after it would mean that the
    // work went on.
    EXPECT_EQ(d.progress.texts.back().rfind(at, 0), 0u) << at;
    EXPECT_EQ(d.fake.count("EndDoc"), 0) << at;
    // Page 1 may have been started by then, but the abort at page 2 is asked for before that page
    // begins.
    EXPECT_LE(d.fake.count("StartPage"), 1) << at;
    EXPECT_EQ(d.doc.canvas, &d.canvas) << at;
    EXPECT_TRUE(d.doc.hard_link_text.is_empty()) << at;
    EXPECT_EQ(d.doc.default_font.size, nqf_default_font_size) << at;
    EXPECT_TRUE(d.progress.closed) << at;
  }
}

TEST(HelpPrint, InvalidAreaIsReported) {
  struct Case {
    const char* name;
    double left, right;
    // In the first case margins of 5 and 4 inches make 9 on a page 8.5 inches wide; in the second
    // the printer reports 0 dots per inch, so no area can be worked out.
    int dpi;
  } cases[] = {{"margins wider than the page", 5, 4, 300}, {"no resolution", 0.25, 0.25, 0}};
  for (const Case& c : cases) {
    PrintedDoc d;
    d.fake.dpi = c.dpi;
    d.request.settings.margin_left = c.left;
    d.request.settings.margin_right = c.right;
    EXPECT_FALSE(d.print()) << c.name;
    ASSERT_EQ(d.fake.boxes.size(), 1u) << c.name;
    EXPECT_EQ(d.fake.boxes[0].text, L"Error: invalid print area") << c.name;
    EXPECT_EQ(d.fake.count("StartPage"), 0) << c.name;
    // The job is already open when the area is found to be invalid, so it must be aborted even
    // though no page was started.
    EXPECT_EQ(d.fake.count("AbortDoc"), 1) << c.name;
    EXPECT_EQ(d.doc.canvas, &d.canvas) << c.name;
  }
}

TEST(HelpPrint, FailedPageStopsThePrinting) {
  PrintedDoc d;
  d.fake.fail_start_page = 2;
  EXPECT_FALSE(d.print());
  // The failing call is counted too: page 1 succeeds, page 2 is refused and page 3 is not tried.
  EXPECT_EQ(d.fake.count("StartPage"), 2);
  EXPECT_EQ(d.fake.count("AbortDoc"), 1);
  EXPECT_EQ(d.fake.count("EndDoc"), 0);
}

TEST(HelpPrint, EmptyDocumentPrintsNothing) {
  PrintedDoc d("");
  // Compiling and attaching must succeed even for empty text, because print() reports a failure of
  // either as a test failure. The false result therefore comes from the printing itself, before
  // the first printer call.
  EXPECT_FALSE(d.print());
  EXPECT_TRUE(d.fake.calls.empty());
}

// ---- page cuts ----

struct CutItem {
  int code;
  int top, bottom;
};

// A page described by its items in drawing order. expected_end is one past the last unit of the
// page, so 1000 means that the full page is used.
struct CutCase {
  const char* name;
  std::vector<CutItem> items;
  bool keep_blocks;
  int expected_end;
};

// Text from 950 to 1100 crosses 999 and starts below the middle, so the page ends at 950. Text
// that starts at 400 would leave more than half the page empty, so it is cut through and the end
// stays at 1000. A kept block gives the top of its first text, 600. If it starts at the page top,
// moving it gains nothing, and its items are judged one by one.
TEST(HelpPrintPages, CutsBeforeTheLowestCrossingItem) {
  // Pages of 1000 units from 0 (B = 999, middle 499).
  const CutCase cases[] = {
      {"nothing crosses", {{draw_text, 0, 100}, {draw_text, 900, 999}}, true, 1000},
      {"text crossing in the lower half", {{draw_text, 950, 1100}}, true, 950},
      {"text crossing in the upper half stays", {{draw_text, 400, 1100}}, true, 1000},
      {"the highest cut wins", {{draw_text, 960, 1100}, {draw_picture, 700, 1200}}, true, 700},
      {"a line outside a block is not cut", {{draw_line, 950, 1100}}, true, 1000},
      {"a block moves whole", {{draw_state_on, 0, 0}, {draw_text, 600, 700}, {draw_line, 950, 1100}, {draw_state_off, 0, 0}}, true, 600},
      {"blocks ignored", {{draw_state_on, 0, 0}, {draw_text, 600, 700}, {draw_line, 950, 1100}, {draw_state_off, 0, 0}}, false, 1000},
      {"a block from the page top is cut like text",
       {{draw_state_on, 0, 0}, {draw_text, 0, 700}, {draw_text, 950, 1100}, {draw_state_off, 0, 0}}, true, 950},
  };
  for (const CutCase& c : cases) {
    DrawList list;
    for (const CutItem& i : c.items) {
      // The state items that open and close a block carry an empty rectangle; their place in the
      // list marks what the block holds.
      DrawCommand* item = list.items.add_new();
      item->code = i.code;
      item->rect = Rect(0, i.top, 100, i.bottom);
    }
    EXPECT_EQ(nqf_print_page_end(list, 0, 1000, c.keep_blocks), c.expected_end) << c.name;
  }
}

TEST(HelpPrintPages, KeepBlockTallerThanAPageIsCut) {
  // The lambda is called where it stands, so that the 150 lines form part of one source text. A
  // block this tall starts at the top of a page and still does not fit; if it were only moved on,
  // the paging would not get past it.
  PrintedDoc d("\\topic \\keep+ " + [] {
    std::string s;
    for (int i = 1; i <= 150; ++i) s += "Kept " + std::to_string(i) + "\\para ";
    return s;
  }() + "\\keep-");
  ASSERT_TRUE(d.print());
  ASSERT_GE(d.pages.size(), 3u);
  EXPECT_EQ(d.words(0).front(), L"Kept 1");
  EXPECT_TRUE(PrintedDoc::has(d.pages.back(), L"Kept 150"));
}

// ---- texts and settings ----

TEST(HelpPrintFormats, NumberAndLayoutTexts) {
  // The first question mark alone is replaced: "%s ? %d ?" with 12 gives "%s 12 %d ?". For the
  // layout the number is 99 and the spaces are no-break ones, so that a reference is not split
  // between lines. The literals are divided after \xA0 because the digits 99 would otherwise be
  // read as part of the escape.
  struct Row {
    const char* format;
    int number;
    const char* text;
    const char* layout;
  } rows[] = {
      {"(page ?)", 3, "(page 3)", "(page\xA0" "99)"},
      {"Disabled", 3, "", ""},
      {"%s ? %d ?", 12, "%s 12 %d ?", "%s\xA0" "99\xA0%d\xA0?"},
      {"?", 7, "7", "99"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(std_text(nqf_print_number_text(String(r.format), r.number)), r.text) << r.format;
    EXPECT_EQ(std_text(nqf_print_layout_hard_link(String(r.format))), r.layout) << r.format;
  }
  // A target is internal by its exact lower-case prefix: "I:x" and "ix" are not, while "i" alone
  // is, as it takes its keyword from the link's text.
  for (const char* t : {"i", "i:x", "s:x", "toc:x", "topic:2"}) EXPECT_TRUE(nqf_link_target_internal(String(t))) << t;
  for (const char* t : {"http://x", "mailto:a", "file:x.nqf", "I:x", "ix", ""})
    EXPECT_FALSE(nqf_link_target_internal(String(t))) << t;
}

TEST(HelpPrintSettings, PrinterKeysRoundTrip) {
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  const std::string path = std::string(folder) + "nqf_print_settings_test.nqfd";
  DeleteFileA(path.c_str());
  NQFPrintSettings s;
  s.font_size = 12.5;
  // The four margins differ from one another, and the values differ from the defaults, so swapped
  // keys or a key that was not read would show.
  s.margin_left = 1;
  s.margin_right = 0.75;
  s.margin_top = 0.6;
  s.margin_bottom = 0.9;
  s.hardlink_format = String("(p. ?)");
  s.numbering_position = 3;
  s.numbering_format = String("- ? -");
  s.print_index = s.print_toc = s.reverse = true;
  {
    INI_SettingsStore out{String(path.c_str())};
    out.enter("Printer");
    // exchange() works in both directions; with writing set the store takes the values, otherwise
    // it fills the settings. The inner block ends the writing store before the file is read again.
    out.writing = true;
    s.exchange(out);
  }
  NQFPrintSettings back;
  INI_SettingsStore in{String(path.c_str())};
  in.enter("Printer");
  back.exchange(in);
  EXPECT_DOUBLE_EQ(back.font_size, 12.5);
  EXPECT_DOUBLE_EQ(back.margin_left, 1);
  EXPECT_DOUBLE_EQ(back.margin_right, 0.75);
  EXPECT_DOUBLE_EQ(back.margin_top, 0.6);
  EXPECT_DOUBLE_EQ(back.margin_bottom, 0.9);
  EXPECT_EQ(std_text(back.hardlink_format), "(p. ?)");
  EXPECT_EQ(back.numbering_position, 3);
  EXPECT_EQ(std_text(back.numbering_format), "- ? -");
  EXPECT_TRUE(back.print_index && back.print_toc && back.reverse);
  // A section without the keys leaves the defaults; a size out of range
  // is limited.
  NQFPrintSettings fresh;
  INI_SettingsStore other{String(path.c_str())};
  other.enter("Elsewhere");
  fresh.exchange(other);
  EXPECT_FALSE(fresh.reverse);
  EXPECT_EQ(std_text(fresh.hardlink_format), "(page ?)");
  // Written past the settings class, so that the limit is tested on reading: 900 comes back as
  // 200.
  WritePrivateProfileStringA("Printer", "FontSize", "900", path.c_str());
  NQFPrintSettings limited;
  INI_SettingsStore big{String(path.c_str())};
  big.enter("Printer");
  limited.exchange(big);
  EXPECT_DOUBLE_EQ(limited.font_size, 200);
  DeleteFileA(path.c_str());
}

}  // namespace

// ---- the help print dialog ----

namespace {

// The dialog's start hook is a plain function pointer and cannot carry captures, so the test's
// lambda is kept here and dialog_script_run passes the dialog on to it.
std::function<void(NQFPrintDialog&)> dialog_script;
void dialog_script_run(PrintDialogWindow& w) {
  // The cast is not checked at run time, so while the hook is set the tests must open no print
  // dialog of another class.
  if (dialog_script) dialog_script(static_cast<NQFPrintDialog&>(w));
}

// Sets the hook for the length of one test and clears both hook and script at its end. The lambdas
// refer to local variables of the test and must not be called once these are gone.
struct DialogScript {
  DialogScript() { PrintDialogWindow::start_script = dialog_script_run; }
  ~DialogScript() {
    PrintDialogWindow::start_script = nullptr;
    dialog_script = nullptr;
  }
};

class HelpPrintDialog : public FormTest {};

// Writes a list as plain texts for comparison: "Guide\Short=2+" is the title, then the topic
// number stored as the entry's value, then a plus when it is checked.
std::vector<std::string> entries_of(ListboxControl& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.count(); ++i)
    out.push_back(std_text(list.entry_text(i)) + "=" + std::to_string(list.entry_value(i)) +
                  (list.is_entry_selected(i) ? "+" : ""));
  return out;
}

}  // namespace

// A preselected topic of -1 checks every entry. The noprint property comes with the \topic that
// ends a topic, so it removes "Hidden", and the untitled topic is listed by its number. The dialog
// is filled without being opened.
TEST_F(HelpPrintDialog, TopicListFollowsTheDocument) {
  struct Case {
    const char* name;
    std::string source;
    int preselected;
    std::vector<std::string> entries;  // text=value, "+" when checked
  } cases[] = {
      {"titles, blank titles and noprint", "\\topic \\toc\"One\" a\\topic b\\topic \\toc\"Hidden\" c\\topic\"noprint=1\" ", -1,
       {"One=1+", "Topic 2=2+"}},
      {"the shown topic alone is checked", three_topics(), 2, {"Intro=1", "Guide\\Short=2+", "Guide\\Details=3"}},
      {"a single topic gets no list", "only text", -1, {}},
  };
  for (const Case& c : cases) {
    CompiledSource s(c.source);
    s.canvas.memory_dc_create();
    ASSERT_TRUE(s.compile()) << c.name;
    NQFHelpWindow w;
    NQFPrintDialog dialog;
    dialog.document = &s.doc;
    dialog.preselected_topic = c.preselected;
    w.print_dialog_extend(dialog);
    EXPECT_EQ(entries_of(dialog.topics), c.entries) << c.name;
    EXPECT_EQ(dialog.topics_shown, !c.entries.empty()) << c.name;
  }
}

TEST_F(HelpPrintDialog, PrintRefusesNoTopicThenPrintsTheChosenOne) {
  FakePrinter fake;
  DialogScript scripted;
  NQFHelpWindow w;
  ASSERT_TRUE(w.open());
  ASSERT_TRUE(w.view.source_set(String(three_topics().c_str())));
  w.view.current_topic = 2;
  std::vector<std::string> seen;
  bool stayed = false;
  dialog_script = [&](NQFPrintDialog& d) {
    seen = entries_of(d.topics);
    EXPECT_EQ(std_text(d.hardlink_box.text()), "(page ?)");
    EXPECT_EQ(std_text(d.format_box.text()), "Page ?");
    EXPECT_EQ(d.number_box.position(), 5);
    d.topics.deselect_all(true);
    // Called directly, so the refusal has taken place when the next line looks at the window
    // handle. The later OK is posted instead and is handled after the script has returned.
    d.on_command(command_button_ok, 0);
    stayed = d.hwnd != nullptr;
    // select() takes the position in the list, counted from 0, so 2 is the entry "Guide\Details"
    // with topic number 3, which is printed as page 4.
    d.topics.select(2);
    d.hardlink_box.text_set("(p. ?)");
    d.command_post(command_button_ok);
  };
  w.view.print();
  EXPECT_EQ(seen, (std::vector<std::string>{"Intro=1", "Guide\\Short=2+", "Guide\\Details=3"}));
  EXPECT_TRUE(stayed);
  ASSERT_EQ(fake.boxes.size(), 1u);
  EXPECT_EQ(fake.boxes[0].text, L"You must select at least one topic to print.");
  auto pages = fake.pages(w.view.print_printer);
  ASSERT_EQ(pages.size(), 1u);
  Page texts = FakePrinter::texts(pages[0]);
  EXPECT_TRUE(PrintedDoc::has(texts, L"Details text"));
  EXPECT_TRUE(PrintedDoc::has(texts, L"Page 4"));
  EXPECT_EQ(std_text(w.view.print_settings.hardlink_format), "(p. ?)");
  EXPECT_FALSE(w.view.print_busy);
  EXPECT_EQ(w.view.document.canvas, &w.view.compile_canvas);
  EXPECT_TRUE(w.view.document.hard_link_text.is_empty());
  // Print again works (the busy flag is down).
  dialog_script = [](NQFPrintDialog& d) { d.command_post(command_button_cancel); };
  w.view.print();
  // The cancelled second run adds no request to that of the first.
  EXPECT_EQ(fake.requests.size(), 1u);
}

TEST_F(HelpPrintDialog, CancelStillTakesTheSettings) {
  FakePrinter fake;
  DialogScript scripted;
  NQFHelpWindow w;
  ASSERT_TRUE(w.open());
  ASSERT_TRUE(w.view.source_set(String(three_topics().c_str())));
  w.view.print_settings.print_index = true;
  // The script first checks that the view's setting reached the dialog, then changes two others
  // before it cancels; both must be in the view afterwards, although nothing was printed.
  dialog_script = [](NQFPrintDialog& d) {
    EXPECT_TRUE(d.index_box.is_checked());
    d.reverse_box.check_set(true, check_set_silent);
    d.size_box.text_set("14");
    d.command_post(command_button_cancel);
  };
  w.view.print();
  EXPECT_TRUE(w.view.print_settings.reverse);
  EXPECT_DOUBLE_EQ(w.view.print_settings.font_size, 14);
  EXPECT_TRUE(fake.calls.empty());
  // Defaults again.
  w.view.print_settings_default();
  EXPECT_FALSE(w.view.print_settings.reverse);
  EXPECT_DOUBLE_EQ(w.view.print_settings.font_size, 10);
}

TEST_F(HelpPrintDialog, WithoutAHelpWindowOrWithPrintingDisabledNothingRuns) {
  FakePrinter fake;
  DialogScript scripted;
  int runs = 0;
  dialog_script = [&](NQFPrintDialog& d) {
    ++runs;
    d.command_post(command_button_cancel);
  };
  // A view without its window: print() must return without opening a dialog.
  NQFHelpView alone;
  alone.print();
  NQFHelpWindow w;
  ASSERT_TRUE(w.open());
  ASSERT_TRUE(w.view.source_set(String(three_topics().c_str())));
  w.view.features |= nqhelp_printing_disabled;
  w.view.print();
  w.view.features &= ~nqhelp_printing_disabled;
  w.view.print_busy = true;
  w.view.print();
  EXPECT_EQ(runs, 0);
  w.view.print_busy = false;
  // The same call with all obstacles removed. It shows that the count of 0 above was not due to a
  // script that could not run.
  w.view.print();
  EXPECT_EQ(runs, 1);
}

namespace {

// Returns a path in the temporary folder and deletes a file left there by an earlier run, so a
// test starts without old sections.
String temp_file_w(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  std::wstring path = std::wstring(folder) + name;
  DeleteFileW(path.c_str());
  String s;
  s.assign_w(path.c_str());
  return s;
}

std::string file_text(const String& path_w) {
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, path_w.c_str_w());  // flush the profile cache
  // A file that cannot be opened gives empty text, so a search for a section finds nothing in that
  // case too.
  std::string out;
  HANDLE f = CreateFileW(path_w.c_str_w(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return out;
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(f, buffer, sizeof buffer, &n, nullptr) && n > 0) out.append(buffer, n);
  CloseHandle(f);
  return out;
}

}  // namespace

TEST_F(HelpPrintDialog, PrinterSettingsBelongToTheirDocument) {
  const String first = temp_file_w(L"nqf_print_first.nqfd"), second = temp_file_w(L"nqf_print_second.nqfd");
  {
    NQFHelpWindow w;
    ASSERT_TRUE(w.open());
    w.view.settings_path_w = first;
    w.view.print_settings.reverse = true;
    w.view.print_settings.margin_left = 1.5;
    w.view.print_settings.numbering_format = String("p. ?");
    // false writes the view's settings to the current path and true reads them. The view then
    // returns to the defaults and writes the second file, so the two files differ although one
    // window made both.
    ASSERT_TRUE(w.view.settings_exchange(false));
    w.view.settings_path_w = second;
    w.view.print_settings_default();
    ASSERT_TRUE(w.view.settings_exchange(false));
    close(w);
  }
  const std::string text = file_text(first);
  size_t at = text.find("[Printer]");
  ASSERT_NE(at, std::string::npos) << text;
  for (const char* key : {"FontSize=", "MarginLeft=1.5", "MarginRight=", "MarginTop=", "MarginBottom=",
                          "HardlinkFormat=", "NumberingPosition=5", "NumberingFormat=p. ?", "PrintIndex=",
                          "PrintTOC=", "Reverse="}) {
    // The search starts at the place of the last key found, so the keys must also stand in this
    // order, after the section's heading. A missing key leaves the place unchanged, and the keys
    // after it are still looked for.
    const size_t next = text.find(key, at);
    EXPECT_NE(next, std::string::npos) << key << "\n" << text;
    if (next != std::string::npos) at = next;
  }
  NQFHelpWindow w;
  ASSERT_TRUE(w.open());
  w.view.settings_path_w = first;
  ASSERT_TRUE(w.view.settings_exchange(true));
  EXPECT_TRUE(w.view.print_settings.reverse);
  EXPECT_DOUBLE_EQ(w.view.print_settings.margin_left, 1.5);
  w.view.settings_path_w = second;
  ASSERT_TRUE(w.view.settings_exchange(true));
  // The same view held reverse and a margin of 1.5 just before, so reading the second file must
  // overwrite both with its own values.
  EXPECT_FALSE(w.view.print_settings.reverse);
  EXPECT_DOUBLE_EQ(w.view.print_settings.margin_left, 0.25);
  // Printing disabled: no "Printer" section.
  const String third = temp_file_w(L"nqf_print_third.nqfd");
  w.view.settings_path_w = third;
  w.view.features |= nqhelp_printing_disabled;
  ASSERT_TRUE(w.view.settings_exchange(false));
  EXPECT_EQ(file_text(third).find("[Printer]"), std::string::npos);
  close(w);
  // The files are deleted after the window is closed, so a write during closing cannot bring one
  // back.
  for (const String* p : {&first, &second, &third}) DeleteFileW(p->c_str_w());
}

TEST_F(HelpPrintDialog, DialogStatesLiveInThePrintSection) {
  FakePrinter fake;
  DialogScript scripted;
  const String path = temp_file_w(L"nqf_print_dialog.nqfd");
  NQFHelpWindow w;
  ASSERT_TRUE(w.open());
  ASSERT_TRUE(w.view.source_set(String(three_topics().c_str())));
  w.view.settings_path_w = path;
  dialog_script = [](NQFPrintDialog& d) {
    d.hardlink_box.text_set("(p ?)");
    d.command_post(command_button_cancel);
  };
  w.view.print();
  // "[Print]" with its closing bracket is the dialog's own section and does not match "[Printer]",
  // which holds the view's settings. It is written although the dialog was cancelled.
  const std::string text = file_text(path);
  ASSERT_NE(text.find("[Print]"), std::string::npos) << text;
  EXPECT_NE(text.find("HardlinkFormat=(p ?)"), std::string::npos) << text;
  EXPECT_NE(text.find("MarginY1="), std::string::npos) << text;
  // The next dialog reads the section, then the view's settings win.
  EXPECT_EQ(std_text(w.view.print_settings.hardlink_format), "(p ?)");
  // The section now holds "(p ?)" and the view "(pg. ?)". The two differ on purpose, so the text
  // shown in the next dialog tells which one was used.
  w.view.print_settings.hardlink_format = String("(pg. ?)");
  std::string shown;
  dialog_script = [&](NQFPrintDialog& d) {
    shown = std_text(d.hardlink_box.text());
    d.command_post(command_button_cancel);
  };
  w.view.print();
  EXPECT_EQ(shown, "(pg. ?)");
  // Without a settings file nothing is written.
  const String none = temp_file_w(L"nqf_print_none.nqfd");
  w.view.settings_path_w.clear();
  w.view.print();
  EXPECT_EQ(GetFileAttributesW(none.c_str_w()), INVALID_FILE_ATTRIBUTES);
  close(w);
  DeleteFileW(path.c_str_w());
}

TEST(HelpPrint, IndexLinksAndMissingAnchors) {
  // "i" takes its keyword from the link's text; a target without anchor
  // prints an empty reference.
  PrintedDoc d("\\topic \\link\"i\" Keep\\link \\link\"s:nowhere\" lost\\link\\para "
               "\\topic \\index\"Keep\" Target\\para ");
  ASSERT_TRUE(d.print());
  ASSERT_EQ(d.pages.size(), 2u);
  const Page first = d.words(0);
  auto keep = std::find(first.begin(), first.end(), L"Keep");
  ASSERT_NE(keep, first.end());
  // The reference stands two places after the link's text, with a blank between them. The check
  // keeps the next line from reading past the end of the page's texts.
  ASSERT_TRUE(keep + 2 < first.end());
  EXPECT_EQ(*(keep + 2), L"(page 2)");
  // 99 is the number used during layout; it must not stay on the page for the link that has no
  // target.
  for (const std::wstring& t : first) EXPECT_EQ(t.find(L"(page 99)"), std::wstring::npos);
}
