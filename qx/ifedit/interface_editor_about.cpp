// InterfaceEditor: the About box (command 11378): the editor's name and
// version over the framework's picture, "OK" and "Website"
// (interface_editor.h).
#include "qx/controls/button.h"
#include "qx/controls/group_box.h"
#include "qx/forms/dialog.h"
#include "qx/ifedit/interface_editor.h"
#include "qx/stdcontrols/image_control.h"
#include "qx/system/display_metrics.h"
#include "qx/system/vendor_info.h"
#include "qx/window/picture.h"

namespace {

constexpr const char* ifedit_about_heading = "Quillox Interface Editor v";
constexpr const char* ifedit_about_version = "15.0";
constexpr double ifedit_about_heading_scale = 1.8;
// The framework's picture: a "BINARY" image resource of the program.
constexpr int32_t ifedit_framework_picture_resource = 2025;
// The picture is a sixth of the screen height wide.
constexpr int ifedit_about_picture_share = 6;

Picture& ifedit_framework_picture() {
  static Picture picture;
  if (picture.pending_resource < 0 && picture.image.width() == 0)
    picture.bind(ifedit_framework_picture_resource, PICTURE_KIND_IMAGE);
  return picture;
}

// The framework's picture at a sixth of the screen height wide, at its own
// proportions.
class IfeditAboutPicture : public PictureImageControl {
 public:
  int width_preferred_get() override { return screen_height() / ifedit_about_picture_share; }
  int height_preferred_get(int) override {
    Picture* p = picture.get();
    if (!p || p->is_empty() || p->image.width() <= 0) return 0;
    return width_preferred_get() * p->image.height() / p->image.width();
  }
};

}  // namespace

void InterfaceEditor::about_show() {
  Dialog dialog;
  dialog.icon_set(icon_picture);
  DynamicInterface& form = dialog.form;
  form.add_group(form_new_row, nullptr, nullptr, 0);
  String heading(ifedit_about_heading);
  heading.append(ifedit_about_version);
  if (Control* text = form.add_text_centre(form_new_row, heading.c_str())) text->font_scale = ifedit_about_heading_scale;
  auto* picture = new IfeditAboutPicture();
  picture->image_set(&ifedit_framework_picture());
  form.add(picture, form_new_row | form_natural_width);
  form.pop_container();
  form.add_divider_large_buttons(form_new_row);
  ButtonControl* ok = form.add_button(form_button_row | form_new_row, "OK");
  dialog.default_control = ok;
  ButtonControl* website = form.add_button(0, "Website");
  // A button ends the run with its index + 1.
  int website_result = website ? form.index_of(website) + 1 : dialog_result_closed;
  int result = dialog.run_modal(this, "About");
  if (website && result == website_result) vendor_info.site_open();
}
