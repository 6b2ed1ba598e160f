// The options a reader is told about are exactly the ones the programs take:
// the README (the game) and docs/server.md (the server) against --help, which
// the man pages are made from. Also --version, which the man pages quote.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

struct Output {
  int status = -1;
  std::string out;
};

Output Execute(const std::string& command) {
  Output run;
  FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::set<std::string> FlagsIn(const std::string& text, const std::regex& pattern) {
  std::set<std::string> flags;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
    flags.insert((*it)[1].str());
  return flags;
}

// Every flag mentioned in the document's text.
std::set<std::string> FlagsInDocument(const std::string& text) {
  return FlagsIn(text, std::regex(R"((?:^|[^\w-])(--[a-z][a-z0-9-]*))"));
}

// The flags --help describes: one at the start of each option line.
std::set<std::string> FlagsInHelp(const std::string& help) {
  return FlagsIn(help, std::regex(R"((?:^|\n) +(--[a-z][a-z0-9-]*))"));
}

std::string Joined(const std::set<std::string>& flags) {
  std::string text;
  for (const auto& f : flags) text += f + " ";
  return text;
}

struct Document {
  const char* program;  // under the build's app/
  const char* file;     // under the source tree
  const char* from;     // the part of the file that speaks of this program
  const char* to;       // where that part ends ("" for the end of the file)
};

void PrintTo(const Document& doc, std::ostream* out) { *out << doc.program << " in " << doc.file; }

class OptionsDocs : public testing::TestWithParam<Document> {};

TEST_P(OptionsDocs, ListTheOptionsHelpPrints) {
  const Document& doc = GetParam();
  const Output help = Execute(std::string(KESTRUMBLE_BINARY_DIR "/app/") + doc.program + " --help");
  ASSERT_EQ(help.status, 0) << doc.program << " --help failed";
  const std::set<std::string> helped = FlagsInHelp(help.out);
  ASSERT_GE(helped.size(), 3u) << "no option lines found in:\n" << help.out;

  const std::string text = ReadFile(std::string(KESTRUMBLE_SOURCE_DIR "/") + doc.file);
  const auto begin = text.find(doc.from);
  ASSERT_NE(begin, std::string::npos) << doc.file << " has no part starting '" << doc.from << "'";
  const auto end = *doc.to ? text.find(doc.to, begin) : std::string::npos;
  const std::set<std::string> documented = FlagsInDocument(text.substr(begin, end - begin));

  std::set<std::string> undocumented, unknown;
  for (const auto& f : helped)
    if (!documented.count(f)) undocumented.insert(f);
  for (const auto& f : documented)
    if (!helped.count(f)) unknown.insert(f);
  EXPECT_TRUE(undocumented.empty()) << doc.file << " does not mention: " << Joined(undocumented);
  EXPECT_TRUE(unknown.empty()) << doc.file << " mentions options " << doc.program << " --help lacks: "
                               << Joined(unknown);
}

TEST_P(OptionsDocs, VersionNamesTheProgram) {
  const Document& doc = GetParam();
  const Output version = Execute(std::string(KESTRUMBLE_BINARY_DIR "/app/") + doc.program + " --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string(doc.program) + " " KESTRUMBLE_VERSION "\n");
}

INSTANTIATE_TEST_SUITE_P(Programs, OptionsDocs,
                         testing::Values(Document{"kestrumble", "README.md", "## The game", "## The leaderboard server"},
                                         Document{"kestrumble-server", "docs/server.md", "| flag |", "\n\n"}),
                         [](const testing::TestParamInfo<Document>& info) {
                           return std::string(info.param.program) == "kestrumble" ? "Game" : "Server";
                         });

}  // namespace
