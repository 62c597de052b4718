#pragma once
// A private folder for fuzz targets whose reader takes a path rather than bytes: made once
// per process under the temporary folder, removed when the process ends normally.

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace foliant::fuzz {

// The folder, created on first use.
const std::filesystem::path& scratchFolder();
// Writes `size` bytes to `relativePath` inside the folder (parents created) and returns the
// file's full path.
std::filesystem::path writeScratchFile(const std::filesystem::path& relativePath, const std::uint8_t* data,
                                       std::size_t size);
// Removes everything inside the folder, so that what one input left never meets the next.
void clearScratchFolder();

} // namespace foliant::fuzz
