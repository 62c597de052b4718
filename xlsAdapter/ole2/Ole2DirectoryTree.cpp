/*
 * Deletion runs in two passes: matching entries are marked, together with everything under their
 * Child link, and then TreeRepair::Fix walks down from the root's child, replacing each link to a
 * deleted entry with an entry that takes its place. Each index is checked against the vector and
 * each depth against the entry count, so links that point outside or loop raise instead of
 * recursing without end. An index of -1 means no link.
 */
#include "xlsAdapter/ole2/Ole2DirectoryTree.h"

#include "xlsAdapter/base/EExcelException.h"
#include "xlsAdapter/base/XlsText.h"

#include <stdexcept>

namespace foliant {
namespace {

class TreeRepair {
public:
  explicit TreeRepair(std::vector<TOneDirEntry>& entries) : m_entries(entries) {}

  void MarkSubtreeDeleted(std::int32_t index, std::size_t depth) {
    if (index < 0) {
      return;
    }
    CheckIndex(index, depth);
    auto& entry = m_entries[static_cast<std::size_t>(index)];
    entry.Deleted = true;
    MarkSubtreeDeleted(entry.LeftSibling, depth + 1);
    MarkSubtreeDeleted(entry.RightSibling, depth + 1);
    MarkSubtreeDeleted(entry.Child, depth + 1);
  }

  // Returns the index that replaces Index in its parent's link.
  std::int32_t Fix(std::int32_t index, std::size_t depth) {
    // The root at index 0 is never replaced. A replacement may itself be deleted, so the loop
    // repeats, and Hops deepens the count so that a ring of deleted entries still raises.
    for (std::size_t hops = 0; index >= 1 && m_entries[static_cast<std::size_t>(Checked(index, depth))].Deleted;
         ++hops) {
      index = Replacement(index, depth + hops);
    }
    if (index < 0) {
      return index;
    }
    CheckIndex(index, depth);
    auto& entry = m_entries[static_cast<std::size_t>(index)];
    entry.LeftSibling = Fix(entry.LeftSibling, depth + 1);
    entry.RightSibling = Fix(entry.RightSibling, depth + 1);
    entry.Child = Fix(entry.Child, depth + 1);
    return index;
  }

private:
  std::int32_t Replacement(std::int32_t index, std::size_t depth) {
    const auto& gone = m_entries[static_cast<std::size_t>(index)];
    // With one side empty, the other side (possibly -1) moves up: left -1 and right 5 give 5.
    if (gone.LeftSibling < 0 || gone.RightSibling < 0) {
      return gone.LeftSibling < 0 ? gone.RightSibling : gone.LeftSibling;
    }
    // The leftmost entry of the right subtree takes the deleted entry's place.
    std::int32_t parent = -1;
    std::int32_t leftmost = Checked(gone.RightSibling, depth);
    for (std::size_t steps = 0; m_entries[static_cast<std::size_t>(leftmost)].LeftSibling >= 0; ++steps) {
      parent = leftmost;
      leftmost = Checked(m_entries[static_cast<std::size_t>(leftmost)].LeftSibling, depth + steps);
    }
    auto& moved = m_entries[static_cast<std::size_t>(leftmost)];
    // Example: Gone has left 3 and right 7, 7's left is 9, and 9 has right 11 and no left. Then 7
    // takes 11 as its left, 9 takes right 7 and left 3, and 9 is returned. When the right child
    // has no left, it keeps its own right.
    if (parent >= 0) {
      m_entries[static_cast<std::size_t>(parent)].LeftSibling = moved.RightSibling;
      moved.RightSibling = gone.RightSibling;
    }
    moved.LeftSibling = gone.LeftSibling;
    return leftmost;
  }

  std::int32_t Checked(std::int32_t index, std::size_t depth) {
    CheckIndex(index, depth);
    return index;
  }

  void CheckIndex(std::int32_t index, std::size_t depth) const {
    // A path longer than the entry count must revisit some entry.
    if (index < 0 || static_cast<std::size_t>(index) >= m_entries.size() || depth > m_entries.size()) {
      RaiseXls(TXlsMessage::ErrorReadingRecords);
    }
  }

  std::vector<TOneDirEntry>& m_entries;
};

} // namespace

void DeleteDirectoryEntries(std::vector<TOneDirEntry>& entries, const std::vector<std::u16string>& names,
                            bool& recolorAll) {
  TreeRepair repair(entries);
  // Starts at 1, so the root's name is never matched; the siblings of a matched entry stay and are
  // re-linked by Fix.
  for (std::size_t i = 1; i < entries.size(); ++i) {
    for (const auto& name : names) {
      if (!entries[i].Deleted && SameTextIgnoringCase(entries[i].Name, name)) {
        entries[i].Deleted = true;
        repair.MarkSubtreeDeleted(entries[i].Child, 0);
        // Never cleared here, so a true passed in stays true.
        recolorAll = recolorAll || entries[i].Color == 1;
        break;
      }
    }
  }
  if (entries.empty()) {
    return;
  }
  // The root can be marked only through a link from below that points back to index 0.
  if (entries[0].Deleted) {
    throw std::logic_error("Can't delete root");
  }
  entries[0].Child = repair.Fix(entries[0].Child, 0);
}

} // namespace foliant
