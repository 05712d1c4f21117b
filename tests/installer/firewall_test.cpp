// The firewall helper against in-test stand-ins for the system's firewall
// objects: every result code, the present-but-disabled rule, and every
// interface released before an operation returns.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "installer/firewall_profile.h"
#include "installer/installer_globals.h"
#include "installer/uninstall_registry_steps.h"
#include "tests/installer/installer_test_support.h"

namespace {

// ---- the stand-ins' world ----

struct Entry {
  std::wstring name;
  bool enabled = true;
};
std::map<std::wstring, Entry> applications;
std::map<std::pair<LONG, int>, Entry> ports;
std::string failing;  // the one call that fails ("" none)
bool throwing = false;
int live = 0;         // stand-in objects alive

bool fails(const char* point) {
  if (failing == point && throwing) throw 27;
  return failing == point;
}

std::wstring text_of(BSTR b) { return b ? std::wstring(b, SysStringLen(b)) : std::wstring(); }

template <class I>
class Stub : public I {
 public:
  Stub() { ++live; }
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
  LONG refs_ = 1;
};

#define NOT_USED(signature) \
  HRESULT STDMETHODCALLTYPE signature override { return E_NOTIMPL; }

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
    auto* a = static_cast<Application*>(app);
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

class Ports : public Stub<INetFwOpenPorts> {
 public:
  NOT_USED(get_Count(LONG*))
  HRESULT STDMETHODCALLTYPE Add(INetFwOpenPort* port) override {
    if (fails("port add")) return E_FAIL;
    auto* p = static_cast<Port*>(port);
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

const CLSID manager_class = {0x304CE942, 0x6E39, 0x40D8, {0x94, 0x3A, 0xB9, 0x13, 0xC4, 0x0C, 0x9C, 0xD4}};
const CLSID application_class = {0xEC9846B3, 0x2762, 0x4A6B, {0xA2, 0x14, 0x6A, 0xCB, 0x60, 0x34, 0x62, 0xD2}};
const CLSID open_port_class = {0x0CA545C6, 0x37AD, 0x4A6C, {0xBF, 0x92, 0x9F, 0x76, 0x10, 0x06, 0x7E, 0xF5}};

HRESULT stand_in_factory(const CLSID& clsid, const IID&, void** out) {
  *out = nullptr;
  if (clsid == manager_class && !fails("manager")) *out = static_cast<INetFwMgr*>(new Manager);
  if (clsid == application_class && !fails("application object"))
    *out = static_cast<INetFwAuthorizedApplication*>(new Application);
  if (clsid == open_port_class && !fails("port object")) *out = static_cast<INetFwOpenPort*>(new Port);
  return *out ? S_OK : REGDB_E_CLASSNOTREG;
}

class Firewall : public ::testing::Test {
 protected:
  void SetUp() override {
    applications.clear();
    ports.clear();
    failing.clear();
    throwing = false;
    live = 0;
    firewall_object_factory_set(stand_in_factory);
  }
  void TearDown() override {
    profile.close();
    firewall_object_factory_set(nullptr);
    EXPECT_EQ(live, 0);
  }
  // Opened; afterwards only the kept manager, policy and profile live.
  void open() {
    ASSERT_EQ(profile.open(), FIREWALL_DONE);
    ASSERT_EQ(live, 3);
  }
  FirewallProfile profile;
  String tool = wide_of(L"C:\\Tabby\\tabby.exe");
  String name = wide_of(L"Tabby");
};

TEST_F(Firewall, OpeningCodes) {
  for (auto [point, code] : {std::pair{"manager", FIREWALL_NO_MANAGER}, std::pair{"policy", FIREWALL_NO_POLICY},
                             std::pair{"profile", FIREWALL_NO_PROFILE}}) {
    SCOPED_TRACE(point);
    firewall_object_factory_set(stand_in_factory);
    failing = point;
    EXPECT_EQ(profile.open(), code);
    EXPECT_EQ(profile.profile, nullptr);
  }
  failing = "profile";
  throwing = true;
  EXPECT_EQ(profile.open(), FIREWALL_EXCEPTION);
  failing.clear();
  EXPECT_EQ(profile.open(), FIREWALL_DONE);
  EXPECT_EQ(profile.open(), FIREWALL_DONE);
  profile.close();
  bool present = true;
  EXPECT_EQ(profile.application_enabled(tool, present), FIREWALL_NOT_OPEN);
  EXPECT_FALSE(present);
  EXPECT_EQ(profile.application_add(tool, name, 0), FIREWALL_NOT_OPEN);
  EXPECT_EQ(profile.port_remove(80, FIREWALL_TCP, 0), FIREWALL_NOT_OPEN);
}

// The uninstaller's firewall lines: programs by path (variables expanded,
// relative paths below the install folder), ports by their protocol bits.
TEST_F(Firewall, UninstallLinesRemoveTheirRules) {
  applications[L"C:\\Prog\\tool.exe"] = Entry{L"Tool"};
  applications[L"C:\\Prog\\bin\\helper.exe"] = Entry{L"Helper"};
  applications[L"C:\\Other\\stays.exe"] = Entry{L"Stays"};
  ports[{8080, FIREWALL_TCP}] = Entry{L"Web"};
  ports[{8080, FIREWALL_UDP}] = Entry{L"Web"};
  ports[{9090, FIREWALL_UDP}] = Entry{L"Game"};
  ports[{7070, FIREWALL_TCP}] = Entry{L"Both"};
  ports[{7070, FIREWALL_UDP}] = Entry{L"Both"};
  installer_settings.construct();
  installer_settings->install_folder_w = wide_of(L"C:\\Prog");
  Deque<String> lines;
  for (const char* l : {"tool.exe;Tool;0;0", "%InstallDir%\\bin\\helper.exe;Helper;0;", "8080;Web;1;0",
                        "9090;Game;2;0", "7070;Both;3;0", "C:\\Other\\stays.exe;Stays", "1234;x;1;0;extra"})
    lines.add(String(l));
  uninstall_firewall(lines, wide_of(L"C:\\Prog"));
  installer_settings.destroy();
  EXPECT_EQ(applications.size(), 1u);
  EXPECT_EQ(applications.count(L"C:\\Other\\stays.exe"), 1u);
  EXPECT_EQ(ports.size(), 1u);
  EXPECT_EQ(ports.count({8080, FIREWALL_UDP}), 1u);
}

TEST_F(Firewall, ApplicationsAddedAndRemoved) {
  open();
  bool present = true;
  EXPECT_EQ(profile.application_enabled(tool, present), FIREWALL_DONE);
  EXPECT_FALSE(present);
  EXPECT_EQ(profile.application_remove(tool, 0), FIREWALL_DONE);
  EXPECT_EQ(profile.application_remove(tool, FIREWALL_ABSENT_IS_ERROR), FIREWALL_NOT_PRESENT);
  EXPECT_EQ(profile.application_add(tool, name, 0), FIREWALL_DONE);
  ASSERT_EQ(applications.count(wstd_of(tool)), 1u);
  EXPECT_EQ(applications[wstd_of(tool)].name, L"Tabby");
  EXPECT_EQ(live, 3);
  EXPECT_EQ(profile.application_add(tool, name, 0), FIREWALL_DONE);
  EXPECT_EQ(profile.application_add(tool, name, FIREWALL_PRESENT_IS_ERROR), FIREWALL_ALREADY_PRESENT);
  // Present but disabled counts as absent: added again, enabled.
  applications[wstd_of(tool)].enabled = false;
  EXPECT_EQ(profile.application_add(tool, wide_of(L"Again"), FIREWALL_PRESENT_IS_ERROR), FIREWALL_DONE);
  EXPECT_TRUE(applications[wstd_of(tool)].enabled);
  EXPECT_EQ(applications[wstd_of(tool)].name, L"Again");
  EXPECT_EQ(profile.application_remove(tool, FIREWALL_ABSENT_IS_ERROR), FIREWALL_DONE);
  EXPECT_TRUE(applications.empty());
  EXPECT_EQ(profile.application_add(String(), name, 0), FIREWALL_NO_NAME);
  EXPECT_EQ(profile.application_add(tool, String(), 0), FIREWALL_NO_NAME);
  EXPECT_EQ(live, 3);
}

TEST_F(Firewall, ApplicationFailureCodes) {
  open();
  struct {
    const char* point;
    bool present;  // the application is there (enabled) first
    bool add;
    int code;
  } cases[] = {
      {"applications", false, true, FIREWALL_NO_APPLICATIONS},
      {"application state", true, true, FIREWALL_APPLICATION_STATE},
      {"application object", false, true, FIREWALL_NO_APPLICATION_OBJECT},
      {"image name", false, true, FIREWALL_IMAGE_REJECTED},
      {"application name", false, true, FIREWALL_NAME_REJECTED},
      {"application add", false, true, FIREWALL_ADD_FAILED},
      {"application remove", true, false, FIREWALL_REMOVE_FAILED},
  };
  for (bool thrown : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.point) + (thrown ? ", thrown" : ""));
      applications.clear();
      if (c.present) applications[wstd_of(tool)] = Entry{L"Tabby", true};
      failing = c.point;
      throwing = thrown;
      int code = c.add ? profile.application_add(tool, name, 0) : profile.application_remove(tool, 0);
      EXPECT_EQ(code, thrown ? FIREWALL_EXCEPTION : c.code);
      EXPECT_EQ(live, 3);
    }
  }
}

TEST_F(Firewall, PortsAddedRemovedAndTheirCodes) {
  open();
  EXPECT_EQ(profile.port_remove(8080, FIREWALL_TCP, 0), FIREWALL_DONE);
  EXPECT_EQ(profile.port_remove(8080, FIREWALL_TCP, FIREWALL_ABSENT_IS_ERROR), FIREWALL_NOT_PRESENT);
  EXPECT_EQ(profile.port_add(8080, FIREWALL_TCP, name, 0), FIREWALL_DONE);
  ASSERT_EQ(ports.count({8080, FIREWALL_TCP}), 1u);
  bool present = false;
  EXPECT_EQ(profile.port_enabled(8080, FIREWALL_UDP, present), FIREWALL_DONE);
  EXPECT_FALSE(present);
  EXPECT_EQ(profile.port_enabled(8080, FIREWALL_TCP, present), FIREWALL_DONE);
  EXPECT_TRUE(present);
  EXPECT_EQ(profile.port_add(8080, FIREWALL_TCP, name, FIREWALL_PRESENT_IS_ERROR), FIREWALL_ALREADY_PRESENT);
  ports[{8080, FIREWALL_TCP}].enabled = false;
  EXPECT_EQ(profile.port_add(8080, FIREWALL_TCP, name, FIREWALL_PRESENT_IS_ERROR), FIREWALL_DONE);
  EXPECT_TRUE((ports[{8080, FIREWALL_TCP}].enabled));
  EXPECT_EQ(profile.port_remove(8080, FIREWALL_TCP, FIREWALL_ABSENT_IS_ERROR), FIREWALL_DONE);
  EXPECT_TRUE(ports.empty());

  struct {
    const char* point;
    bool present;
    bool add;
    int code;
  } cases[] = {
      {"ports", false, true, FIREWALL_NO_PORTS},
      {"port state", true, true, FIREWALL_PORT_STATE},
      {"port object", false, true, FIREWALL_NO_PORT_OBJECT},
      {"port number", false, true, FIREWALL_PORT_REJECTED},
      {"protocol", false, true, FIREWALL_PROTOCOL_REJECTED},
      {"port name", false, true, FIREWALL_NAME_REJECTED},
      {"port add", false, true, FIREWALL_ADD_FAILED},
      {"port remove", true, false, FIREWALL_REMOVE_FAILED},
  };
  for (bool thrown : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.point) + (thrown ? ", thrown" : ""));
      ports.clear();
      if (c.present) ports[{8080, FIREWALL_UDP}] = Entry{L"Tabby", true};
      failing = c.point;
      throwing = thrown;
      int code = c.add ? profile.port_add(8080, FIREWALL_UDP, name, 0) : profile.port_remove(8080, FIREWALL_UDP, 0);
      EXPECT_EQ(code, thrown ? FIREWALL_EXCEPTION : c.code);
      EXPECT_EQ(live, 3);
    }
  }
}

}  // namespace
