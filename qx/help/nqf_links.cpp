// Links and section marks of a running topic: `link` with a target opens a
// link, `link` without one closes it into an NQFLink of the topic; link_at
// finds the link under a layout point; `section` marks where a named
// section starts and ends.
#include "qx/help/nqf_document.h"
#include "qx/help/nqf_print.h"
#include "qx/help/nqf_run.h"
#include "qx/window/draw_list.h"

namespace {

bool link_printing(NQFDocument& doc) { return doc.state.printing && doc.state.printing->to_bool(); }
int32_t link_y(NQFDocument& doc) { return doc.state.cy ? doc.state.cy->to_int() : 0; }

bool run_link(NQFDocument& doc, NQFCommandCall& call) {
  if (NQFParameter* target = call.param(0)) {
    doc.link_begin(target->value.to_string());
  } else {
    doc.link_end();
  }
  return true;
}

// A named mark starts the section at cy; a nameless one ends the section
// last started when its end is still open. Never left out.
bool run_section(NQFDocument& doc, NQFCommandCall& call) {
  doc.text_flush();
  String name = call.count() > 0 ? call.param(0)->value.to_string() : String();
  if (!name.is_empty()) {
    NQFSection* s = doc.section_add(name, doc.running_topic);
    if (s) s->start_position = link_y(doc);
    doc.topic_anchor_add("s:", name, link_y(doc));
    doc.run_section_open = name;
    return true;
  }
  if (doc.run_section_open.is_empty()) return true;
  if (NQFSection* s = doc.section_find(doc.run_section_open)) s->end_position = link_y(doc);
  doc.run_section_open.clear();
  return true;
}

// While printing: a blank and the page-reference text after an internal
// link; the link keeps the text's item to fill in the page later.
void link_page_reference(NQFDocument& doc, NQFLink& link) {
  doc.text_output(String(" "));
  doc.text_flush();
  doc.text_output(doc.hard_link_text);
  doc.text_flush();
  for (int i = doc.rendition->count() - 1; i > link.last_item; --i) {
    if (doc.rendition->at(i)->is_text()) {
      link.hard_link_item = i;
      break;
    }
  }
}

}  // namespace

void NQFDocument::link_begin(const String& target) {
  text_flush();
  NQFOpenLink* link = link_stack.add_new();
  link->first_item = rendition ? rendition->count() : 0;
  link->target = target;
  link->saved_underline = state.ul && state.ul->to_bool();
  link->saved_color = state.colorf ? state.colorf->to_int() : 0;
  if (link_printing(*this)) return;
  if (state.ul) state.ul->bool_set(true);
  if (state.colorf) state.colorf->int_set(state.linkcolor ? state.linkcolor->to_int() : nqf_link_color_default);
}

void NQFDocument::link_end() {
  if (link_stack.count == 0) {
    runtime_error("Unexpected closing \\link command encountered.");
    return;
  }
  text_flush();
  NQFOpenLink open = *link_stack.last();
  link_stack.remove_last();
  NQFTopic* topic = topic_get(running_topic);
  if (topic && rendition && !output_off()) {
    NQFLink* link = topic->links.add_new();
    link->target = open.target;
    link->text = open.text;
    link->first_item = open.first_item;
    link->last_item = rendition->count() - 1;
    if (!hard_link_text.is_empty() && nqf_link_target_internal(open.target)) link_page_reference(*this, *link);
  }
  if (link_printing(*this)) return;
  if (state.ul) state.ul->bool_set(open.saved_underline);
  if (state.colorf) state.colorf->int_set(open.saved_color);
}

NQFLink* NQFDocument::link_at(int32_t t, const Point& point) {
  NQFTopic* topic = topic_get(t);
  if (!topic) return nullptr;
  DrawList& list = topic->rendition;
  for (NQFLink& link : topic->links) {
    const int first = link.first_item < 0 ? 0 : link.first_item;
    const int last = link.last_item < list.count() ? link.last_item : list.count() - 1;
    for (int i = first; i <= last; ++i) {
      DrawCommand* item = list.at(i);
      if (item->code >= draw_text && item->rect.contains(point)) return &link;
    }
  }
  return nullptr;
}

void nqf_links_install() {
  nqf_command_handler_set(nqf_cmd_link, run_link);
  nqf_command_handler_set(nqf_cmd_section, run_section);
}
