// The choosers' rows of the form-class table (form_chooser_classes.h).
#include "qx/forms/form_chooser_classes.h"

#include "qx/composite/file_chooser.h"
#include "qx/composite/folder_chooser.h"
#include "qx/forms/form_classes.h"
#include "qx/forms/form_elements.h"

namespace {

// The filters of "filespec=n" (1 to 4), made once: the chooser borrows its
// filter text, so it must live as long as the program.
constexpr int form_filter_count = 4;

const char* filter_text_of(int n) {
  static String filters[form_filter_count + 1];
  static bool made = false;
  if (!made) {
    for (int i = 1; i <= form_filter_count; ++i) {
      String extension;
      form_file_filter(i, filters[i], extension);
    }
    made = true;
  }
  return n >= 1 && n <= form_filter_count ? filters[n].c_str() : nullptr;
}

Control* file_chooser_make() { return new FileChooserControl(); }
Control* folder_chooser_make() { return new FolderChooserControl(); }

void file_chooser_properties_apply(Control* control, FormProperties& p) {
  FileChooserControl* chooser = dynamic_cast<FileChooserControl*>(control);
  if (!chooser || !form_property_has(p, "filespec")) return;
  int n = form_property_int(p, "filespec", 0);
  const char* filter = filter_text_of(n);
  if (!filter) return;
  String text, extension;
  form_file_filter(n, text, extension);
  chooser->filter_text_set(filter);
  chooser->default_extension_set(extension.c_str());
}

}  // namespace

void form_chooser_classes_register() {
  form_class_register(form_class_file_chooser, file_chooser_make, file_chooser_properties_apply);
  form_class_register(form_class_folder_chooser, folder_chooser_make, nullptr);
}
