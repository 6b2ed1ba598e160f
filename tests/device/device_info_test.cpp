/*
 * Covers the device identifier, the cached reachability check and the parsing of the kernel's
 * route tables. The identifier is derived from a machine id file when that holds a usable id, and
 * is otherwise random and kept in the data folder's device_id, so both paths must return the same
 * value on a second call. Reachability runs on an injected probe and clock, which lets the test
 * count probes and move time by hand. The route table functions take the table as text, so no real
 * network is involved.
 */
#include "framework/device/device_info.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "framework/device/route_table.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using test_support::TempFolder;
using test_support::WriteFile;

bool IsIdentifier(const std::string& id) {
  return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(DeviceIdentifier, HashOfTheMachineIdIsStableAndHidesIt) {
  TempFolder folder;
  const std::string machineId = "0123456789abcdef0123456789abcdef";
  WriteFile(folder.path() / "machine-id", machineId + "\n");
  const std::string id = fw::DeviceIdentifier(folder.path(), folder.path() / "machine-id");
  EXPECT_TRUE(IsIdentifier(id)) << id;
  // The first half of HMAC-SHA256(label, machine id): ids the board already
  // holds stay the players' own only while this value stays.
  EXPECT_EQ(id, "c08a20c55e08f3597d7447e6c7775ac8");
  EXPECT_EQ(id, fw::DeviceIdentifier(folder.path(), folder.path() / "machine-id"));
  EXPECT_NE(id, machineId);
  // Not even the first eight digits of the result may turn up inside the machine id.
  EXPECT_EQ(machineId.find(id.substr(0, 8)), std::string::npos);
  EXPECT_FALSE(fs::exists(folder.path() / "device_id")) << "nothing to keep when the machine has an id";

  // A different machine id in the same data folder gives a different result, so nothing from the
  // earlier calls is reused.
  WriteFile(folder.path() / "other-id", "fedcba9876543210fedcba9876543210\n");
  EXPECT_NE(fw::DeviceIdentifier(folder.path(), folder.path() / "other-id"), id);
}

TEST(DeviceIdentifier, ThisMachine) {
  TempFolder folder;
  // With the machine file left to its default, this has to hold whether or not the host has an id.
  // If /etc/machine-id can't be read, machineId stays empty and the comparison is skipped.
  const std::string id = fw::DeviceIdentifier(folder.path());
  EXPECT_TRUE(IsIdentifier(id)) << id;
  EXPECT_EQ(id, fw::DeviceIdentifier(folder.path()));
  std::ifstream machine("/etc/machine-id");
  std::string machineId;
  std::getline(machine, machineId);
  if (!machineId.empty()) {
    EXPECT_NE(id, machineId);
  }
}

TEST(DeviceIdentifier, WithoutMachineIdARandomIdIsKeptInTheDataFolder) {
  // "missing" is never written, so the three passes cover an absent file, an empty one and one
  // holding a placeholder word instead of an id.
  for (const char* machineFile : {"missing", "empty", "uninitialized"}) {
    SCOPED_TRACE(machineFile);
    TempFolder folder;
    WriteFile(folder.path() / "empty", "");
    WriteFile(folder.path() / "uninitialized", "uninitialized\n");
    const fs::path machine = folder.path() / machineFile;
    const std::string id = fw::DeviceIdentifier(folder.path(), machine);
    EXPECT_TRUE(IsIdentifier(id)) << id;
    EXPECT_TRUE(fs::exists(folder.path() / "device_id"));
    EXPECT_EQ(fw::DeviceIdentifier(folder.path(), machine), id);

    // A second data folder gets its own id, which shows that the value comes from the folder and
    // is not a constant fallback.
    TempFolder another;
    EXPECT_NE(fw::DeviceIdentifier(another.path(), another.path() / "missing"), id);
  }
}

TEST(DeviceIdentifier, DamagedKeptIdIsReplaced) {
  TempFolder folder;
  WriteFile(folder.path() / "device_id", "not an id\n");
  const std::string id = fw::DeviceIdentifier(folder.path(), folder.path() / "missing");
  EXPECT_TRUE(IsIdentifier(id)) << id;
  // The second call proves the replacement was written back: an id that was only returned would
  // come out different the next time.
  EXPECT_EQ(fw::DeviceIdentifier(folder.path(), folder.path() / "missing"), id);
}

TEST(DeviceInfo, LanguageAndIdentifier) {
  fw::DeviceInfo info(fw::SystemLanguage::Greek, "abc", true);
  EXPECT_EQ(info.systemLanguage(), fw::SystemLanguage::Greek);
  EXPECT_EQ(info.deviceUniqueIdentifier(), "abc");
  info.SetSystemLanguage(fw::SystemLanguage::Korean);
  EXPECT_EQ(info.systemLanguage(), fw::SystemLanguage::Korean);
}

TEST(DeviceInfo, ReachabilityHonoursOfflineAndIsCheckedOnceASecond) {
  int probes = 0;
  bool routeExists = true;
  // Starts an hour past the clock's zero point, so that a last-check time of zero would already be
  // long out of date.
  auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  fw::DeviceInfo info(
      fw::SystemLanguage::English, "id", false, [&] { ++probes; return routeExists; }, [&] { return now; });
  EXPECT_TRUE(info.InternetReachable());
  routeExists = false;
  now += std::chrono::milliseconds(900);
  EXPECT_TRUE(info.InternetReachable()) << "cached within the second";
  EXPECT_EQ(probes, 1);
  // 900 ms + 100 ms is exactly one second after the first probe, and that is already enough for a
  // new one.
  now += std::chrono::milliseconds(100);
  EXPECT_FALSE(info.InternetReachable());
  EXPECT_EQ(probes, 2);

  routeExists = true;
  // Five seconds outdate the cached answer, so the count staying at 2 is due to the offline switch
  // and not to the cache.
  now += std::chrono::seconds(5);
  info.SetOffline(true);
  EXPECT_FALSE(info.InternetReachable());
  EXPECT_EQ(probes, 2) << "offline needs no look at the tables";
  info.SetOffline(false);
  // The last probed answer was false, so true can only come from a fresh probe.
  EXPECT_TRUE(info.InternetReachable());
}

TEST(RouteTable, DefaultRoutesOffLoopbackOnly) {
  const std::string header =
      "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
  // A row counts when its destination and mask are all zero, its interface is not lo and the
  // lowest flag bit (up) is set: 0003 passes, 0002 does not. Malformed rows and an empty table
  // simply yield false.
  const std::pair<std::string, bool> ipv4[] = {
      {header + "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n", true},
      {header + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n", false},  // local subnet only
      {header + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n", false},
      {header + "wlan0\t00000000\t0101A8C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n", false},  // not up
      {header, false},
      {"", false},
      {header + "garbage line\n", false},
  };
  for (const auto& [table, expected] : ipv4) EXPECT_EQ(fw::HasIpv4DefaultRoute(table), expected) << table;

  const std::string zero(32, '0');
  const std::string gw = "fd000000000000000000000000000001";
  // Each row gives destination and prefix length, source and prefix length, next hop, metric, two
  // counters, flags and interface. The table has no header line.
  const std::pair<std::string, bool> ipv6[] = {
      {zero + " 00 " + zero + " 00 " + gw + " 00000400 00000002 00000000 00000003 eth0\n", true},
      {zero + " 00 " + zero + " 00 " + zero + " ffffffff 00000001 00000000 00200200 lo\n", false},
      {zero + " 00 " + zero + " 00 " + zero + " ffffffff 00000001 00000000 00200201 eth0\n", false},  // reject
      {"fe800000000000000000000000000000 40 " + zero + " 00 " + zero + " 00000100 00000002 00000000 00000001 eth0\n",
       false},
  };
  for (const auto& [table, expected] : ipv6) EXPECT_EQ(fw::HasIpv6DefaultRoute(table), expected) << table;
}

}  // namespace
