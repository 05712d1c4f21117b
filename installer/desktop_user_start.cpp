// Starting a program as the desktop user: the desktop's shell window, its
// top-level browser, the active view's folder object and its application
// object's ShellExecute.
#include "installer/desktop_user_start.h"

#include <exdisp.h>
#include <oleauto.h>
#include <servprov.h>
#include <shldisp.h>
#include <shlobj.h>

namespace {

// SID_STopLevelBrowser.
constexpr GUID TOP_LEVEL_BROWSER = {0x4C96BE40, 0x915C, 0x11CF, {0x99, 0xD3, 0x00, 0xAA, 0x00, 0x4A, 0xE8, 0x37}};
// CLSID_ShellWindows.
constexpr GUID SHELL_WINDOWS = {0x9BA05972, 0xF6A8, 0x11CF, {0xA4, 0x42, 0x00, 0xA0, 0xC9, 0x0A, 0x8F, 0x39}};

ShellWindowsMaker windows_maker = nullptr;

template <class T>
struct ComHolder {
  T* p = nullptr;
  ~ComHolder() {
    if (p) p->Release();
  }
  T** out() { return &p; }
  void** out_void() { return reinterpret_cast<void**>(&p); }
};

// A string variant (an empty one for null).
struct StringVariant {
  VARIANT v;
  explicit StringVariant(const wchar_t* text) {
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(text ? text : L"");
  }
  ~StringVariant() { VariantClear(&v); }
};

// Step 1: the desktop's window object. FindWindowSW answers S_FALSE and no
// object when there is no desktop window: that is a failure here.
HRESULT desktop_dispatch(IDispatch** out) {
  ComHolder<IShellWindows> windows;
  HRESULT hr = windows_maker ? windows_maker(windows.out())
                             : CoCreateInstance(SHELL_WINDOWS, nullptr, CLSCTX_LOCAL_SERVER | CLSCTX_INPROC_SERVER,
                                                IID_IShellWindows, windows.out_void());
  if (FAILED(hr)) return hr;
  if (!windows.p) return E_NOINTERFACE;
  VARIANT location, root;
  VariantInit(&location);
  VariantInit(&root);
  location.vt = VT_I4;
  location.lVal = CSIDL_DESKTOP;
  long window = 0;
  *out = nullptr;
  hr = windows.p->FindWindowSW(&location, &root, SWC_DESKTOP, &window, SWFO_NEEDDISPATCH, out);
  if (FAILED(hr)) return hr;
  if (hr == S_FALSE || !*out) {
    if (*out) (*out)->Release();
    *out = nullptr;
    return E_FAIL;
  }
  return S_OK;
}

// Step 2: the folder view of the desktop's active shell view.
HRESULT desktop_folder_view(IDispatch* desktop, IShellFolderViewDual** out) {
  ComHolder<IServiceProvider> provider;
  HRESULT hr = desktop->QueryInterface(IID_IServiceProvider, provider.out_void());
  if (FAILED(hr)) return hr;
  ComHolder<IShellBrowser> browser;
  hr = provider.p->QueryService(TOP_LEVEL_BROWSER, IID_IShellBrowser, browser.out_void());
  if (FAILED(hr)) return hr;
  ComHolder<IShellView> view;
  hr = browser.p->QueryActiveShellView(view.out());
  if (FAILED(hr)) return hr;
  if (!view.p) return E_NOINTERFACE;
  ComHolder<IDispatch> background;
  hr = view.p->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, background.out_void());
  if (FAILED(hr)) return hr;
  if (!background.p) return E_NOINTERFACE;
  return background.p->QueryInterface(IID_IShellFolderViewDual, reinterpret_cast<void**>(out));
}

// Step 3: the application object's ShellExecute.
HRESULT application_execute(IShellFolderViewDual* folder_view, const wchar_t* file, const wchar_t* arguments,
                            const wchar_t* folder, const wchar_t* verb, int show) {
  ComHolder<IDispatch> application;
  HRESULT hr = folder_view->get_Application(application.out());
  if (FAILED(hr)) return hr;
  if (!application.p) return E_NOINTERFACE;
  ComHolder<IShellDispatch2> shell;
  hr = application.p->QueryInterface(IID_IShellDispatch2, shell.out_void());
  if (FAILED(hr)) return hr;
  StringVariant args(arguments), dir(folder), operation(verb);
  VARIANT show_mode;
  VariantInit(&show_mode);
  show_mode.vt = VT_I4;
  show_mode.lVal = show;
  BSTR file_text = SysAllocString(file ? file : L"");
  hr = shell.p->ShellExecute(file_text, args.v, dir.v, operation.v, show_mode);
  SysFreeString(file_text);
  return hr;
}

}  // namespace

HRESULT shell_execute_as_desktop_user(const wchar_t* file, const wchar_t* arguments, const wchar_t* folder,
                                      const wchar_t* verb, int show) {
  // Every interface is released by its holder on the way out (step 4).
  ComHolder<IDispatch> desktop;
  HRESULT hr = desktop_dispatch(desktop.out());
  if (FAILED(hr)) return hr;
  ComHolder<IShellFolderViewDual> folder_view;
  hr = desktop_folder_view(desktop.p, folder_view.out());
  if (FAILED(hr)) return hr;
  return application_execute(folder_view.p, file, arguments, folder, verb, show);
}

ShellWindowsMaker shell_windows_maker_set(ShellWindowsMaker maker) {
  ShellWindowsMaker old = windows_maker;
  windows_maker = maker;
  return old;
}
