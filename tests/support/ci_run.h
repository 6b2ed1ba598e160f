// Whether this is a CI run (CI=true). A test that cannot run on a developer's
// machine may skip there, but fails in CI: a CI that quietly skipped it would
// pass without ever having run it.
#pragma once

#include <cstdlib>
#include <string_view>

namespace test_support {

inline bool InCiRun() {
  const char* ci = std::getenv("CI");
  return ci && std::string_view(ci) == "true";
}

}  // namespace test_support
