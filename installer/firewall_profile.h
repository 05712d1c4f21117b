// The firewall's current profile: programs and ports let through it, added
// and removed through the system's firewall objects. Every operation
// answers a code (FIREWALL_*) and releases each interface it obtained
// before it returns; nothing is shown.
//
// The manager and its local policy are made once per process and kept. The
// objects come from one factory, which a test replaces with stand-ins.
#pragma once

#include <windows.h>
#include <netfw.h>

#include "qx/core/string.h"

enum : int {
  FIREWALL_DONE = 0,  // also: nothing to do
  FIREWALL_NOT_OPEN = 1,
  FIREWALL_NO_MANAGER = 2,
  FIREWALL_NO_POLICY = 3,
  FIREWALL_NO_PROFILE = 4,
  FIREWALL_NO_NAME = 7,
  FIREWALL_NO_APPLICATIONS = 8,
  FIREWALL_APPLICATION_STATE = 9,
  FIREWALL_NO_APPLICATION_OBJECT = 10,
  FIREWALL_IMAGE_REJECTED = 11,
  FIREWALL_NAME_REJECTED = 12,
  FIREWALL_ADD_FAILED = 13,
  FIREWALL_REMOVE_FAILED = 14,
  FIREWALL_NO_PORTS = 15,
  FIREWALL_PORT_STATE = 16,
  FIREWALL_NO_PORT_OBJECT = 18,
  FIREWALL_PORT_REJECTED = 19,
  FIREWALL_PROTOCOL_REJECTED = 20,
  FIREWALL_EXCEPTION = 27,
  FIREWALL_NOT_PRESENT = 28,
  FIREWALL_ALREADY_PRESENT = 29,
};

// Operation flags.
inline constexpr int FIREWALL_ABSENT_IS_ERROR = 0x1;   // removal: FIREWALL_NOT_PRESENT
inline constexpr int FIREWALL_PRESENT_IS_ERROR = 0x2;  // addition: FIREWALL_ALREADY_PRESENT

// Protocols of the ports.
inline constexpr int FIREWALL_TCP = 6;
inline constexpr int FIREWALL_UDP = 17;

// Makes a firewall object by class; the system's is CoCreateInstance.
using FirewallObjectFactory = HRESULT (*)(const CLSID& clsid, const IID& iid, void** out);
// Replaces the factory (null: the system's) and drops the kept manager.
void firewall_object_factory_set(FirewallObjectFactory factory);

class FirewallProfile {
 public:
  INetFwProfile* profile = nullptr;  // null until opened

  FirewallProfile() = default;
  FirewallProfile(const FirewallProfile&) = delete;
  FirewallProfile& operator=(const FirewallProfile&) = delete;
  ~FirewallProfile() { close(); }

  int open();
  void close();

  // Present only when found and enabled.
  int application_enabled(const String& path_w, bool& present);
  int application_add(const String& path_w, const String& name_w, int flags);
  int application_remove(const String& path_w, int flags);
  int port_enabled(int port, int protocol, bool& present);
  int port_add(int port, int protocol, const String& name_w, int flags);
  int port_remove(int port, int protocol, int flags);

 private:
  int applications(INetFwAuthorizedApplications** out);
  int ports(INetFwOpenPorts** out);
};
