// The system answers behind ConfigSeams: the program's folder and drive,
// installed fonts and the global accelerators. Shell folders, the screen,
// desktop composition and the message box are the system layer's own (its
// shell-folder source, display source and message-box hook are what tests
// replace).
#include "qx/forms/qx_config_seams.h"

#include "qx/forms/qx_config.h"
#include "qx/system/display_metrics.h"
#include "qx/system/message_seam.h"
#include "qx/system/path_text.h"
#include "qx/system/portable_drive.h"
#include "qx/system/shell_folders.h"
#include "qx/window/font_faces.h"

namespace {

ConfigSeams seams{};

// Global accelerators registered before the window system's registry
// exists: kept here so that nothing is lost.
struct PendingAccelerator {
  uint32_t key;
  int modifiers;
  int command;
};
PendingAccelerator pending[8];
int pending_count = 0;
AcceleratorSink accelerator_sink = nullptr;

}  // namespace

void config_seams_set(const ConfigSeams* new_seams) { seams = new_seams ? *new_seams : ConfigSeams{}; }

String config_app_data_folder_w() { return app_data_folder_w(); }

// The 32-bit Common Files folder, shared with 32-bit builds.
String config_common_files_folder_w() { return common_files_folder_w(FOLDER_KIND_X86); }

String config_program_folder_w() {
  if (seams.program_folder) return seams.program_folder();
  return program_folder_w();
}

bool config_program_on_removable_drive() {
  if (seams.program_on_removable_drive) return seams.program_on_removable_drive();
  return program_on_removable_drive();
}

bool config_font_installed(const char* face) {
  if (seams.font_installed) return seams.font_installed(face);
  return font_face_installed(face);
}

void config_register_accelerator(uint32_t key, int modifiers, int command) {
  if (seams.register_accelerator) {
    seams.register_accelerator(key, modifiers, command);
    return;
  }
  if (accelerator_sink) {
    accelerator_sink(key, modifiers, command);
    return;
  }
  if (pending_count < static_cast<int>(sizeof pending / sizeof pending[0]))
    pending[pending_count++] = PendingAccelerator{key, modifiers, command};
}


void config_accelerator_sink_set(AcceleratorSink sink) {
  accelerator_sink = sink;
  if (!sink) return;
  for (int i = 0; i < pending_count; ++i) sink(pending[i].key, pending[i].modifiers, pending[i].command);
  pending_count = 0;
}
