// The uninstaller's self-removal: after a successful uninstall it writes
// "delunins.bat" to the temporary folder and starts it hidden. The batch
// deletes the uninstaller once it has ended (trying again for a while, then
// giving up), removes the uninstall folder, its parents up to the install
// folder and the install folder when they are empty, then the folders the
// installation made above the install folder when they are empty, and
// deletes itself.
#pragma once

#include "qx/containers/array.h"
#include "qx/core/string.h"

// How often the batch tries to delete the uninstaller (a second apart).
inline constexpr int SELF_DELETE_TRIES = 120;
// The batch's waits: a second between tries, three seconds before the
// folders go. A ping of the loopback address waits wherever the batch runs.
inline constexpr const wchar_t* SELF_DELETE_RETRY_WAIT = L"ping -n 2 127.0.0.1 >nul";
inline constexpr const wchar_t* SELF_DELETE_SETTLE_WAIT = L"ping -n 4 127.0.0.1 >nul";
// Parents of the uninstall folder removed at most.
inline constexpr int SELF_DELETE_FOLDER_LEVELS = 50;

// The batch's text (UTF-16, CR LF ends, before its code-page line) for the
// uninstaller, the install folder, the uninstall folder below it (relative,
// may be empty), the batch's own path and the folders above the install
// folder that go after it (deepest first; null for none).
String self_delete_batch_text(const String& uninstaller_w, const String& install_folder_w,
                              const String& uninstall_subfolder_w, const String& batch_w,
                              const Array<String>* parents_w = nullptr);

// Writes that batch with its code-page line to batch_w and starts it
// through the command interpreter (new console, hidden; the shell's "open"
// verb when that cannot start); with `wait` the interpreter is waited for.
// True when it was written and started.
bool self_delete_batch_start(const String& uninstaller_w, const String& batch_w, bool wait);

// The running program's batch: "delunins.bat" in the temporary folder.
bool write_self_delete_batch();
