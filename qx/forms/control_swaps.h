// Exchanging two controls' contents: two push buttons (swap_buttons) or two
// radio buttons (swap_radios, each keeping its own radio group). Each
// control stays in its window at its place; everything else it shows and
// does is exchanged.
// Main thread only.
#pragma once

class ButtonControl;
class RadioControl;

void swap_buttons(ButtonControl& a, ButtonControl& b);
void swap_radios(RadioControl& a, RadioControl& b);
