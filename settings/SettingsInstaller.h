#pragma once
// Puts the settings dialog, the About box and the Settings Summary tab's commands into the
// main window.

namespace foliant {

class TForm1;
class TFormListing;

void InstallSettings(TForm1& form, TFormListing& listing);

} // namespace foliant
