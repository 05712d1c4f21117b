// The choosers made through the standard controls' seams (chooser_makers.h).
#include "qx/composite/chooser_makers.h"

#include "qx/composite/file_chooser.h"
#include "qx/controls/button.h"
#include "qx/stdcontrols/control_capture_dialog.h"
#include "qx/stdcontrols/table_control.h"
#include "qx/stdcontrols/table_file_editor.h"

namespace {

constexpr const char* capture_image_filter = "Image Files (*.bmp;*.gif;*.jpg;*.png and others)";
constexpr const char* capture_image_extension = "jpg";

}  // namespace

Control* chooser_table_file_editor_make(TableControl* table, int column) {
  // Stays null without a table or a matching column; the chooser then gets a null filter.
  const TableColumn* c = table ? table->column(column) : nullptr;
  FileChooserControl* chooser = new FileChooserControl();
  chooser->padding_off_set(true);
  chooser->filter_set(c ? c->file_filter : nullptr, nullptr, nullptr);
  // The button is tested first, so a chooser without one is still returned, just without these
  // settings.
  if (ButtonControl* b = chooser->browse_button) {
    b->text_set("");
    b->button_state |= button_picture_always;
    b->balloon_title = String("Browse");
    b->label.margins.left = 0;
    b->label.margins.right = 0;
  }
  // No pointer is kept here; the new chooser is handed over to the caller.
  return chooser;
}

EditboxControl* chooser_capture_path_box_make() {
  FileChooserControl* chooser = new FileChooserControl();
  chooser->save_filter_set(capture_image_filter, capture_image_extension, nullptr);
  return chooser;
}

String chooser_capture_path_read(EditboxControl& box) {
  // The box may be a plain edit box, for which the cast gives null and the raw text is used.
  FileChooserControl* chooser = dynamic_cast<FileChooserControl*>(&box);
  return chooser ? chooser->path() : box.text();
}

// The path box maker and the reader belong together: the reader recognises by its type the chooser
// that the maker creates. Replacing one alone leaves the reader with the plain text of the box.
void chooser_makers_install() {
  table_file_editor_factory_set(chooser_table_file_editor_make);
  capture_path_box_maker_set(chooser_capture_path_box_make);
  capture_path_reader_set(chooser_capture_path_read);
}
