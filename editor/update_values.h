// The values of the update check that come from text: the addresses built
// from the home page URL, the checks on what the product-information file
// says (the server is outside input), the installer's saved name, its
// command-line arguments and the speed of a download.
// Pure functions: no window, no network, no file.
#pragma once

#include <cstdint>
#include <string>

// The product-information file below the home page URL.
constexpr const char* update_info_file_name = "Products.INI";

// The home page URL + "/Products.INI" with exactly one slash between.
std::string update_info_url(const std::string& home_page);
// The home page URL followed by a path value: a "/" goes in front of the
// value when missing, except (keep_double_slash) when the home page ends
// with "//".
std::string update_file_url(const std::string& home_page, const std::string& value, bool keep_double_slash);

// A version made of decimal numbers separated by single full stops
// ("16", "16.1.2"), blanks around it allowed.
bool update_version_is_dotted(const std::string& version);
// A relative path below the home page: not empty, no "://", "\", "..",
// "?", "#", control character or drive, and not ending in "/". With
// need_exe, its last segment must end in ".exe" (any case) with a name
// before it.
bool update_path_is_safe(const std::string& value, bool need_exe);
// The last segment of a path value (after its last "/").
std::string update_path_file_name(const std::string& value);
// The extension of a file name with its full stop ("" without one).
std::string update_file_extension(const std::string& name);
// "Setup " + product + " " + version + the extension of the installer's
// file name.
std::string update_saved_name(const std::string& product, const std::string& version,
                              const std::string& installer_value);
// Whether path lies inside folder (both full paths; compared without case,
// after removing "." and ".." steps is not attempted: a path holding them is
// not inside).
bool update_path_inside(const std::wstring& folder, const std::wstring& path);

// The installer's arguments: install over the running copy (/a), start the
// program again with "/qx_new_version" when done (/r:), and in portable mode
// install into the program's folder (/d:).
std::wstring update_installer_arguments(const std::wstring& program_path, bool portable,
                                        const std::wstring& program_folder);

// Bytes per second of a download; an elapsed time of 0 ms counts as 1 ms.
int64_t update_bytes_per_second(int64_t bytes, int64_t elapsed_ms);
