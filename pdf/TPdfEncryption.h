#pragma once
// Encryption of a PDF file: the standard security handler with RC4 and MD5 (PDF Reference
// 1.7, 3.5.2, revisions 2 and 3).

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace foliant {

class TPdfDictionary;

// What a reader may do without the owner password.
enum TPdfEncryptionPermission : std::uint8_t {
  epPrinting = 1,
  epGeneralEditing = 2,
  epContentExtraction = 4,
  epAnnotations = 8,
  epFillingForms = 16,
  epContentExtractionForAccessibility = 32,
  epDocumentAssembly = 64,
  epPrintingHighResolution = 128,
};
using TPdfEncryptionPermissions = std::uint8_t;
inline constexpr TPdfEncryptionPermissions kPdfAllPermissions = 0xFF;

class TPdfEncryption {
public:
  virtual ~TPdfEncryption() = default;

  // nullptr unless `level` is 1 (RC4 40 bit) or 2 (RC4 128 bit). An empty owner password
  // raises EPdfInvalidOperation: the owner password is never made up by the writer.
  static std::unique_ptr<TPdfEncryption> CreateForLevel(int level, const std::string& userPassword,
                                                        const std::string& ownerPassword,
                                                        TPdfEncryptionPermissions permissions);

  // Encrypts the strings or stream data of object `number`, generation `generation`.
  virtual void EncryptBuffer(std::int32_t number, std::int32_t generation, std::string& bytes) const = 0;
  // Computes the keys for the file identifier and returns the /Encrypt dictionary.
  virtual std::unique_ptr<TPdfDictionary> Attach(const std::array<std::uint8_t, 16>& fileId) = 0;
};

} // namespace foliant
