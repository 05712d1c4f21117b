// Stand-ins for the system's firewall objects: a manager whose policy's
// profile keeps its authorised programs and open ports in two maps, a named
// call that fails (or throws), and a count of the objects alive. The
// factory stand_in_factory goes to firewall_object_factory_set.
#pragma once

#include <windows.h>
#include <netfw.h>

#include <map>
#include <string>
#include <utility>

namespace firewall_stand_ins {

// ---- the stand-ins' world ----

struct Entry {
  std::wstring name;
  // A fresh entry starts enabled, and put_Enabled answers E_NOTIMPL, so a new object passed to Add
  // lands enabled. That is how adding over a disabled entry turns it back on.
  bool enabled = true;
};
inline std::map<std::wstring, Entry> applications;
// Keyed by number and protocol together, so 8080 for TCP and 8080 for UDP are separate entries
// that come and go on their own.
inline std::map<std::pair<LONG, int>, Entry> ports;
inline std::string failing;  // the one call that fails ("" none)
inline bool throwing = false;
// Raised in Stub's constructor and lowered in its destructor. It is a plain int, so objects must
// be made and released on one thread; a reference that isn't released leaves it above zero.
inline int live = 0;  // stand-in objects alive

inline bool fails(const char* point) {
  // Throws a plain int, not a std::exception, so only a handler for int or catch (...) stops it.
  if (failing == point && throwing) throw 27;
  return failing == point;
}

// Takes the length from the BSTR itself, so embedded null characters survive. A null BSTR, which
// is a valid empty string in COM, gives an empty text.
inline std::wstring text_of(BSTR b) { return b ? std::wstring(b, SysStringLen(b)) : std::wstring(); }

template <class I>
class Stub : public I {
 public:
  Stub() { ++live; }
  // Virtual because Release deletes through this base; without it the strings of the derived
  // object would not be destroyed.
  virtual ~Stub() { --live; }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == __uuidof(I) || iid == IID_IUnknown || iid == IID_IDispatch) {
      *out = static_cast<I*>(this);
      this->AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs_); }
  ULONG STDMETHODCALLTYPE Release() override {
    // Works on a copy of the count, since refs_ may no longer be read once the object has deleted
    // itself.
    LONG n = --refs_;
    if (n == 0) delete this;
    return static_cast<ULONG>(n);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }

 private:
  // Starts at one, the reference of whoever created the object, so the code below stores a new
  // object in *out without calling AddRef.
  LONG refs_ = 1;
};

// Defines an interface call that answers E_NOTIMPL. The interfaces are abstract, so each of their
// calls needs a body before the class can be created.
#define NOT_USED(signature) \
  HRESULT STDMETHODCALLTYPE signature override { return E_NOTIMPL; }

// The settings of one program, held in the object until Applications::Add copies them into the
// map; the put calls alone change nothing there.
class Application : public Stub<INetFwAuthorizedApplication> {
 public:
  std::wstring path;
  Entry entry;
  bool listed = false;
  HRESULT STDMETHODCALLTYPE get_Name(BSTR* name) override {
    *name = SysAllocString(entry.name.c_str());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Name(BSTR name) override {
    if (fails("application name")) return E_FAIL;
    entry.name = text_of(name);
    return S_OK;
  }
  NOT_USED(get_ProcessImageFileName(BSTR*))
  HRESULT STDMETHODCALLTYPE put_ProcessImageFileName(BSTR file) override {
    if (fails("image name")) return E_FAIL;
    path = text_of(file);
    return S_OK;
  }
  NOT_USED(get_IpVersion(NET_FW_IP_VERSION*))
  NOT_USED(put_IpVersion(NET_FW_IP_VERSION))
  NOT_USED(get_Scope(NET_FW_SCOPE*))
  NOT_USED(put_Scope(NET_FW_SCOPE))
  NOT_USED(get_RemoteAddresses(BSTR*))
  NOT_USED(put_RemoteAddresses(BSTR))
  HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL* enabled) override {
    if (fails("application state")) return E_FAIL;
    *enabled = entry.enabled ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  NOT_USED(put_Enabled(VARIANT_BOOL))
};

class Applications : public Stub<INetFwAuthorizedApplications> {
 public:
  NOT_USED(get_Count(LONG*))
  HRESULT STDMETHODCALLTYPE Add(INetFwAuthorizedApplication* app) override {
    if (fails("application add")) return E_FAIL;
    // The downcast is unchecked: app has to be an Application from this file, as the factory or
    // Item hands out.
    auto* a = static_cast<Application*>(app);
    // Assignment replaces an entry already stored under this path, its enabled state included.
    applications[a->path] = a->entry;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Remove(BSTR file) override {
    if (fails("application remove")) return E_FAIL;
    applications.erase(text_of(file));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Item(BSTR file, INetFwAuthorizedApplication** out) override {
    *out = nullptr;
    auto it = applications.find(text_of(file));
    if (it == applications.end()) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    // The caller gets a copy with its own reference. Later changes to it don't reach the map, and
    // the caller must release it.
    auto* a = new Application;
    a->path = it->first;
    a->entry = it->second;
    *out = a;
    return S_OK;
  }
  NOT_USED(get__NewEnum(IUnknown**))
};

class Port : public Stub<INetFwOpenPort> {
 public:
  LONG number = 0;
  int protocol = 0;
  Entry entry;
  NOT_USED(get_Name(BSTR*))
  HRESULT STDMETHODCALLTYPE put_Name(BSTR name) override {
    if (fails("port name")) return E_FAIL;
    entry.name = text_of(name);
    return S_OK;
  }
  NOT_USED(get_IpVersion(NET_FW_IP_VERSION*))
  NOT_USED(put_IpVersion(NET_FW_IP_VERSION))
  NOT_USED(get_Protocol(NET_FW_IP_PROTOCOL*))
  HRESULT STDMETHODCALLTYPE put_Protocol(NET_FW_IP_PROTOCOL p) override {
    if (fails("protocol")) return E_FAIL;
    protocol = p;
    return S_OK;
  }
  NOT_USED(get_Port(LONG*))
  HRESULT STDMETHODCALLTYPE put_Port(LONG n) override {
    if (fails("port number")) return E_FAIL;
    number = n;
    return S_OK;
  }
  NOT_USED(get_Scope(NET_FW_SCOPE*))
  NOT_USED(put_Scope(NET_FW_SCOPE))
  NOT_USED(get_RemoteAddresses(BSTR*))
  NOT_USED(put_RemoteAddresses(BSTR))
  HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL* enabled) override {
    if (fails("port state")) return E_FAIL;
    *enabled = entry.enabled ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  NOT_USED(put_Enabled(VARIANT_BOOL))
  NOT_USED(get_BuiltIn(VARIANT_BOOL*))
};

// Holds no data itself. What was added through one Ports object is seen through the next, because
// both work on the global map.
class Ports : public Stub<INetFwOpenPorts> {
 public:
  NOT_USED(get_Count(LONG*))
  HRESULT STDMETHODCALLTYPE Add(INetFwOpenPort* port) override {
    if (fails("port add")) return E_FAIL;
    auto* p = static_cast<Port*>(port);
    // Number and protocol must be set before this; left at their defaults, the entry would go
    // under {0, 0}.
    ports[{p->number, p->protocol}] = p->entry;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Remove(LONG number, NET_FW_IP_PROTOCOL protocol) override {
    if (fails("port remove")) return E_FAIL;
    ports.erase({number, protocol});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Item(LONG number, NET_FW_IP_PROTOCOL protocol, INetFwOpenPort** out) override {
    *out = nullptr;
    auto it = ports.find({number, protocol});
    if (it == ports.end()) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    auto* p = new Port;
    p->number = number;
    p->protocol = protocol;
    p->entry = it->second;
    *out = p;
    return S_OK;
  }
  NOT_USED(get__NewEnum(IUnknown**))
};

class Profile : public Stub<INetFwProfile> {
 public:
  NOT_USED(get_Type(NET_FW_PROFILE_TYPE*))
  NOT_USED(get_FirewallEnabled(VARIANT_BOOL*))
  NOT_USED(put_FirewallEnabled(VARIANT_BOOL))
  NOT_USED(get_ExceptionsNotAllowed(VARIANT_BOOL*))
  NOT_USED(put_ExceptionsNotAllowed(VARIANT_BOOL))
  NOT_USED(get_NotificationsDisabled(VARIANT_BOOL*))
  NOT_USED(put_NotificationsDisabled(VARIANT_BOOL))
  NOT_USED(get_UnicastResponsesToMulticastBroadcastDisabled(VARIANT_BOOL*))
  NOT_USED(put_UnicastResponsesToMulticastBroadcastDisabled(VARIANT_BOOL))
  NOT_USED(get_RemoteAdminSettings(INetFwRemoteAdminSettings**))
  NOT_USED(get_IcmpSettings(INetFwIcmpSettings**))
  HRESULT STDMETHODCALLTYPE get_GloballyOpenPorts(INetFwOpenPorts** out) override {
    *out = nullptr;
    if (fails("ports")) return E_FAIL;
    *out = new Ports;
    return S_OK;
  }
  NOT_USED(get_Services(INetFwServices**))
  HRESULT STDMETHODCALLTYPE get_AuthorizedApplications(INetFwAuthorizedApplications** out) override {
    *out = nullptr;
    if (fails("applications")) return E_FAIL;
    *out = new Applications;
    return S_OK;
  }
};

class Policy : public Stub<INetFwPolicy> {
 public:
  HRESULT STDMETHODCALLTYPE get_CurrentProfile(INetFwProfile** out) override {
    *out = nullptr;
    if (fails("profile")) return E_FAIL;
    *out = new Profile;
    return S_OK;
  }
  NOT_USED(GetProfileByType(NET_FW_PROFILE_TYPE, INetFwProfile**))
};

class Manager : public Stub<INetFwMgr> {
 public:
  HRESULT STDMETHODCALLTYPE get_LocalPolicy(INetFwPolicy** out) override {
    *out = nullptr;
    if (fails("policy")) return E_FAIL;
    *out = new Policy;
    return S_OK;
  }
  NOT_USED(get_CurrentProfileType(NET_FW_PROFILE_TYPE*))
  NOT_USED(RestoreDefaults())
  NOT_USED(IsPortAllowed(BSTR, NET_FW_IP_VERSION, LONG, BSTR, NET_FW_IP_PROTOCOL, VARIANT*, VARIANT*))
  NOT_USED(IsIcmpTypeAllowed(NET_FW_IP_VERSION, BSTR, BYTE, VARIANT*, VARIANT*))
};

inline const CLSID manager_class = {0x304CE942, 0x6E39, 0x40D8, {0x94, 0x3A, 0xB9, 0x13, 0xC4, 0x0C, 0x9C, 0xD4}};
inline const CLSID application_class = {0xEC9846B3, 0x2762, 0x4A6B, {0xA2, 0x14, 0x6A, 0xCB, 0x60, 0x34, 0x62, 0xD2}};
inline const CLSID open_port_class = {0x0CA545C6, 0x37AD, 0x4A6C, {0xBF, 0x92, 0x9F, 0x76, 0x10, 0x06, 0x7E, 0xF5}};

// Stands in for object creation by class id. The interface id is ignored, so the caller must ask
// for the interface that belongs to the class. A failing class and an unknown one both give
// REGDB_E_CLASSNOTREG with *out null.
inline HRESULT stand_in_factory(const CLSID& clsid, const IID&, void** out) {
  *out = nullptr;
  // The class is compared first, so a throwing failure point is reached only for its own class.
  // The cast to the interface comes before the conversion to void*, since the caller reads the
  // pointer back as that interface.
  if (clsid == manager_class && !fails("manager")) *out = static_cast<INetFwMgr*>(new Manager);
  if (clsid == application_class && !fails("application object"))
    *out = static_cast<INetFwAuthorizedApplication*>(new Application);
  if (clsid == open_port_class && !fails("port object")) *out = static_cast<INetFwOpenPort*>(new Port);
  return *out ? S_OK : REGDB_E_CLASSNOTREG;
}

}  // namespace firewall_stand_ins
