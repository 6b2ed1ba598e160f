/*
 * Finds the ticket secret, or creates one on first start. ResolveTicketSecret picks the source,
 * and file sources go through LoadOrCreateSecretFile, where replicas sharing a file agree on one
 * secret: whoever creates it writes, the others read. Text read from a file or the environment
 * passes CheckedSecret before use.
 */
#include "server/secret_file.h"

#include <fcntl.h>     // open, O_CREAT, O_EXCL
#include <sys/stat.h>  // fchmod, stat
#include <unistd.h>    // write, close

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "server/crypto.h"

namespace server {
namespace {
constexpr std::size_t kMinSecretLength = 32;

std::string Trim(std::string s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

// Trimming comes before the length check, so padding cannot count towards the 32 characters and
// the newline written after a fresh secret is not part of it.
std::string CheckedSecret(std::string secret, const std::string& where) {
  secret = Trim(std::move(secret));
  if (secret.size() < kMinSecretLength)
    throw std::runtime_error("ticket secret from " + where + " is shorter than 32 characters");
  return secret;
}
}  // namespace

std::filesystem::path DefaultDataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "kestrumble";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "kestrumble";
  // This fallback follows the working directory, so a start from elsewhere looks for another file.
  return std::filesystem::current_path() / "kestrumble-data";
}

std::string LoadOrCreateSecretFile(const std::filesystem::path& file) {
  std::error_code ec;
  // An error here is dropped because the open below then fails and reports it.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::string fresh = RandomHex(32);
  // O_EXCL makes creation atomic: of several replicas, one gets the descriptor and the rest get
  // EEXIST and read.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    // Another replica may be reading at this moment; it sees the whole secret or retries.
    const std::string line = fresh + "\n";
    const bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(fd);
    if (!ok) throw std::runtime_error("cannot write the ticket secret file " + file.string());
    return fresh;
  }
  if (errno != EEXIST)
    throw std::runtime_error("cannot create the ticket secret file " + file.string() + ": " + std::strerror(errno));
  struct stat st {};
  // The mask keeps the group and other bits: 0640 leaves 040 and warns, 0600 leaves 0. Loading
  // goes on either way.
  if (::stat(file.c_str(), &st) == 0 && (st.st_mode & 077) != 0)
    std::cerr << "warning: ticket secret file " << file.string() << " is readable by others; chmod 600 it\n";
  // A replica starting at the same moment may have created the file and not
  // yet written it: an empty file gets a short, bounded wait.
  std::string content;
  // At most 20 waits of 10 ms, about 200 ms. A file still empty then fails the length check.
  for (int attempt = 0; attempt < 20; ++attempt) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read the ticket secret file " + file.string());
    std::stringstream buffer;
    buffer << in.rdbuf();
    content = buffer.str();
    if (!content.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return CheckedSecret(content, file.string());
}

std::string ResolveTicketSecret(const std::optional<std::filesystem::path>& file) {
  if (file) return LoadOrCreateSecretFile(*file);
  // An empty variable counts as unset, but a short one throws instead of falling through to the
  // default file.
  if (const char* env = std::getenv("KESTRUMBLE_TICKET_SECRET"); env && *env)
    return CheckedSecret(env, "KESTRUMBLE_TICKET_SECRET");
  return LoadOrCreateSecretFile(DefaultDataFolder() / "ticket_secret");
}

}  // namespace server
