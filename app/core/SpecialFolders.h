#pragma once
// The names of the special folders that the folder tree and the favourites menu know by
// number ("[Recycle Bin]" is folder 1).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace foliant {

struct R_SF {
  std::string_view Name;
  std::uint8_t Id;
};

// Rows 0 to 50 carry the ids 0 to 50 in order; row 51 is the invalid id 53.
extern const std::array<R_SF, 52> SpecialFolderTable;

inline constexpr std::uint8_t kInvalidSpecialFolder = 53;

// The name of the first row with that id; "InValid" (no brackets) when there is none.
[[nodiscard]] std::string SpecialFolderName(int id);
// The id of the first row whose name equals `name` exactly (case and trailing blanks
// count); 53 when none does.
[[nodiscard]] int SpecialFolderId(std::string_view name);

} // namespace foliant
