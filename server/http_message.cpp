/*
 * Turns a raw request target into a path and decoded query pairs, and looks up or replaces entries
 * in header lists. SplitTarget cuts the query at its separators and passes each piece to Decode,
 * whose failure ends the split. Header lookups ignore case and share Find, while query names must
 * match exactly.
 */
#include "server/http_message.h"

#include <algorithm>
#include <cctype>

namespace server {
namespace {

bool SameName(std::string_view a, std::string_view b) {
  // The size test comes first because std::equal reads as many characters of b as a holds. The
  // casts keep negative chars out of std::tolower, where they are undefined.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The pointer refers into the list, so changing the list, as Set does, can leave it dangling.
const std::string* Find(const HeaderList& list, std::string_view name) {
  for (const auto& [k, v] : list)
    if (SameName(k, name)) return &v;
  return nullptr;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Decode(std::string_view in, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '+') {
      out += ' ';
    } else if (in[i] == '%') {
      // Both digits must exist: "%4" has size 2, so 0 + 2 >= 2 fails it, while "%41" passes.
      if (i + 2 >= in.size()) return false;
      const int hi = HexValue(in[i + 1]), lo = HexValue(in[i + 2]);
      if (hi < 0 || lo < 0) return false;
      // For "%2B" this is 2 * 16 + 11 = 43, a literal plus that is not turned into a space.
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += in[i];
    }
  }
  return true;
}

}  // namespace

const std::string* HttpRequest::Header(std::string_view name) const { return Find(headers, name); }

std::optional<std::string> HttpRequest::Query(std::string_view name) const {
  for (const auto& [k, v] : query)
    if (k == name) return v;
  return std::nullopt;
}

void HttpResponse::Set(std::string_view name, std::string value) {
  headers.erase(std::remove_if(headers.begin(), headers.end(), [&](const auto& h) { return SameName(h.first, name); }),
                headers.end());
  headers.emplace_back(std::string(name), std::move(value));
}

const std::string* HttpResponse::Header(std::string_view name) const { return Find(headers, name); }

bool SplitTarget(std::string_view target, std::string& path, HeaderList& query) {
  query.clear();
  const auto q = target.find('?');
  path = std::string(target.substr(0, q));
  if (q == std::string_view::npos) return true;
  std::string_view rest = target.substr(q + 1);
  while (!rest.empty()) {
    const auto amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
    if (pair.empty()) continue;
    const auto eq = pair.find('=');
    std::string key, value;
    // Decoding after the cuts keeps escaped separators as data: "a=1%262" yields one pair, a with
    // "1&2". On failure, query keeps the pairs already added.
    if (!Decode(pair.substr(0, eq), key)) return false;
    if (eq != std::string_view::npos && !Decode(pair.substr(eq + 1), value)) return false;
    query.emplace_back(std::move(key), std::move(value));
  }
  return true;
}

}  // namespace server
