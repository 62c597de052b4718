/*
 * Helpers that the PDF tests build on. They save a document with fixed dates, either to memory or
 * to a file that is committed only at the end. They pull raw stream bodies out of PDF text,
 * inflating the compressed ones. They run outside readers (qpdf, Ghostscript, poppler's tools, a
 * Python walk over qpdf's JSON) and turn what those readers print into pass or fail text. The
 * metafile helpers chain in order: RecordPage produces bytes, WithRecords can splice hand-made
 * records in before the end, and RenderPage adds a page of matching size and draws the bytes on
 * it.
 */
#include "PdfTestSupport.h"

#include "pdf/TPdfCanvas.h"
#include "pdf/TPdfDocument.h"
#include "pdf/TPdfWrite.h"
#include "platform/gfx/EmfReader.h"
#include "platform/gfx/EmfRecordWriter.h"
#include "platform/gfx/EmfRecorder.h"
#include "pdf/TPdfInfo.h"
#include "pdf/TPdfOutput.h"
#include "platform/os/AtomicFile.h"

#include <zlib.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

namespace foliant::pdftest {

std::string SaveToString(TPdfDocument& doc) {
  TPdfStringOutput out;
  // Both the info dictionary's creation date and the date handed to Begin are fixed, so two saves
  // of the same document give identical bytes.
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
  // commit() is reached only after End returns, so an exception while saving skips it.
  file.commit();
}

std::string Inflate(std::string_view data) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) throw std::runtime_error("inflateInit");
  // zlib's next_in is not a const pointer, hence the cast; inflate only reads the input.
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  std::string out;
  std::array<char, 16384> buf{};
  int rc = Z_OK;
  // The output is taken in 16 KiB chunks until the end of the zlib stream. Truncated input makes a
  // later pass return Z_BUF_ERROR, which throws instead of looping forever.
  while (rc != Z_STREAM_END) {
    zs.next_out = reinterpret_cast<Bytef*>(buf.data());
    zs.avail_out = buf.size();
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      inflateEnd(&zs);
      throw std::runtime_error("corrupt deflate data");
    }
    // Only the part of the buffer that inflate filled is appended: its size minus what is left of
    // avail_out.
    out.append(buf.data(), buf.size() - zs.avail_out);
  }
  inflateEnd(&zs);
  return out;
}

std::string AllStreamData(std::string_view pdf) {
  std::string all;
  std::size_t pos = 0;
  while ((pos = pdf.find("stream\n", pos)) != std::string_view::npos) {
    // A match preceded by "end" is the tail of "endstream\n" and not the start of a stream body.
    if (pos >= 3 && pdf.substr(pos - 3, 3) == "end") {
      pos += 7;
      continue;
    }
    // The stream's dictionary is taken as the text from the last "<<" before the keyword up to the
    // keyword.
    const std::size_t dictStart = pdf.rfind("<<", pos);
    const std::string_view dict = pdf.substr(dictStart, pos - dictStart);
    const std::size_t lenAt = dict.find("/Length ");
    // stoul stops at the first non-digit, so "/Length 42/Filter/FlateDecode" gives 42.
    const std::size_t length = std::stoul(std::string(dict.substr(lenAt + 8, 20)));
    const std::string_view data = pdf.substr(pos + 7, length);
    all += dict.find("/FlateDecode") != std::string_view::npos ? Inflate(data) : std::string(data);
    all += '\n';
    // Skipping past the body keeps binary stream bytes that happen to spell "stream\n" from being
    // read as another stream.
    pos += 7 + length;
  }
  return all;
}

std::string ReaderOutput(const std::string& command, const std::string& what) {
  const test::CommandResult r = test::runCommandCapturing(command);
  // Only a nonzero exit throws; text on standard error alongside exit 0 is ignored here.
  if (r.exitCode != 0) throw std::runtime_error(what + " failed: " + r.err);
  return r.out;
}

std::string QpdfCheck(const std::filesystem::path& path, const std::string& password) {
  const std::string pw = password.empty() ? "" : " --password=" + password;
  const test::CommandResult r = test::runCommandCapturing("qpdf" + pw + " --check " + test::shellQuoted(path));
  // Passing needs all three: exit 0, nothing on standard error, and qpdf's success sentence.
  // Warnings therefore count as failure.
  if (r.exitCode == 0 && r.err.empty() && r.out.find("No syntax or stream encoding errors") != std::string::npos)
    return {};
  return "qpdf exit " + std::to_string(r.exitCode) + ": " + r.out + r.err;
}

std::string GhostscriptRender(const std::filesystem::path& path, const std::string& password) {
  const std::string pw = password.empty() ? "" : " -sPDFPassword=" + password;
  // The nullpage device interprets every page without producing output. With -q, any text at all
  // that gs prints is a complaint.
  const test::CommandResult r = test::runCommandCapturing("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=nullpage" + pw +
                                                          " " + test::shellQuoted(path));
  if (r.exitCode == 0 && r.err.empty() && r.out.empty()) return {};
  return "gs exit " + std::to_string(r.exitCode) + ": " + r.out + r.err;
}

std::string PdfToText(const std::filesystem::path& path, const std::string& options) {
  // The trailing "-" sends the text to standard output, which ReaderOutput returns.
  return ReaderOutput("pdftotext " + options + " " + test::shellQuoted(path) + " -", "pdftotext");
}

std::string PdfFonts(const std::filesystem::path& path) {
  return ReaderOutput("pdffonts " + test::shellQuoted(path), "pdffonts");
}

std::string OutlineLines(const std::filesystem::path& path) {
  static constexpr const char* kScript =
      "import json,sys\n"
      "def walk(items, level):\n"
      "    for o in items:\n"
      "        print(level, o['title'])\n"
      "        walk(o.get('kids', []), level + 1)\n"
      "walk(json.load(sys.stdin)['outlines'], 1)\n";
  TempDir dir;
  test::writeFile(dir.File("outlines.py"), kScript);
  // The script prints each outline's level, starting at 1, and its title, then recurses into
  // 'kids'. PYTHONIOENCODING makes non-ASCII titles print as UTF-8 whatever the locale. The
  // TempDir holding the script lives until the command has finished.
  return ReaderOutput("qpdf --json --json-key=outlines " + test::shellQuoted(path) + " | PYTHONIOENCODING=utf-8 " +
                          FOLIANT_SYSTEM_PYTHON + " " + test::shellQuoted(dir.File("outlines.py")),
                      "reading outlines");
}

std::vector<std::uint8_t> RecordPage(const std::function<void(EmfRecorder&)>& draw) {
  // At 600 dots per inch, 4961 by 7016 pixels is A4.
  EmfRecorder recorder(DeviceInfo{kPageDpi, kPageDpi, 4961, 7016});
  draw(recorder);
  return recorder.finish();
}

// The metafile is taken by value, so the caller's copy stays unchanged.
std::vector<std::uint8_t> WithRecords(std::vector<std::uint8_t> metafile,
                                      const std::function<void(EmfRecordWriter&)>& write) {
  EmfRecordWriter extra;
  write(extra);
  const std::uint32_t added = extra.records();
  const std::vector<std::uint8_t> bytes = extra.take();
  constexpr std::size_t kEofSize = 20;
  // The new records go in front of the last 20 bytes, the size this code assumes for the closing
  // EOF record.
  metafile.insert(metafile.end() - kEofSize, bytes.begin(), bytes.end());
  const auto patch = [&metafile](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) metafile[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  const auto read = [&metafile](std::size_t at) {
    // The top byte is widened to 32 bits before the shift by 24, so the shift does not overflow
    // int.
    return metafile[at] | (metafile[at + 1] << 8) | (metafile[at + 2] << 16) | (std::uint32_t{metafile[at + 3]} << 24);
  };
  // These are the EMF header's little-endian nBytes (offset 48) and nRecords (offset 52). Without
  // this patch, a reader would see the old size and record count.
  patch(48, static_cast<std::uint32_t>(metafile.size()));
  patch(52, read(52) + added);
  return metafile;
}

void RenderPage(TPdfDocument& doc, std::span<const std::uint8_t> metafile) {
  const EmfReader reader(metafile);
  const EmfHeader& h = reader.header();
  // The paper size in points, from the page's pixels and resolution.
  const auto points = [](int pixels, double dpi) {
    // Pixels are converted to millimetres, then at 2.8346… points per millimetre to points. For
    // example, 4961 px at 600 dpi is 210.02 mm, which gives 595 pt; 7016 px is 297.01 mm, which
    // gives 842 pt.
    return static_cast<int>(std::lround(2.8346456693 * static_cast<float>(pixels * 25.4 / dpi)));
  };
  doc.SetPageWidthPt(points(h.devicePixels.cx, h.dpiX()));
  doc.SetPageHeightPt(points(h.devicePixels.cy, h.dpiY()));
  // The size is set before AddPage so that the new page takes it.
  doc.AddPage();
  // Both axes are scaled by the horizontal resolution alone.
  doc.Canvas().RenderEnhMetafile(metafile, doc.ScreenLogPixels() / h.dpiX());
}

// The tests take a substring of this text from a length they noted earlier, to see only what one
// call wrote.
std::string PageContent(TPdfDocument& doc) { return doc.Canvas().Contents().Data(); }

} // namespace foliant::pdftest
