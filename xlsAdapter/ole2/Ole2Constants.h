#pragma once
// Fixed values of the compound file format (MS-CFB).

#include <array>
#include <cstddef>
#include <cstdint>

namespace foliant {

inline constexpr std::uint32_t kOle2FreeSector = 0xFFFFFFFF;
inline constexpr std::uint32_t kOle2EndOfChain = 0xFFFFFFFE;
inline constexpr std::uint32_t kOle2FatSector = 0xFFFFFFFD;
inline constexpr std::uint32_t kOle2DifatSector = 0xFFFFFFFC;
inline constexpr std::uint32_t kOle2MaxRegularSector = 0xFFFFFFFA;
inline constexpr std::uint32_t kOle2NoStream = 0xFFFFFFFF;  // no sibling or child

inline constexpr std::array<std::uint8_t, 8> kOle2Signature{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

inline constexpr std::size_t kOle2HeaderImageSize = 76;  // the header fields before the DIFAT
inline constexpr std::size_t kOle2HeaderSize = 512;
inline constexpr std::size_t kOle2HeaderDifatEntries = 109;
inline constexpr std::size_t kOle2DirEntrySize = 128;
// Streams below this size live in the mini stream. MS-CFB fixes it at 4096; a header naming
// another value is damaged (and would send every stream through 64-byte mini sectors).
inline constexpr std::uint32_t kOle2MiniStreamCutoff = 4096;

enum class TOle2EntryType : std::uint8_t { Empty = 0, Storage = 1, Stream = 2, Root = 5 };

} // namespace foliant
