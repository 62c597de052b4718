#pragma once
// The "Network Connect" and "Network Disconnect" dialogs of the Settings Summary tab.
// The connect dialog asks for the address and the credentials itself and passes them to
// GIO for this one mount; the password never leaves memory and is wiped after use.

#include <QDialog>

#include "app/columns/TNetworkMounts.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace foliant {

class TNetworkConnectDialog : public QDialog {
  Q_OBJECT
public:
  explicit TNetworkConnectDialog(QWidget* parent = nullptr);
  ~TNetworkConnectDialog() override;
  [[nodiscard]] QString address() const;

private:
  void connectClicked();
  void finished(const TNetworkResult& result);

  QLineEdit* m_address;
  QLineEdit* m_user;
  QLineEdit* m_domain;
  QLineEdit* m_password;
  QLabel* m_status;
  QPushButton* m_connect;
};

class TNetworkDisconnectDialog : public QDialog {
  Q_OBJECT
public:
  explicit TNetworkDisconnectDialog(QWidget* parent = nullptr);
  void refresh();

private:
  void disconnectClicked();

  QListWidget* m_mounts;
  QLabel* m_status;
  QPushButton* m_disconnect;
  std::vector<TNetworkMount> m_shown;
};

// btnNetworkConnectClick / btnNetworkDisconnectClick: the dialogs, modal. Without GVfs a
// message box says so instead.
void btnNetworkConnectClick(QWidget* parent);
void btnNetworkDisconnectClick(QWidget* parent);

} // namespace foliant
