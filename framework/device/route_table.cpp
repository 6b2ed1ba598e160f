#include "framework/device/route_table.h"

#include <sstream>
#include <string>
#include <vector>

#include "framework/runtime/read_file.h"

namespace fw {

namespace {

constexpr unsigned long kRouteUp = 0x0001;     // RTF_UP
constexpr unsigned long kRouteReject = 0x0200; // RTF_REJECT: an "unreachable" entry

std::vector<std::string> Fields(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string f; in >> f;) out.push_back(f);
  return out;
}

bool ParseHex(const std::string& text, unsigned long& value) {
  try {
    std::size_t used = 0;
    value = std::stoul(text, &used, 16);
    return used == text.size();
  } catch (...) {
    return false;
  }
}

bool UsableDefault(const std::string& iface, const std::string& flagsText) {
  unsigned long flags = 0;
  if (iface == "lo" || !ParseHex(flagsText, flags)) return false;
  return (flags & kRouteUp) && !(flags & kRouteReject);
}

std::string ReadAll(const char* path) {
  std::string text;
  ReadWholeFile(path, text);  // an unreadable table reads as empty: no route
  return text;
}

}  // namespace

bool HasIpv4DefaultRoute(std::string_view procNetRoute) {
  // Iface Destination Gateway Flags RefCnt Use Metric Mask ...; the first line is a header.
  std::istringstream in{std::string(procNetRoute)};
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    const auto f = Fields(line);
    if (f.size() < 8) continue;
    if (f[1] == "00000000" && f[7] == "00000000" && UsableDefault(f[0], f[3])) return true;
  }
  return false;
}

bool HasIpv6DefaultRoute(std::string_view procNetIpv6Route) {
  // dest dest_len src src_len next_hop metric refcnt use flags iface; no header.
  std::istringstream in{std::string(procNetIpv6Route)};
  std::string line;
  while (std::getline(in, line)) {
    const auto f = Fields(line);
    if (f.size() < 10) continue;
    if (f[0] == std::string(32, '0') && f[1] == "00" && UsableDefault(f[9], f[8])) return true;
  }
  return false;
}

bool SystemHasDefaultRoute() {
  return HasIpv4DefaultRoute(ReadAll("/proc/net/route")) || HasIpv6DefaultRoute(ReadAll("/proc/net/ipv6_route"));
}

}  // namespace fw
