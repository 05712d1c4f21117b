// The combo boxes' rows of the form-class table: the plain combo box (made
// by the control factories) takes the form text's storage, entries,
// editable, sorted, label and text; the drop-down list and the history
// combo box are made as the real controls, the character-set box as the
// common character sets valued by their font character sets. Installed
// with the forms layer's hooks; calling it again changes nothing.
#pragma once

void form_combo_classes_register();
