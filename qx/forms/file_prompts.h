// The file prompts: confirming a file's deletion, opening a folder in the
// shell (offering to create a missing one), reporting a created file,
// resolving a wildcard file pattern to one file, and the system's
// open and save dialogs. Paths are UTF-16 texts; the _path forms take
// framework path text and convert it first.
// Main thread only.
#pragma once

#include <cstdint>

#include "qx/core/string.h"

class Picture;
class WindowBase;

// ---- confirm_delete_file ----
// A missing file answers true without its box.
constexpr uint32_t delete_missing_quietly = 0x1;
constexpr uint32_t delete_error_style = 0x800000;
constexpr uint32_t delete_question_style = 0x3001010;
// False means the caller may delete the file; true that it must not: an
// illegal path or a missing file (after their boxes), or anything but OK
// to "Do you want to delete this file?".
bool confirm_delete_file(WindowBase* parent, const String& path_w, const String& caption_w, Picture* icon,
                         uint32_t flags);
// The question's text, with the file's date and size when it exists.
String delete_question_text(const String& folder_w, const String& name_w, bool exists,
                            const String& modified_w, int64_t size);

// ---- folders ----
// True when the folder exists, or after the user chose "Create" and it was
// made; false after an illegal path, OK, or a failed creation.
bool confirm_create_folder(WindowBase* parent, const String& path_w, Picture* icon);

// open_folder flags.
constexpr uint32_t open_folder_must_exist = 0x200000;  // no offer to create it
constexpr uint32_t open_folder_quietly = 0x400000;     // no box when the shell fails
constexpr uint32_t open_folder_missing_style = 0xA00000;
// Opens the folder in the shell; a blank path plays the error sound.
bool open_folder(WindowBase* parent, const String& path_w, uint32_t flags);
bool open_folder_path(WindowBase* parent, const String& path, uint32_t flags);
// open_file_or_report for framework path text.
bool open_file_or_report_path(WindowBase* parent, const String& path, uint32_t flags);

// ---- report_file_created ----
constexpr uint32_t created_with_sound = 0x1;
constexpr uint32_t created_style = 0x3801010;
constexpr uint32_t created_style_with_sound = 0x3801410;
// The report's text: the message (or "The file was created successfully.")
// then the file's name, folder and size.
String file_created_text(const String& path_w, const String& message_w, int64_t size);
// The report with OK, Open (the file) and Explore (its folder).
void report_file_created(WindowBase* parent, const String& path_w, const String& message_w, uint32_t flags,
                         Picture* icon, const String& caption_w);

// ---- choose_matching_file ----
constexpr uint32_t matching_take_newest = 0x1;         // no list: the newest file
constexpr uint32_t matching_question_is_star = 0x2;    // the first '?' becomes '*'
// Resolves a file pattern with wildcards (UTF-16) to one file: a single
// match at once, several by the newest (take newest) or the user's choice.
// False, with the pattern cleared, when nothing matched or nothing
// was chosen. A pattern without wildcards answers true unchanged.
bool choose_matching_file(WindowBase* parent, String& pattern_w, const char* caption, const char* message,
                          Picture* icon, uint32_t flags);

// ---- choose_file ----
constexpr uint32_t choose_file_save = 0x1;
constexpr uint32_t choose_file_must_exist = 0x8;   // open form: existing files only
constexpr uint32_t choose_file_not_recent = 0x40;  // not added to the recent documents
// The system's open (or save) dialog owned by the window's native window,
// flags as file_open_save_dialog's (multiple selection, existing files
// only, full paths, one name a line ...); true and the path changed when the
// user confirmed.
bool choose_file(WindowBase* window, uint32_t flags, String& path_w, const wchar_t* filter, const wchar_t* title,
                 const wchar_t* default_extension);
