// The forms' entries of ChooserHooks (chooser_hooks_install.h).
#include "qx/forms/chooser_hooks_install.h"

#include "qx/composite/chooser_hooks.h"
#include "qx/forms/character_map.h"
#include "qx/forms/color_picker.h"
#include "qx/forms/copy_files.h"
#include "qx/forms/directory_picker.h"
#include "qx/forms/file_picker.h"
#include "qx/forms/file_prompts.h"
#include "qx/forms/preview_image.h"

// Points ten entries of a ChooserHooks table at the forms' own functions, so a caller that holds
// the table reaches them without including their headers; other entries of the table keep their
// values, and the install runs the same fill on the global chooser_hooks.
void chooser_hooks_fill(ChooserHooks& hooks) {
  hooks.file_dialog = choose_file;
  hooks.confirm_delete_file = confirm_delete_file;
  hooks.open_folder = open_folder;
  hooks.choose_matching_file = choose_matching_file;
  hooks.directory_picker_run = directory_picker_hook;
  hooks.file_picker_run = file_picker_hook;
  hooks.copy_files_run = copy_files_hook_run;
  hooks.preview_image_run = preview_image_hook_run;
  hooks.color_picker_run = color_picker_chooser_run;
  hooks.character_map_run = character_map_chooser_run;
}

void chooser_hooks_install() { chooser_hooks_fill(chooser_hooks); }
