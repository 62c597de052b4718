#pragma once
// The order of the directory tree's siblings: folder nodes before file nodes, each group by
// name without regard to case, in the collation of the user's locale (the process's
// LC_COLLATE and LC_CTYPE; the C locale compares code points).

#include <string>
#include <string_view>

namespace foliant {

// -1 when the first node goes first, 1 when the second does, 0 when both are of one kind
// and their display names differ only in case.
[[nodiscard]] int FileTreeCompare(bool folder1, std::string_view displayName1, bool folder2,
                                  std::string_view displayName2);

// A key whose plain comparison (std::wstring's operator<) orders display names as
// FileTreeCompare orders two nodes of one kind: computed once per name, so that sorting
// many siblings does not collate the same name again and again.
[[nodiscard]] std::wstring CaselessCollationKey(std::string_view displayName);

} // namespace foliant
