/*
 * Makes one provider per TPropertyLibraries index (documents, pictures, music, video), all sharing
 * the one TPropertyLibraries that all creates. Each read is offered first to the libraries'
 * helpers. Only when they report Unavailable does readHere ask the in-process provider for that
 * index. readBatch likewise reads in process only the files the helpers hand back, and tells
 * progress before and after each one.
 */
#include "platform/props/TLibraryPropertyProvider.h"

#include "platform/props/LibraryFileKinds.h"

namespace foliant {

TLibraryPropertyProvider::TLibraryPropertyProvider(std::shared_ptr<TPropertyLibraries> libraries,
                                                   TPropertyLibraries::Index index)
    : m_libraries(std::move(libraries)), m_index(index) {}

std::string_view TLibraryPropertyProvider::name() const {
  switch (m_index) {
    case TPropertyLibraries::kDocuments: return "documents";
    case TPropertyLibraries::kPictures: return "pictures";
    case TPropertyLibraries::kMusic: return "music";
    case TPropertyLibraries::kVideo: return "video";
    case TPropertyLibraries::kCount: break;
  }
  return {};
}

bool TLibraryPropertyProvider::provides(const TPropertyKey& key) const {
  switch (m_index) {
    case TPropertyLibraries::kDocuments: return filekind::isDocumentKey(key);
    case TPropertyLibraries::kPictures: return filekind::isPictureKey(key);
    case TPropertyLibraries::kMusic: return filekind::isMusicKey(key);
    case TPropertyLibraries::kVideo: return filekind::isVideoKey(key);
    case TPropertyLibraries::kCount: break;
  }
  return false;
}

bool TLibraryPropertyProvider::accepts(const TPropertyFile& file) const {
  switch (m_index) {
    case TPropertyLibraries::kDocuments: {
      const filekind::Document kind = filekind::documentKind(file);
      // OLE documents are accepted only when the libraries have an OLE summary reader.
      return kind != filekind::Document::None && (kind != filekind::Document::Ole || m_libraries->hasOle());
    }
    case TPropertyLibraries::kPictures: return filekind::isPicture(file);
    case TPropertyLibraries::kMusic: return filekind::isMusic(file);
    case TPropertyLibraries::kVideo: return filekind::isVideo(file);
    case TPropertyLibraries::kCount: break;
  }
  return false;
}

void TLibraryPropertyProvider::read(const TPropertyFile& file, const std::vector<TPropertyKey>& wanted,
                                    TPropertySet& out, TReadBudget& budget) const {
  // Any outcome other than Unavailable ends the read here, with no in-process read.
  if (m_libraries->helpers().read(m_index, file, wanted, out, budget) != TPropertyHelpers::Outcome::Unavailable) return;
  readHere(file, wanted, out, budget);
}

void TLibraryPropertyProvider::readBatch(std::span<TBatchFile> files, IBatchProgress& progress) const {
  // The returned indexes are the files the helpers left for this process.
  for (const std::size_t i : m_libraries->helpers().readBatch(m_index, files, progress)) {
    progress.readsHere(i);
    readHere(*files[i].file, files[i].wanted, *files[i].out, *files[i].budget);
    progress.done(i);
  }
}

void TLibraryPropertyProvider::rest() const { m_libraries->helpers().rest(); }

void TLibraryPropertyProvider::readHere(const TPropertyFile& file, const std::vector<TPropertyKey>& wanted,
                                        TPropertySet& out, TReadBudget& budget) const {
  // The first read in this process loads the libraries: their load is the program's cost,
  // not this file's.
  const std::chrono::nanoseconds loadBegan = budget.workClockNow();
  // When no provider comes back for this index, nothing is filled.
  const IPropertyProvider* target = m_libraries->provider(m_index);
  // The time since loadBegan is excused from the budget's work time, so loading the libraries is
  // not charged to this file.
  budget.excuseWorkSince(loadBegan);
  if (target) target->read(file, wanted, out, budget);
}

std::vector<std::shared_ptr<const IPropertyProvider>> TLibraryPropertyProvider::all(
    std::shared_ptr<const IOleSummaryReader> ole) {
  auto libraries = std::make_shared<TPropertyLibraries>(std::move(ole));
  std::vector<std::shared_ptr<const IPropertyProvider>> out;
  // kCount closes the index list, so this makes one provider per index, all sharing `libraries`.
  for (std::size_t i = 0; i < TPropertyLibraries::kCount; ++i) {
    out.push_back(std::make_shared<TLibraryPropertyProvider>(libraries, static_cast<TPropertyLibraries::Index>(i)));
  }
  return out;
}

} // namespace foliant
