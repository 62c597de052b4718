#pragma once
// The corners of a picture or comment box as the file facade passes them: columns and rows
// (1-based at the facade, 0-based once stored), offsets in 1/1024 of a column width and
// 1/255 of a row height, and the picture's file name (its shape name).

#include <cstdint>
#include <string>

namespace foliant {

struct TImageProperties {
  std::int32_t FirstColumn = 0;
  std::int32_t FirstColumnOffset = 0;
  std::int32_t FirstRow = 0;
  std::int32_t FirstRowOffset = 0;
  std::int32_t LastColumn = 0;
  std::int32_t LastColumnOffset = 0;
  std::int32_t LastRow = 0;
  std::int32_t LastRowOffset = 0;
  std::string FileName;
};

} // namespace foliant
