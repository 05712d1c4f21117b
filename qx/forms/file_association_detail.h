// Helpers shared by the files of the file association module.
#pragma once

#include <string>

#include "qx/core/string.h"
#include "qx/forms/file_association.h"

String association_string(const std::wstring& text);
std::wstring association_std(const String& text_w);
std::string association_narrow(const std::wstring& text);
// A box titled "Associate"; the pressed button's index.
int association_box(WindowBase* owner, Picture* picture, int kind, const std::wstring& text,
                    const std::wstring& buttons = std::wstring());
// The request's restart switch for the extension (with its '.').
std::wstring association_restart_switch(const AssociationRequest& request, const std::wstring& extension);
