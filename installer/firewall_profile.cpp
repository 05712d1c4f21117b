// The firewall helper over the system's firewall objects.
#include "installer/firewall_profile.h"

#include "qx/system/com_support.h"

namespace {

// Queries, adds and removes program and port exceptions in the current Windows firewall profile
// through its COM objects. open() has to succeed first: it gets the manager, from that the policy,
// and from that the profile; without a profile the query, add and remove calls answer
// FIREWALL_NOT_OPEN. Manager and policy are shared by all FirewallProfile objects and outlive
// close(), which releases only the profile. Adding and removing first ask whether the exception is
// enabled and then change the system's list. Failed calls come back as codes, and C++ exceptions
// caught here become FIREWALL_EXCEPTION.
const CLSID manager_class = {0x304CE942, 0x6E39, 0x40D8, {0x94, 0x3A, 0xB9, 0x13, 0xC4, 0x0C, 0x9C, 0xD4}};
const CLSID application_class = {0xEC9846B3, 0x2762, 0x4A6B, {0xA2, 0x14, 0x6A, 0xCB, 0x60, 0x34, 0x62, 0xD2}};
const CLSID open_port_class = {0x0CA545C6, 0x37AD, 0x4A6C, {0xBF, 0x92, 0x9F, 0x76, 0x10, 0x06, 0x7E, 0xF5}};

HRESULT system_factory(const CLSID& clsid, const IID& iid, void** out) {
  // COM has to be initialised on the thread before CoCreateInstance can work.
  ole_initialize_once();
  return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, out);
}

// The manager and the new application and port objects are all made through this pointer, so a
// replacement covers every object created here.
FirewallObjectFactory factory = system_factory;
INetFwMgr* manager = nullptr;   // kept for the process
INetFwPolicy* policy = nullptr;

// Releases an interface when it goes out of scope.
template <class T>
struct Held {
  T* p = nullptr;
  ~Held() {
    if (p) p->Release();
  }
  // For use while p is null: a pointer already held would be overwritten without a Release.
  T** out() { return &p; }
};

// Owns a BSTR for the length of a scope, since the firewall interfaces take BSTRs and leave
// freeing them to the caller. Copying is disabled because two owners would free the same string.
class Text {
 public:
  explicit Text(const String& text_w) : b_(SysAllocStringLen(text_w.c_str_w(), static_cast<UINT>(text_w.length_w()))) {}
  ~Text() { SysFreeString(b_); }
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  BSTR get() const { return b_; }

 private:
  BSTR b_;
};

// Both pointers are cleared after the release, so the next open() fetches them anew.
void manager_drop() {
  if (policy) policy->Release();
  if (manager) manager->Release();
  policy = nullptr;
  manager = nullptr;
}

}  // namespace

void firewall_object_factory_set(FirewallObjectFactory replacement) {
  // The cached objects came from the former factory and are dropped before the switch. A profile
  // that is already open keeps its own reference until close().
  manager_drop();
  factory = replacement ? replacement : system_factory;
}

int FirewallProfile::open() {
  // Opening twice keeps the first profile and takes no second reference.
  if (profile) return FIREWALL_DONE;
  try {
    if (!manager && FAILED(factory(manager_class, __uuidof(INetFwMgr), reinterpret_cast<void**>(&manager)))) {
      // A failed step leaves its pointer null, so a later open() tries that step again; what was
      // already obtained is kept.
      manager = nullptr;
      return FIREWALL_NO_MANAGER;
    }
    if (!manager) return FIREWALL_NO_MANAGER;
    if (!policy && (FAILED(manager->get_LocalPolicy(&policy)) || !policy)) {
      policy = nullptr;
      return FIREWALL_NO_POLICY;
    }
    // Read anew at each open after a close, so the object works on the profile that is current at
    // that moment, even with a cached policy.
    if (FAILED(policy->get_CurrentProfile(&profile)) || !profile) {
      profile = nullptr;
      return FIREWALL_NO_PROFILE;
    }
    return FIREWALL_DONE;
  } catch (...) {
    return FIREWALL_EXCEPTION;
  }
}

void FirewallProfile::close() {
  // Calling this without an open profile, or twice, does nothing.
  if (profile) profile->Release();
  profile = nullptr;
}

int FirewallProfile::applications(INetFwAuthorizedApplications** out) {
  *out = nullptr;
  // A success code with a null object also counts as failure, so callers can use the list after
  // FIREWALL_DONE. The caller must have checked profile and owns the returned reference.
  if (FAILED(profile->get_AuthorizedApplications(out)) || !*out) {
    *out = nullptr;
    return FIREWALL_NO_APPLICATIONS;
  }
  return FIREWALL_DONE;
}

int FirewallProfile::ports(INetFwOpenPorts** out) {
  *out = nullptr;
  if (FAILED(profile->get_GloballyOpenPorts(out)) || !*out) {
    *out = nullptr;
    return FIREWALL_NO_PORTS;
  }
  return FIREWALL_DONE;
}

int FirewallProfile::application_enabled(const String& path_w, bool& present) {
  present = false;
  if (!profile) return FIREWALL_NOT_OPEN;
  if (path_w.is_empty()) return FIREWALL_NO_NAME;
  try {
    // The holders release their interfaces on every return, and also when an exception leaves the
    // block.
    Held<INetFwAuthorizedApplications> list;
    if (int code = applications(list.out())) return code;
    Text path(path_w);
    Held<INetFwAuthorizedApplication> application;
    // A failed lookup is taken as "no such exception": the result is FIREWALL_DONE with present
    // still false.
    if (FAILED(list.p->Item(path.get(), application.out())) || !application.p) return FIREWALL_DONE;
    VARIANT_BOOL enabled = VARIANT_FALSE;
    if (FAILED(application.p->get_Enabled(&enabled))) return FIREWALL_APPLICATION_STATE;
    // Present means listed and enabled. For a listed but disabled program, application_add goes on
    // to add it, and application_remove leaves the list alone.
    present = enabled != VARIANT_FALSE;
    return FIREWALL_DONE;
  } catch (...) {
    return FIREWALL_EXCEPTION;
  }
}

int FirewallProfile::application_add(const String& path_w, const String& name_w, int flags) {
  if (!profile) return FIREWALL_NOT_OPEN;
  if (path_w.is_empty() || name_w.is_empty()) return FIREWALL_NO_NAME;
  bool present = false;
  if (int code = application_enabled(path_w, present)) return code;
  // An enabled exception stays as it is, with its old name; the flag only decides whether that is
  // reported as an error.
  if (present) return (flags & FIREWALL_PRESENT_IS_ERROR) ? FIREWALL_ALREADY_PRESENT : FIREWALL_DONE;
  try {
    Held<INetFwAuthorizedApplications> list;
    if (int code = applications(list.out())) return code;
    Held<INetFwAuthorizedApplication> application;
    if (FAILED(factory(application_class, __uuidof(INetFwAuthorizedApplication),
                       reinterpret_cast<void**>(application.out()))) ||
        !application.p)
      return FIREWALL_NO_APPLICATION_OBJECT;
    Text path(path_w), name(name_w);
    // Path and name are set before Add, so the list receives a complete entry.
    if (FAILED(application.p->put_ProcessImageFileName(path.get()))) return FIREWALL_IMAGE_REJECTED;
    if (FAILED(application.p->put_Name(name.get()))) return FIREWALL_NAME_REJECTED;
    if (FAILED(list.p->Add(application.p))) return FIREWALL_ADD_FAILED;
    return FIREWALL_DONE;
  } catch (...) {
    return FIREWALL_EXCEPTION;
  }
}

int FirewallProfile::application_remove(const String& path_w, int flags) {
  if (!profile) return FIREWALL_NOT_OPEN;
  if (path_w.is_empty()) return FIREWALL_NO_NAME;
  bool present = false;
  if (int code = application_enabled(path_w, present)) return code;
  if (!present) return (flags & FIREWALL_ABSENT_IS_ERROR) ? FIREWALL_NOT_PRESENT : FIREWALL_DONE;
  try {
    Held<INetFwAuthorizedApplications> list;
    if (int code = applications(list.out())) return code;
    Text path(path_w);
    if (FAILED(list.p->Remove(path.get()))) return FIREWALL_REMOVE_FAILED;
    return FIREWALL_DONE;
  } catch (...) {
    return FIREWALL_EXCEPTION;
  }
}

int FirewallProfile::port_enabled(int port, int protocol, bool& present) {
  present = false;
  if (!profile) return FIREWALL_NOT_OPEN;
  try {
    Held<INetFwOpenPorts> list;
    if (int code = ports(list.out())) return code;
    Held<INetFwOpenPort> open_port;
    // The lookup uses port and protocol together, so TCP 80 and UDP 80 are separate exceptions.
    if (FAILED(list.p->Item(port, static_cast<NET_FW_IP_PROTOCOL>(protocol), open_port.out())) || !open_port.p)
      return FIREWALL_DONE;
    VARIANT_BOOL enabled = VARIANT_FALSE;
    if (FAILED(open_port.p->get_Enabled(&enabled))) return FIREWALL_PORT_STATE;
    present = enabled != VARIANT_FALSE;
    return FIREWALL_DONE;
  } catch (...) {
    return FIREWALL_EXCEPTION;
  }
}

int FirewallProfile::port_add(int port, int protocol, const String& name_w, int flags) {
  if (!profile) return FIREWALL_NOT_OPEN;
  if (name_w.is_empty()) return FIREWALL_NO_NAME;
  bool present = false;
  if (int code = port_enabled(port, protocol, present)) return code;
  // As with programs, a port that is already enabled keeps its entry, and the new name is not
  // applied.
  if (present) return (flags & FIREWALL_PRESENT_IS_ERROR) ? FIREWALL_ALREADY_PRESENT : FIREWALL_DONE;
  try {
    Held<INetFwOpenPort> open_port;
    if (FAILED(factory(open_port_class, __uuidof(INetFwOpenPort), reinterpret_cast<void**>(open_port.out()))) ||
        !open_port.p)
      return FIREWALL_NO_PORT_OBJECT;
    if (FAILED(open_port.p->put_Port(port))) return FIREWALL_PORT_REJECTED;
    if (FAILED(open_port.p->put_Protocol(static_cast<NET_FW_IP_PROTOCOL>(protocol)))) return FIREWALL_PROTOCOL_REJECTED;
    Text name(name_w);
    if (FAILED(open_port.p->put_Name(name.get()))) return FIREWALL_NAME_REJECTED;
    // The list is fetched only once the port object is complete; a rejected port, protocol or name
    // leaves the system's list untouched.
    Held<INetFwOpenPorts> list;
    if (int code = ports(list.out())) return code;
    if (FAILED(list.p->Add(open_port.p))) return FIREWALL_ADD_FAILED;
    return FIREWALL_DONE;
  } catch (...) {
    return FIREWALL_EXCEPTION;
  }
}

int FirewallProfile::port_remove(int port, int protocol, int flags) {
  if (!profile) return FIREWALL_NOT_OPEN;
  bool present = false;
  if (int code = port_enabled(port, protocol, present)) return code;
  // Removing an absent or disabled port succeeds unless the caller asks for an error, so a removal
  // can be repeated.
  if (!present) return (flags & FIREWALL_ABSENT_IS_ERROR) ? FIREWALL_NOT_PRESENT : FIREWALL_DONE;
  try {
    Held<INetFwOpenPorts> list;
    if (int code = ports(list.out())) return code;
    if (FAILED(list.p->Remove(port, static_cast<NET_FW_IP_PROTOCOL>(protocol)))) return FIREWALL_REMOVE_FAILED;
    return FIREWALL_DONE;
  } catch (...) {
    return FIREWALL_EXCEPTION;
  }
}
