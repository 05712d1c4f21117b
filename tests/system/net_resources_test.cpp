// Network-resource enumeration against a scripted network behind the WNet
// seams, and Wine, which has no network provider.
#include "qx/system/net_resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "qx/containers/array.h"

namespace {

// One scripted record. For a container, `remote` is also the key under which its own children are
// looked up in Network::tree.
struct Entry {
  std::string remote;
  DWORD usage;
  std::string comment;
};

// The scripted network: the entries below each parent's remote name ("" the
// top), given `per_batch` at a time.
struct Network {
  // Read with operator[], so a container without a key here, such as "Other", gets an empty list
  // and its enumeration ends on the first batch.
  std::map<std::string, std::vector<Entry>> tree;
  // With 2, the three top entries arrive as 2 and then 1, and a third call answers
  // ERROR_NO_MORE_ITEMS, so one level already crosses a batch border.
  size_t per_batch = 2;
  // Anything but NO_ERROR makes fake_open return before it allocates or records the parent.
  DWORD open_result = NO_ERROR;
  // Endless: every batch answers `claimed` entries (filling what fits).
  bool endless = false;
  // Handed back as the count whatever was really filled, so a test can claim more records than the
  // buffer holds.
  DWORD claimed = 1;
  int endless_batches = 1 << 30;  // batches answered before the end
  // Successful opens in call order, which lets a test check the order of the descent as well as
  // the number of requests.
  std::vector<std::string> opened;  // parents asked for
  int batches = 0;
  int closes = 0;
};

// The hooks are plain functions without a context argument, so they reach the running test's
// network through this pointer. It is null outside a fixture test.
Network* net = nullptr;

// The state behind a fake handle: fake_open allocates it and fake_close deletes it, so each
// successful open needs exactly one close. `next` carries the position in the parent's list from
// one batch to the next.
struct Enumeration {
  std::string parent;
  size_t next = 0;
};

// Also checks the fixed arguments: the whole network, any resource type, and usage 0, which asks
// for containers and connectable resources alike.
DWORD fake_open(DWORD scope, DWORD type, DWORD usage, NETRESOURCEA* parent, HANDLE* out) {
  EXPECT_EQ(scope, (DWORD)RESOURCE_GLOBALNET);
  EXPECT_EQ(type, (DWORD)RESOURCETYPE_ANY);
  EXPECT_EQ(usage, 0u);
  if (net->open_result != NO_ERROR) return net->open_result;
  auto* e = new Enumeration;
  // A null parent or a parent without a remote name both mean the top level, stored as "".
  e->parent = parent && parent->lpRemoteName ? parent->lpRemoteName : "";
  net->opened.push_back(e->parent);
  *out = reinterpret_cast<HANDLE>(e);
  return NO_ERROR;
}

// `count` works both ways: it comes in as -1, meaning as many as fit, and goes out as the number
// of records answered.
DWORD fake_enum(HANDLE handle, DWORD* count, void* buffer, DWORD* size) {
  EXPECT_EQ(*count, (DWORD)-1);
  EXPECT_EQ(*size, (DWORD)NET_ENUM_BUFFER_SIZE);
  ++net->batches;
  auto* e = reinterpret_cast<Enumeration*>(handle);
  auto* records = static_cast<NETRESOURCEA*>(buffer);
  if (net->endless) {
    // The counter was raised above, so with endless_batches = 2 the calls 1 and 2 answer and call
    // 3 ends the enumeration.
    if (net->batches > net->endless_batches) return ERROR_NO_MORE_ITEMS;
    DWORD fit = *size / sizeof(NETRESOURCEA);
    // Fills every record that fits, independent of `claimed`, and sets only the remote name; the
    // other fields stay as the caller's buffer held them.
    for (DWORD i = 0; i < fit; ++i) records[i].lpRemoteName = const_cast<char*>("\\\\many");
    *count = net->claimed;
    return NO_ERROR;
  }
  const auto& list = net->tree[e->parent];
  if (e->next >= list.size()) return ERROR_NO_MORE_ITEMS;
  // Records first, their texts at the end of the buffer.
  char* text_end = static_cast<char*>(buffer) + *size;
  DWORD n = 0;
  for (; n < net->per_batch && e->next < list.size(); ++n, ++e->next) {
    const Entry& entry = list[e->next];
    NETRESOURCEA& r = records[n];
    r.dwScope = RESOURCE_GLOBALNET;
    r.dwType = RESOURCETYPE_DISK;
    r.dwDisplayType = RESOURCEDISPLAYTYPE_SERVER;
    r.dwUsage = entry.usage;
    // Texts are packed downwards from the end of the buffer, with one extra byte for the
    // terminating zero. The record pointers lead into this same buffer, so the caller must copy
    // the texts before reusing it.
    text_end -= entry.remote.size() + 1;
    std::memcpy(text_end, entry.remote.c_str(), entry.remote.size() + 1);
    r.lpRemoteName = text_end;
    text_end -= entry.comment.size() + 1;
    std::memcpy(text_end, entry.comment.c_str(), entry.comment.size() + 1);
    r.lpComment = text_end;
    r.lpProvider = const_cast<char*>("Scripted Network");
  }
  *count = n;
  return NO_ERROR;
}

DWORD fake_close(HANDLE handle) {
  ++net->closes;
  delete reinterpret_cast<Enumeration*>(handle);
  SetLastError(12345);  // the close must not change what the caller reads
  return NO_ERROR;
}

class NetResources : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be set before any hook can run, since the fakes dereference it without a check.
    net = &n;
    // A container, a connectable leaf and a container without children: enough to show which
    // entries a recursive run opens.
    n.tree[""] = {{"Workgroup", RESOURCEUSAGE_CONTAINER, "top"}, {"\\\\printer", RESOURCEUSAGE_CONNECTABLE, ""},
                  {"Other", RESOURCEUSAGE_CONTAINER, ""}};
    n.tree["Workgroup"] = {{"\\\\server", RESOURCEUSAGE_CONTAINER, "files"}};
    n.tree["\\\\server"] = {{"\\\\server\\docs", RESOURCEUSAGE_CONNECTABLE, "d"},
                            {"\\\\server\\media", RESOURCEUSAGE_CONNECTABLE, "m"},
                            {"\\\\server\\public", RESOURCEUSAGE_CONNECTABLE, "p"}};
    previous = net_enum_hooks_set({fake_open, fake_enum, fake_close});
  }
  void TearDown() override {
    // The hooks go back first, so no fake is installed once `net` is null.
    net_enum_hooks_set(previous);
    net = nullptr;
  }
  Network n;
  NetEnumHooks previous = {};
};

std::string text(const String& s) { return std::string(s.c_str(), s.length); }

}  // namespace

TEST_F(NetResources, OneLevel) {
  Array<NetResource> top;
  SetLastError(0);
  EXPECT_TRUE(enumerate_network_resources(top, 0, nullptr));
  ASSERT_EQ(top.count, 3);
  EXPECT_EQ(text(top.get(0)->remote_name), "Workgroup");
  EXPECT_EQ(text(top.get(0)->comment), "top");
  EXPECT_EQ(text(top.get(0)->provider), "Scripted Network");
  EXPECT_TRUE(top.get(0)->filled);
  EXPECT_TRUE(net_resource_is_container(*top.get(0)));
  EXPECT_FALSE(net_resource_is_container(*top.get(1)));
  EXPECT_EQ(top.get(1)->display_type, (uint32_t)RESOURCEDISPLAYTYPE_SERVER);
  EXPECT_EQ(top.get(0)->children.count, 0);
  EXPECT_EQ(n.opened.size(), 1u);
  EXPECT_EQ(n.closes, 1);
  EXPECT_EQ(GetLastError(), (DWORD)0);  // the value from before the close

  // A filled collection answers without asking.
  EXPECT_TRUE(enumerate_network_resources(top, 0, nullptr));
  EXPECT_EQ(top.count, 3);
  EXPECT_EQ(n.opened.size(), 1u);
}

// The expected order is depth first: "Workgroup" and the server below it are finished before
// "Other" is opened. The printer is not a container and is never asked for. Four opens need four
// closes.
TEST_F(NetResources, RecursiveDescendsIntoContainers) {
  List<NetResource> top;
  EXPECT_TRUE(enumerate_network_resources(top, NET_ENUM_RECURSIVE, nullptr));
  ASSERT_EQ(top.count, 3);
  NetResource* group = top.first();
  ASSERT_EQ(group->children.count, 1);
  NetResource* server = group->children.first();
  EXPECT_EQ(text(server->remote_name), "\\\\server");
  ASSERT_EQ(server->children.count, 3);
  EXPECT_EQ(text(server->children.last()->remote_name), "\\\\server\\public");
  EXPECT_TRUE(server->children_listed);
  const std::vector<std::string> asked = {"", "Workgroup", "\\\\server", "Other"};
  EXPECT_EQ(n.opened, asked);
  EXPECT_EQ(n.closes, 4);
}

TEST_F(NetResources, ExpandingTwiceAsksOnce) {
  Array<NetResource> top;
  EXPECT_TRUE(enumerate_network_children(top, 0, nullptr));
  ASSERT_EQ(top.count, 3);
  // Records move as the array grows; the raw record is rebuilt from the
  // record's own texts when handed back.
  Array<NetResource> copy;
  copy.add(*top.get(0));
  NetResource* group = copy.get(0);
  EXPECT_TRUE(enumerate_network_children(group->children, 0, group));
  // The second call finds the children already listed, so `opened` stays at two parents.
  EXPECT_TRUE(enumerate_network_children(group->children, 0, group));
  EXPECT_EQ(group->children.count, 1);
  const std::vector<std::string> asked = {"", "Workgroup"};
  EXPECT_EQ(n.opened, asked);
  NETRESOURCEA* raw = group->as_parent();
  // Pointer equality, not equal text: the raw record must point at the copy's own string, not at
  // the record it was copied from.
  EXPECT_EQ(raw->lpRemoteName, group->remote_name.data);
  EXPECT_EQ(raw->lpLocalName, nullptr);
  EXPECT_EQ(raw->dwUsage, (DWORD)RESOURCEUSAGE_CONTAINER);
  EXPECT_EQ(group->raw.length, (int)sizeof(NETRESOURCEA));
}

// One entry per batch makes the entry count equal the batch count, so an enumeration that does not
// end by itself shows the batch limit in both numbers.
TEST_F(NetResources, BatchAndEntryLimits) {
  n.endless = true;
  n.claimed = 1;
  Array<NetResource> all;
  EXPECT_TRUE(enumerate_network_resources(all, 0, nullptr));
  EXPECT_EQ(n.batches, (int)NET_ENUM_MAX_BATCHES);
  EXPECT_EQ(all.count, (int)NET_ENUM_MAX_BATCHES);

  // A batch claiming more entries than allowed (or than fit) is cut.
  n.batches = 0;
  n.claimed = 600;
  n.endless_batches = 2;
  Array<NetResource> cut;
  EXPECT_TRUE(enumerate_network_resources(cut, 0, nullptr));
  // The record size depends on the pointer width, so the expected cut is computed as the smaller
  // of what fits and NET_ENUM_MAX_ENTRIES.
  DWORD fit = NET_ENUM_BUFFER_SIZE / sizeof(NETRESOURCEA);
  DWORD per_batch = fit < (DWORD)NET_ENUM_MAX_ENTRIES ? fit : (DWORD)NET_ENUM_MAX_ENTRIES;
  EXPECT_EQ(cut.count, (int)(per_batch * 2));
  EXPECT_EQ(n.batches, 3);
  EXPECT_EQ(text(cut.get(cut.count - 1)->remote_name), "\\\\many");
}

TEST_F(NetResources, OpenFailureLeavesTheCollectionEmpty) {
  n.open_result = ERROR_NO_NETWORK;
  Array<NetResource> top;
  EXPECT_FALSE(enumerate_network_resources(top, 0, nullptr));
  EXPECT_EQ(top.count, 0);
  // A failed open hands out no handle, so there is nothing to close.
  EXPECT_EQ(n.closes, 0);
}

// Uses no fixture, so the scripted hooks are not installed here.
TEST(NetResourcesWine, NoNetworkProvider) {
  Array<NetResource> top;
  EXPECT_FALSE(enumerate_network_resources(top, 0, nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_NETWORK);  // 1222
  EXPECT_EQ(top.count, 0);
  EXPECT_FALSE(enumerate_network_children(top, NET_ENUM_RECURSIVE, nullptr));
}
