#pragma once
// The end of the file: the trailer dictionary and "startxref", after either the classic
// cross-reference table or (PDF 1.5) a cross-reference stream.

#include "pdf/TPdfDictionary.h"

#include <cstdint>

namespace foliant {

class TPdfObjectStream;
class TPdfStream;
class TPdfWrite;
class TPdfXref;

class TPdfTrailer {
public:
  explicit TPdfTrailer(TPdfXref& xref);

  // /Size, /Root, /Info, and /ID and /Encrypt when used.
  [[nodiscard]] TPdfDictionary& Attributes() { return m_attributes; }
  [[nodiscard]] std::uint64_t XrefAddress() const { return m_xrefAddress; }
  void SetXrefAddress(std::uint64_t address) { m_xrefAddress = address; }

  // Classic form: "trailer", the dictionary, "startxref", the table's offset, "%%EOF".
  void WriteTo(TPdfWrite& w);

  // PDF 1.5: registers the cross-reference stream (never encrypted; it carries the
  // trailer's pairs) and, when `useObjectStream`, an object stream into which every
  // numbered dictionary not yet written is moved.
  void ToCrossReference(bool useObjectStream);
  [[nodiscard]] TPdfStream* CrossReferenceStream() const { return m_xrefStream; }
  // Writes the cross-reference stream at the writer's position (after every other
  // object), then "startxref" and "%%EOF".
  void WriteCrossReferenceStream(TPdfWrite& w);

private:
  TPdfXref& m_xref;
  TPdfDictionary m_attributes;
  std::uint64_t m_xrefAddress = 0;
  TPdfStream* m_xrefStream = nullptr;
  TPdfObjectStream* m_objectStream = nullptr;
};

} // namespace foliant
