// Conditional deletion: the rules that delete files of the install folder
// when their version or size meets a test, now or at the next restart. The
// install run applies the rules marked for it (flag 4), the uninstaller
// those marked for it (flag 8). The install pass logs what it does and adds
// failed registrations to the failure summary; the uninstall pass keeps no
// log. A registration for the next restart sets the pass's restart flag
// (ProductFlags bit 14 installing, bit 45 uninstalling).
#pragma once

#include <cstdint>

#include "installer/uninstall_record.h"
#include "qx/containers/deque.h"
#include "qx/core/string.h"

// A rule's flags (CONDITIONAL_DELETE_AT_UNINSTALL, 8, is the record's).
inline constexpr int32_t CONDITIONAL_DELETE_AT_RESTART_ONLY = 1;
inline constexpr int32_t CONDITIONAL_DELETE_AT_RESTART_IF_IN_USE = 2;
inline constexpr int32_t CONDITIONAL_DELETE_AT_INSTALL = 4;

// A rule's condition; any other number deletes always.
enum ConditionalDeleteCondition : int32_t {
  CONDITION_VERSION_EQUAL = 1,
  CONDITION_VERSION_NOT_LOWER = 2,
  CONDITION_VERSION_NOT_HIGHER = 3,
  CONDITION_SIZE_EQUAL = 4,
  CONDITION_SIZE_AT_LEAST = 5,
  CONDITION_SIZE_AT_MOST = 6,
};

// The uninstaller's restart flag (the installer's is PRODUCT_RESTART_PENDING).
inline constexpr uint64_t PRODUCT_UNINSTALL_RESTART_PENDING = 1ull << 45;
// Corrupt-installer number of a version value that is not a version.
inline constexpr int CONDITIONAL_DELETE_ERROR_VERSION = 65;

// Registers a file for deletion at the next restart (the system's delayed
// move unless a test replaces it); false with the last error set.
using RestartDeleteFunction = bool (*)(const String& path_w);
RestartDeleteFunction restart_delete_function_set(RestartDeleteFunction function);
bool restart_delete_register(const String& path_w);

// A size value: the number its first digits make (0 without digits).
int64_t conditional_delete_size_value(const String& value);
// A version value holds digits and full stops only, at least one digit.
bool conditional_delete_version_valid(const String& value);
// Whether a file of this size and version (8-bit version text, empty when
// it has none) meets the condition. A version condition with an invalid
// value ends the run as a corrupt installer.
bool conditional_delete_condition_met(int32_t condition, const String& value, int64_t size, const String& version);

enum class ConditionalDeletePass { install, uninstall };
// Runs the rules of the pass; true when a deletion at the next restart was
// registered.
bool conditional_delete_pass(Deque<ConditionalDeleteRecord>& rules, ConditionalDeletePass pass);
