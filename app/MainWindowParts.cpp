/*
 * Builds the main window's parts on the form and returns the two that callers keep using.
 */
#include "app/MainWindowParts.h"

#include "app/TForm1.h"
#include "app/TFormColumns.h"
#include "app/TFormListing.h"
#include "app/TFormSettings.h"
#include "app/dirtree/TDirTreeFrame.h"
#include "app/outputs/TFormOutputs.h"

namespace foliant {

TMainWindowParts installMainWindowParts(TForm1& form) {
  // The listing goes first: the column choice, settings and outputs are each given it.
  TFormListing& listing = TFormListing::install(form);
  TDirTreeFrame::install(form);
  TFormColumns::install(form, listing);
  TFormSettings::install(form, listing);
  TFormOutputs& outputs = TFormOutputs::install(form, listing);
  return {listing, outputs};
}

} // namespace foliant
