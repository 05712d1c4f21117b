// Uninstall mode: removes the installed product of the given name.
//
// The product's uninstall entry and its record "Uninstall.DAT" say what the
// installation made; after the user's confirmation (none in automatic
// mode) the running programs of the product are closed and everything is
// removed in a fixed order, what the installation replaced put back. What
// cannot be removed is collected in the failure summary and stays in the
// rewritten record and in the entry, so that the uninstall can run again.
#pragma once

#include <cstdint>

#include "installer/firewall_extras.h"
#include "qx/core/string.h"

// ProductFlags bits of the uninstall (PRODUCT_ADD_TO_PATH, the folder added
// to the system path, is the extra files' bit: firewall_extras.h).
inline constexpr uint64_t PRODUCT_UNINSTALL_AUTOMATIC = 1ull << 9;
inline constexpr uint64_t PRODUCT_DELETE_INSTALL_TREE = 1ull << 10;
inline constexpr uint64_t PRODUCT_UNINSTALL_BATCH1_HIDDEN = 1ull << 26;
inline constexpr uint64_t PRODUCT_UNINSTALL_BATCH2_HIDDEN = 1ull << 27;
inline constexpr uint64_t PRODUCT_UNINSTALL_KEEPS_LOG = 1ull << 54;
// ProductFlags2 bit: the completion message is shown.
inline constexpr uint32_t PRODUCT2_COMPLETION_MESSAGE = 1u << 18;

// Texts of the uninstall.
enum UninstallText {
  TEXT_UNINSTALL_FAILURES = 10,
  TEXT_UNINSTALL_DONE_CAPTION = 15,
  TEXT_UNINSTALL_QUESTION_CAPTION = 20,
  TEXT_UNINSTALL_DONE = 34,
  TEXT_UNINSTALL_QUESTION = 53,
  TEXT_UNINSTALL_CAPTION = 55,
  TEXT_UNINSTALL_STATUS_FONTS = 67,
  TEXT_UNINSTALL_STATUS_FILES = 68,
  TEXT_UNINSTALL_STATUS_REGISTRY = 69,
  TEXT_UNINSTALL_STATUS_ASSOCIATIONS = 70,
  TEXT_UNINSTALL_RESTART = 74,
  TEXT_UNINSTALL_STATUS_PACKAGES = 108,
};

// The refusals' texts (UTF-16 formats with the product's name).
inline constexpr wchar_t UNINSTALL_PERMISSION_DENIED[] =
    L"Permission denied.  Please login with an administrator account before uninstalling.";
inline constexpr wchar_t UNINSTALL_NOT_INSTALLED[] = L"No product named '%s' is installed.";
inline constexpr wchar_t UNINSTALL_NO_ACCESS[] =
    L"Unable to access the uninstall information for:\r\n%s\r\n\r\nThe uninstallation cannot be performed.";
inline constexpr wchar_t UNINSTALL_CORRUPT[] =
    L"The uninstall information for %s is corrupt.\r\n\r\nThe uninstallation cannot be performed.";
inline constexpr wchar_t UNINSTALL_NOT_LOADED[] =
    L"The uninstall information for %s could not be loaded.\r\n\r\nFilepath: %s\r\nCode %d: %s";

// True when the product was removed without failures; false when it was
// refused, the user took the support offer, or something stayed.
bool run_uninstall(const String& product_name_w);

// Whether the last run_uninstall found no product of the name installed
// (nothing was removed).
bool uninstall_product_missing();

// The entry's notification address of the last run_uninstall (empty when
// none).
const String& uninstall_notify_url();
