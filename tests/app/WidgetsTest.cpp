#include "app/ControlHelpers.h"
#include "app/QtPoolThreads.h"
#include "app/SaveFileDialog.h"
#include "app/TCheckListBoxEx.h"
#include "app/TFlowLayout.h"
#include "app/TUpDown.h"
#include "app/UnityLauncherEntry.h"
#include "app/listing/TFolderTreeModel.h"
#include "app/listing/TShellTree.h"
#include "platform/fs/FileSystemAsk.h"
#include "tests/support/EventGuard.h"
#include "tests/support/HeldDevice.h"
#include "tests/support/TestFolders.h"
#include "tests/support/WindowWatch.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDBusConnection>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QAbstractItemModel>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QImage>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include <sys/resource.h>

using namespace foliant;

std::atomic<int> g_childrenEnded{0};

// Qt's pool takes its threads at the start without a child process to wait for where the
// process limit leaves far more room than the whole system's threads take: those children
// held the window back a few dozen milliseconds on a busy machine.
TEST(QtPoolThreads, AreTakenWithoutChildrenWhereTheProcessLimitIsFarOff) {
  rlimit limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_NPROC, &limit), 0);
  // Finite, so that the limit is looked at, and far off (a hard limit is raised where we may).
  const rlimit farOff{rlim_t{1} << 22, rlim_t{1} << 22};
  if (::setrlimit(RLIMIT_NPROC, &farOff) != 0) {
    limit.rlim_cur = limit.rlim_max;
    ASSERT_EQ(::setrlimit(RLIMIT_NPROC, &limit), 0);
  }
  const auto previous = std::signal(SIGCHLD, [](int) { ++g_childrenEnded; });
  EXPECT_GE(KeepQtPoolThreads(), 1);
  std::signal(SIGCHLD, previous);
  EXPECT_EQ(g_childrenEnded.load(), 0);
}

TEST(ControlHelpers, SetCheckedSilentlyRunsNoHandler) {
  QCheckBox box;
  int clicks = 0;
  QObject::connect(&box, &QCheckBox::toggled, [&] { ++clicks; });
  SetCheckedSilently(&box, true);
  EXPECT_TRUE(box.isChecked());
  EXPECT_EQ(clicks, 0);
  box.setChecked(false);
  EXPECT_EQ(clicks, 1);
}

// A wrapping row that has the width for all its controls places them as a box row does (the
// edit that expands takes the room left); narrower, it goes on in further rows with each
// control at least its least size, none over another, all within the row's width, and
// asks for the height its rows take.
TEST(TFlowLayout, OneRowLooksAsABoxRowAndANarrowOneWrapsEachControlWhole) {
  const auto fill = [](QLayout& layout) {
    layout.setContentsMargins(0, 0, 0, 0);
    const std::vector<QWidget*> controls{new QLineEdit("*"), new QPushButton("Go"),
                                         new QPushButton("Files and Folders"), new QPushButton("Refresh"),
                                         new QCheckBox("Hidden")};
    for (QWidget* control : controls)
      layout.addWidget(control);
    return controls;
  };
  QWidget box;
  auto* boxLayout = new QHBoxLayout(&box);
  const std::vector<QWidget*> inBox = fill(*boxLayout);
  QWidget flow;
  auto* flowLayout = new TFlowLayout(&flow);
  const std::vector<QWidget*> inFlow = fill(*flowLayout);
  ASSERT_EQ(flowLayout->sizeHint().width(), boxLayout->sizeHint().width());

  const int wide = box.sizeHint().width() + 120;
  box.resize(wide, box.sizeHint().height());
  flow.resize(wide, box.sizeHint().height());
  box.layout()->activate();
  flow.layout()->activate();
  ASSERT_GE(inBox[0]->width(), inBox[0]->minimumSizeHint().width() + 120);
  for (std::size_t i = 0; i < inBox.size(); ++i)
    EXPECT_EQ(inFlow[i]->geometry(), inBox[i]->geometry()) << i;

  for (const int narrow : {box.sizeHint().width() / 2, inFlow[2]->minimumSizeHint().width()}) {
    const int height = flowLayout->heightForWidth(narrow);
    flow.resize(narrow, height);
    flowLayout->setGeometry(flow.rect());
    int bottom = 0;
    for (std::size_t i = 0; i < inFlow.size(); ++i) {
      const QRect place = inFlow[i]->geometry();
      EXPECT_GE(place.width(), inFlow[i]->minimumSizeHint().width()) << narrow << " " << i;
      EXPECT_TRUE(flow.rect().contains(place)) << narrow << " " << i;
      for (std::size_t j = 0; j < i; ++j)
        EXPECT_FALSE(place.intersects(inFlow[j]->geometry())) << narrow << " " << i << " " << j;
      bottom = std::max(bottom, place.bottom() + 1);
    }
    EXPECT_GT(height, box.sizeHint().height()) << narrow;
    EXPECT_LE(bottom, height) << narrow;
  }
}

// The name a save takes from the name box: the type's extension unless the user typed one.
TEST(SaveFileDialog, TheTypesExtensionIsAddedUnlessTheUserTypedOne) {
  const struct {
    const char* typed;
    const char* saved;
  } cases[] = {
      {"small", "small.csv"},               // the offered folder name
      {"photos.2024", "photos.2024.csv"},   // offered: its dot is no extension
      {"list", "list.csv"},
      {"list.CSV", "list.CSV"},
      {"notes.txt", "notes.txt"},           // an extension of the user's own
      {"sub/list", "sub/list.csv"},
      {"sub.d/list", "sub.d/list.csv"},     // a dot in a folder's name is no extension
      {"/abs/list.csv", "/abs/list.csv"},
  };
  for (const auto& c : cases) {
    const QString offered = QString::fromLatin1(c.typed) == "small" ? "small" : "photos.2024";
    EXPECT_EQ(NameWithDefaultExtension(QString::fromLatin1(c.typed), offered, "csv").toStdString(), c.saved) << c.typed;
  }
  EXPECT_EQ(NameWithDefaultExtension("list", "list", "").toStdString(), "list");
}

// Replacing a file asks first; a file that other names share (hard links) gets a new file
// under this name and leaves the others the old content: the question says so. The dialog
// asks about the name off the window's thread, so the question comes later; after a "No" the
// dialog is still open.
TEST(SaveFileDialog, ReplacingAFileAsksFirstAndSaysWhatOtherNamesKeep) {
  const test::TempFolder temp;
  const std::filesystem::path linked = temp.path() / "linked.csv";
  test::writeFile(linked, "old");
  EXPECT_TRUE(ReplaceLinkedFileQuestion(QString::fromStdString(linked.string())).isEmpty());
  std::filesystem::create_hard_link(linked, temp.path() / "second name.csv");
  std::filesystem::create_hard_link(linked, temp.path() / "third name.csv");
  test::writeFile(temp.path() / "plain.csv", "old");
  const struct {
    const char* name;
    const char* question;
  } cases[] = {
      {"linked.csv", "linked.csv already exists and has 2 other names (hard links). The save gives this name a new "
                     "file; the other names keep the old content.\nDo you want to replace it?"},
      {"plain.csv", "plain.csv already exists.\nDo you want to replace it?"},
  };
  for (const auto& c : cases) {
    for (const bool replace : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (replace ? " replaced" : " kept"));
      QString asked;
      QPointer<QDialog> saveDialog;
      const test::WhenShown question(
          [&](QWidget& box) {
            auto& message = static_cast<QMessageBox&>(box);
            asked = message.text();
            message.button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
            if (!replace && saveDialog)
              QMetaObject::invokeMethod(saveDialog.data(), &QDialog::reject, Qt::QueuedConnection);
          },
          test::WhenShown::windowOf<QMessageBox>());
      const test::WhenShown dialog(
          [&](QWidget& shown) {
            saveDialog = static_cast<QDialog*>(&shown);
            saveDialog->accept();
          },
          test::WhenShown::windowNamed("DlgSave"));
      const std::optional<std::filesystem::path> chosen =
          RunSaveDialog(nullptr, {.fileName = c.name, .defaultExtension = "csv", .filter = "CSV|*.csv",
                                  .folder = temp.path()});
      EXPECT_EQ(asked.toStdString(), c.question);
      EXPECT_EQ(chosen, replace ? std::optional(temp.path() / c.name) : std::nullopt);
    }
  }
}

// Enter on a folder's name in the name box, or on its row in the list, opens the folder,
// whose files the list then shows; Enter on the row saves nothing (the dialog's default
// button once saved the offered name in the folder the row had opened).
TEST(SaveFileDialog, EnterOnAFolderOpensIt) {
  const test::TempFolder temp;
  test::writeFile(temp.path() / "reports" / "march.csv", "x");
  test::writeFile(temp.path() / "top.csv", "x");
  for (const bool onRow : {false, true}) {
    SCOPED_TRACE(onRow ? "on its row" : "on its name");
    const test::WhenShown dialog(
        [&](QWidget& shown) {
          auto* nameBox = shown.findChild<QLineEdit*>("fileNameEdit");
          auto* list = shown.findChild<QListView*>("listView");
          const auto shows = [list](const QStringList& names) {
            QStringList listed;
            for (int row = 0; row < list->model()->rowCount(); ++row) listed << list->model()->index(row, 0).data().toString();
            return listed == names;
          };
          if (onRow) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return shows({"reports", "top.csv"}); }, test::kEventGuardMs));
            list->setCurrentIndex(list->model()->index(0, 0));
            QTest::keyClick(list, Qt::Key_Return);
          } else {
            nameBox->setText("reports");
            QTest::keyClick(nameBox, Qt::Key_Return);
          }
          EXPECT_TRUE(QTest::qWaitFor([&] { return shows({"march.csv"}); }, test::kEventGuardMs));
          EXPECT_EQ(nameBox->text().toStdString(), onRow ? "list" : "");
          EXPECT_EQ(shown.findChild<QComboBox*>("lookInCombo")->currentText().toStdString(),
                    (temp.path() / "reports").string());
          // No question about the offered name is under way.
          if (onRow) {
            EXPECT_TRUE(shown.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Save)->isEnabled());
          }
          static_cast<QDialog&>(shown).reject();
        },
        test::WhenShown::windowNamed("DlgSave"));
    EXPECT_EQ(RunSaveDialog(nullptr, {.fileName = "list", .defaultExtension = "csv", .filter = "CSV|*.csv",
                                      .folder = temp.path()}),
              std::nullopt);
  }
}

// Each row shows its kind's icon (the icons are made when a kind is first shown).
TEST(SaveFileDialog, EachRowShowsTheIconOfItsKind) {
  const test::TempFolder temp;
  test::writeFile(temp.path() / "folder" / "inside.csv", "x");
  test::writeFile(temp.path() / "file.csv", "x");
  std::filesystem::create_symlink(temp.path() / "file.csv", temp.path() / "link.csv");
  const test::WhenShown dialog(
      [&](QWidget& shown) {
        auto* list = shown.findChild<QListView*>("listView");
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() == 3; }, test::kEventGuardMs));
        const auto imageOf = [](const QIcon& icon) { return icon.pixmap(16).toImage(); };
        std::map<std::string, QImage> shownIcons;
        for (int row = 0; row < 3; ++row) {
          const QModelIndex index = list->model()->index(row, 0);
          shownIcons[index.data().toString().toStdString()] = imageOf(index.data(Qt::DecorationRole).value<QIcon>());
        }
        QStyle* style = shown.style();
        EXPECT_EQ(shownIcons["folder"], imageOf(style->standardIcon(QStyle::SP_DirIcon)));
        EXPECT_EQ(shownIcons["file.csv"], imageOf(style->standardIcon(QStyle::SP_FileIcon)));
        EXPECT_EQ(shownIcons["link.csv"], imageOf(style->standardIcon(QStyle::SP_FileLinkIcon)));
        EXPECT_NE(shownIcons["link.csv"], shownIcons["file.csv"]);
        static_cast<QDialog&>(shown).reject();
      },
      test::WhenShown::windowNamed("DlgSave"));
  EXPECT_EQ(RunSaveDialog(nullptr, {.fileName = "list", .defaultExtension = "csv", .filter = "CSV|*.csv",
                                    .folder = temp.path()}),
            std::nullopt);
}

// Going to a folder (a favourite, a row's double-click, the command line's folder) while
// stuck calls hold a device: a folder of another device is chosen itself; one of the held
// device is not known, so nothing is chosen in its place (never a parent or "/"), the user is
// told, and the folder itself is chosen once its device answers.
TEST(TShellTree, AFolderThatDoesNotAnswerIsNeverReplacedByItsParent) {
  const test::TempFolder temp;
  const std::string folder = (temp.path() / "chosen" / "inner").string();
  std::filesystem::create_directories(folder);
  TShellTree tree;
  const auto chosen = [&] { return tree.selectedLocation().path; };
  {
    const test::HeldDevice otherDevice(THungCalls::Place{~std::uint64_t{0}, {}});
    ASSERT_TRUE(tree.selectFolder(folder, false));
    EXPECT_EQ(chosen(), folder);
  }
  TShellTree again;
  QSignalSpy told(&again, &TShellTree::folderNotAnswering);
  test::HeldDevice thisDevice(askPlaceOf(folder));
  EXPECT_FALSE(again.selectFolder(folder, false));
  EXPECT_NE(again.selectedLocation().path, temp.path().string());
  EXPECT_NE(again.selectedLocation().path, "/");
  EXPECT_EQ(told.count(), 1);
  thisDevice.release();
  ASSERT_TRUE(again.selectFolder(folder, false));
  EXPECT_EQ(again.selectedLocation().path, folder);
}

// The folder column is as wide as its widest name in sight, in the tree's font of the moment
// (the rows' sizes are measured once per name and font).
TEST(TShellTree, TheColumnHoldsTheWidestNameInAnyFont) {
  const test::TempFolder temp;
  const std::string longName(120, 'w');
  const std::string folder = (temp.path() / longName).string();
  std::filesystem::create_directories(folder);
  TShellTree tree;
  tree.resize(300, 400);
  tree.show();
  ASSERT_TRUE(tree.selectFolder(folder, false));
  const auto nameFits = [&] {
    return tree.visualRect(tree.currentIndex()).width() >=
           tree.fontMetrics().horizontalAdvance(QString::fromStdString(longName));
  };
  EXPECT_TRUE(QTest::qWaitFor(nameFits, test::kEventGuardMs));
  QFont larger = tree.font();
  larger.setPointSizeF(larger.pointSizeF() * 2);
  tree.setFont(larger);
  EXPECT_TRUE(QTest::qWaitFor(nameFits, test::kEventGuardMs));
}

TEST(TCheckListBoxEx, MapsTheThreeStatesBothWays) {
  TCheckListBoxEx list({"a", "b", "c"});
  list.setItemState(0, CheckState::Checked);
  list.setItemState(1, CheckState::Grayed);
  EXPECT_EQ(list.item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(list.item(1)->checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(list.itemState(0), CheckState::Checked);
  EXPECT_EQ(list.itemState(1), CheckState::Grayed);
  EXPECT_EQ(list.itemState(2), CheckState::Unchecked);
  list.setItemEnabled(2, false);
  EXPECT_FALSE(list.itemEnabled(2));
  EXPECT_TRUE(list.itemEnabled(1));
  EXPECT_EQ(list.itemText(1), "b");
}

TEST(TUpDown, StepsFromWhatTheEditShowsWithinItsRange) {
  QLineEdit edit;
  TUpDown upDown(&edit);
  upDown.setRange(0, 10);
  EXPECT_EQ(edit.text(), "0");
  upDown.setPosition(12);
  EXPECT_EQ(upDown.position(), 10);
  EXPECT_EQ(edit.text(), "10");
  edit.setText("4");
  QTest::mouseClick(upDown.findChildren<QWidget*>()[0], Qt::LeftButton);
  EXPECT_EQ(upDown.position(), 5);
}

namespace {

// A private session bus for the length of one test.
class PrivateBus {
public:
  PrivateBus() {
    m_daemon.start("dbus-daemon", {"--session", "--nofork", "--nosyslog", "--print-address=1"});
    if (m_daemon.waitForStarted(test::kEventGuardMs) && m_daemon.waitForReadyRead(test::kEventGuardMs))
      m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
  }
  ~PrivateBus() {
    m_daemon.terminate();
    m_daemon.waitForFinished(test::kEventGuardMs);
  }
  [[nodiscard]] const QString& address() const { return m_address; }

private:
  QProcess m_daemon;
  QString m_address;
};

class UpdateReceiver : public QObject {
  Q_OBJECT
public slots:
  void onUpdate(const QDBusMessage& message) { messages << message; }

public:
  QList<QDBusMessage> messages;
};

} // namespace

TEST(UnityLauncherEntry, SendsProgressAsTheLauncherEntrySignal) {
  PrivateBus bus;
  ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon did not start";
  QDBusConnection listener = QDBusConnection::connectToBus(bus.address(), "test-listener");
  ASSERT_TRUE(listener.isConnected());
  UpdateReceiver receiver;
  ASSERT_TRUE(listener.connect(QString(), UnityLauncherEntry::kObjectPath, UnityLauncherEntry::kInterface, "Update",
                               &receiver, SLOT(onUpdate(QDBusMessage))));
  {
    UnityLauncherEntry entry(bus.address(), "foliantpro.desktop");
    ASSERT_TRUE(entry.connected());
    entry.showTaskbarProgress(TaskbarProgressState::Normal, 100);
    entry.showTaskbarProgress(TaskbarProgressState::Error, 100);
    entry.showTaskbarProgress(TaskbarProgressState::None, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return receiver.messages.size() >= 3; }, test::kEventGuardMs));
  }
  QDBusConnection::disconnectFromBus("test-listener");
  ASSERT_EQ(receiver.messages.size(), 3);
  const QList<QVariant> first = receiver.messages[0].arguments();
  ASSERT_EQ(first.size(), 2);
  EXPECT_EQ(first[0].toString(), "application://foliantpro.desktop");
  const auto properties = [](const QDBusMessage& message) {
    return qdbus_cast<QVariantMap>(message.arguments()[1]);
  };
  EXPECT_DOUBLE_EQ(properties(receiver.messages[0])["progress"].toDouble(), 1.0);
  EXPECT_TRUE(properties(receiver.messages[0])["progress-visible"].toBool());
  EXPECT_FALSE(properties(receiver.messages[0])["urgent"].toBool());
  EXPECT_TRUE(properties(receiver.messages[1])["urgent"].toBool());
  EXPECT_FALSE(properties(receiver.messages[2])["progress-visible"].toBool());
}

TEST(UnityLauncherEntry, WithoutABusItDoesNothing) {
  UnityLauncherEntry entry(QString(), "foliantpro.desktop");
  EXPECT_FALSE(entry.connected());
  entry.showTaskbarProgress(TaskbarProgressState::Normal, 50);
  test::ScopedEnvironment env;
  env.unset("DBUS_SESSION_BUS_ADDRESS");
  env.set("XDG_RUNTIME_DIR", "/nonexistent");
  EXPECT_TRUE(UnityLauncherEntry::sessionBusAddress().isEmpty());
}

#include "WidgetsTest.moc"
