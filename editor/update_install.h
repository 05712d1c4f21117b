// The last step of the update check: the downloaded, verified installer
// replaces the running copy. Internal to the update check.
#pragma once

#include <string>

class WindowBase;

// Verifies the installer again while holding it open against writing,
// closes the owner and each window owning it (a refusal stops everything:
// 6), minimises the desktop, raises the priority, starts the installer and
// posts the quit message: 0. An installer that fails the check: its box,
// 5. A failed start shows its box and still gives 0.
int update_install(WindowBase* owner, const std::wstring& installer, const std::wstring& folder);

// The box of an installer that is not started for want of a valid
// signature: "Explore" opens the folder and asks again; 5.
int update_unverified_box(WindowBase* owner, const std::wstring& installer, const std::wstring& folder);

// Opens the folder in the shell's explorer.
void update_folder_explore(const std::wstring& folder);
