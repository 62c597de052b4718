// PDF document properties from the information dictionary, through poppler's core.
#include <poppler/DateInfo.h>
#include <poppler/Error.h>
#include <poppler/GlobalParams.h>
#include <poppler/PDFDoc.h>
#include <poppler/Stream.h>
#include <poppler/UTF.h>
#include <poppler/goo/GooString.h>
#include <poppler/goo/gmem.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <optional>

#include "platform/base/TimeNs.h"
#include "platform/base/Utf8.h"
#include "platform/os/OutsideFile.h"
#include "platform/props/PdfOpenCost.h"
#include "platform/props/ShellPropertyKeys.h"
#include "platform/props/TBoundedFileReader.h"
#include "platform/props/TDocumentPropertyProvider.h"
#include "platform/props/TFileCopy.h"

namespace foliant::docprops {
namespace {

std::atomic<bool> g_endedAtDeadline{false};

void quiet(ErrorCategory, Goffset, const char*) {}

// The library's tables (encodings, character maps) are built once and kept for the
// process's life: building them for each file cost more than reading most files.
void ensurePdfLibrary() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (!globalParams) globalParams = std::make_unique<GlobalParams>();
    // poppler reports damaged files on stderr unless told otherwise.
    setErrorCallback(quiet);
  });
}

// The library's view of an opened file: seekable, each stream of the document at its own
// position, every byte through the read budget.
class TPdfFileStream final : public BaseSeekInputStream {
public:
  TPdfFileStream(std::shared_ptr<TBoundedFileReader> file, Goffset startAt, bool limitedTo, Goffset lengthOf,
                 Object&& dictOf)
      : BaseSeekInputStream(startAt, limitedTo, lengthOf, std::move(dictOf)), m_file(std::move(file)) {}

  BaseStream* copy() override { return new TPdfFileStream(m_file, start, limited, length, dict.copy()); }
  Stream* makeSubStream(Goffset startAt, bool limitedTo, Goffset lengthOf, Object&& dictOf) override {
    return new TPdfFileStream(m_file, startAt, limitedTo, lengthOf, std::move(dictOf));
  }

private:
  Goffset currentPos() const override { return m_position; }
  void setCurrentPos(Goffset offset) override { m_position = offset < 0 ? 0 : offset; }
  Goffset read(char* into, Goffset size) override {
    if (size <= 0) return 0;
    const std::size_t got =
        m_file->read(static_cast<std::uint64_t>(m_position), into, static_cast<std::size_t>(size));
    m_position += static_cast<Goffset>(got);
    return static_cast<Goffset>(got);
  }

  std::shared_ptr<TBoundedFileReader> m_file;
  Goffset m_position = 0;
};

// A PDF text string (PDFDocEncoding, or UTF-16 or UTF-8 after their byte order marks).
std::string utf8(const GooString* text) {
  std::string out;
  if (text == nullptr) return out;
  Unicode* characters = nullptr;
  const int count = TextStringToUCS4(text->toStr(), &characters);
  for (int i = 0; i < count; ++i) utf8::append(out, characters[i]);
  gfree(characters);
  return out;
}

void readInfo(PDFDoc& doc, TPropertySet& out) {
  const pkey::Keys& k = pkey::keys();
  out.set(k.title, trimmedText(utf8(doc.getDocInfoStringEntry("Title").get())));
  out.set(k.authors, trimmedText(utf8(doc.getDocInfoStringEntry("Author").get())));
  if (const std::unique_ptr<GooString> date = doc.getDocInfoStringEntry("ModDate")) {
    const std::time_t modified = dateStringToTime(date.get());
    if (modified > 0) {
      if (const std::optional<std::int64_t> ns = nsFromSeconds(modified)) out.set(k.lastSaved, TPropertyValue::time(*ns));
    }
  }
  out.set(k.pageCount, TPropertyValue::count(doc.getNumPages()));
}

} // namespace

void setReadsEndedAtDeadline(bool ended) { g_endedAtDeadline = ended; }

void readPdf(const std::string& path, TPropertySet& out, TReadBudget& budget) {
  ensurePdfLibrary();
  std::optional<TFileCopy> copy;  // the document reads it until its end
  std::unique_ptr<PDFDoc> doc;
  try {
    const OutsideFile opened = OutsideFile::open(path);
    if (g_endedAtDeadline) {
      // The process ends at the deadline: the library reads the file itself, wherever its
      // objects lie, within the budget.
      auto file = std::make_shared<TBoundedFileReader>(opened.fd(), opened.size(), budget);
      doc = std::make_unique<PDFDoc>(
          new TPdfFileStream(std::move(file), 0, false, static_cast<Goffset>(opened.size()), Object(objNull)));
      if (doc->isOk()) readInfo(*doc, out);
      return;
    }
    // In this process the library cannot be stopped once it runs: it gets a copy, and only
    // a whole one that a cheap look says it reads quickly. (In a copy with a hole, an object
    // there has the library skip the hole's zeros as white space, gigabytes of them.)
    copy.emplace(TFileCopy::read(opened.fd(), opened.size(), budget));
    if (!copy->complete() || !pdfcost::cheapToOpen(*copy)) return;
    doc = std::make_unique<PDFDoc>(
        new MemStream(copy->data(), 0, static_cast<Goffset>(copy->size()), Object(objNull)));
    if (doc->isOk()) readInfo(*doc, out);
  } catch (const OutsideFileError&) {
  } catch (const std::bad_alloc&) {
  }
}

} // namespace foliant::docprops
