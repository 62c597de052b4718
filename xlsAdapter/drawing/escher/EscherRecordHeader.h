#pragma once
// The 8-byte header of an OfficeArt (Escher) record and the record types the engine knows
// (MS-ODRAW): version in bits 0-3 of Pre (0xF for a container), instance in bits 4-15, the
// record type, and the length of the data that follows.

#include <cstddef>
#include <cstdint>
#include <span>

namespace foliant {

struct TEscherRecordHeader {
  std::uint16_t Pre = 0;
  std::uint16_t Id = 0;
  std::uint32_t Size = 0;

  [[nodiscard]] bool IsContainer() const { return (Pre & 0x000F) == 0x000F; }
  [[nodiscard]] std::uint16_t Instance() const { return static_cast<std::uint16_t>(Pre >> 4); }
  void SetInstance(std::uint16_t instance) {
    Pre = static_cast<std::uint16_t>((Pre & 0x000F) | (instance << 4));
  }
};

inline constexpr std::size_t kEscherHeaderSize = 8;

// The header at Position, which then moves past it; fewer than 8 bytes there raise "Error
// loading Escher record".
[[nodiscard]] TEscherRecordHeader ReadEscherHeader(std::span<const std::uint8_t> bytes, std::size_t& position);
// Containers nest this deep at most; deeper trees in a file are refused, so that neither
// loading nor saving nor freeing a tree can exhaust the stack.
inline constexpr int kMaxEscherDepth = 64;

namespace EscherType {
inline constexpr std::uint16_t DggContainer = 0xF000;
inline constexpr std::uint16_t BStoreContainer = 0xF001;
inline constexpr std::uint16_t DgContainer = 0xF002;
inline constexpr std::uint16_t SpgrContainer = 0xF003;
inline constexpr std::uint16_t SpContainer = 0xF004;
inline constexpr std::uint16_t SolverContainer = 0xF005;
inline constexpr std::uint16_t Dgg = 0xF006;
inline constexpr std::uint16_t BSE = 0xF007;
inline constexpr std::uint16_t Dg = 0xF008;
inline constexpr std::uint16_t Spgr = 0xF009;
inline constexpr std::uint16_t Sp = 0xF00A;
inline constexpr std::uint16_t OPT = 0xF00B;
inline constexpr std::uint16_t ClientTextBox = 0xF00D;
inline constexpr std::uint16_t ClientAnchor = 0xF010;
inline constexpr std::uint16_t ClientData = 0xF011;
inline constexpr std::uint16_t ConnectorRule = 0xF012;
inline constexpr std::uint16_t AlignRule = 0xF013;
inline constexpr std::uint16_t ArcRule = 0xF014;
inline constexpr std::uint16_t CalloutRule = 0xF017;
inline constexpr std::uint16_t SplitMenuColors = 0xF11E;
} // namespace EscherType

} // namespace foliant
