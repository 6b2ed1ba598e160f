/*
 * Checks how drawing in software is chosen, in two separate steps. HasGraphicsDevice is run on
 * temporary folders that imitate /dev, and ChooseRenderDriver is given a driver name and a device
 * flag directly. The expected results are therefore fixed in the tables, whatever hardware runs
 * the tests.
 */
#include "framework/platform/sdl/render_driver_choice.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace fw {
namespace {

struct DeviceCase {
  // Also becomes the test's name suffix, so it must be unique and hold only letters and digits.
  const char* name;
  std::vector<std::string> entries;  // files made under the fake /dev ("dri/" alone: an empty folder)
  bool hasDevice;
};

class GraphicsDevices : public testing::TestWithParam<DeviceCase> {};

TEST_P(GraphicsDevices, AreFoundByTheirDeviceNodes) {
  const test_support::TempFolder dev;
  for (const std::string& entry : GetParam().entries) {
    const auto path = dev.path() / entry;
    if (entry.ends_with('/')) {
      std::filesystem::create_directories(path);
    } else {
      // An ofstream doesn't create folders, so "dri/card0" needs "dri" first. The result is an
      // ordinary one-byte file, so detection has to work from names and not from the node type.
      std::filesystem::create_directories(path.parent_path());
      std::ofstream(path).put('\0');
    }
  }
  EXPECT_EQ(HasGraphicsDevice(dev.path()), GetParam().hasDevice);
}

// A folder or control node alone is not enough: "nvidiactl" counts only once "nvidia0" is beside
// it.
INSTANTIATE_TEST_SUITE_P(
    Nodes, GraphicsDevices,
    testing::Values(DeviceCase{"NothingAtAll", {}, false},
                    DeviceCase{"AnEmptyDriFolder", {"dri/"}, false},
                    DeviceCase{"DriWithoutCardsOrRenderNodes", {"dri/by-path/", "null", "nvidiactl"}, false},
                    DeviceCase{"AKernelModeSettingCard", {"dri/card0"}, true},
                    DeviceCase{"ARenderNodeAlone", {"dri/renderD128"}, true},
                    DeviceCase{"AnNvidiaCard", {"nvidiactl", "nvidia0"}, true},
                    DeviceCase{"AHostsGpuInAGuest", {"dxg"}, true}),
    [](const testing::TestParamInfo<DeviceCase>& info) { return std::string(info.param.name); });

TEST(GraphicsDevices, AMissingDeviceFolderMeansNone) {
  const test_support::TempFolder dev;
  EXPECT_FALSE(HasGraphicsDevice(dev.path() / "not-there"));
}

TEST(RenderDriverChoice, SoftwareOnlyWithoutADeviceAndWithoutThePlayersOwnChoice) {
  struct Case {
    const char* userDriver;
    bool hasDevice;
    bool software;
  };
  // An empty driver name counts as unset. Naming "software" still expects false, because the flag
  // marks the automatic fallback, not a driver the player asked for.
  for (const Case c : {Case{nullptr, false, true}, Case{"", false, true}, Case{nullptr, true, false},
                       Case{"opengl", false, false}, Case{"software", true, false}}) {
    const RenderDriverChoice choice = ChooseRenderDriver(c.userDriver, c.hasDevice);
    EXPECT_EQ(choice.software, c.software) << (c.userDriver ? c.userDriver : "(unset)") << " device " << c.hasDevice;
    EXPECT_FALSE(choice.reason.empty());
  }
  // A player's own driver is named in the log, so a report shows what drew.
  EXPECT_NE(ChooseRenderDriver("opengles2", false).reason.find("opengles2"), std::string::npos);
}

}  // namespace
}  // namespace fw
