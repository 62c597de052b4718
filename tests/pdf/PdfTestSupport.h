#pragma once
// Helpers of the PDF writer tests: the outside readers, temporary folders, inflating
// streams, and small documents with deterministic dates.

#include "pdf/PdfDate.h"
#include "tests/support/TestFolders.h"
#include "tests/support/TestProcess.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace foliant {

class EmfRecorder;
class EmfRecordWriter;
class TPdfDocument;

namespace pdftest {

// A fresh folder under the temporary directory, removed with the object.
class TempDir : public test::TempFolder {
public:
  TempDir() : TempFolder("foliant-pdf") {}
  [[nodiscard]] std::filesystem::path File(std::string_view name) const { return path() / name; }
};

inline constexpr TPdfDateTime kFixedDate{2015, 3, 4, 15, 16, 17};

// Saves the document (Begin, flushing nothing, End) to memory with fixed dates.
std::string SaveToString(TPdfDocument& doc);
// Saves through an atomic file writer.
void SaveToFile(TPdfDocument& doc, const std::filesystem::path& path);

// zlib-format data inflated; throws std::runtime_error when corrupt.
std::string Inflate(std::string_view data);
// The data of every stream in a file (decoded when FlateDecode), concatenated: good enough
// to find content operators in small test files.
std::string AllStreamData(std::string_view pdf);

// The standard output of a reader's command line; std::runtime_error ("`what` failed: " and
// its standard error) when it exits with an error.
std::string ReaderOutput(const std::string& command, const std::string& what);

// The outside readers: each returns an empty string when the file passes, else what they said.
std::string QpdfCheck(const std::filesystem::path& path, const std::string& password = "");
std::string GhostscriptRender(const std::filesystem::path& path, const std::string& password = "");
// pdftotext's text of the file ("-layout" keeps lines; extra options before the file).
std::string PdfToText(const std::filesystem::path& path, const std::string& options = "");
// pdffonts' table.
std::string PdfFonts(const std::filesystem::path& path);
// The outline tree as "level title" lines, in order (read through qpdf's JSON).
std::string OutlineLines(const std::filesystem::path& path);

// An A4 page at 600 dots per inch (4961 x 7016 pixels) recorded as a metafile.
inline constexpr int kPageDpi = 600;
std::vector<std::uint8_t> RecordPage(const std::function<void(EmfRecorder&)>& draw);
// A recorded page with extra hand-made records (built with `write`) before its end.
std::vector<std::uint8_t> WithRecords(std::vector<std::uint8_t> metafile,
                                      const std::function<void(EmfRecordWriter&)>& write);
// Adds a page of the metafile's paper size and renders the metafile on it, as the report
// export does (scale ScreenLogPixels / dpi).
void RenderPage(TPdfDocument& doc, std::span<const std::uint8_t> metafile);
// The content stream of the current page, as written so far.
std::string PageContent(TPdfDocument& doc);

} // namespace pdftest
} // namespace foliant
