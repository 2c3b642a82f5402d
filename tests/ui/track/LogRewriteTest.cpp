/*
 * Checks what happens to a log when another one is opened. If the log is untouched, it is
 * rewritten in sorted order; if a line was appended after it was read, it is kept as it is on disk
 * and a notice names it. The helpers queue the file to open before clicking the Open file button,
 * write logs into the work folder, and pick the "changed by another program" notices out of
 * everything the desktop recorded.
 */
#include "tests/ui/UiTestSupport.h"

#include "core/datamodule/TdmVelmora.h"

#include <QFile>
#include <QTest>
#include <QToolButton>

namespace trelvix::ui::test {

namespace {

// Two lines that differ only in their time and are in reverse time order, so a sorted rewrite must
// swap them.
const QByteArray Unsorted = "2024/05/01 07:00:02,8.5,E,47.25,N,1312,6.5,1,1,,,\r\n"
                            "2024/05/01 07:00:01,8.5,E,47.25,N,1312,6.5,1,1,,,\r\n";
// Later than both, so it sorts last. It serves as the other log to open and as the line appended
// to b.nav to change it on disk.
const QByteArray Appended = "2024/05/01 07:00:03,8.5,E,47.25,N,1312,6.5,1,1,,,\r\n";

class LogRewrite : public TWindowTest {
protected:
    void OpenWithButton(const QString& file) {
        // Queued before the click, so that the open started by the click finds its answer.
        desktop_->OpenAnswers.push_back(file);
        QTest::mouseClick(Window().ButtonOpenFile, Qt::LeftButton);
    }
    // The notes about logs kept as found.
    QStringList KeptNotes() const {
        QStringList kept;
        for (const QString& n : desktop_->Notices)
            if (n.contains("changed by another program")) kept << n.section('|', 1);
        return kept;
    }
    void Write(const QString& name, const QByteArray& content, QIODevice::OpenMode mode = QIODevice::WriteOnly) {
        QFile f(WorkPath(name));
        ASSERT_TRUE(f.open(mode));
        // The QFile closes when it leaves scope, so the bytes are on disk before the next open
        // reads them.
        f.write(content);
    }
};

}  // namespace

// Opening another log closes the first: sorted and rewritten when nobody
// touched it, kept as it is (and the user told) when a line was appended.
TEST_F(LogRewrite, AnUntouchedLogIsRewrittenSortedAChangedOneIsKeptAndNamed) {
    Start();
    Write("other.nav", Appended);
    Write("a.nav", Unsorted);
    OpenWithButton(WorkPath("a.nav"));
    OpenWithButton(WorkPath("other.nav"));
    // The expected content is the second line followed by the first, which is the sorted order.
    EXPECT_EQ(ReadFile(WorkPath("a.nav")), Unsorted.mid(Unsorted.indexOf("\r\n") + 2) + Unsorted.left(Unsorted.indexOf("\r\n") + 2));
    EXPECT_TRUE(KeptNotes().isEmpty()) << KeptNotes().join("\n").toStdString();

    Write("b.nav", Unsorted);
    OpenWithButton(WorkPath("b.nav"));
    // Appended after b.nav was read, so its file no longer matches what was loaded.
    Write("b.nav", Appended, QIODevice::Append);
    OpenWithButton(WorkPath("other.nav"));
    EXPECT_EQ(ReadFile(WorkPath("b.nav")), Unsorted + Appended);
    EXPECT_EQ(KeptNotes(), QStringList({"The log " + WorkPath("b.nav") +
                                        " was changed by another program since it was read; it is kept as it is "
                                        "on disk, not rewritten sorted."}));
    EXPECT_TRUE(desktop_->Errors.isEmpty()) << desktop_->Errors.join("\n").toStdString();
    // The table now holds other.nav's single line.
    EXPECT_EQ(Dm().CDSVelmora.RowCount(), 1u);
}

}  // namespace trelvix::ui::test
