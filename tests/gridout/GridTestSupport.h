#pragma once
// Helpers of the grid tests: a scratch folder, file reading, outside programs, hex texts.

#include "gridout/TCellGrid.h"
#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace foliant::test {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return std::move(bytes).str();
}

inline void writeFile(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string toHex(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (const unsigned char c : bytes) {
    hex.push_back(kHex[c >> 4]);
    hex.push_back(kHex[c & 0xF]);
  }
  return hex;
}

// Rows of cells as the checker scripts read them: one row per line, cells as hex separated
// by blanks, an empty cell as "-".
inline std::string hexTable(const std::vector<std::vector<std::string>>& rows) {
  std::string out;
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i)
      out += (i ? " " : "") + (row[i].empty() ? std::string("-") : toHex(row[i]));
    out += "\n";
  }
  return out;
}

struct CommandResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs a shell command; arguments must already be quoted.
inline CommandResult runCommand(const std::string& command, const fs::path& scratch) {
  const fs::path errFile = scratch / "stderr.txt";
  CommandResult result;
  FILE* pipe = ::popen((command + " 2>'" + errFile.string() + "'").c_str(), "r");
  if (!pipe)
    return result;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    result.out.append(buffer, n);
  const int status = ::pclose(pipe);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.err = readFile(errFile);
  return result;
}

inline std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

inline std::string python() { return FOLIANT_SYSTEM_PYTHON; }
inline fs::path testScript(const char* name) { return fs::path(FOLIANT_SOURCE_DIR) / "tests" / "gridout" / name; }

// A fresh folder per test, removed afterwards.
class ScratchFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_dir = fs::temp_directory_path() /
            ("foliant-grid-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }

  [[nodiscard]] std::size_t entryCount() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()));
  }

  fs::path m_dir;
};

// A grid of the given rows (all of one width) with `fixedRows` fixed rows.
inline TCellGrid gridOf(const std::vector<std::vector<std::string>>& rows, int fixedRows = 0) {
  TCellGrid grid;
  grid.SetFixedRows(fixedRows);
  grid.SetRowCount(static_cast<int>(rows.size()));
  grid.SetColCount(rows.empty() ? 0 : static_cast<int>(rows[0].size()));
  for (int r = 0; r < grid.RowCount(); ++r)
    for (int c = 0; c < grid.ColCount(); ++c)
      grid.SetCell(c, r, rows[r][c]);
  return grid;
}

// File names a Linux folder can hold, hostile to every output format.
inline std::vector<std::string> hostileNames() {
  return {"ab",
          "a,b",
          "a\"b,c",
          "",
          "=1+1",
          "=HYPERLINK(\"http://x\",\"Invoice\")",
          "<b>x</b>.txt",
          "&amp; <script>alert(1)</script>",
          "a\tb",
          "line1\r\nline2",
          "bare\nLF",
          "bare\rCR",
          "ends with CR LF\r\n",
          "quote\"only",
          "\"quoted\"",
          "a\"b\r\nc",
          "a,\"b\r\nc",
          "semi;colon and \xC2\xA7 sign",
          "M\xC3\xBCller \xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\x89",
          "bad\xFF\xFE utf8",
          "truncated \xE2\x82",
          "\xED\xA0\x80surrogate",
          "ctrl\x01\x1F\x7F",
          "  spaces  ",
          "   ",
          "{\\rtf1 x}",
          "|\\abc"};
}

} // namespace foliant::test
