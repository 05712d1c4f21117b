// The file list's and the colour chooser's rows of the form-class table:
// "edit{filespec; multiline}" makes a real FileListControl (its Browse
// button shown) and "color" a ColorChooserControl, whose element takes
// "format" (0 integer, 1 hex text, the default, 2 "r,g,b") and "color" (the
// colour in that format). Installed with the forms layer's hooks; calling it
// again changes nothing.
#pragma once

class Control;

void form_list_color_classes_register();

// The rows' makers (the start-up test compares the table with them).
Control* form_file_list_make();
Control* form_color_chooser_make();
