// PDF/A-1 parts (output intent, metadata), the file identifier and encryption set-up.
#include "pdf/TPdfDocument.h"

#include "pdf/PdfMd5.h"
#include "pdf/PdfSrgbProfile.h"
#include "pdf/PdfXmpMetadata.h"
#include "pdf/TPdfArray.h"
#include "pdf/TPdfCatalog.h"
#include "pdf/TPdfEncryption.h"
#include "pdf/TPdfInfo.h"
#include "pdf/TPdfStream.h"
#include "pdf/TPdfText.h"
#include "pdf/TPdfTrailer.h"
#include "pdf/TPdfXref.h"
#include "platform/base/HexDigits.h"

#include <chrono>
#include <random>

namespace foliant {

void TPdfDocument::createPdfA1Parts() {
  // /N 3 declares three colour components for the ICC profile that the output intent references
  // below.
  TPdfStream* profile = m_xref->Add(std::make_unique<TPdfStream>(m_xref.get(), true));
  profile->Attributes().AddNumber("N", 3);
  profile->Writer().Add(BuildSrgbIccProfile());

  auto intent = std::make_unique<TPdfDictionary>(m_xref.get());
  intent->AddName("Type", "OutputIntent");
  intent->AddName("S", "GTS_PDFA1");
  intent->AddItem("OutputConditionIdentifier", std::make_unique<TPdfText>("sRGB"));
  intent->AddItem("RegistryName", std::make_unique<TPdfText>("http://www.color.org"));
  intent->AddReference("DestOutputProfile", *profile);
  auto intents = std::make_unique<TPdfArray>(m_xref.get());
  intents->AddItem(std::move(intent));
  TPdfDictionary& catalog = *m_root->Data();
  catalog.AddItem("OutputIntents", std::move(intents));
  catalog.AddRawText("MarkInfo", "<</Marked true>>");

  // Metadata streams stay uncompressed so that tools can find the packet (ISO 19005-1, 6.7.2).
  m_metadata = m_xref->Add(std::make_unique<TPdfStream>(m_xref.get(), false));
  // The stream stays empty here; SaveToStreamDirectBegin calls fillMetadata for PDF/A-1 documents,
  // which writes the XMP packet into it.
  m_metadata->Attributes().AddName("Type", "Metadata");
  m_metadata->Attributes().AddName("Subtype", "XML");
  catalog.AddReference("Metadata", *m_metadata);
}

void TPdfDocument::fillMetadata() {
  if (m_metadata == nullptr) return;
  TPdfXmpFields f;
  // Info fields map onto XMP under other names: Author becomes Creator, Subject becomes
  // Description and Creator becomes CreatorTool, with the modification date already set by the
  // save that called this.
  f.CreateDate = m_info->CreationDate();
  f.ModifyDate = m_info->ModDate();
  f.CreatorTool = m_info->Creator();
  f.Title = m_info->Title();
  f.Creator = m_info->Author();
  f.Description = m_info->Subject();
  f.Keywords = m_info->Keywords();
  f.Producer = m_info->Producer();
  // Whatever TakeData returns is dropped before the packet is added, so the stream ends up holding
  // just this packet.
  m_metadata->Writer().TakeData();
  m_metadata->Writer().Add(BuildXmpPacket(f));
}

std::array<std::uint8_t, 16> TPdfDocument::makeFileIdentifier() const {
  // Four random 31-bit values, the first offset by the steady clock's tick count, are hashed into
  // a 16-byte MD5 digest; the identifier does not depend on the document content.
  std::random_device device;
  PdfMd5 md5;
  const auto ticks = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (int i = 0; i < 4; ++i) {
    std::uint32_t v = device() & 0x7FFFFFFF;
    if (i == 0) v += static_cast<std::uint32_t>(ticks);
    md5.Update(&v, sizeof v);
  }
  const PdfMd5::Digest d = md5.Finish();
  std::array<std::uint8_t, 16> id{};
  std::copy(d.begin(), d.end(), id.begin());
  return id;
}

void TPdfDocument::attachEncryption() {
  // Both /ID entries hold the same hex string of m_fileId, and Attach derives the file key from
  // those same bytes, so the written identifier matches the one used for encryption.
  std::string hex = "<";
  for (const auto b : m_fileId) appendUpperHex(hex, b);
  hex += ">";
  m_trailer->Attributes().AddRawText("ID", "[" + hex + hex + "]");
  if (m_encryption) m_trailer->Attributes().AddItem("Encrypt", m_encryption->Attach(m_fileId));
}

} // namespace foliant
