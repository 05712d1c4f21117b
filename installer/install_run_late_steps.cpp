// The install run's batches, pending renames, conditional deletions and
// restart.
#include "installer/install_run_late_steps.h"

#include <windows.h>

#include "installer/batch_runner.h"
#include "installer/conditional_delete.h"
#include "installer/install_log.h"
#include "installer/install_prelude.h"
#include "installer/installed_copy.h"
#include "installer/installer_globals.h"
#include "installer/installer_texts.h"
#include "installer/pending_renames.h"
#include "installer/system_shutdown.h"
#include "qx/system/message_seam.h"

namespace {

// Supplies the default steps for batches, pending renames, conditional deletions and the restart
// that the install run calls through its table. The batch steps differ in their condition, script
// slot and flag bits, and all go through run_script_batch, which joins the commands and fills the
// request. The script's product flags are read afresh at each call, so a bit set during the run is
// seen by the later steps.
uint64_t flags() { return setup_script->product_flags; }
uint32_t flags2() { return setup_payload.built() ? setup_payload->header.flags : 0; }

// switch_index picks the extra commands from the command line; -1 means the batch takes none, as
// for upgrade and reinstall. The title is set only when `named` is true.
void run_script_batch(const String& script_commands, int switch_index, uint64_t hidden_flag, bool named,
                      const wchar_t* title) {
  BatchRequest r;
  const String extra = switch_index >= 0 ? installer_switches->batch_extra[switch_index] : String();
  r.commands = batch_commands_joined(script_commands, extra);
  r.hidden = (flags() & hidden_flag) != 0;
  if (named) r.title_w = String::from_concat_w(title, nullptr);
  run_batch(r);
}

}  // namespace

String batch_commands_joined(const String& script_commands, const String& command_line_commands) {
  String r = script_commands;
  // A line break goes in only where two commands would run together: "a" and "b" give a and b on
  // separate lines, while "a" already ending in a newline gets no second one.
  if (r.length > 0 && command_line_commands.length > 0 && !r.ends_with("\n")) r.append("\r\n");
  r.append(command_line_commands);
  return r;
}

void conditional_delete_records(const SetupScript& script, Deque<ConditionalDeleteRecord>& all,
                                Deque<ConditionalDeleteRecord>& recorded) {
  for (const ConditionalDeletion& d : script.deletions) {
    ConditionalDeleteRecord r;
    r.pattern = d.pattern;
    r.condition = d.condition;
    r.value = d.value;
    r.flags = d.flags;
    *all.add_new() = r;
    // Rules marked for uninstall go into both lists: the install pass sees them, and the uninstall
    // record keeps its own copy.
    if (r.flags & CONDITIONAL_DELETE_AT_UNINSTALL) *recorded.add_new() = r;
  }
}

void install_batch_pre() {
  run_script_batch(setup_script->batches[0], 0, PRODUCT_PRE_BATCH_HIDDEN, flags2() & PRODUCT2_PRE_BATCH_NAMED,
                   L"Pre-Installation Batch");
}

void install_batch_upgrade() {
  // Slots 2 and 3 of later_batches are the upgrade and reinstall batches; slots 0 and 1 are handed
  // to the uninstall entry.
  if (install_type(installed_copy()) != TEXT_INSTALL_UPGRADE) return;
  run_script_batch(setup_script->later_batches[2], -1, PRODUCT_UPGRADE_BATCH_HIDDEN,
                   flags2() & PRODUCT2_UPGRADE_BATCH_NAMED, L"Upgrade Batch");
}

void install_batch_reinstall() {
  const InstalledCopy& copy = installed_copy();
  if (!copy.present()) return;
  // With this bit an upgrade or downgrade skips the batch. Without it, any found copy runs it, so
  // an upgrade runs both batches.
  if ((flags2() & PRODUCT2_REINSTALL_SAME_VERSION_ONLY) && install_type(copy) != TEXT_INSTALL_SAME) return;
  run_script_batch(setup_script->later_batches[3], -1, PRODUCT_REINSTALL_BATCH_HIDDEN,
                   flags2() & PRODUCT2_REINSTALL_BATCH_NAMED, L"Reinstall Batch");
}

void install_batch_post() {
  run_script_batch(setup_script->batches[1], 1, PRODUCT_POST_BATCH_HIDDEN, flags2() & PRODUCT2_POST_BATCH_NAMED,
                   L"Post-Installation Batch");
}

void install_batch_exit() {
  run_script_batch(setup_script->batches[2], 2, PRODUCT_EXIT_BATCH_HIDDEN, false, L"");
}

void install_pending_renames_forget(const InstallRunLists& lists) {
  Array<String> paths;
  // The paths are the keys of the installed list; when nothing was installed, the pending renames
  // are left alone.
  for (const auto& entry : lists.installed_paths.entries()) paths.add(entry.key);
  if (paths.count > 0) pending_renames_forget(paths, false);
}

void install_conditional_deletion() {
  Deque<ConditionalDeleteRecord> rules;
  // Also adds to the uninstall record, so it must run once per installation and before the
  // uninstall data is written.
  conditional_delete_records(*setup_script, rules, uninstall_record_sections().deletions);
  conditional_delete_pass(rules, ConditionalDeletePass::install);
}

bool install_reboot_chosen() {
  if ((flags() & PRODUCT_RESTART_PENDING) == 0) return false;
  bool automatic = installer_settings->automatic;
  // An automatic run restarts without a question unless the script insists on asking. A run that
  // isn't automatic always asks, and any answer but Yes means no restart.
  if (automatic && (flags() & PRODUCT_ASK_RESTART_ALWAYS) == 0) return true;
  String question = installer_text(TEXT_RESTART_QUESTION);
  String caption = installer_text(TEXT_QUESTION_CAPTION);
  return system_message_box(question.c_str_w(), caption.c_str_w(), MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND) ==
         IDYES;
}

void install_restart() { system_shutdown(SHUTDOWN_KIND_RESTART, 0, SHUTDOWN_REASON_INSTALLATION); }
