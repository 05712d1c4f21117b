// Window classes and the shared window procedure.
//
// Every framework window belongs to a class bound to `window_procedure`,
// which finds the window object from the handle (`window_from_hwnd`: the
// live-object registry first, then the tag, then that the object's handle
// is this handle) and hands the message to the message-handler table, then
// to the object's `on_message`, then to the default procedure. The object
// pointer lives in GWLP_USERDATA. Main thread only.
#pragma once

#include <windows.h>

class WindowBase;

// Class style used when -1 is given: CS_OWNDC | CS_HREDRAW | CS_VREDRAW.
constexpr int window_class_style_default = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
// The framework's window class names.
constexpr const char* window_class_framework = "Quillox Window/W";
constexpr const char* window_class_balloon = "Quillox Balloon Help";
constexpr const char* window_class_menu = "Quillox Menu";

// Register a class (nothing when it exists); a failure is fatal. The _w
// forms convert the name from code page 1252 and register a UTF-16 class.
void window_class_register(const char* name, HICON icon, int style);
void window_class_register_w(const char* name, HICON icon, int style);
void window_class_register_with(WNDPROC procedure, const char* name, HICON icon, int style);
void window_class_register_with_w(WNDPROC procedure, const char* name, HICON icon, int style);

// The framework's window-class name (used when a window has no own class).
const char* framework_class_name();
void framework_class_name_set(const char* name);

// The module instance used for classes and windows.
HINSTANCE window_module_instance();

LRESULT CALLBACK window_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// The live object of a handle, or null.
WindowBase* window_from_hwnd(HWND hwnd);
