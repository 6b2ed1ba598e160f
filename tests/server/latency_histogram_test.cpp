#include "server/latency_histogram.h"

#include <gtest/gtest.h>

#include <sstream>

namespace server {
namespace {

// Buckets are cumulative and a bound is inclusive; what is past the last one
// is only in +Inf; labels come before le, and an unlabelled series has no braces.
TEST(LatencyHistogram, CountsEachSampleInItsBucketAndEveryOneAbove) {
  LatencyHistogram h;
  for (double s : {0.0001, 0.00011, 0.004, 3.0, -1.0}) h.Observe(s);
  std::ostringstream labelled, bare;
  h.Render(labelled, "t", "k=\"v\"");
  h.Render(bare, "t", "");
  const std::string l = labelled.str(), b = bare.str();
  for (const char* line : {"t_bucket{k=\"v\",le=\"0.0001\"} 2\n",  // 0.0001 and the negative one, as 0
                           "t_bucket{k=\"v\",le=\"0.00025\"} 3\n", "t_bucket{k=\"v\",le=\"0.005\"} 4\n",
                           "t_bucket{k=\"v\",le=\"1\"} 4\n", "t_bucket{k=\"v\",le=\"+Inf\"} 5\n",
                           "t_count{k=\"v\"} 5\n"})
    EXPECT_NE(l.find(line), std::string::npos) << line << l;
  EXPECT_NE(b.find("t_bucket{le=\"+Inf\"} 5\n"), std::string::npos) << b;
  EXPECT_NE(b.find("t_count 5\n"), std::string::npos) << b;
  EXPECT_NE(b.find("t_sum 3.00421\n"), std::string::npos) << b;
}

}  // namespace
}  // namespace server
