// Texts between windows: a framework window hands another one (in this
// process or in another instance of the program) a text through an ordinary
// window message whose parameter is a global atom.
//
// The atom's name is '!' followed by the text (texts of up to
// string_atom_text_max characters), or ':' followed by the path of a
// temporary file that holds exactly the text's bytes (longer texts). Two
// registered messages carry 8-bit ("Quillox String Message") and UTF-16
// ("Quillox String Message W") texts. The receive handlers, entered in the
// message-handler table when the messages are registered, read and delete
// the atom (and the file) before the window's on_string_message /
// on_string_message_w sees the text; the operation's answer is the message
// result.
//
// Invariants:
// - A receiver deletes only a file that, made absolute, lies directly in the
//   user's temporary folder, is named like the temporary-file writer's files
//   ("QXT", hex digits, ".tmp") and is a plain file with one link; it is
//   opened once, read and deleted through that one handle. Any other path
//   answers 0 and touches nothing.
// - Every atom made here is deleted again when posting fails.
// Main thread only; registration happens once per process.
#pragma once

#include <windows.h>

#include <climits>

#include "qx/core/string.h"

class WindowBase;

// Longest text that travels inside the atom (the atom holds at most 255
// characters, one of them the '!').
constexpr int string_atom_text_max = 253;
constexpr char string_atom_inline_mark = '!';
constexpr char string_atom_file_mark = ':';
// The time-out that makes hwnd_message_send_string_w use plain SendMessage.
constexpr UINT string_send_no_timeout = INT_MAX;

constexpr const char* string_message_name = "Quillox String Message";
constexpr const char* string_message_name_w = "Quillox String Message W";

// How a long text's file is scheduled for deletion at the next restart
// (file_delete_w with DELETE_AT_RESTART); tests replace it (null restores).
using StringFileRestartDelete = void (*)(const String& name_w);
StringFileRestartDelete string_file_restart_delete_set(StringFileRestartDelete function);

// Registers both messages and enters their receive handlers (once). A
// program that receives texts from other instances calls it when its
// receiving window is made.
void string_messages_register();
// The message numbers (registering first when needed).
UINT string_message_id();
UINT string_message_id_w();

// The atom of a text (0 on failure); texts longer than string_atom_text_max
// go to a temporary file, also registered for deletion at the next restart.
ATOM string_message_atom_make(const String& text);
ATOM string_message_atom_make_w(const String& text_w);

void hwnd_message_post_string(HWND window, WPARAM wparam, const String& text);
void hwnd_message_post_string_w(HWND window, WPARAM wparam, const String& text_w);
// The receiver's result; 0 for a null window, a failure or a time-out.
LRESULT hwnd_message_send_string_w(HWND window, WPARAM wparam, const String& text_w, UINT timeout_ms);

// The receive handlers (message-handler table entries).
LRESULT string_message_receive(WindowBase* window, WPARAM wparam, LPARAM atom);
LRESULT string_message_receive_w(WindowBase* window, WPARAM wparam, LPARAM atom);

// Whether a UTF-16 path names a file the receiver may read and delete (see
// the invariants); exposed for tests.
bool string_message_file_acceptable(const String& path_w);
// Reads and deletes such a file through one handle; false (nothing touched)
// when the path is not acceptable or the file cannot be read.
bool string_message_file_take(const String& path_w, String& out);
