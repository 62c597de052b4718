// The settings file as the program meets it at start-up: the preferences and the window's
// stored controls and check lists read from it, then written back and read again. A file
// that does not parse is set aside; nothing is thrown.

#include "prefs/CustomPrefsStorage.h"
#include "prefs/TAppXMLFileStorage.h"
#include "prefs/TCustomPrefs.h"
#include "prefs/TFormStorage.h"
#include "tests/fuzz/FuzzScratch.h"
#include "tests/prefs/FakeForm.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace foliant;
  fuzz::clearScratchFolder();  // a file set aside as ".bad" must not pile up
  const auto path = fuzz::writeScratchFile("FoliantPro.xml", data, size);
  TAppXMLFileStorage file(path);
  TFormStorage storage(file);
  TCustomPrefs prefs;
  LoadPrefs(storage, prefs);
  test::FakeForm form;
  storage.restoreControls(form);
  if (!file.canSave()) return 0;
  SavePrefs(storage, prefs);
  storage.saveControls(form);
  file.save();
  TAppXMLFileStorage again(path);
  (void)again.serialize();
  return 0;
}
