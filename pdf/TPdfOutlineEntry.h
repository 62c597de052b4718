#pragma once
// The outline (bookmark panel) tree. Entries are written at the end of the file, after
// the save has linked them (/Parent, /First, /Last, /Prev, /Next, /Count).

#include "pdf/TPdfDictionaryWrapper.h"

#include <cstdint>
#include <string>

namespace foliant {

class TPdfDestination;
class TPdfDocument;

class TPdfOutlineEntry : public TPdfDictionaryWrapper {
public:
  // Registers the entry's dictionary with the document.
  TPdfOutlineEntry(TPdfDocument& doc, TPdfOutlineEntry* parent);

  // Adds a child (last of the children) and counts it in this entry and all ancestors.
  // With `topPosition` >= 0 the child opens the current page at that height (XYZ, zoom 0).
  TPdfOutlineEntry* AddChild(double topPosition);

  [[nodiscard]] TPdfOutlineEntry* Parent() const { return m_parent; }
  [[nodiscard]] TPdfOutlineEntry* First() const { return m_first; }
  [[nodiscard]] TPdfOutlineEntry* Last() const { return m_last; }
  [[nodiscard]] TPdfOutlineEntry* Next() const { return m_next; }
  [[nodiscard]] TPdfOutlineEntry* Prev() const { return m_prev; }
  [[nodiscard]] TPdfDestination* Dest() const { return m_dest; }
  void SetDest(TPdfDestination* dest) { m_dest = dest; }
  [[nodiscard]] const std::string& Title() const { return m_title; }
  void SetTitle(std::string utf8) { m_title = std::move(utf8); }
  [[nodiscard]] bool Opened() const { return m_opened; }
  void SetOpened(bool opened) { m_opened = opened; }
  [[nodiscard]] std::int32_t Count() const { return m_count; }
  [[nodiscard]] std::int32_t Level() const { return m_level; }
  void SetLevel(std::int32_t level) { m_level = level; }

  // Stores the links of this entry and of every entry below it in the dictionaries.
  // Walks the tree without recursion, so deep or long outlines cannot exhaust the stack.
  void SaveTree();

protected:
  // The pairs of this one entry.
  virtual void Save();
  TPdfDocument& m_doc;

private:
  TPdfOutlineEntry* m_parent;
  TPdfOutlineEntry* m_next = nullptr;
  TPdfOutlineEntry* m_prev = nullptr;
  TPdfOutlineEntry* m_first = nullptr;
  TPdfOutlineEntry* m_last = nullptr;
  TPdfDestination* m_dest = nullptr;
  std::string m_title;
  bool m_opened = true;
  std::int32_t m_count = 0;
  std::int32_t m_level = 0;
};

// The root of the tree (/Type /Outlines), referred to by the catalog.
class TPdfOutlineRoot final : public TPdfOutlineEntry {
public:
  explicit TPdfOutlineRoot(TPdfDocument& doc);

protected:
  void Save() override;
};

} // namespace foliant
