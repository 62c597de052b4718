// PDF document properties from the information dictionary, through poppler.
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>

#include <climits>
#include <memory>
#include <new>
#include <optional>
#include <mutex>

#include "platform/base/TimeNs.h"
#include "platform/os/OutsideFile.h"
#include "platform/props/PdfOpenCost.h"
#include "platform/props/ShellPropertyKeys.h"
#include "platform/props/TDocumentPropertyProvider.h"

namespace foliant::docprops {
namespace {

void quiet(const std::string&, void*) {}

std::string utf8(const poppler::ustring& text) {
  const poppler::byte_array bytes = text.to_utf8();
  return std::string(bytes.begin(), bytes.end());
}

} // namespace

void readPdf(const std::string& path, TPropertySet& out, TReadBudget& budget) {
  // poppler reports damaged files on stderr unless told otherwise.
  static std::once_flag once;
  std::call_once(once, [] { poppler::set_debug_error_function(quiet, nullptr); });
  std::optional<TFileCopy> copy;  // the document reads it until its end
  std::unique_ptr<poppler::document> doc;
  try {
    const OutsideFile opened = OutsideFile::open(path);
    // The library gets a copy, never the path; and only a copy it reads quickly, since it
    // cannot be stopped once it runs.
    copy.emplace(TFileCopy::read(opened.fd(), opened.size(), budget));
    if (copy->size() > static_cast<std::uint64_t>(INT_MAX) || !pdfcost::cheapToOpen(*copy)) return;
    doc.reset(poppler::document::load_from_raw_data(copy->data(), static_cast<int>(copy->size())));
  } catch (const OutsideFileError&) {
    return;
  } catch (const std::bad_alloc&) {
    return;
  }
  if (!doc) return;
  const pkey::Keys& k = pkey::keys();
  out.set(k.title, trimmedText(utf8(doc->info_key("Title"))));
  out.set(k.authors, trimmedText(utf8(doc->info_key("Author"))));
  const std::time_t modified = doc->info_date_t("ModDate");
  if (modified > 0) {
    if (const std::optional<std::int64_t> ns = nsFromSeconds(modified)) out.set(k.lastSaved, TPropertyValue::time(*ns));
  }
  if (!doc->is_locked()) out.set(k.pageCount, TPropertyValue::count(doc->pages()));
}

} // namespace foliant::docprops
