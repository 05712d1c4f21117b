// The settings start-up of the forms layer, as the window-system start runs
// it: the one entry of the window layer into the forms layer.
//
// In this order: the global accelerators go to the given sink, then
// config_startup (which also hands the settings table's accessors to the
// window system, window_settings.h), check_globals_ini_access,
// build_settings_table (once per process), upgrade_settings, the current
// values and colours, skin_update_check. Further start-up steps of the
// forms layer join here.
#pragma once

#include <cstdint>

using SettingsAcceleratorSink = void (*)(uint32_t key, int modifiers, int command);

void settings_startup(SettingsAcceleratorSink accelerator_sink);
