#pragma once
// Every part of the main window put in place, in the order the parts build on each other:
// the listing, the Dir Tree tab, the column choice, the settings dialog and the outputs.
// The program and its command-line benchmark start the same window through it.

namespace foliant {

class TForm1;
class TFormListing;
class TFormOutputs;

struct TMainWindowParts {
  TFormListing& listing;
  TFormOutputs& outputs;
};

TMainWindowParts installMainWindowParts(TForm1& form);

} // namespace foliant
