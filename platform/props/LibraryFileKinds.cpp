#include "platform/props/LibraryFileKinds.h"

namespace foliant::filekind {

bool isMusic(const TPropertyFile& file) { return file.isRegular() && file.mimeType.starts_with("audio/"); }

bool isVideo(const TPropertyFile& file) { return file.isRegular() && file.mimeType.starts_with("video/"); }

bool isPicture(const TPropertyFile& file) { return file.isRegular() && file.mimeType.starts_with("image/"); }

Document documentKind(const TPropertyFile& file) {
  if (!file.isRegular()) return Document::None;
  const std::string_view mime = file.mimeType;
  if (mime == "application/pdf") return Document::Pdf;
  if (mime.starts_with("application/vnd.openxmlformats-officedocument.")) return Document::Ooxml;
  if (mime.starts_with("application/vnd.oasis.opendocument.")) return Document::Odf;
  if (mime == "application/msword" || mime == "application/vnd.ms-excel" || mime == "application/vnd.ms-powerpoint" ||
      mime == "application/vnd.visio" || mime == "application/x-msi" || mime == "application/x-ole-storage" ||
      mime == "application/vnd.ms-publisher" || mime == "application/vnd.ms-word.template.macroenabled.12") {
    return Document::Ole;
  }
  return Document::None;
}

} // namespace foliant::filekind
