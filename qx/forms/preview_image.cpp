// PreviewImage (preview_image.h): loading, zoom, frames, copy, save,
// painting and the window's settings.
#include "qx/forms/preview_image.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "qx/containers/value_helpers.h"
#include "qx/controls/control.h"
#include "qx/forms/file_prompts.h"
#include "qx/forms/qx_config.h"
#include "qx/stdcontrols/combobox.h"
#include "qx/stdcontrols/message_box_window.h"
#include "qx/system/image_codec.h"
#include "qx/system/ini_settings_store.h"
#include "qx/system/path_parts.h"
#include "qx/system/path_text.h"
#include "qx/window/canvas.h"
#include "qx/window/color.h"
#include "qx/window/image_file.h"
#include "qx/window/stock_pictures.h"

// Shows one image in a window with a toolbar for zoom, frames, copying and saving. An image is
// decoded into a temporary and moved into the window only when that worked; then the boxes are
// refreshed and the window repainted. Toolbar commands and the mouse wheel end in zoom_set or
// frame_go, and painting reads the zoom, image and average colour they leave behind. An image may
// be loaded before the window exists, so the shared steps check for the window and its boxes.
// Running creates the window, sizes it, reads the settings and then enters the message loop.
void (*preview_image_script)(PreviewImage& window) = nullptr;

namespace {

constexpr int preview_bits = 32;
// A NUL ends the description and another the pattern list; the literal's own terminator then
// closes the whole filter, the layout Windows file dialogs read.
constexpr const wchar_t* preview_save_filter =
    L"Image Files (*.bmp;*.gif;*.jpg;*.png and others)\0*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.tif;*.tiff;*.ico\0";
constexpr int scale_box_chars = 9;
constexpr int frame_box_chars = 12;

// Files whose pages are frames.
bool multi_frame_file(const String& path_w) {
  // Only the ending of the name decides, in either case; a file with another ending counts as a
  // single frame.
  return path_w.ends_with_nocase_w(L".gif") || path_w.ends_with_nocase_w(L".ico");
}

// The encoder's quality applies to JPEG files only.
int save_options(const String& path_w) {
  const bool jpeg =
      path_w.ends_with_nocase_w(L".jpg") || path_w.ends_with_nocase_w(L".jpeg") || path_w.ends_with_nocase_w(L".jpe");
  return jpeg ? preview_save_quality : 0;
}

}  // namespace

PreviewImage::PreviewImage() { caption_set("Preview Image"); }

PreviewImage::~PreviewImage() = default;

// ---- loading ----

bool PreviewImage::load_page(const String& name_w, int page, DIB_Image& out) {
  // The page matters only for multi-frame files; for others it is ignored.
  if (multi_frame_file(name_w)) return load_image_file_page_w(name_w, out, page, 0, 0, preview_bits);
  return load_image_file_w(name_w, out, 0, 0, preview_bits);
}

bool PreviewImage::load(const String& name_w) {
  const int count = multi_frame_file(name_w) ? image_page_count_file_w(name_w) : 1;
  // A loaded image has at least one frame.
  const int frames = std::max(count, 1);
  // A current frame outside the file becomes the first.
  const int page = frame >= 0 && frame < frames ? frame : 0;
  // Decoding goes into a local image, so a failure returns with the picture, paths and frame
  // numbers still those of the last good load.
  DIB_Image loaded;
  if (!load_page(name_w, page, loaded) || loaded.is_empty()) return false;
  image.move_from(loaded);
  // The mask drops the top byte, so a real colour is never negative and cannot be taken for the -1
  // that means no image. 0xFF102030 becomes 0x102030.
  average = static_cast<int32_t>(image.average_color().value & 0xFFFFFF);
  path_w = name_w;
  path = path_from_wide(name_w);
  // Both numbers must be set before boxes_update, which prints them and decides whether the frame
  // group shows.
  frame_count = frames;
  frame = page;
  boxes_update();
  if (hwnd) invalidate();
  return true;
}

bool PreviewImage::load_path(const String& text) { return load(path_to_wide(text)); }

// ---- zoom and frames ----

void PreviewImage::zoom_set(double factor) {
  // The limits catch the fixed button step as well: zooming out from 1.0 asks for 0.0 and gets
  // 0.1, and zooming in from there gives 1.1.
  factor = std::clamp(factor, preview_zoom_least, preview_zoom_most);
  if (factor == zoom) return;
  zoom = factor;
  boxes_update();
  if (hwnd) invalidate();
}

void PreviewImage::frame_go(int index) {
  // Must come before the clamp: with no frames the upper limit would be -1, below the lower one,
  // which std::clamp does not allow.
  if (frame_count <= 0) return;
  index = std::clamp(index, 0, frame_count - 1);
  if (index == frame) return;
  DIB_Image loaded;
  // The file is read again through path_w for each new frame; if that fails, the old frame and its
  // number stay together.
  if (!load_page(path_w, index, loaded) || loaded.is_empty()) return;
  image.move_from(loaded);
  average = static_cast<int32_t>(image.average_color().value & 0xFFFFFF);
  frame = index;
  boxes_update();
  if (hwnd) invalidate();
}

void PreviewImage::zoom_typed(const String& text) {
  // A text without a number is refused: the box shows the factor again.
  const char* start = text.c_str();
  char* end = nullptr;
  // strtod stops at the first character that does not fit, so "2.5x" counts as 2.5. If it read
  // nothing, end still equals start.
  const double factor = std::strtod(start, &end);
  if (end == start) boxes_update();
  else zoom_set(factor);
}

void PreviewImage::frame_typed(const String& text) {
  // The frame number leads the text ("2" or "2/3"); a text without one is
  // refused and the box shows the frame again.
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  if (*p < '0' || *p > '9') {
    boxes_update();
    return;
  }
  // atoi stops at the slash: "2/3" gives 2, hence index 1. "0" gives -1, which frame_go clamps to
  // the first frame.
  frame_go(std::atoi(p) - 1);
}

// Writes the present values into the boxes. Both pointers are null until toolbar_build has run, so
// a load before that skips them.
void PreviewImage::boxes_update() {
  char text[48];
  if (scale_box) {
    std::snprintf(text, sizeof text, "%.1f", zoom);
    scale_box->text_set(text);
  }
  if (frame_box) {
    std::snprintf(text, sizeof text, "%d/%d", frame + 1, frame_count);
    frame_box->text_set(text);
  }
  // The frame group shows only for more than one frame.
  for (int i = 0; i < toolbar.items.count; ++i) {
    // The label has no command passed to it, so it is recognised by its pointer; the other frame
    // items go by command.
    ToolItem* item = toolbar.item_get(i);
    const bool frame_item = item->command == preview_command_frame_previous ||
                            item->command == preview_command_frame_next ||
                            item->command == preview_command_frame_typed || item == frame_label;
    if (!frame_item) continue;
    // Only the hidden bit changes; the item's other flags are kept.
    const uint32_t flags = frame_count > 1 ? item->flags & ~tool_hidden : item->flags | tool_hidden;
    toolbar.item_flags_set(i, flags);
  }
}

// ---- copy and save ----

bool PreviewImage::copy() { return !image.is_empty() && image.clipboard_copy(); }

bool PreviewImage::save() {
  if (image.is_empty()) return false;
  // The chooser starts with the loaded file's path and puts the chosen one in target; path_w
  // itself is not changed.
  String target = path_w;
  if (!choose_file(this, preview_save_flags, target, preview_save_filter, L"Save Image", nullptr)) return false;
  // The options follow the chosen name, not the loaded one, so a .png saved as .jpg gets the JPEG
  // quality. The image is handed over unscaled, whatever the zoom.
  if (save_image_as(target, image, save_options(target))) return true;
  ::message_box("Preview Image", "Failed to save image.", box_icon_error, this, nullptr);
  return false;
}

// ---- the window ----

void PreviewImage::toolbar_build() {
  toolbar.create(this, 0);
  toolbar.button_add(stock_picture_named("Copy"), preview_command_copy, tool_group_push,
                     "Copy the image to the clipboard.", "Copy", 0, "Copy");
  toolbar.button_add(stock_picture_named("Save As"), preview_command_save, tool_group_push,
                     "Save the image to a file of your choosing.", "Save As", 0, "Save As");
  toolbar.end_group();
  toolbar.label_add(" Scale: ");
  ToolItem* out = toolbar.button_add_glyph(preview_glyph_zoom_out, preview_command_zoom_out, tool_group_push,
                                           "Make the image appear smaller.", "Zoom Out");
  scale_box = toolbar.combobox_add(scale_box_chars, preview_command_zoom_typed, "The image's scale.", "Scale",
                                   tool_enter_runs);
  ToolItem* in = toolbar.button_add_glyph(preview_glyph_zoom_in, preview_command_zoom_in, tool_group_push,
                                          "Make the image appear larger.", "Zoom In");
  toolbar.end_group();
  frame_label = toolbar.label_add(" Frame: ", tool_hidden);
  ToolItem* previous = toolbar.button_add_glyph(preview_glyph_previous, preview_command_frame_previous,
                                                tool_group_push, "Go to the previous image in the file.",
                                                "Previous Frame", tool_hidden);
  frame_box = toolbar.combobox_add(frame_box_chars, preview_command_frame_typed, "The image shown.", "Frame",
                                   tool_enter_runs | tool_hidden);
  ToolItem* next = toolbar.button_add_glyph(preview_glyph_next, preview_command_frame_next, tool_group_push,
                                            "Go to the next image in the file.", "Next Frame", tool_hidden);
  for (ToolItem* item : {out, in, previous, next})
    if (item) item->repeat_interval = preview_repeat_ms;
  boxes_update();
  toolbar.activate();
}

void PreviewImage::on_after_create() {
  FormWindow::on_after_create();
  toolbar_build();
  toolbar.arrange(client_rect_get().width());
}

void PreviewImage::on_resized(const Size& client) {
  FormWindow::on_resized(client);
  // A resize can arrive before the toolbar has its own window.
  if (toolbar.hwnd) toolbar.arrange(client.cx);
}

bool PreviewImage::on_command(int id, LPARAM source) {
  switch (id) {
    case preview_command_zoom_in: zoom_set(zoom + preview_zoom_step); return true;
    case preview_command_zoom_out: zoom_set(zoom - preview_zoom_step); return true;
    case preview_command_zoom_typed:
      if (scale_box) zoom_typed(scale_box->text_get());
      return true;
    case preview_command_frame_previous:
    case preview_command_frame_next: {
      // The raw index is -1 before the first frame and frame_count after the last. index_wrap can
      // adjust it before frame_go clamps whatever remains.
      int index = frame + (id == preview_command_frame_next ? 1 : -1);
      index_wrap(&index, &frame_count);
      frame_go(index);
      return true;
    }
    case preview_command_frame_typed:
      if (frame_box) frame_typed(frame_box->text_get());
      return true;
    case preview_command_copy: copy(); return true;
    case preview_command_save: save(); return true;
    default: return FormWindow::on_command(id, source);
  }
}

bool PreviewImage::on_mouse_wheel(const Point& screen_point, double steps, int flags) {
  // Positive steps lower the zoom: one step takes 1.0 to 0.8. zoom_set then applies its own
  // limits, so a step down from 0.1 stays at 0.1.
  zoom_set(std::clamp(zoom, preview_zoom_least, preview_wheel_zoom_most) - steps * preview_wheel_step);
  return true;
}

void PreviewImage::paint_content(Canvas& canvas) {
  FormWindow::paint_content(canvas);
  // Checked after the base class has painted and before any member is read, in case the window
  // ended meanwhile.
  if (!is_alive(this) || image.width() <= 0 || image.height() <= 0) return;
  Rect area = content_rect_get();
  const int gap = gap_pixels_font();
  canvas.control_font_select();
  canvas.text_color_set(control_element_color(element_editbox_text).value);
  // The old background mode is kept and put back once the texts are drawn.
  const bool was_transparent = canvas.bk_transparent_set(true);
  Rect line(area.left + gap, area.top + gap, area.right - gap, area.bottom);
  wchar_t text[64];
  std::swprintf(text, 64, L"Size: %d x %d", image.width(), image.height());
  canvas.text_draw_w(line, text, text_align_right);
  if (average >= 0) {
    TEXTMETRICW metrics{};
    GetTextMetricsW(canvas.hdc_get(), &metrics);
    // Moves down by the height of the selected font, so the second text starts below the first.
    line.top += metrics.tmHeight;
    const String hex = Color(static_cast<uint32_t>(average)).hex_text_get();
    std::wstring average_text = L"Average color: ";
    // Going through unsigned char keeps a character above 127 from being widened as a negative
    // number.
    for (int i = 0; i < hex.length; ++i) average_text.push_back(static_cast<unsigned char>(hex.c_str()[i]));
    canvas.text_draw_w(line, average_text.c_str(), text_align_right);
  }
  canvas.bk_transparent_set(was_transparent);
  const int w = static_cast<int>(image.width() * zoom);
  const int h = static_cast<int>(image.height() * zoom);
  // Centres the scaled image. In an area 800 wide, a width of 600 starts 100 in; a width of 1000
  // starts at -100, so both sides are cut equally.
  const int x = area.left + (area.width() - w) / 2;
  const int y = area.top + (area.height() - h) / 2;
  // The right and bottom edges are inclusive, hence the -1. Drawn after the texts, the image
  // covers them where they overlap.
  image.draw(canvas.hdc_get(), Rect(x, y, x + w - 1, y + h - 1));
}

// ---- settings and running ----

bool PreviewImage::settings_exchange(int direction, int flags) {
  if (settings_path.is_empty()) return true;
  INI_SettingsStore store(settings_path);
  store.enter(settings_section.c_str());
  // Direction 0 writes, as closing_hook asks; run passes 1 to read.
  store.writing = direction == 0;
  exchange_position(store, "WindowPosition");
  toolbar.settings_exchange(store, settings_section.c_str(), toolbar_exchange_no_controls);
  return true;
}

void PreviewImage::closing_hook() {
  // The settings are stored before the base class does its part of the closing.
  settings_exchange(0, 0);
  FormWindow::closing_hook();
}

int PreviewImage::run(WindowBase* parent, const char* caption) {
  if (parent && is_alive(parent)) owner_set(parent->owner_outermost());
  if (caption && *caption) caption_set(caption);
  if (!hwnd && !create_with_style(preview_window_style)) return 0;
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // The work area leaves out the taskbar. One of 1920 by 1040 gives a window of 1248 by 676.
  size_set_centred(static_cast<int>((work.right - work.left) * preview_screen_share),
                   static_cast<int>((work.bottom - work.top) * preview_screen_share));
  // Read after the default size is set, so that a stored position can replace it.
  settings_exchange(1, 0);
  activate();
  if (preview_image_script) preview_image_script(*this);
  // The hook may have closed the window; entering the loop then would wait on a window that is
  // gone.
  if (!hwnd || !is_alive(this)) return 0;
  return message_loop();
}

bool preview_image_hook_run(WindowBase* parent, const String& path_w) {
  PreviewImage window;
  window.settings_path = globals_ini_path();
  // Loading comes first, so a file that cannot be read creates no window. The local object must
  // outlive the loop, and does, because run returns only after it.
  if (!window.load(path_w)) return false;
  window.run(parent, nullptr);
  return true;
}
