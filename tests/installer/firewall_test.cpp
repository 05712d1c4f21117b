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
#include "tests/installer/firewall_stand_ins.h"
#include "tests/installer/installer_test_support.h"

namespace {

using namespace firewall_stand_ins;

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
    // Close comes before the count, because an open profile keeps three objects alive.
    profile.close();
    firewall_object_factory_set(nullptr);
    EXPECT_EQ(live, 0);
  }
  // Opened; afterwards only the kept manager, policy and profile live.
  void open() {
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_EQ(profile.open(), FIREWALL_DONE);
    ASSERT_EQ(live, 3);
  }
  FirewallProfile profile;
  String tool = wide_of(L"C:\\Tabby\\tabby.exe");
  String name = wide_of(L"Tabby");
};

TEST_F(Firewall, OpeningCodes) {
  // Opening goes from manager to policy to profile, and each pass breaks it one step further on,
  // so the later ones have objects to give back. TearDown's count would show one that was kept.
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
  // throwing stays true but has no effect once no call is named.
  failing.clear();
  EXPECT_EQ(profile.open(), FIREWALL_DONE);
  // Opening again while open succeeds too; references taken twice would show in TearDown's count.
  EXPECT_EQ(profile.open(), FIREWALL_DONE);
  profile.close();
  // Starts true so that the false below proves the call wrote it although the profile isn't open.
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
  // The third field of a port line is a set of protocol bits: 1 removes TCP, 2 UDP and 3 both. So
  // 8080;Web;1;0 leaves the UDP entry for 8080 alone, while 7070;Both;3;0 clears two entries. The
  // stays.exe line has only two fields and removes nothing.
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
  // Back to the three kept objects: what the call created along the way, such as the collection
  // and the new application, was released before it returned.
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

// Each row names a failing call and the code it must give. The state row needs the program in the
// map first, since get_Enabled can only be asked of an object that Item found.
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
  // The second round throws at the same points: the specific codes all become FIREWALL_EXCEPTION,
  // and the references taken so far still have to be released.
  for (bool thrown : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.point) + (thrown ? ", thrown" : ""));
      applications.clear();
      // Written straight into the map, so that no failure point is passed while preparing.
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
  // Same number, other protocol: TCP 8080 has just been added, so asking for UDP must say absent.
  bool present = false;
  EXPECT_EQ(profile.port_enabled(8080, FIREWALL_UDP, present), FIREWALL_DONE);
  EXPECT_FALSE(present);
  EXPECT_EQ(profile.port_enabled(8080, FIREWALL_TCP, present), FIREWALL_DONE);
  EXPECT_TRUE(present);
  EXPECT_EQ(profile.port_add(8080, FIREWALL_TCP, name, FIREWALL_PRESENT_IS_ERROR), FIREWALL_ALREADY_PRESENT);
  // Disabled directly in the map; the add that follows must treat the port as absent despite the
  // flag and store an enabled entry.
  ports[{8080, FIREWALL_TCP}].enabled = false;
  EXPECT_EQ(profile.port_add(8080, FIREWALL_TCP, name, FIREWALL_PRESENT_IS_ERROR), FIREWALL_DONE);
  // The extra parentheses keep the comma inside the braces from splitting the macro's argument.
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
      // Checked after each failure with the profile still open, so a leak shows at the row that
      // caused it rather than in TearDown.
      EXPECT_EQ(live, 3);
    }
  }
}

}  // namespace
