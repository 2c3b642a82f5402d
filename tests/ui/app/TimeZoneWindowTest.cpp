// Edit → Time zone...: the dialog picks a zone by a search, the status bar
// shows it, an open track file is read again in it, and a .nav log and its
// zone file are never written.
#include "tests/ui/UiTestSupport.h"

#include "core/app/TimeZone.h"
#include "core/datamodule/TdmVelmora.h"
#include "ui/common/TTimeZoneDialog.h"
#include "ui/track/TTrackGrid.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

namespace trelvix::ui::test {

namespace {

// Fixes at 06:00:05 UTC in summer and winter.
const QByteArray Walk = R"(<gpx><trk><trkseg>
<trkpt lat="47.2" lon="8.5"><time>2024-01-15T06:00:05Z</time></trkpt>
<trkpt lat="47.3" lon="8.6"><time>2024-07-01T06:00:05Z</time></trkpt>
</trkseg></trk></gpx>
)";
const QByteArray Log = "2024/07/01 08:00:05,8.5,E,47.25,N,400,10.5,1,1,,,\r\n"
                       "2024/07/01 08:00:10,8.5001,E,47.2501,N,401,11,1,1,,,\r\n";

class TimeZoneWindow : public TWindowTest {
protected:
    void SetUp() override {
        TWindowTest::SetUp();
        savedTz_ = qgetenv("TZ");
        qputenv("TZ", "UTC");  // a first run takes the system's zone
    }
    void TearDown() override {
        answer_.stop();
        if (savedTz_.isEmpty()) qunsetenv("TZ");
        else qputenv("TZ", savedTz_);
        TWindowTest::TearDown();
    }
    void Write(const QString& name, const QByteArray& content) {
        QFile f(WorkPath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Edit → Time zone..., then types `search` into the dialog's focused
    // search box and presses `downs` times Down and then Enter (or Escape).
    void PickZone(const QString& search, int downs = 0, bool escape = false) {
        seen_.clear();
        QObject::connect(&answer_, &QTimer::timeout, [this, search, downs, escape] {
            auto* dialog = qobject_cast<TTimeZoneDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            answer_.stop();
            QWidget* focus = dialog->focusWidget();
            QTest::keyClicks(focus, search);
            for (int i = 0; i < downs; ++i) QTest::keyClick(focus, Qt::Key_Down);
            seen_ = dialog->LabelChosen->text();
            QTest::keyClick(focus, escape ? Qt::Key_Escape : Qt::Key_Return);
        });
        answer_.start(20);
        PickFromMenu(Window(), "MenuEdit", Window().ActionTimeZone);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !answer_.isActive(); }, 10000));
        answer_.disconnect();
    }
    QString FirstTime() const { return Window().dbgrd1->model()->index(0, 0).data().toString(); }
    QString ZoneLabel() const { return Window().LabelStatusZone->text(); }

    QByteArray savedTz_;
    QTimer answer_;
    QString seen_;  // the dialog's word on the picked zone before Enter
};

}  // namespace

TEST_F(TimeZoneWindow, ThePickedZoneShowsAndAnOpenTrackIsReadAgainInIt) {
    Write("walk.gpx", Walk);
    Start();
    EXPECT_EQ(ZoneLabel(), "Time zone: UTC (UTC+00:00)");
    EXPECT_TRUE(Window().LabelStatusZone->isVisible());
    OpenLog(WorkPath("walk.gpx"));
    ASSERT_EQ(FirstTime(), "2024/01/15 06:00:05");

    struct TCase {
        QString Search;
        int Downs;
        QString Name;
        QString Label;  // a pattern: the offset now depends on the day the test runs
        QString First;
    };
    const TCase cases[] = {
        // A place as typed, with a space for tzdata's '_'; winter time in January.
        {"europe/berl", 0, "Europe/Berlin", R"(Europe/Berlin \(UTC\+0[12]:00\))", "2024/01/15 07:00:05"},
        // An offset as hours: that fixed offset comes first.
        {"5.5", 0, "+05:30", R"(UTC\+05:30)", "2024/01/15 11:30:05"},
        // Down moves through the list from the search box.
        {"-03:", 1, "-03:30", R"(UTC-03:30)", "2024/01/15 02:30:05"},  // west to east: -03:45, -03:30
        {"new york", 0, "America/New_York", R"(America/New_York \(UTC-0[45]:00\))", "2024/01/15 01:00:05"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Search.toStdString());
        PickZone(c.Search, c.Downs);
        EXPECT_TRUE(QRegularExpression("^Now " + c.Label + "$").match(seen_).hasMatch()) << seen_.toStdString();
        EXPECT_EQ(Dm().Settings.Zone.Name(), c.Name.toStdString());
        EXPECT_TRUE(QRegularExpression("^Time zone: " + c.Label + "$").match(ZoneLabel()).hasMatch())
            << ZoneLabel().toStdString();
        EXPECT_EQ(FirstTime(), c.First);
        EXPECT_TRUE(Window().windowTitle().endsWith(" - walk.gpx"));
        EXPECT_TRUE(Window().statusBar()->currentMessage().endsWith("; walk.gpx read again in it"))
            << Window().statusBar()->currentMessage().toStdString();
        // The same UTC whatever the zone.
        EXPECT_EQ(Dm().PointUtc(Dm().CDSVelmora.Row(0)), 1705298405);
    }
    EXPECT_EQ(ReadFile(WorkPath("walk.gpx")), Walk);

    // The zone is stored: the next start has it.
    objects_.reset();
    Start();
    EXPECT_EQ(ZoneLabel().left(34), "Time zone: America/New_York (UTC-0");
}

TEST_F(TimeZoneWindow, EscapeChangesNothing) {
    Start();
    PickZone("berlin", 0, true);
    EXPECT_EQ(Dm().Settings.Zone.Name(), "UTC");
    EXPECT_EQ(ZoneLabel(), "Time zone: UTC (UTC+00:00)");
}

// A .nav keeps its times and its files; the offsets of a log without a zone
// file follow the zone (its origin is unknown), those of one with it stay.
TEST_F(TimeZoneWindow, ANavLogAndItsZoneFileAreNeverWritten) {
    const QByteArray sidecar = "zone=Europe/Berlin\r\n1=+02:00\r\n";
    struct TCase {
        bool WithZoneFile;
        QString Search, Label;
        int64_t FirstUtc;
    };
    const TCase cases[] = {
        {false, "+05:30", "UTC+05:30", 1719801005},  // 08:00:05 in +05:30 is 02:30:05 UTC
        {true, "-3.5", "UTC-03:30", 1719813605},     // the zone file says 06:00:05 UTC
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.WithZoneFile);
        Write("log.nav", Log);
        QFile::remove(WorkPath("log.nav.zone"));
        if (c.WithZoneFile) Write("log.nav.zone", sidecar);
        Start();
        OpenLog(WorkPath("log.nav"));
        ASSERT_EQ(FirstTime(), "2024/07/01 08:00:05");
        PickZone(c.Search);
        EXPECT_EQ(ZoneLabel(), "Time zone: " + c.Label);
        EXPECT_EQ(FirstTime(), "2024/07/01 08:00:05");
        EXPECT_EQ(Window().statusBar()->currentMessage(), "Time zone set to " + c.Label);
        EXPECT_EQ(Dm().PointUtc(Dm().CDSVelmora.Row(0)), c.FirstUtc);
        objects_.reset();  // the log closes
        EXPECT_EQ(ReadFile(WorkPath("log.nav")), Log);
        EXPECT_EQ(QFile::exists(WorkPath("log.nav.zone")), c.WithZoneFile);
        EXPECT_EQ(ReadFile(WorkPath("log.nav.zone")), c.WithZoneFile ? sidecar : QByteArray());
    }
}

}  // namespace trelvix::ui::test
