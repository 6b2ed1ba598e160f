// Tests against PostgreSQL need a server (tools/test_services.sh starts a
// throwaway one). Without it a developer's run skips them with the reason, but
// a CI run (CI=true) fails them: a CI that quietly skipped them would pass
// without ever having tested that store.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/ci_run.h"

/// Ends the current test (or SetUp): a failure in a CI run, a skip elsewhere, either way with `why`.
#define KESTRUMBLE_WITHOUT_POSTGRES(why)                                                              \
  do {                                                                                               \
    if (::test_support::InCiRun()) {                                                                 \
      GTEST_FAIL() << (why) << "; a CI run (CI=true) must run the PostgreSQL tests, not skip them"; \
    } else {                                                                                         \
      GTEST_SKIP() << (why);                                                                         \
    }                                                                                                \
  } while (false)
