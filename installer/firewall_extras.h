// The install run's firewall exceptions and its extra files.
//
// A firewall line has four fields separated by ";": a program path (made
// absolute against the install folder) or a port number, the exception's
// name (UTF-8, empty for the product name), a port's protocol bits (1 TCP,
// 2 UDP) and a field that keeps the exception at uninstall when it holds
// "1". Lines whose exception was added and is not kept go to the uninstall
// record. The extra files are the background picture, the readme and
// licence texts, and the folder added to the system path.
#pragma once

#include <cstdint>

#include "qx/core/string.h"

// ProductFlags bits of the extra files.
inline constexpr uint64_t PRODUCT_ADD_TO_PATH = 1ull << 12;
inline constexpr uint64_t PRODUCT_BACKGROUND_PICTURE = 1ull << 15;
inline constexpr uint64_t PRODUCT_README_FILES = 1ull << 46;
inline constexpr uint64_t PRODUCT_LICENCE_FILES = 1ull << 47;
// ProductFlags2 bit: no firewall exceptions on a removable target.
inline constexpr uint32_t SETUP_HEADER_NO_FIREWALL_ON_REMOVABLE = 1u << 19;

// Corrupt-installer number of a firewall line without four fields.
inline constexpr int FIREWALL_ERROR_FIELDS = 90;

inline constexpr wchar_t BACKGROUND_PICTURE_NAME[] = L"Installer Background.bmp";

// Applies the firewall text's lines to the current profile; the lines to
// undo at uninstall are appended to `record` (each with CR LF).
void firewall_lines_apply(const String& lines, const String& install_folder_w, const String& product_name_w,
                          String& record);

// The install run's firewall step (under the crash guard; a crash is passed
// over without a report).
void firewall_pass(String& failures);

// The names of the texts written: "<stem>.txt" for the first non-empty text
// when it is the list's last entry, else "<stem><n>.txt" numbered 1, 2, 3
// over the non-empty texts; an empty name for an empty text.
void text_file_names(const String* texts, int count, const char* stem, String* names);

// The install run's extra files.
void extra_files_pass(String& failures);
