// The forms layer's dialogs in the hooks of the layers below: the input
// dialog for the standard controls' prompts (input_dialog.cpp).
#pragma once

void input_dialogs_install();
// The progress window and the busy spinner (progress_hooks.cpp).
void progress_dialogs_install();
