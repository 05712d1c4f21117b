// The settings start-up's view of the system, through ConfigSeams: each
// answer comes from the installed seam when it has one, else from the
// system. Internal to the settings store.
#pragma once

#include <windows.h>

#include <cstdint>

#include "qx/core/string.h"

String config_app_data_folder_w();
String config_common_files_folder_w();
String config_program_folder_w();
bool config_program_on_removable_drive();
bool config_font_installed(const char* face);
void config_register_accelerator(uint32_t key, int modifiers, int command);
