// The product's own package: Tabrelle by Orvantis.
//
// The setup script installs the program below Program Files in
// "Orvantis\Tabrelle" with its uninstall entry and data, Desktop and
// Start-menu shortcuts, the ".csv" association (the extension's previous
// class is kept as the backup the uninstaller puts back), the licence and
// read-me pages and the English text table. The framework's shared folder
// ("Quillox" in the 32-bit Common Files) is the installer's shared folder: made when
// missing, removed by the uninstaller only when nothing is left in it.
// No folder rights are granted: the program keeps its settings in the
// user's profile, so the install folder stays writable by administrators
// only.
#pragma once

#include "installer/pack/payload_writer.h"
#include "installer/setup_archive.h"
#include "installer/setup_script.h"
#include "qx/core/string.h"

inline constexpr const wchar_t* PRODUCT_NAME_W = L"Tabrelle";
inline constexpr const wchar_t* PRODUCT_MAKER_W = L"Orvantis";
inline constexpr const wchar_t* PRODUCT_FOLDER_W = L"Orvantis\\Tabrelle";
inline constexpr const wchar_t* PRODUCT_SHARED_FOLDER_W = L"Quillox";
inline constexpr const char* PRODUCT_PROGRAM_FILE = "tabrellex.exe";
inline constexpr const char* PRODUCT_UNINSTALLER_FILE = "uninstall.exe";
inline constexpr const wchar_t* PRODUCT_UNINSTALL_SUBDIR_W = L"Uninstall";
inline constexpr const char* PRODUCT_CSV_CLASS = "Tabrelle.CSV";

// Rows of the English text table.
inline constexpr int PRODUCT_TEXT_COUNT = 114;

struct ProductPackageTexts {
  String version;  // 8-bit, from the program's identity
  String licence;  // UTF-8 file contents
  String readme;
};

// The script (not yet written).
SetupScript product_setup_script(const ProductPackageTexts& texts);

// The English text table: text n of the table is row n.
void product_texts_fill(SetupScript& script);

// A file installed under its own name in the install folder.
SetupFileEntry product_file_entry(const String& name, const String& data);

// How the payload is written: zlib blocks (as the script's flag says) and
// the uninstaller written as the installer without its payload.
PayloadWriteOptions product_payload_options();
