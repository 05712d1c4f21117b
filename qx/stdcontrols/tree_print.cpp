// Tree page printing: the shown branches laid out for the printer and cut
// into pages, drawn into the printer job or into its preview canvas.
#include <algorithm>
#include <vector>

#include "qx/controls/button.h"
#include "qx/controls/form_window.h"
#include "qx/core/numeric.h"
#include "qx/stdcontrols/tree_control.h"
#include "qx/window/pen.h"
#include "qx/window/print_job.h"

namespace {

// The frames a preview shows with its margins.
constexpr uint32_t tree_page_frame_color = 0x0000FF;    // red
constexpr uint32_t tree_bounds_frame_color = 0xFF0000;  // blue
constexpr int tree_page_frame_width = 1;
constexpr int tree_bounds_frame_width = 2;

// One page: where its branches begin in the content, and their height.
struct TreePage {
  int top = 0;
  int height = 0;
};

// The page area: the printer's bounds inside the margins.
Rect tree_page_area(const PrintJob& job) {
  const PrinterCanvas& p = job.printer;
  Rect r = p.bounds;
  r.left = std::max(r.left, round_to_int(p.dpi.cx * job.margin_left));
  r.top = std::max(r.top, round_to_int(p.dpi.cy * job.margin_top));
  r.right = std::min(r.right, p.size.cx - round_to_int(p.dpi.cx * job.margin_right));
  r.bottom = std::min(r.bottom, p.size.cy - round_to_int(p.dpi.cy * job.margin_bottom));
  return r;
}

// The print font: the control's font with the job's face and size.
FontSpec tree_print_font(const TreeControl& tree, const PrintJob& job) {
  FontSpec spec = tree.font;
  if (!job.font_face.is_empty()) spec.face = job.font_face;
  if (job.font_size != 0) spec.size = std::clamp(job.font_size, 2.0, 200.0);
  return spec;
}

// The shown branches cut into pages of at most the page height; a branch
// higher than the page makes a page of its own.
std::vector<TreePage> tree_pages_count(const TreeControl& tree, int page_height) {
  std::vector<TreePage> pages;
  for (TreeControlBranch* b = tree.first_visible; b; b = b->next_visible) {
    int top = b->rect.top - b->space_above_px;
    int bottom = b->next_visible ? b->next_visible->rect.top - b->next_visible->space_above_px : b->rect.bottom + 1;
    int height = std::max(0, bottom - top);
    if (pages.empty() || (pages.back().height > 0 && pages.back().height + height > page_height)) {
      pages.push_back(TreePage{top, height});
      continue;
    }
    pages.back().height += height;
  }
  return pages;
}

void preview_frames_draw(Canvas& canvas, const PrinterCanvas& printer, const Rect& page, const Rect& area) {
  Pen red;
  red.solid_create(Color(tree_page_frame_color), tree_page_frame_width);
  canvas.rect_frame_pen(page, red);
  if (area == printer.bounds) return;
  Pen blue;
  blue.solid_create(Color(tree_bounds_frame_color), tree_bounds_frame_width);
  canvas.rect_frame_pen(printer.bounds, blue);
}

// The tree's state that printing changes, put back by tree_printing_end.
struct TreePrintState {
  TreeControlBranch* current;
  int32_t text_element;
  FontSpec font;
};

// The tree switched to printing: no current or hot branch, black text, the
// print font, laid out for the printer.
TreePrintState tree_printing_begin(TreeControl& tree, PrinterCanvas& printer, const FontSpec& print_font) {
  TreePrintState kept{tree.current, tree.text_element, tree.font};
  tree.current = nullptr;
  tree.hot_branch = nullptr;
  tree.text_element = element_fixed_black;
  tree.printing = 1;
  tree.print_canvas = &printer;
  tree.font_spec_apply(print_font);
  tree.window->print_font_applied(&tree);
  tree.layout_invalidate();
  tree.layout_branches(tree_layout_no_scroll);
  return kept;
}

// One page into the job (or its preview); false when the printer refused
// the page, which ends the printing.
bool tree_page_print(TreeControl& tree, PrintJob& job, Canvas& canvas, const TreePage& p, const Rect& area) {
  PrinterCanvas& printer = job.printer;
  const bool previewing = job.preview != nullptr;
  Rect page = area;
  page.bottom = std::min(area.bottom, area.top + p.height - 1);
  if (!previewing) {
    if (!printer.print_page_start(true, true)) return false;
    printer.origin_push();
  } else if (job.debug_frames) {
    preview_frames_draw(canvas, printer, page, area);
  }
  canvas.clip_push_intersect(page);
  tree.text_color = 0;
  canvas.text_color_set(0);
  if (tree.font_select(canvas)) {
    tree.draw_origin = Point(area.left, area.top - p.top);
    tree.branches_draw(canvas);
    canvas.font_restore();
  }
  canvas.clip_pop();
  job.number_draw(canvas);
  job.header_draw(canvas);
  if (!previewing) {
    printer.origin_pop();
    if (!printer.print_page_end(true, true)) return false;
  }
  return true;
}

// The tree back as it was before printing, laid out for the screen.
void tree_printing_end(TreeControl& tree, const TreePrintState& kept) {
  tree.current = kept.current;
  tree.text_element = kept.text_element;
  tree.font_spec_apply(kept.font);
  tree.printing = 0;
  tree.print_canvas = nullptr;
  tree.layout_invalidate();
  tree.layout_branches();
  tree.invalidate();
}

}  // namespace

bool TreeControl::print_pages(PrintJob& job) {
  // Step 1.
  PrinterCanvas& printer = job.printer;
  if (!window || !printer.hdc) return false;
  const bool previewing = job.preview != nullptr;
  // Steps 2 and 3.
  Rect area = tree_page_area(job);
  FontSpec print_font = tree_print_font(*this, job);
  job.number_band_prepare(area, print_font, printer.dpi.cy);
  // Step 4.
  if (!previewing && !printer.print_doc_start_w(job.document_name.c_str_w(), true)) return false;
  Canvas& canvas = previewing ? *job.preview : static_cast<Canvas&>(printer);
  // Step 6: the tree switched to printing.
  TreePrintState kept = tree_printing_begin(*this, printer, print_font);
  // Step 7.
  std::vector<TreePage> pages = tree_pages_count(*this, area.height());
  job.page_count = static_cast<int32_t>(pages.size());
  bool ended = false;
  {
    // Step 5.
    PreviewMapping mapping(job.preview, printer, job.preview_scale, job.preview_origin, job.preview_page_size);
    if (previewing) canvas.rect_fill(Rect(0, 0, printer.size.cx - 1, printer.size.cy - 1), 0xFFFFFF);
    // Step 8.
    for (job.current_page = 1; job.current_page <= job.last_page &&
                               job.current_page <= static_cast<int32_t>(pages.size());
         ++job.current_page) {
      if (job.current_page < job.first_page) continue;
      if (!tree_page_print(*this, job, canvas, pages[job.current_page - 1], area)) {
        ended = true;
        break;
      }
    }
  }
  // Step 9.
  if (!previewing && !ended) printer.print_doc_end(true);
  // Step 10.
  if (control_is_alive(this)) tree_printing_end(*this, kept);
  return true;
}
