// A GPX track opened with the Open file button: the tree, the title, the
// note on what was skipped, the file left alone, and a changed log offered
// to be kept as a .nav when it closes (another log opened, the window's end).
#include "tests/ui/UiTestSupport.h"

#include "core/app/Version.h"
#include "core/datamodule/TdmVelmora.h"

#include <QFile>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

namespace trelvix::ui::test {

namespace {

// Two segments out of time order (the table sorts them: the log is changed),
// and a point without a time.
const QByteArray Walk = R"(<gpx><trk>
<trkseg><trkpt lat="47.3" lon="8.6"><ele>500</ele><time>2024-05-01T09:00:00Z</time><speed>1</speed></trkpt></trkseg>
<trkseg><trkpt lat="47.2" lon="8.5"><ele>400</ele><time>2024-05-01T07:00:00Z</time><speed>2</speed></trkpt>
<trkpt lat="47.2" lon="8.5"/></trkseg></trk></gpx>
)";
// A single point, already in time order; once opened and left untouched, this log closes without a
// question.
const QByteArray InOrder = "$GPRMC,070000,A,4712,N,00830,E,0,,010524,,*23\r\n";

class TrackFileWindow : public TWindowTest {
protected:
    // The file is closed when the QFile leaves scope, before any open reads it.
    void Write(const QString& name, const QByteArray& content) {
        QFile f(WorkPath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    void OpenWithButton(const QString& file) {
        desktop_->OpenAnswers.push_back(file);
        QTest::mouseClick(Window().ButtonOpenFile, Qt::LeftButton);
    }
    // The question as the desktop records it: the window title, '|', then the text. It is built
    // after the open so that the title already names the file.
    QString KeepQuestion(const QString& name) const {
        return Window().windowTitle() + "|The log " + name +
               " has changed since it was opened (sorted, or photos mapped to it), and its file is never "
               "rewritten.\nSave the log as a .nav file?";
    }
};

}  // namespace

TEST_F(TrackFileWindow, OpensWithItsNameInTheTitleAndSaysWhatWasSkipped) {
    Start();
    Write("walk.gpx", Walk);
    OpenWithButton(WorkPath("walk.gpx"));
    EXPECT_TRUE(desktop_->Errors.isEmpty()) << desktop_->Errors.join("\n").toStdString();
    // Journeys are numbered in the file's segment order (001 for the 09:00 segment, 002 for the
    // 07:00 one), even though the table sorts their points.
    EXPECT_TRUE(NodeIndex("001.2024/05/01 09:00:00").isValid());
    EXPECT_TRUE(NodeIndex("002.2024/05/01 07:00:00").isValid());
    EXPECT_EQ(Window().windowTitle(), QString("Trelvix ") + TRELVIX_VERSION + " - walk.gpx");
    EXPECT_EQ(desktop_->Notices, QStringList({Window().windowTitle() + "|" + WorkPath("walk.gpx") +
                                              ": 1 skipped: 1 point without a time (line 4)"}));
    // Three points were read and one was skipped, which leaves 2.
    EXPECT_EQ(Window().statusBar()->currentMessage(), "Opened walk.gpx (2 points)");
    // The sort changed only the table; the GPX file itself is untouched.
    EXPECT_EQ(ReadFile(WorkPath("walk.gpx")), Walk);
}

TEST_F(TrackFileWindow, AChangedTrackLogIsOfferedAsNavBeforeAnotherOpens) {
    Start();
    Write("walk.gpx", Walk);
    Write("other.nmea", InOrder);
    OpenWithButton(WorkPath("walk.gpx"));
    const QString question = KeepQuestion("walk.gpx");

    // Cancel: the track stays, the other is not opened.
    OpenWithButton(WorkPath("other.nmea"));
    // No keep answer is queued, so this is the cancel case: the question is asked once and the
    // open stops.
    EXPECT_EQ(desktop_->Questions, QStringList({question}));
    // Compared as the encoded bytes of the path, which is the form LogFileName returns.
    EXPECT_EQ(Dm().LogFileName(), QFile::encodeName(WorkPath("walk.gpx")).toStdString());

    // Save: kept under the proposed name, then the other opens.
    desktop_->KeepAnswers.push_back(TDesktop::TKeepChoice::Save);
    // The answer to where the .nav file goes.
    desktop_->NavAnswers.push_back(WorkPath("walk.nav"));
    OpenWithButton(WorkPath("other.nmea"));
    EXPECT_EQ(desktop_->ProposedNames, QStringList({WorkPath("walk.nav")}));
    // Rows are in time order, and each speed is 3.6 times the GPX value: 2 becomes 7.2 and 1
    // becomes 3.6.
    EXPECT_EQ(ReadFile(WorkPath("walk.nav")), "2024/05/01 07:00:00,8.5,E,47.2,N,400,7.2,1,2,,,\r\n"
                                              "2024/05/01 09:00:00,8.6,E,47.3,N,500,3.6,1,1,,,\r\n");
    EXPECT_EQ(ReadFile(WorkPath("walk.gpx")), Walk);
    EXPECT_EQ(Window().windowTitle(), QString("Trelvix ") + TRELVIX_VERSION + " - other.nmea");
    EXPECT_TRUE(desktop_->Errors.isEmpty()) << desktop_->Errors.join("\n").toStdString();

    // A log in order and untouched closes without a question.
    OpenWithButton(WorkPath("walk.gpx"));
    // Closing other.nmea asked nothing, so the count stays at the two questions from the earlier
    // opens.
    EXPECT_EQ(desktop_->Questions.size(), 2);
}

TEST_F(TrackFileWindow, ClosingTheWindowAsksTooAndCancelKeepsItOpen) {
    Start();
    Write("walk.gpx", Walk);
    OpenWithButton(WorkPath("walk.gpx"));
    // With no keep answer queued, the close is refused and the question is recorded.
    EXPECT_FALSE(Window().close());
    EXPECT_TRUE(Window().isVisible());
    EXPECT_EQ(desktop_->Questions, QStringList({KeepQuestion("walk.gpx")}));

    desktop_->KeepAnswers.push_back(TDesktop::TKeepChoice::Discard);
    EXPECT_TRUE(Window().close());
    // Discard writes no .nav file and leaves the GPX file as it was.
    EXPECT_FALSE(QFile::exists(WorkPath("walk.nav")));
    EXPECT_EQ(ReadFile(WorkPath("walk.gpx")), Walk);
}

TEST_F(TrackFileWindow, AFileThatIsNoTrackIsRefusedAndTheLogShownStays) {
    Start();
    Write("other.nmea", InOrder);
    // A CSV whose header matches no log or track format.
    Write("grid.csv", "Easting,Northing,Zone\r\n500000,4649776,32T\r\n");
    OpenWithButton(WorkPath("other.nmea"));
    const QString title = Window().windowTitle();
    ASSERT_TRUE(NodeIndex("001.2024/05/01 07:00:00").isValid());
    // Cleared so that the check below sees only what the refused open produced.
    desktop_->Notices.clear();

    OpenWithButton(WorkPath("grid.csv"));
    ASSERT_EQ(desktop_->Errors.size(), 1);
    EXPECT_TRUE(desktop_->Errors[0].contains(WorkPath("grid.csv") +
                                             ": neither a log nor a track file: its first line is "
                                             "\"Easting,Northing,Zone\"; expected a .nav log"))
        << desktop_->Errors[0].toStdString();
    EXPECT_TRUE(desktop_->Notices.isEmpty()) << desktop_->Notices.join("\n").toStdString();
    EXPECT_EQ(Window().windowTitle(), title);
    EXPECT_TRUE(NodeIndex("001.2024/05/01 07:00:00").isValid());
    // The refused file replaced nothing: the log name and its single row are those of other.nmea.
    EXPECT_EQ(Dm().LogFileName(), QFile::encodeName(WorkPath("other.nmea")).toStdString());
    EXPECT_EQ(Dm().CDSVelmora.RowCount(), 1u);
}

TEST_F(TrackFileWindow, SpreadTimesAreSaidOnce) {
    Start();
    // Two placemarks with two coordinates each give 4 points, reported together in a single
    // notice.
    Write("flight.kml", R"(<kml><Document>
<Placemark><TimeSpan><begin>2024-05-01T07:00:00Z</begin><end>2024-05-01T07:01:00Z</end></TimeSpan>
<LineString><coordinates>8.5,47.2 8.5,47.3</coordinates></LineString></Placemark>
<Placemark><TimeSpan><begin>2024-05-01T08:00:00Z</begin><end>2024-05-01T08:01:00Z</end></TimeSpan>
<LineString><coordinates>8.5,47.2 8.5,47.3</coordinates></LineString></Placemark></Document></kml>)");
    OpenWithButton(WorkPath("flight.kml"));
    EXPECT_TRUE(desktop_->Errors.isEmpty()) << desktop_->Errors.join("\n").toStdString();
    EXPECT_EQ(desktop_->Notices,
              QStringList({Window().windowTitle() + "|" + WorkPath("flight.kml") +
                               ": the times of 4 LineString points are spread evenly from their TimeSpan's begin to "
                               "its end (the file gives no time for each point)"}));
}

}  // namespace trelvix::ui::test
