// OOXML and ODF document properties: XML parts of a ZIP package.
#include <pugixml.hpp>

#include <cstring>

#include "platform/base/TimeNs.h"
#include "platform/base/WholeNumber.h"
#include "platform/props/MediaText.h"
#include "platform/props/ShellPropertyKeys.h"
#include "platform/props/TDocumentPropertyProvider.h"
#include "platform/props/TZipPackage.h"

namespace foliant::docprops {
namespace {

// Element names without their namespace prefix: packages use varying prefixes.
std::string_view localName(const char* name) {
  const char* colon = std::strchr(name, ':');
  return colon != nullptr ? std::string_view(colon + 1) : std::string_view(name);
}

pugi::xml_node childNamed(pugi::xml_node parent, std::string_view local) {
  for (pugi::xml_node c : parent.children()) {
    if (c.type() == pugi::node_element && localName(c.name()) == local) return c;
  }
  return {};
}

std::string childText(pugi::xml_node parent, std::string_view local) {
  return childNamed(parent, local).text().get();
}

pugi::xml_node documentElement(const pugi::xml_document& doc) { return doc.document_element(); }

// Property parts hold a few short elements (a few KiB; app.xml with a long list of sheet or
// part titles some tens of KiB). A larger one is not parsed: the whole DOM of a part that
// inflates to megabytes of empty elements costs about 35 bytes per byte, on up to eight
// property workers at once.
constexpr std::size_t kPropertyPartMaxBytes = 256u << 10;

bool load(pugi::xml_document& doc, const TZipPackage& package, const char* partName) {
  const std::optional<std::string> bytes = package.part(partName, kPropertyPartMaxBytes);
  return bytes && doc.load_buffer(bytes->data(), bytes->size(), pugi::parse_default, pugi::encoding_utf8);
}

TPropertyValue count(const std::string& text) { return media::leadingNumber(text); }

} // namespace

TPropertyValue isoDateTime(std::string_view text) {
  // Dates outside what the column can show are no date; one without a zone shows as written.
  const std::optional<TIsoTime> time = isoTimeAsWritten(text);
  if (!time) return {};
  return time->zoned ? TPropertyValue::time(time->ns) : TPropertyValue::wallClock(time->ns);
}

TPropertyValue isoDuration(std::string_view text) {
  // PnDTnHnMnS; years and months do not occur in editing times.
  if (text.empty() || text.front() != 'P') return {};
  double total = 0, number = 0, scale = 0;
  bool inTime = false, any = false;
  for (const char c : text.substr(1)) {
    if (c >= '0' && c <= '9') {
      number = scale > 0 ? number + (c - '0') * scale : number * 10 + (c - '0');
      if (scale > 0) scale /= 10;
      continue;
    }
    switch (c) {
      case '.': scale = 0.1; continue;
      case 'T': inTime = true; break;
      case 'D': total += number * 86400; any = true; break;
      case 'H': total += number * 3600; any = true; break;
      case 'M': total += inTime ? number * 60 : number * 30 * 86400; any = true; break;
      case 'S': total += number; any = true; break;
      default: return {};
    }
    number = 0;
    scale = 0;
  }
  // A duration beyond what the column can count is no duration.
  const std::optional<std::int64_t> seconds = wholeNumberOf<std::int64_t>(total);
  return any && seconds ? media::lengthValue(*seconds) : TPropertyValue();
}

void readOoxml(const std::string& path, TPropertySet& out, TReadBudget& budget) {
  const TZipPackage package(path, budget);
  if (!package.isOpen()) return;
  const pkey::Keys& k = pkey::keys();
  pugi::xml_document core;
  if (load(core, package, "docProps/core.xml")) {
    const pugi::xml_node root = documentElement(core);
    out.set(k.title, trimmedText(childText(root, "title")));
    out.set(k.authors, trimmedText(childText(root, "creator")));
    out.set(k.comment, trimmedText(childText(root, "description")));
    out.set(k.lastSaved, isoDateTime(childText(root, "modified")));
    out.set(k.lastPrinted, isoDateTime(childText(root, "lastPrinted")));
  }
  pugi::xml_document app;
  if (load(app, package, "docProps/app.xml")) {
    const pugi::xml_node root = documentElement(app);
    out.set(k.pageCount, count(childText(root, "Pages")));
    out.set(k.wordCount, count(childText(root, "Words")));
    out.set(k.company, trimmedText(childText(root, "Company")));
    const TPropertyValue minutes = count(childText(root, "TotalTime"));
    if (!minutes.empty()) out.set(k.editingTime, media::lengthValue(minutes.integer() * 60));
  }
}

void readOdf(const std::string& path, TPropertySet& out, TReadBudget& budget) {
  const TZipPackage package(path, budget);
  pugi::xml_document doc;
  if (!load(doc, package, "meta.xml")) return;
  const pkey::Keys& k = pkey::keys();
  const pugi::xml_node meta = childNamed(documentElement(doc), "meta");
  out.set(k.title, trimmedText(childText(meta, "title")));
  out.set(k.authors, trimmedText(childText(meta, "initial-creator")));
  out.set(k.authors, trimmedText(childText(meta, "creator")));
  out.set(k.comment, trimmedText(childText(meta, "description")));
  out.set(k.lastSaved, isoDateTime(childText(meta, "date")));
  out.set(k.lastPrinted, isoDateTime(childText(meta, "print-date")));
  out.set(k.editingTime, isoDuration(childText(meta, "editing-duration")));
  const pugi::xml_node stats = childNamed(meta, "document-statistic");
  for (const pugi::xml_attribute a : stats.attributes()) {
    if (localName(a.name()) == "page-count") out.set(k.pageCount, count(a.value()));
    if (localName(a.name()) == "word-count") out.set(k.wordCount, count(a.value()));
  }
}

} // namespace foliant::docprops
