// The preference file is the player's own, and may be edited by hand or cut
// short by a full disk: decoding any text must either refuse it with a reason
// or give values that encode and decode back to themselves.
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>

#include "framework/storage/preference_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto values = fw::DecodePreferences(text, &error);
  if (!values) {
    if (error.empty()) {
      std::fprintf(stderr, "refused without a reason\n");
      std::abort();
    }
    return 0;
  }
  std::string again;
  const auto round = fw::DecodePreferences(fw::EncodePreferences(*values), &again);
  if (!round || *round != *values) {
    std::fprintf(stderr, "values do not survive a save and a load: %s\n", again.c_str());
    std::abort();
  }
  return 0;
}
