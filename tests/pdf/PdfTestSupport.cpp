#include "PdfTestSupport.h"

#include "pdf/TPdfDocument.h"
#include "pdf/TPdfInfo.h"
#include "pdf/TPdfOutput.h"
#include "platform/os/AtomicFile.h"

#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

namespace foliant::pdftest {

CommandResult Run(const std::string& command) {
  TempDir dir;
  const auto errPath = dir.File("stderr.txt");
  CommandResult r;
  FILE* pipe = popen((command + " 2>" + Quote(errPath)).c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  std::array<char, 4096> buf{};
  std::size_t n = 0;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.Out.append(buf.data(), n);
  const int status = pclose(pipe);
  r.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.Err = ReadFile(errPath);
  return r;
}

std::string Quote(const std::filesystem::path& path) {
  std::string q = "'";
  for (const char c : path.string()) {
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "foliant-pdf-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_path = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(m_path, ec);
}

std::string SaveToString(TPdfDocument& doc) {
  TPdfStringOutput out;
  doc.Info().SetCreationDate(kFixedDate);
  doc.SaveToStreamDirectBegin(out, kFixedDate);
  doc.SaveToStreamDirectEnd();
  return out.Data();
}

void SaveToFile(TPdfDocument& doc, const std::filesystem::path& path) {
  AtomicFileWriter file(path);
  TPdfFileOutput out(file);
  doc.Info().SetCreationDate(kFixedDate);
  doc.SaveToStreamDirectBegin(out, kFixedDate);
  doc.SaveToStreamDirectEnd();
  file.commit();
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string Inflate(std::string_view data) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) throw std::runtime_error("inflateInit");
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  std::string out;
  std::array<char, 16384> buf{};
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    zs.next_out = reinterpret_cast<Bytef*>(buf.data());
    zs.avail_out = buf.size();
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      inflateEnd(&zs);
      throw std::runtime_error("corrupt deflate data");
    }
    out.append(buf.data(), buf.size() - zs.avail_out);
  }
  inflateEnd(&zs);
  return out;
}

std::string AllStreamData(std::string_view pdf) {
  std::string all;
  std::size_t pos = 0;
  while ((pos = pdf.find("stream\n", pos)) != std::string_view::npos) {
    if (pos >= 3 && pdf.substr(pos - 3, 3) == "end") {
      pos += 7;
      continue;
    }
    const std::size_t dictStart = pdf.rfind("<<", pos);
    const std::string_view dict = pdf.substr(dictStart, pos - dictStart);
    const std::size_t lenAt = dict.find("/Length ");
    const std::size_t length = std::stoul(std::string(dict.substr(lenAt + 8, 20)));
    const std::string_view data = pdf.substr(pos + 7, length);
    all += dict.find("/FlateDecode") != std::string_view::npos ? Inflate(data) : std::string(data);
    all += '\n';
    pos += 7 + length;
  }
  return all;
}

std::string QpdfCheck(const std::filesystem::path& path, const std::string& password) {
  const std::string pw = password.empty() ? "" : " --password=" + password;
  const CommandResult r = Run("qpdf" + pw + " --check " + Quote(path));
  if (r.ExitCode == 0 && r.Err.empty() && r.Out.find("No syntax or stream encoding errors") != std::string::npos) return {};
  return "qpdf exit " + std::to_string(r.ExitCode) + ": " + r.Out + r.Err;
}

std::string GhostscriptRender(const std::filesystem::path& path, const std::string& password) {
  const std::string pw = password.empty() ? "" : " -sPDFPassword=" + password;
  const CommandResult r = Run("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=nullpage" + pw + " " + Quote(path));
  if (r.ExitCode == 0 && r.Err.empty() && r.Out.empty()) return {};
  return "gs exit " + std::to_string(r.ExitCode) + ": " + r.Out + r.Err;
}

} // namespace foliant::pdftest
