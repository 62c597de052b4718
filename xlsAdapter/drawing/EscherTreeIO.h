#pragma once
// Reading the root of an Escher tree from the first BIFF record that carries it, and
// writing a whole tree split into BIFF records: the first record's id, a CONTINUE after
// every 8224 bytes, and a new MSODRAWING after each OBJ or TXO record.

#include <cstdint>
#include <memory>
#include <span>

namespace foliant {

class TEscherRecord;
class TXlsByteSink;
struct TEscherDwgCache;
struct TEscherDwgGroupCache;

// The root record from the 8-byte header at Position (raises "Error loading Escher record"
// when fewer bytes are there).
[[nodiscard]] std::unique_ptr<TEscherRecord> CreateTreeRoot(std::span<const std::uint8_t> bytes,
                                                            std::size_t& position, TEscherDwgGroupCache* groupCache,
                                                            TEscherDwgCache* dwgCache);
// Bytes the tree takes in the stream, BIFF headers and OBJ/TXO records included.
[[nodiscard]] std::int64_t PlannedTreeSize(const TEscherRecord& root, std::uint16_t firstRecordId);
void SaveEscherTree(TEscherRecord& root, std::uint16_t firstRecordId, TXlsByteSink& stream);

} // namespace foliant
