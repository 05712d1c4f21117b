// The installer's start-up list.
#include "installer/installer_startup_list.h"

#include "installer/installer_globals.h"
#include "installer/installer_identity.h"
#include "qx/core/memory_releaser_registry.h"
#include "qx/system/main_thread.h"
#include "qx/system/program_entry.h"
#include "qx/system/startup_steps.h"
#include "qx/system/system_lookups.h"

namespace {

// Builds the installer's global objects from one table of steps, each pairing a build function
// with its clean-up. installer_startup_list_run hands the table to StartupSteps, which works
// through it once. The order of the rows is the order of construction, and clean-up runs
// backwards, so an object may rely on those in the rows above it for its whole life.
InstallerStartupTrace trace = nullptr;
bool list_ran = false;

// Fills the build or clean-up place of a step that has work on one side only.
void nothing() {}

// The registry is built on first use in storage that is never destroyed.
void releaser_registry_build() { memory_releaser_registry_count(); }

void main_thread_start() {
  // Records the calling thread's id, so the list has to run on the main thread.
  main_thread_id_record();
  system_lookups_try_enter();
}

void main_thread_end() { system_lookups.try_enter_critical_section = nullptr; }

// The lambdas capture nothing and so convert to plain function pointers, which lets the table be
// constexpr.
#define OBJECT_STEP(name, object)                                   \
  {                                                                 \
    name, [] { object.construct(); }, [] { object.destroy(); }      \
  }

constexpr StartupStep steps[] = {
    {"releaser registry", releaser_registry_build, nothing},
    {"identity record", installer_identity_set, nothing},
    OBJECT_STEP("date patterns", date_patterns),
    OBJECT_STEP("settings texts and folders", installer_settings),
    OBJECT_STEP("command-line values", installer_switches),
    OBJECT_STEP("failure summary", failure_summary),
    OBJECT_STEP("uninstall list", uninstall_list),
    OBJECT_STEP("payload, packed sizes and cipher state", setup_payload),
    OBJECT_STEP("script lists and text table", setup_script),
    OBJECT_STEP("single-instance object", single_instance),
    OBJECT_STEP("own executable and log body", installer_files),
    {"kernel32 and ntdll lookups", system_lookups_kernel32_ntdll,
     system_lookups_kernel32_ntdll_release},
    {"main thread", main_thread_start, main_thread_end},
    {"exit-deletion lists", nothing, exit_delete_lists_free},
    OBJECT_STEP("icons", installer_icons),
};

#undef OBJECT_STEP

constexpr int step_count = sizeof steps / sizeof steps[0];

}  // namespace

void installer_startup_list_run() {
  if (list_ran) return;
  // Set before the run, so a call made from inside a step returns at once instead of building
  // everything twice.
  list_ran = true;
  // The address of trace is passed, not its value, so an observer may be set later; to see the
  // construction calls it must be set before this line.
  StartupSteps<steps, step_count, &trace>::run();
}

void installer_startup_trace_set(InstallerStartupTrace t) { trace = t; }
