/*
 * Writes the end of the file in one of two forms. In the classic form, WriteTo writes the trailer
 * dictionary and a "startxref" that points at whatever address SetXrefAddress last stored. In the
 * stream form, ToCrossReference must run before objects are written: it registers an optional
 * object stream, moves eligible dictionaries into it, and then registers the cross-reference
 * stream. Once every other object is out, WriteCrossReferenceStream fills that stream with one
 * binary row per entry, sets /W and /Size, writes it and ends with "startxref". The trailer
 * dictionary also serves as the stream's secondary attributes.
 */
#include "pdf/TPdfTrailer.h"

#include "pdf/EPdfError.h"
#include "pdf/TPdfArray.h"
#include "pdf/TPdfObjectStream.h"
#include "pdf/TPdfWrite.h"
#include "pdf/TPdfXref.h"

namespace foliant {
namespace {

// Bytes needed for an offset field: at least the customary 2, 3 or 4, more past 4 GiB.
int offsetWidth(std::uint64_t maxOffset) {
  // The width grows with the offset: 70000 gives 3 bytes, and 5,000,000,000 gives 5 bytes, because
  // the loop stops once shifting by 40 bits leaves 0.
  if (maxOffset < 60000) return 2;
  if (maxOffset < 13421772) return 3;
  int n = 4;
  while (n < 8 && (maxOffset >> (8 * n)) != 0) ++n;
  return n;
}

// This is the width of the third column, which holds indexes inside the object stream and
// generation numbers.
int indexWidth(std::size_t objectsInStream) {
  if (objectsInStream < 255) return 1;
  if (objectsInStream < 65535) return 2;
  return 3;
}

} // namespace

TPdfTrailer::TPdfTrailer(TPdfXref& xref) : m_xref(xref), m_attributes(&xref) { m_attributes.AddNumber("Size", 0); }

void TPdfTrailer::WriteTo(TPdfWrite& w) {
  // Object number 0 turns encryption off, so strings in the trailer such as /ID are written as
  // they are.
  w.SetCurrentObject(0, 0);
  w.Add("trailer\n");
  m_attributes.WriteContent(w);
  w.Add("\nstartxref\n").AddInt(static_cast<std::int64_t>(m_xrefAddress)).Add("\n%%EOF\n");
}

void TPdfTrailer::ToCrossReference(bool useObjectStream) {
  if (useObjectStream) {
    m_objectStream = m_xref.Add(std::make_unique<TPdfObjectStream>(&m_xref));
    for (std::size_t i = 1; i < m_xref.ItemCount(); ++i) {
      TPdfXrefEntry& e = m_xref.Item(i);
      // Entry 0 and entries that are already written, released or not dictionaries are skipped.
      if (e.Written() || !e.Value || dynamic_cast<TPdfDictionary*>(e.Value.get()) == nullptr) continue;
      e.ObjectStreamIndex = m_objectStream->AddObject(*e.Value);
    }
  }
  // The stream is registered after the scan, so it is never moved into the object stream and its
  // number is below ItemCount when rows are built.
  auto stream = std::make_unique<TPdfStream>(&m_xref, true);
  stream->SetDoNotEncrypt(true);
  stream->Attributes().AddName("Type", "XRef");
  stream->SetSecondaryAttributes(&m_attributes);
  m_xrefStream = m_xref.Add(std::move(stream));
}

void TPdfTrailer::WriteCrossReferenceStream(TPdfWrite& w) {
  // The address is taken before the stream is written, and the stream is written after every other
  // object, so it is the largest offset and sets w2.
  const std::uint64_t address = w.Position();
  m_xrefAddress = address;
  m_attributes.AddNumber("Size", static_cast<std::int64_t>(m_xref.ItemCount()));
  const int w2 = offsetWidth(address);
  const int w3 = indexWidth(m_objectStream != nullptr ? m_objectStream->ObjectCount() : 0);
  // Example: w3 = 2 gives 65535, the third field of the free head row.
  const std::uint64_t allOnes = (std::uint64_t{1} << (8 * w3)) - 1;
  TPdfWrite& data = m_xrefStream->Writer();
  for (std::size_t i = 0; i < m_xref.ItemCount(); ++i) {
    const TPdfXrefEntry& e = m_xref.Item(i);
    if (i == 0) {
      data.AddBigEndian(0, 1).AddBigEndian(0, w2).AddBigEndian(allOnes, w3);
    } else if (e.ObjectStreamIndex >= 0) {
      data.AddBigEndian(2, 1).AddBigEndian(static_cast<std::uint64_t>(m_objectStream->ObjectNumber()), w2)
          .AddBigEndian(static_cast<std::uint64_t>(e.ObjectStreamIndex), w3);
    } else {
      // The stream's own offset is recorded only while WriteObject runs, after the rows are built,
      // so its row uses the address taken above.
      const bool self = static_cast<std::int32_t>(i) == m_xrefStream->ObjectNumber();
      if (!self && e.ByteOffset < 0)
        throw EPdfInvalidOperation("xref: object " + std::to_string(i) + " was never written");
      const std::uint64_t offset = self ? address : static_cast<std::uint64_t>(e.ByteOffset);
      data.AddBigEndian(1, 1).AddBigEndian(offset, w2).AddBigEndian(static_cast<std::uint64_t>(e.GenerationNumber), w3);
    }
  }
  m_xrefStream->Attributes().AddItem("W", TPdfArray::FromInts({1, w2, w3}));
  m_xref.WriteObject(w, m_xrefStream->ObjectNumber(), false);
  // The footer is written under object 0, outside the stream's object.
  w.SetCurrentObject(0, 0);
  w.Add("\nstartxref\n").AddInt(static_cast<std::int64_t>(address)).Add("\n%%EOF\n");
}

} // namespace foliant
