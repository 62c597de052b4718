// Outline entries, bookmarks (named destinations) and link annotations.
#include "pdf/TPdfDocument.h"

#include "pdf/EPdfError.h"
#include "pdf/TPdfArray.h"
#include "pdf/TPdfCanvas.h"
#include "pdf/TPdfDestination.h"
#include "pdf/TPdfOutlineEntry.h"
#include "pdf/TPdfPage.h"
#include "pdf/TPdfXref.h"

#include <cmath>

namespace foliant {

// Each destination is owned by m_destinations through a unique_ptr, so the returned pointer stays
// valid as the vector grows.
TPdfDestination* TPdfDocument::CreateDestination() {
  m_destinations.push_back(std::make_unique<TPdfDestination>(*this));
  return m_destinations.back().get();
}

// Rejects a null parent with EPdfInvalidValue; like destinations, entries live behind unique_ptr,
// so the raw pointer survives later additions.
TPdfOutlineEntry* TPdfDocument::CreateOutlineEntry(TPdfOutlineEntry* parent) {
  if (parent == nullptr) throw EPdfInvalidValue("CreateEntry");
  m_outlineEntries.push_back(std::make_unique<TPdfOutlineEntry>(*this, parent));
  return m_outlineEntries.back().get();
}

TPdfOutlineEntry* TPdfDocument::AddOutlineItem(std::string_view title, int level, double topPosition) {
  // The new item goes under the last item added or one of its ancestors. The walk climbs while the
  // new level is not deeper than the candidate's, and stops at an entry with no parent. Example:
  // after a level 2 item under a level 1 item, a new level 1 item climbs past both to the top
  // entry, while a level 3 item stays under the level 2 one.
  TPdfOutlineEntry* parent = m_lastOutline;
  if (parent != nullptr) {
    while (level <= parent->Level() && parent->Parent() != nullptr) parent = parent->Parent();
  } else {
    // With no item added yet and no outline root there is nowhere to attach, so the caller gets
    // nullptr instead of an exception.
    if (m_outlineRoot == nullptr) return nullptr;
    parent = m_outlineRoot;
  }
  // Rounded half away from zero, so 10.5 becomes 11.
  TPdfOutlineEntry* entry = parent->AddChild(std::round(topPosition));
  entry->SetTitle(std::string(title));
  entry->SetLevel(level);
  m_lastOutline = entry;
  return entry;
}

void TPdfDocument::AddNamedDestination(double topPosition, std::string_view name) {
  if (!m_canvas->HasPage()) throw EPdfInvalidOperation("TPdfDocument.Document is null");
  const std::string key(name);
  // A repeated name throws rather than replacing the first destination.
  if (key.empty() || m_bookmarks.contains(key))
    throw EPdfInvalidValue("Duplicated or void bookmark name \"" + key + "\"");
  TPdfDestination* dest = CreateDestination();
  // Slot 0 gets 0 and slot 1 the rounded top, e.g. 123.5 becomes 124.
  dest->SetValue(0, 0);
  dest->SetValue(1, static_cast<std::int32_t>(std::lround(topPosition)));
  dest->SetZoom(0);
  m_bookmarks.emplace(key, dest);
  // Links created before this name existed were parked under it; each now gets the destination,
  // and the entry is erased so it is resolved only once.
  const auto waiting = m_missingBookmarks.find(key);
  if (waiting == m_missingBookmarks.end()) return;
  for (TPdfDictionary* annotation : waiting->second) annotation->AddItem("Dest", dest->GetValue());
  m_missingBookmarks.erase(waiting);
}

TPdfDictionary& TPdfDocument::AddLinkAnnotation(const TPdfRect& rect, std::string_view name) {
  TPdfDictionary& annotation = CreateAnnotation(1, rect);
  const std::string key(name);
  // An unknown name parks the annotation until AddNamedDestination supplies it; a name never
  // defined leaves the link without /Dest.
  if (const auto it = m_bookmarks.find(key); it != m_bookmarks.end())
    annotation.AddItem("Dest", it->second->GetValue());
  else
    m_missingBookmarks[key].push_back(&annotation);
  return annotation;
}

TPdfDictionary& TPdfDocument::CreateAnnotation(int subtype, const TPdfRect& rect) {
  static constexpr const char* kSubtypes[] = {"Text",      "Link",      "Sound", "FreeText", "Stamp",
                                              "Square",    "Circle",    "StrikeOut", "Highlight", "Underline",
                                              "Ink",       "FileAttachment", "Popup"};
  if (subtype < 0 || subtype > 12) throw EPdfInvalidValue("CreateAnnotation: subtype " + std::to_string(subtype));
  TPdfPage& page = m_canvas->GetPage();
  auto dict = std::make_unique<TPdfDictionary>(m_xref.get());
  // Page flushes skip objects held back like this, so a parked link can still receive its /Dest
  // after its page was written.
  dict->SetSaveAtTheEnd(true);
  dict->AddName("Type", "Annot");
  dict->AddName("Subtype", kSubtypes[subtype]);
  dict->AddNumber("F", 4);
  dict->AddItem("Rect", TPdfArray::FromReals({rect.Left, rect.Top, rect.Right, rect.Bottom}));
  // Without /Border a reader frames the annotation with a 1-point line the page never showed.
  dict->AddItem("Border", TPdfArray::FromInts({0, 0, 0}));
  TPdfDictionary* annotation = m_xref->Add(std::move(dict));
  auto* annots = page.ValueAs<TPdfArray>("Annots");
  if (annots == nullptr) annots = static_cast<TPdfArray*>(page.AddItem("Annots", std::make_unique<TPdfArray>(m_xref.get())));
  annots->AddReference(*annotation);
  return *annotation;
}

} // namespace foliant
