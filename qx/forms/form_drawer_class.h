// The drawer bar's row of the form-class table: "bar-start" makes a real
// BarDrawerControl, "folder-start" adds a folder to it and the controls
// that follow go into that folder; Ctrl+Tab in a form window steps the
// nearest drawer to its next folder. Installed with the forms layer's hooks;
// calling it again changes nothing.
#pragma once

void form_drawer_class_register();
