// The product's About box: the product name and version, the About
// picture, the authorship notice and the framework's About buttons.
#include "editor/editor_pictures.h"
#include "editor/product_main_window.h"
#include "editor/recent_files_panel.h"
#include "qx/controls/group_box.h"
#include "qx/forms/about_buttons.h"
#include "qx/forms/dialog.h"
#include "qx/system/vendor_info.h"
#include "qx/window/interface_metrics.h"

namespace {

// The About picture: a GIF resource of the program.
constexpr int32_t about_picture_resource = 2900;
constexpr double about_title_scale = 1.4;
constexpr int32_t about_title_element = 58;
constexpr double about_picture_width_units = 7;
constexpr const char* about_notice =
    "Written and maintained by the Orvantis product team.\r\n"
    "Copyright Orvantis Corporation.  All rights reserved.";

// The About picture, 7 interface units wide at its own proportions.
class AboutPictureControl : public PagePictureControl {
 public:
  AboutPictureControl() { margins = Margins(); }
  int width_preferred_get() override { return units_to_pixels_int(about_picture_width_units, window); }
  // Scales the height to the preferred width and ignores the width offered. The multiplication
  // comes first because height / width in whole numbers would be 0 for a wide picture: at 140
  // pixels, a 400 by 200 image gives 140 * 200 / 400 = 70. A missing or empty picture gives 0,
  // which also keeps the divisor above zero.
  int height_preferred_get(int available_width) override {
    if (!picture.get() || picture->is_empty() || picture->image.width() <= 0) return 0;
    return width_preferred_get() * picture->image.height() / picture->image.width();
  }
};

Picture& about_picture() {
  static Picture picture;
  // Binds only while no resource is pending and no image is present, so opening the box again
  // reuses the same picture.
  if (picture.pending_resource < 0 && picture.image.width() == 0) picture.bind(about_picture_resource, PICTURE_KIND_IMAGE);
  return picture;
}

}  // namespace

void ProductMainWindow::about() {
  Dialog dialog;
  dialog.class_name.assign(document_window_class);
  dialog.icon_set(&product_logo_picture());
  DynamicInterface& form = dialog.form;
  form.add_group(form_new_row, nullptr, nullptr, 0);
  // A null name or version becomes an empty string, since %s must not be given a null pointer.
  String title = String::from_format("%s %s", vendor_info.product_name ? vendor_info.product_name : "",
                                     vendor_info.version_text ? vendor_info.version_text : "");
  if (Control* text = form.add_text_centre(form_new_row, title.c_str())) {
    text->font_scale = about_title_scale;
    text->text_element = about_title_element;
  }
  // Handed over to the form below and not deleted here.
  auto* picture = new AboutPictureControl();
  picture->image_set(&about_picture());
  form.add(picture, form_new_row | form_natural_width);
  // Closes the group opened above, so the notice that follows stands outside it.
  form.pop_container();
  dialog.add_message_text(about_notice);
  about_buttons_run(dialog, this);
}
