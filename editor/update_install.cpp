// The update check's last step: the verified installer replaces the running
// copy (see update_install.h).
#include "editor/update_install.h"

#include <windows.h>

#include <vector>

#include "editor/update_boxes.h"
#include "editor/update_check.h"
#include "editor/update_values.h"
#include "editor/update_verify.h"
#include "qx/forms/qx_config_seams.h"
#include "qx/system/message_pump.h"
#include "qx/system/path_text.h"
#include "qx/system/process.h"
#include "qx/system/shell_verbs.h"
#include "qx/system/system_errors.h"
#include "qx/system/vendor_info.h"
#include "qx/window/error_box.h"
#include "qx/window/window_base.h"

namespace {

// The unverified box's buttons.
constexpr int unverified_explore = 0;

// The owner and each window owning it, in that order.
std::vector<HWND> owner_chain(WindowBase* owner) {
  std::vector<HWND> chain;
  for (HWND window = owner->hwnd; window && chain.size() < 64; window = GetWindow(window, GW_OWNER))
    chain.push_back(window);
  return chain;
}

// Closes the chain in turn; false at the first refusal.
bool owner_chain_close(const std::vector<HWND>& chain) {
  for (HWND window : chain)
    if (IsWindow(window) && !update_check_seams().window_close(window)) return false;
  return true;
}

std::wstring folder_of_program() {
  std::wstring folder = config_program_folder_w().c_str_w();
  while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  return folder;
}

}  // namespace

void update_folder_explore(const std::wstring& folder) {
  String folder_w;
  folder_w.assign_w(folder.c_str());
  shell_explore_folder_w(folder_w, 0);
}

int update_unverified_box(WindowBase* owner, const std::wstring& installer, const std::wstring& folder) {
  std::wstring text = update_format(
      L"The new version was saved to:\r\n%ls\r\n\r\nIt could not be verified as coming from %ls, so it will not "
      L"be started automatically.",
      installer.c_str(), update_wide(vendor_info.maker_company_name).c_str());
  std::wstring buttons =
      update_button(L"Explore", L"Open, in File Explorer, the folder that contains the new version's installer.") +
      L"\nCancel";
  while (update_box(owner, update_install_caption, text, buttons) == unverified_explore) update_folder_explore(folder);
  return update_download_failed;
}

int update_install(WindowBase* owner, const std::wstring& installer, const std::wstring& folder) {
  // Held without write sharing from the check to the start: the file
  // checked is the file started.
  std::wstring signer = update_wide(vendor_info.update_signer_name);
  HANDLE held = update_file_hold(installer.c_str());
  if (held == INVALID_HANDLE_VALUE || signer.empty() || !update_verify(installer.c_str(), held, signer.c_str())) {
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    return update_unverified_box(owner, installer, folder);
  }
  if (!owner_chain_close(owner_chain(owner))) {
    CloseHandle(held);
    return update_install_declined;
  }
  const UpdateCheckSeams& seams = update_check_seams();
  seams.desktop_minimize();
  pump_messages_no_input();
  seams.priority_raise();
  // The installer runs in "Updates": it restarts the program by its full path.
  String program_w;
  program_path_w(program_w);
  std::wstring arguments = update_installer_arguments(program_w.c_str_w(), vendor_info.portable, folder_of_program());
  if (!shell_execute_w(installer.c_str(), arguments.c_str(), folder.c_str(), nullptr, SW_SHOWNORMAL)) {
    String reason = last_error_text_w();
    update_box(nullptr, error_box_caption_w, std::wstring(L"Failed to launch the installer.\r\n\r\n") + reason.c_str_w());
  }
  CloseHandle(held);
  seams.quit_post(0);
  return update_installer_started;
}
