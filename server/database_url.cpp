/*
 * Masks credentials in a database location and keeps the rest readable. A location starting with
 * "sqlite:" comes back unchanged; others are read as a URL or as a keyword string. Both readers
 * copy the text through and mask the values of the same listed keys, and the URL reader also masks
 * the user part.
 */
#include "server/database_url.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace server {
namespace {

// Entries must be lower-case, since only the key being looked up is lowered.
constexpr std::array<std::string_view, 4> kSecretKeys = {"password", "sslpassword", "passfile", "sslkey"};

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool IsSecretKey(std::string_view key) {
  const std::string k = Lower(key);
  return std::find(kSecretKeys.begin(), kSecretKeys.end(), k) != kSecretKeys.end();
}

// URL form: scheme://[user[:password]@]host/db?key=value&...
std::string RedactUrl(const std::string& url, std::size_t scheme_end) {
  std::string out = url.substr(0, scheme_end + 3);
  const std::size_t authority = scheme_end + 3;
  const std::size_t query = url.find('?', authority);
  const std::string_view rest(url.data() + authority, (query == std::string::npos ? url.size() : query) - authority);
  // The last '@' ends the user part: a password may itself hold '@'.
  const auto at = rest.rfind('@');
  // The user name is masked along with the password: "u:p@w@db/x" becomes "***@db/x".
  if (at != std::string_view::npos) out += "***" + std::string(rest.substr(at));
  else out += std::string(rest);
  if (query == std::string::npos) return out;
  out += '?';
  std::string_view params(url.data() + query + 1, url.size() - query - 1);
  bool first = true;
  while (true) {
    const auto amp = params.find('&');
    // Without another '&', amp is npos and substr takes all that remains.
    const std::string_view pair = params.substr(0, amp);
    const auto eq = pair.find('=');
    if (!first) out += '&';
    first = false;
    if (eq != std::string_view::npos && IsSecretKey(pair.substr(0, eq))) out += std::string(pair.substr(0, eq)) + "=***";
    else out += std::string(pair);
    if (amp == std::string_view::npos) break;
    params = params.substr(amp + 1);
  }
  return out;
}

// Keyword form: key=value key='quoted value' ...
std::string RedactKeywords(const std::string& s) {
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    if (std::isspace(static_cast<unsigned char>(s[i]))) {
      out += s[i++];
      continue;
    }
    const std::size_t key_begin = i;
    while (i < s.size() && s[i] != '=' && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    const std::string key = s.substr(key_begin, i - key_begin);
    out += key;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) out += s[i++];
    // A word with no '=' after it has no value to mask, so the scan resumes at the next word.
    if (i >= s.size() || s[i] != '=') continue;
    out += s[i++];
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) out += s[i++];
    const std::size_t value_begin = i;
    if (i < s.size() && s[i] == '\'') {
      // A backslash takes the next character with it, so \' does not end the value. An unclosed
      // quote runs to the end of the string.
      for (++i; i < s.size() && s[i] != '\''; ++i)
        if (s[i] == '\\' && i + 1 < s.size()) ++i;
      if (i < s.size()) ++i;
    } else {
      while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) {
        // An escaped space stays inside the value, so the text after it is masked too.
        if (s[i] == '\\' && i + 1 < s.size()) ++i;
        ++i;
      }
    }
    out += IsSecretKey(key) ? std::string("***") : s.substr(value_begin, i - value_begin);
  }
  return out;
}

}  // namespace

std::string RedactDatabaseUrl(const std::string& url) {
  if (url.rfind("sqlite:", 0) == 0) return url;
  const auto scheme = url.find("://");
  if (scheme != std::string::npos && url.find_first_of(" =", 0) > scheme) return RedactUrl(url, scheme);
  return RedactKeywords(url);
}

}  // namespace server
