// The choosers' rows of the form-class table: an edit element marked
// "filespec" (single line) is made as a file chooser, its "filespec=n"
// choosing the filter and default extension (form_file_filter); one marked
// "dirspec" as a folder chooser. Installed with the forms layer's hooks;
// calling it again changes nothing.
#pragma once

void form_chooser_classes_register();
