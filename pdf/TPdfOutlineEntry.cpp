/*
 * Builds the outline as a linked tree: each entry points to its parent, its first and last child,
 * and its siblings. Counts are updated as children are added. Save turns these links into
 * dictionary references, and SaveTree applies Save to the whole subtree once it is complete. The
 * root variant writes only /Type, /Count, /First and /Last.
 */
#include "pdf/TPdfOutlineEntry.h"

#include "pdf/EPdfError.h"
#include "pdf/TPdfArray.h"
#include "pdf/TPdfDestination.h"
#include "pdf/TPdfDocument.h"
#include "pdf/TPdfText.h"
#include "pdf/TPdfXref.h"

#include <cmath>

namespace foliant {

TPdfOutlineEntry::TPdfOutlineEntry(TPdfDocument& doc, TPdfOutlineEntry* parent) : m_doc(doc), m_parent(parent) {
  // The dictionary is registered with the cross-reference table so that other entries can refer to
  // it by reference.
  SetData(doc.Xref().Add(std::make_unique<TPdfDictionary>(&doc.Xref())));
}

TPdfOutlineEntry* TPdfOutlineEntry::AddChild(double topPosition) {
  // Every ancestor counts all of its descendants; adding a grandchild raises the count of the
  // child, the parent and the root.
  for (TPdfOutlineEntry* e = this; e != nullptr; e = e->m_parent) ++e->m_count;
  TPdfOutlineEntry* child = m_doc.CreateOutlineEntry(this);
  if (m_first == nullptr) m_first = child;
  if (m_last != nullptr) {
    m_last->m_next = child;
    child->m_prev = m_last;
  }
  m_last = child;
  if (topPosition >= 0) {
    TPdfDestination* dest = m_doc.CreateDestination();
    dest->SetValue(0, 0);
    // The height is rounded to an integer; 700.6 becomes 701.
    dest->SetValue(1, static_cast<std::int32_t>(std::lround(topPosition)));
    dest->SetZoom(0);
    child->m_dest = dest;
  }
  return child;
}

void TPdfOutlineEntry::Save() {
  TPdfDictionary& d = *Data();
  if (m_parent != nullptr) d.AddReference("Parent", *m_parent->Data());
  // A negative count marks a closed entry; a closed entry with 3 descendants writes -3.
  d.AddNumber("Count", m_opened ? m_count : -m_count);
  d.AddItem("Title", std::make_unique<TPdfTextString>(m_title));
  if (m_dest != nullptr) d.AddItem("Dest", m_dest->GetValue());
  if (m_first != nullptr) d.AddReference("First", *m_first->Data());
  if (m_last != nullptr) d.AddReference("Last", *m_last->Data());
  if (m_prev != nullptr) d.AddReference("Prev", *m_prev->Data());
  if (m_next != nullptr) d.AddReference("Next", *m_next->Data());
}

void TPdfOutlineEntry::SaveTree() {
  // Pre-order walk: child first, then the next sibling, then back up to an ancestor's sibling.
  TPdfOutlineEntry* e = this;
  while (e != nullptr) {
    e->Save();
    if (e->m_first != nullptr) {
      e = e->m_first;
      continue;
    }
    while (e != nullptr && e != this && e->m_next == nullptr) e = e->m_parent;
    e = (e == nullptr || e == this) ? nullptr : e->m_next;
  }
}

TPdfOutlineRoot::TPdfOutlineRoot(TPdfDocument& doc) : TPdfOutlineEntry(doc, nullptr) {
  Data()->AddName("Type", "Outlines");
  SetOpened(true);
}

void TPdfOutlineRoot::Save() {
  TPdfDictionary& d = *Data();
  // The root's count is always written as positive.
  d.AddNumber("Count", Count());
  if (First() != nullptr) d.AddReference("First", *First()->Data());
  if (Last() != nullptr) d.AddReference("Last", *Last()->Data());
}

} // namespace foliant
