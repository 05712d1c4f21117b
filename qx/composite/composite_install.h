// The composite controls' start-up: what they put into the lower layers'
// seams (makers and hook tables of the standard controls). The forms
// start-up (forms_hooks_install) runs it right after stdcontrols_install;
// the tests call it once the window system runs too. Calling it again
// changes nothing.
#pragma once

void composite_install();
