/*
 * Forwards each IColumnChoiceHost call to one of two references: the window answers isIdle and
 * showMessage, the listing controller the rest. Both must outlive the host, which keeps no state
 * of its own.
 */
#pragma once
// The column choice's host made of the main window and its listing controller.

#include "app/columns/IColumnChoiceHost.h"
#include "app/listing/IListingWindow.h"
#include "app/listing/TListingController.h"

namespace foliant {

class TListingColumnHost : public IColumnChoiceHost {
public:
  TListingColumnHost(IListingWindow& window, TListingController& listing) : m_window(window), m_listing(listing) {}

  [[nodiscard]] bool listingEnabled() const override { return m_listing.listingEnabled(); }
  [[nodiscard]] bool isIdle() const override { return m_window.isIdle(); }
  // Search mode is reported as whatever fileListVisible says.
  [[nodiscard]] bool searchMode() const override { return m_listing.fileListVisible(); }
  void showMessage(const QString& text) override { m_window.showMessage(text); }
  void RefreshFileList() override { m_listing.RefreshFileList(); }
  void SHTChange() override { m_listing.SHTChange(); }

private:
  IListingWindow& m_window;
  TListingController& m_listing;
};

} // namespace foliant
