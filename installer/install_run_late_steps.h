// The install run's batches (before the install, on upgrade or reinstall,
// after the install and at exit), its cleanup of the system's pending
// renames, its conditional deletions, and the restart at its end. The
// install run reaches them through install_run_passes.
#pragma once

#include <cstdint>

#include "installer/install_entry.h"
#include "installer/uninstall_record.h"
#include "qx/containers/deque.h"

// ProductFlags bits: which batches run hidden, and asking before a restart
// even in automatic mode.
inline constexpr uint64_t PRODUCT_PRE_BATCH_HIDDEN = 1ull << 23;
inline constexpr uint64_t PRODUCT_POST_BATCH_HIDDEN = 1ull << 24;
inline constexpr uint64_t PRODUCT_EXIT_BATCH_HIDDEN = 1ull << 25;
inline constexpr uint64_t PRODUCT_ASK_RESTART_ALWAYS = 1ull << 41;
inline constexpr uint64_t PRODUCT_UPGRADE_BATCH_HIDDEN = 1ull << 60;
inline constexpr uint64_t PRODUCT_REINSTALL_BATCH_HIDDEN = 1ull << 61;
// ProductFlags2 bits: the reinstall batch runs only for the same version;
// the batches that are named in the log.
inline constexpr uint32_t PRODUCT2_REINSTALL_SAME_VERSION_ONLY = 1u << 0;
inline constexpr uint32_t PRODUCT2_PRE_BATCH_NAMED = 1u << 6;
inline constexpr uint32_t PRODUCT2_POST_BATCH_NAMED = 1u << 7;
inline constexpr uint32_t PRODUCT2_UPGRADE_BATCH_NAMED = 1u << 8;
inline constexpr uint32_t PRODUCT2_REINSTALL_BATCH_NAMED = 1u << 9;

// Question before a restart.
inline constexpr int TEXT_RESTART_QUESTION = 37;

// The script's batch and the command line's commands for it, one after the
// other.
String batch_commands_joined(const String& script_commands, const String& command_line_commands);

// The rules of the script as deletion records; the ones marked for the
// uninstall (flag 8) also go to `recorded`.
void conditional_delete_records(const SetupScript& script, Deque<ConditionalDeleteRecord>& all,
                                Deque<ConditionalDeleteRecord>& recorded);

void install_batch_pre();
void install_batch_upgrade();
void install_batch_reinstall();
void install_batch_post();
void install_batch_exit();
void install_pending_renames_forget(const InstallRunLists& lists);
void install_conditional_deletion();
bool install_reboot_chosen();
void install_restart();
