// The Prometheus text format's two header lines of a metric, written the same
// way by every part of the server that exposes one.
#pragma once

#include <ostream>
#include <string_view>

namespace server {

/// "# HELP name help" and "# TYPE name type"; `type` is counter, gauge or histogram.
inline void WriteMetricHeader(std::ostream& out, std::string_view name, std::string_view type, std::string_view help) {
  out << "# HELP " << name << ' ' << help << "\n# TYPE " << name << ' ' << type << '\n';
}

}  // namespace server
