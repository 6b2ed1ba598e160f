// Reading the kernel's routing tables to tell whether the machine has a way
// out to the network: a default route through an interface other than loopback.
#pragma once

#include <string_view>

namespace fw {

/// True when the text of /proc/net/route has an up default route off loopback.
bool HasIpv4DefaultRoute(std::string_view procNetRoute);
/// True when the text of /proc/net/ipv6_route has an up default route off loopback.
bool HasIpv6DefaultRoute(std::string_view procNetIpv6Route);
/// Reads both tables from /proc; false when neither can be read.
bool SystemHasDefaultRoute();

}  // namespace fw
