// Whole-file reads and writes for tests, and the game's own asset files as JSON.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace test_support {

/// The file's bytes; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// The same bytes as a byte vector (a replay's, say).
inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
  const std::string text = ReadFile(file);
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

/// Replaces the file with exactly these bytes.
inline void WriteFile(const std::filesystem::path& file, std::string_view text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

/// A file of the source tree's assets folder (say "scenes/juego.json"), parsed; throws naming the file otherwise.
inline nlohmann::json ReadAsset(const std::string& relative) {
  const auto file = std::filesystem::path(KESTRUMBLE_SOURCE_DIR) / "assets" / relative;
  nlohmann::json doc = nlohmann::json::parse(ReadFile(file), nullptr, false);
  if (doc.is_discarded()) throw std::runtime_error(file.string() + " is missing or is no JSON");
  return doc;
}

}  // namespace test_support
