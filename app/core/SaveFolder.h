#pragma once
// The folder the save dialog opens in: the folder last saved to, kept in the settings file
// (section "DlgSave", key "InitialDir"), while it still exists; else the user's documents
// folder (XDG_DOCUMENTS_DIR); else the home folder; else the root. A folder that does not
// answer within the hung-call limit (a share that died) counts as gone.

#include <filesystem>

namespace foliant {

class TAppXMLFileStorage;

// `storage` may be null (the settings were deleted): the documents folder then.
[[nodiscard]] std::filesystem::path InitialSaveFolder(const TAppXMLFileStorage* storage);
// Notes the folder of a file the user chose to save to.
void RememberSaveFolder(TAppXMLFileStorage* storage, const std::filesystem::path& savedFile);

} // namespace foliant
