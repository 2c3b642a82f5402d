/*
 * Helpers the window tests build on: menu clicks through QTest, test-data paths and file reading,
 * and the TWindowTest fixture's life cycle. SetUp moves into a fresh working folder. Start builds
 * the program's objects with a scripted desktop and the chosen system language, and OpenLog,
 * Select and NodeIndex drive the window through them. TearDown undoes both the folder change and
 * the process-wide message texts. Start must come before any call that reaches Window(), because
 * objects_ stays empty until then.
 */
#include "tests/ui/UiTestSupport.h"

#include "core/app/TInterfaceTexts.h"
#include "ui/track/TJourneyTreeModel.h"
#include "ui/track/TJourneyTreeView.h"
#include "core/datamodule/TdmVelmora.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

namespace trelvix::ui::test {

void PickFromViewMenu(TFrmMain& window, QAction* item) { PickFromMenu(window, "MenuView", item); }

// Clicks the menu's title at the centre of its place on the bar, waits for the popup to show, then
// clicks the item. The menu closing afterwards shows the click reached an action. A failed ASSERT
// only returns from this function, so the caller records a failure but keeps running.
void PickFromMenu(TFrmMain& window, const char* menu, QAction* item) {
    auto* view = window.findChild<QMenu*>(menu);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->actions().contains(item));
    QMenuBar* bar = window.menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(view->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    QTest::mouseClick(view, Qt::LeftButton, {}, view->actionGeometry(item).center());
    ASSERT_FALSE(view->isVisible());
}

QString TestData(const QString& relative) { return QString(TRELVIX_TEST_DATA "/") + relative; }

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    // An unreadable file gives an empty array, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void TWindowTest::SetUp() {
    ASSERT_TRUE(work_.isValid());
    ASSERT_TRUE(settings_.isValid());
    previousFolder_ = QDir::currentPath();
    // From here on, relative paths the program writes land in the temporary folder.
    QDir::setCurrent(work_.path());
}

void TWindowTest::TearDown() {
    // The objects are destroyed first, while the working folder is still the temporary one.
    objects_.reset();
    QDir::setCurrent(previousFolder_);
    // The message texts are process-wide; the next test starts from the built-in ones.
    std::array<std::string, MessageCount> builtIn;
    for (size_t i = 0; i < MessageCount; ++i) builtIn[i] = TInterfaceTexts::BuiltIn(static_cast<TMessage>(i));
    TModeNames unused;
    InterfaceTexts().SetAll(builtIn, unused);
}

void TWindowTest::Start(uint16_t languageId, bool show) {
    // Settings live under settings_, so separate runs never see each other's settings.
    objects_ = std::make_unique<TApplicationObjects>(settings_.path().toStdString());
    auto desktop = std::make_unique<TScriptedDesktop>();
    // The raw pointer stays valid while the window owns the desktop, and OpenLog and the tests
    // queue their answers through it.
    desktop_ = desktop.get();
    Window().SetDesktop(std::move(desktop));
    Window().SystemLanguageId = [languageId] { return languageId; };
    if (show) Window().show();
}

QString TWindowTest::CopyFixture(const QString& name) const {
    const QString target = work_.filePath(name);
    // QFile::copy does not overwrite, so any earlier copy is removed first. The owner read and
    // write permissions let the test change the copy.
    QFile::remove(target);
    QFile::copy(TestData("ui/" + name), target);
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

void TWindowTest::OpenLog(const QString& file) {
    // The answer is queued before the click, so the Open dialog the button raises takes it.
    desktop_->OpenAnswers.push_back(file);
    Window().ButtonOpenFile->click();
}

QModelIndex TWindowTest::NodeIndex(const QString& text) const {
    // The search is exact, recursive and stops at the first hit, so when two nodes share a text
    // only the first in the tree is returned.
    const auto found = Window().JourneyTreeModel()->match(Window().JourneyTreeModel()->index(0, 0), Qt::DisplayRole,
                                                          text, 1, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? QModelIndex() : found.front();
}

void TWindowTest::Select(const QString& text) {
    const QModelIndex node = NodeIndex(text);
    ASSERT_TRUE(node.isValid()) << text.toStdString();
    Window().TreeView1->setCurrentIndex(node);
}

}  // namespace trelvix::ui::test
