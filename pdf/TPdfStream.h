#pragma once
// A stream object: a dictionary and data. The data are collected in the stream's own
// in-memory writer and consumed when the object is written (deflated, encrypted, emptied).

#include "pdf/TPdfDictionary.h"
#include "pdf/TPdfWrite.h"

#include <memory>
#include <string>

namespace foliant {

class TPdfStream : public TPdfObject {
public:
  // `compress`: FlateDecode for data of 100 bytes or more.
  explicit TPdfStream(const TPdfObjectMgr* objectMgr, bool compress = true);

  [[nodiscard]] TPdfDictionary& Attributes() { return m_attributes; }
  [[nodiscard]] const TPdfDictionary& Attributes() const { return m_attributes; }
  // Pairs appended to this stream's dictionary (the trailer's pairs in a cross-reference stream).
  void SetSecondaryAttributes(const TPdfDictionary* pairs) { m_secondary = pairs; }
  [[nodiscard]] bool DoNotEncrypt() const { return m_doNotEncrypt; }
  void SetDoNotEncrypt(bool value) { m_doNotEncrypt = value; }
  [[nodiscard]] const std::string& Filter() const { return m_filter; }
  // "FlateDecode" deflates at writing time; any other filter name marks data already encoded.
  void SetFilter(std::string filter) { m_filter = std::move(filter); }
  [[nodiscard]] TPdfWrite& Writer() { return m_writer; }

  void WriteContent(TPdfWrite& w) override;

private:
  TPdfDictionary m_attributes;
  const TPdfDictionary* m_secondary = nullptr;
  bool m_doNotEncrypt = false;
  std::string m_filter;
  TPdfWrite m_writer;
};

// A stream that is an external object (images; drawn with Do).
class TPdfXObject : public TPdfStream {
public:
  using TPdfStream::TPdfStream;
};

} // namespace foliant
