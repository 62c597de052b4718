#pragma once
// A PDF 1.5 object stream (/Type /ObjStm): numbered dictionaries stored together in one
// compressed stream instead of one by one in the file.

#include "pdf/TPdfStream.h"

#include <vector>

namespace foliant {

class TPdfObjectStream final : public TPdfXObject {
public:
  explicit TPdfObjectStream(const TPdfObjectMgr* objectMgr);

  // Adds an indirect object (not a stream); returns its index in this stream.
  std::int32_t AddObject(TPdfObject& object);
  [[nodiscard]] std::size_t ObjectCount() const { return m_objects.size(); }

  // Writes "number offset" pairs, then the objects' values; /N and /First describe them.
  void WriteContent(TPdfWrite& w) override;

private:
  std::vector<TPdfObject*> m_objects;
};

} // namespace foliant
