#pragma once
// Escher trees built by hand from the MS-ODRAW record layout, and the BIFF streams that
// carry them as MS-XLS lays them out: an MSODRAWING record up to each client data (or
// client text box) record, its OBJ (TXO) record, and a CONTINUE after every 8224 bytes.

#include "tests/xlsAdapter/RecordTestSupport.h"
#include "xlsAdapter/base/XlsBuffer.h"
#include "xlsAdapter/drawing/ImageProperties.h"

#include <string>
#include <utility>
#include <vector>

namespace foliant::xlstest {

struct TEscherNode {
  std::uint16_t Pre = 0;
  std::uint16_t Id = 0;
  TRecordData Data;                  // atoms
  std::vector<TEscherNode> Children;  // containers (version 0xF)
  TRecordData After;                 // BIFF records that follow this record (OBJ, TXO)
};

inline TEscherNode Atom(std::uint16_t pre, std::uint16_t id, TRecordData data, TRecordData after = {}) {
  return TEscherNode{pre, id, std::move(data), {}, std::move(after)};
}

inline TEscherNode Container(std::uint16_t id, std::vector<TEscherNode> children, std::uint16_t pre = 0x000F) {
  return TEscherNode{pre, id, {}, std::move(children), {}};
}

inline std::size_t NodeSize(const TEscherNode& node) {
  std::size_t size = 8 + node.Data.size();
  for (const auto& child : node.Children) {
    size += NodeSize(child);
  }
  return size;
}

// The tree's bytes, with the places after which BIFF records are due.
inline void Flatten(const TEscherNode& node, TRecordData& bytes, std::vector<std::pair<std::size_t, TRecordData>>& due) {
  AppendWord(bytes, node.Pre);
  AppendWord(bytes, node.Id);
  AppendCardinal(bytes, static_cast<std::uint32_t>(NodeSize(node) - 8));
  bytes.insert(bytes.end(), node.Data.begin(), node.Data.end());
  if (!node.After.empty()) {
    due.emplace_back(bytes.size(), node.After);
  }
  for (const auto& child : node.Children) {
    Flatten(child, bytes, due);
  }
}

inline TRecordData TreeBytes(const TEscherNode& node) {
  TRecordData bytes;
  std::vector<std::pair<std::size_t, TRecordData>> due;
  Flatten(node, bytes, due);
  return bytes;
}

// Escher bytes as one BIFF record of Id and CONTINUE records of at most 8224 bytes.
inline void AppendSplit(TRecordData& stream, std::uint16_t id, const TRecordData& bytes, std::size_t from,
                        std::size_t to) {
  for (std::size_t start = from; start < to; start += 8224) {
    const std::size_t end = std::min(to, start + 8224);
    AppendRecord(stream, start == from ? id : 0x003C, TRecordData(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                                                                  bytes.begin() + static_cast<std::ptrdiff_t>(end)));
  }
}

// The BIFF records that carry a tree whose first record has the id given.
inline TRecordData TreeStream(const TEscherNode& root, std::uint16_t firstId) {
  TRecordData bytes;
  std::vector<std::pair<std::size_t, TRecordData>> due;
  Flatten(root, bytes, due);
  TRecordData stream;
  std::size_t from = 0;
  std::uint16_t id = firstId;
  for (const auto& [offset, records] : due) {
    AppendSplit(stream, id, bytes, from, offset);
    stream.insert(stream.end(), records.begin(), records.end());
    from = offset;
    id = 0x00EC;
  }
  AppendSplit(stream, id, bytes, from, bytes.size());
  return stream;
}

inline TRecordData Cardinals(std::initializer_list<std::uint32_t> values) {
  TRecordData out;
  for (const auto v : values) {
    AppendCardinal(out, v);
  }
  return out;
}

inline TRecordData Concat(std::initializer_list<TRecordData> parts) {
  TRecordData out;
  for (const auto& part : parts) {
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

// An OBJ record with the common object data (kind, id) and the end sub-record.
inline TRecordData ObjRecord(std::uint16_t kind, std::uint16_t id) {
  TRecordData data = Words({0x0015, 18, kind, id, 0x6011});
  data.resize(data.size() + 12, 0);
  AppendWord(data, 0);
  AppendWord(data, 0);
  TRecordData stream;
  AppendRecord(stream, 0x005D, data);
  return stream;
}

// A TXO record with its text (8-bit) and two runs in CONTINUE records.
inline TRecordData TxoRecords(const std::string& text) {
  TRecordData txo(18, 0);
  SetWord(txo, 0, 0x0212);
  SetWord(txo, 10, static_cast<std::uint16_t>(text.size()));
  SetWord(txo, 12, text.empty() ? 0 : 16);
  TRecordData stream;
  AppendRecord(stream, 0x01B6, txo);
  if (!text.empty()) {
    TRecordData chars{0};
    chars.insert(chars.end(), text.begin(), text.end());
    AppendRecord(stream, 0x003C, chars);
    TRecordData runs(16, 0);
    SetWord(runs, 8, static_cast<std::uint16_t>(text.size()));
    AppendRecord(stream, 0x003C, runs);
  }
  return stream;
}

// Picture or comment-box corners (0-based columns and rows, no offsets).
inline TImageProperties ImageBox(std::int32_t col1, std::int32_t row1, std::int32_t col2, std::int32_t row2,
                                 std::string fileName = {}) {
  TImageProperties box;
  box.FirstColumn = col1;
  box.FirstRow = row1;
  box.LastColumn = col2;
  box.LastRow = row2;
  box.FileName = std::move(fileName);
  return box;
}

inline TRecordData AnchorData(std::initializer_list<std::uint16_t> words) { return Words(words); }

} // namespace foliant::xlstest
