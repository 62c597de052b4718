#include "rtf/TGridRTFIO.h"

#include "gridout/TCellGrid.h"
#include "platform/os/ShellOpen.h"
#include "rtf/GridRTFWriter.h"
#include "rtf/TRTFEngine.h"

#include <array>
#include <ostream>

namespace foliant {

bool IsLinkText(std::string_view text) {
  static constexpr std::array<std::string_view, 6> kSchemes = {"http://", "file://", "ftp://",
                                                              "nntp://", "https://", "mailto:"};
  for (const std::string_view scheme : kSchemes)
    if (text.find(scheme) != std::string_view::npos)
      return true;
  return false;
}

const TCellGrid& TGridRTFIO::grid() const {
  if (m_grid == nullptr)
    throw EGridRTFIOError("There is no CellGrid assigned to this component");
  return *m_grid;
}

void TGridRTFIO::writeDocument(TRTFEngine& engine) {
  GridRTFWriter(grid(), m_options, m_events, m_imageList, m_gridStartRow, m_gridStartCol).Write(engine);
}

TRTFExportResult TGridRTFIO::MayWrite(const std::filesystem::path& fileName) const {
  std::error_code error;
  if (!std::filesystem::exists(fileName, error))
    return TRTFExportResult::Written;
  switch (m_options.ExportOverwrite) {
  case omAlways:
    return TRTFExportResult::Written;
  case omWarn: {
    const std::string question = FormatOverwriteQuestion(m_options.ExportOverwriteMessage, fileName.string());
    if (m_events.OnConfirmOverwrite && m_events.OnConfirmOverwrite(question, fileName))
      return TRTFExportResult::Written;
    return TRTFExportResult::Declined;
  }
  case omNever:
  default:
    return TRTFExportResult::KeptExisting;
  }
}

TRTFExportResult TGridRTFIO::ExportToRtf(const std::filesystem::path& fileName) {
  static_cast<void>(grid()); // no grid: fail before anything else
  if (fileName.empty())
    throw EGridRTFIOError("Invalid File Name");
  if (const TRTFExportResult allowed = MayWrite(fileName); allowed != TRTFExportResult::Written)
    return allowed;
  // The document goes to the file as it is made; the old file stays until the new one is
  // complete. The run that only learns the fonts and colours raises no event: pictures and
  // page breaks change neither, and progress is that of the run that writes.
  const TGridRTFIOEvents quiet;
  TRTFEngine::WriteFile(fileName, [&](TRTFEngine& engine, TRTFEngine::Run run) {
    const TGridRTFIOEvents& events = run == TRTFEngine::Run::Document ? m_events : quiet;
    GridRTFWriter(grid(), m_options, events, m_imageList, m_gridStartRow, m_gridStartCol).Write(engine);
  });
  if (m_options.ExportShowInWord)
    openResult(fileName);
  return TRTFExportResult::Written;
}

void TGridRTFIO::openResult(const std::filesystem::path& fileName) const {
  if (m_events.OnOpenFile) {
    m_events.OnOpenFile(fileName);
    return;
  }
  // An absolute path, so that no file name is ever taken for a link.
  const int code = OpenWithShell(std::filesystem::absolute(fileName).string(), std::string());
  if (code < 33)
    throw EGridRTFOpenError(code, ShellOpenErrorText(code));
}

void TGridRTFIO::ExportToStream(std::ostream& stream) {
  TRTFEngine engine;
  writeDocument(engine);
  engine.SaveToStream(&stream);
}

std::string TGridRTFIO::ExportToString() {
  TRTFEngine engine;
  writeDocument(engine);
  return engine.GetDocument();
}

void TGridRTFIO::ExportToParts(std::string& body, std::string& fontTable, std::string& colorTable) {
  TRTFEngine engine;
  writeDocument(engine);
  engine.GetParts(body, fontTable, colorTable);
}

} // namespace foliant
