// The print engine's page work (nqf_print.h): topics cut into pages with
// their keep blocks, the anchor table of pages, and the page references
// filled in after internal links.
#include <algorithm>

#include "qx/containers/hashtable.h"
#include "qx/help/nqf_document.h"
#include "qx/help/nqf_print.h"
#include "qx/window/draw_list.h"

// Cuts laid-out topics into pages and then writes page numbers into the text items that follow
// links. A cut starts at the full page height and moves up to the top of an item that crosses the
// page's last line, or to the top of its keep block. nqf_print_topic_divide stores the resulting
// heights and the topic's first page; nqf_print_links_connect reads both, so each printable topic
// must be divided before links are connected. Pages are counted from 0 until they are printed.
int32_t nqf_print_page_end(DrawList& list, int32_t top, int32_t page_height, bool keep_blocks) {
  const int32_t last = top + page_height - 1;  // B
  const int32_t middle = top + (last - top) / 2;
  int32_t end = top + page_height;
  bool in_block = false;
  bool block_top_pending = false;
  int32_t block_top = 0;
  for (int i = 0; i < list.items.count; ++i) {
    const DrawCommand& item = *list.items.at(i);
    if (item.code == draw_state_on) {
      if (keep_blocks) {
        in_block = true;
        // The state mark itself supplies no position here; the block's top is taken from the first
        // drawable item after it.
        block_top_pending = true;
      }
      continue;
    }
    if (item.code == draw_state_off) {
      in_block = false;
      continue;
    }
    if (item.code < draw_text) continue;
    if (block_top_pending) {
      block_top = item.rect.top;
      block_top_pending = false;
    }
    // Outside a keep block only text and pictures can move the cut, and other drawing may be
    // split. Inside a block every drawable item counts.
    const bool considered =
        item.code == draw_text || item.code == draw_picture || item.code == draw_text_justified || in_block;
    if (!considered) continue;
    // An item starting in the upper half is split, since moving it would leave the page mostly
    // empty. With top 0 and height 1000, an item from 900 to 1050 moves the cut to 900, while one
    // from 400 to 1050 leaves it at 1000.
    if (item.rect.top > last || item.rect.bottom <= last || item.rect.top <= middle) continue;
    // The page's last device line is the one above the cut.
    const int32_t cut_top = in_block && block_top > top ? block_top : item.rect.top;
    // A block that began at or above this page's top cannot be kept whole, so its crossing item's
    // own top is used. The highest candidate wins.
    end = std::min(end, cut_top);
  }
  return end;
}

// page_breaks receives page heights, not positions. Content 2300 high on pages of 1000, with
// nothing crossing a cut, gives 1000, 1000 and 1000; the last page may reach past the content.
int32_t nqf_print_topic_divide(NQFPrintRun& run, int32_t t, int32_t pages_before) {
  NQFTopic* topic = run.doc->topic_get(t);
  if (!topic) return 0;
  topic->page_breaks.clear();
  topic->first_page = pages_before;
  DrawList& list = topic->rendition;
  const int32_t height = list.content_height;
  if (run.page_height <= 0) return 0;
  int32_t top = 0;
  while (top < height) {
    int32_t end = nqf_print_page_end(list, top, run.page_height, true);
    if (end - top <= 0) end = nqf_print_page_end(list, top, run.page_height, false);
    if (end - top <= 0) break;  // no cut advances: the topic's division ends
    *topic->page_breaks.add_new() = end - top;
    top = end;
  }
  return topic->page_breaks.count;
}

namespace {

// The page (0-based, in the whole document) that holds y of the topic.
int32_t page_at(NQFTopic& topic, int32_t y) {
  // A y exactly on a cut belongs to the following page: with heights 1000 and 900, y 1000 gives
  // first_page + 1. Positions past the end fall on the last page, or on first_page if there are no
  // pages.
  int32_t bottom = 0;
  const int32_t n = topic.page_breaks.count;
  for (int32_t i = 0; i < n; ++i) {
    bottom += *topic.page_breaks.at(i);
    if (y < bottom) return topic.first_page + i;
  }
  return topic.first_page + std::max(n - 1, 0);
}

}  // namespace

bool nqf_print_links_connect(NQFPrintRun& run) {
  NQFDocument& doc = *run.doc;
  const int32_t n = doc.topics.count;
  int32_t anchor_count = 0;
  for (int32_t t = 0; t < n; ++t)
    if (run.printable(t)) anchor_count += doc.topic_get(t)->anchors.count;
  HashTable<int32_t, String>& pages = run.anchor_pages;
  pages.init_capacity(anchor_count + 1);
  for (int32_t t = 0; t < n; ++t) {
    if (run.step(String::from_format("Building anchor hash table for topic %d", t + 1), 0.54 + 0.02 * t / n))
      return false;
    if (!run.printable(t)) continue;
    NQFTopic& topic = *doc.topic_get(t);
    pages.set(String::from_format("topic:%d", t), topic.first_page);
    for (const auto& anchor : topic.anchors.entries()) pages.set(anchor.key, page_at(topic, anchor.value));
  }
  // Links are resolved in a second pass because a link may point to a topic later in the document.
  const String& format = run.request->settings.hardlink_format;
  for (int32_t t = 0; t < n; ++t) {
    if (run.step(String::from_format("Connecting hyperlinks for topic %d", t + 1), 0.56 + 0.02 * t / n))
      return false;
    if (!run.printable(t)) continue;
    NQFTopic& topic = *doc.topic_get(t);
    for (NQFLink& link : topic.links) {
      if (link.hard_link_item < 0 || link.hard_link_item >= topic.rendition.count()) continue;
      // A target of "i" refers to the index entry named by the link's own text, so the text
      // "Fonts" is looked up as "i:fonts".
      String key = link.target == "i" ? String::from_concat2("i:", link.text) : link.target;
      key.to_lower_ascii();
      const int32_t* page = pages.value_find(key);
      DrawCommand* item = topic.rendition.at(link.hard_link_item);
      // An unresolved link gets empty text, so no question mark from the format is left on paper.
      item->text = page ? nqf_print_number_text(format, *page + 1) : String();
      item->widths_set(nullptr);
      item->code = draw_text_justified;
    }
  }
  return true;
}
