// The photo panel in the main window, driven as a user does: the View menu,
// the folder button, clicks on thumbnails and grid rows, the mapping buttons
// and the progress window's Cancel.
#include "tests/ui/UiTestSupport.h"
#include "tests/core/photo/PhotoFixtures.h"

#include "core/datamodule/TdmVelmora.h"
#include "core/photo/TPhotoExif.h"
#include "ui/photo/TPhotoMappingWorker.h"
#include "ui/photo/TPhotoPanel.h"
#include "ui/photo/TPhotoThumbnails.h"
#include "ui/track/TJourneyTreeModel.h"
#include "ui/track/TJourneyTreeView.h"
#include "ui/track/TTrackGrid.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QStatusBar>
#include <QToolButton>

namespace trelvix::ui::test {

namespace {

namespace fs = std::filesystem;

class PhotoPanel : public TWindowTest {
protected:
    void SetUp() override {
        TWindowTest::SetUp();
        Start();
        QFile log(WorkPath("trip.nav"));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write("2009/05/01 10:00:00,121,E,22.5,N,10,12.5,1,1,,,\r\n"
                  "2009/05/01 10:01:00,122,E,23.5,N,11,13.5,1,1,,,\r\n"
                  "2009/05/01 10:30:00,123,E,24.5,N,12,14.5,1,1,,,\r\n");
        log.close();
        QDir(WorkPath("")).mkdir("photos");
        photos = fs::path(WorkPath("photos").toStdString());
        trelvix::test::MakePhoto(photos / "a.jpg", "2009:05:01 10:00:00");
        trelvix::test::MakePhoto(photos / "b.jpg", "2009:05:01 10:00:30");
        trelvix::test::MakePhoto(photos / "n.jpg", trelvix::test::WithoutExif());
        QImage png(20, 10, QImage::Format_RGB32);
        png.fill(Qt::blue);
        ASSERT_TRUE(png.save(Photo("c.png")));
        PickFromViewMenu(Window(), Named<QAction>("ActionPhotoPanel"));
    }
    QString Photo(const char* name) const { return QString::fromStdString((photos / name).string()); }
    TPhotoThumbnails& Thumbnails() const { return *Window().findChild<TPhotoThumbnails*>("PhotoThumbnails"); }
    TPhotoPanel& Panel() const { return *Window().findChild<TPhotoPanel*>(); }
    void OpenFolder(const char* chosen) {
        desktop_->PhotoAnswers.push_back(Photo(chosen));
        QTest::mouseClick(Named<QToolButton>("ButtonOpenPhoto"), Qt::LeftButton);
    }
    void ClickThumbnail(int index) {
        TPhotoThumbnails& t = Thumbnails();
        t.scrollToItem(t.item(index));
        QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, t.visualItemRect(t.item(index)).center());
    }
    QString LongitudeIn(const char* name) const {
        const TPhotoExif exif = ReadPhotoExif(photos / name);
        return QString::fromStdString(GpsLabelText(exif.GPSLongitudeRef, exif.GPSLongitude));
    }
    QString FileNameAt(int row) const {
        return Window().dbgrd1->model()->index(row, TTrackGridModel::ColumnOf(TField::FILENAME)).data().toString();
    }

    fs::path photos;
};

TEST_F(PhotoPanel, HiddenUntilTheViewMenuShowsItAndHidesItAgain) {
    EXPECT_TRUE(Window().sPanel2->isVisible());
    EXPECT_EQ(Window().sPanel2->width(), 302);
    PickFromViewMenu(Window(), Named<QAction>("ActionPhotoPanel"));
    EXPECT_FALSE(Window().sPanel2->isVisible());
}

TEST_F(PhotoPanel, OpeningAFolderListsItsPicturesAndReadsTheirThumbnailsInTheBackground) {
    OpenFolder("b.jpg");
    TPhotoThumbnails& t = Thumbnails();
    ASSERT_EQ(t.count(), 4);
    QStringList captions;
    for (int i = 0; i < t.count(); ++i) captions << t.item(i)->text();
    EXPECT_EQ(captions, (QStringList{"a.jpg", "b.jpg", "c.png", "n.jpg"}));
    EXPECT_EQ(t.currentRow(), 0);
    EXPECT_EQ(t.PathAt(1), Photo("b.jpg"));
    EXPECT_EQ(Named<QLabel>("LabelPhotoDatetime")->text(), "Date Time: ");
    EXPECT_EQ(Named<QLabel>("LabelLongitude")->text(), "Longitude: ");
    EXPECT_FALSE(Named<QLabel>("PhotoView")->pixmap().isNull());
    EXPECT_TRUE(QTest::qWaitFor([&] { return t.PicturesLoaded(); }, 5000));
    // The EXIF thumbnail (red to green) stands for a.jpg, not its blue-gold picture.
    const QImage thumb = t.item(0)->icon().pixmap(93, 93).toImage();
    EXPECT_EQ(thumb.size(), QSize(93, 93));
    const QColor corner = thumb.pixelColor(46, 20);
    EXPECT_GT(corner.red() + corner.green(), corner.blue() * 2) << corner.name().toStdString();
    // A cancelled dialog keeps the list.
    QTest::mouseClick(Named<QToolButton>("ButtonOpenPhoto"), Qt::LeftButton);
    EXPECT_EQ(t.count(), 4);
}

TEST_F(PhotoPanel, SelectingAThumbnailShowsItsTimeAndPositionAndMovesTheGrid) {
    OpenLog(WorkPath("trip.nav"));
    OpenFolder("a.jpg");
    ClickThumbnail(2);  // the PNG: no EXIF block
    EXPECT_EQ(Named<QLabel>("LabelPhotoDatetime")->text(), "");
    Dm().CDSVelmora.MoveTo(2);
    ClickThumbnail(0);
    EXPECT_EQ(Named<QLabel>("LabelPhotoDatetime")->text(), "Date Time: 2009:05:01 10:00:00");
    EXPECT_EQ(Named<QLabel>("LabelLongitude")->text(), "Longitude: not tagged");
    EXPECT_EQ(Dm().CDSVelmora.RecNo(), 0u);
    EXPECT_EQ(Window().dbgrd1->currentIndex().row(), 0);
    EXPECT_EQ(Named<QLabel>("LabelLatitude")->text(), "Latitude: not tagged");
    Dm().CDSVelmora.MoveTo(2);
    ClickThumbnail(1);  // 10:00:30, between two points: the next one, where a mapping puts it
    EXPECT_EQ(Dm().CDSVelmora.RecNo(), 1u);
    EXPECT_EQ(Window().dbgrd1->currentIndex().row(), 1);
}

TEST_F(PhotoPanel, AutomaticMappingTagsThePhotosWhileTheGridWaitsThenFindsAPhotoFromItsRow) {
    OpenLog(WorkPath("trip.nav"));
    OpenFolder("a.jpg");
    bool gridDisabledMeanwhile = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (Window().findChild<TPhotoMappingWorker*>()) gridDisabledMeanwhile |= !Window().dbgrd1->isEnabled();
    });
    watch.start(1);
    QTest::mouseClick(Named<QToolButton>("ButtonPhotoMapping"), Qt::LeftButton);
    watch.stop();
    EXPECT_TRUE(gridDisabledMeanwhile);
    EXPECT_TRUE(Window().dbgrd1->isEnabled());
    EXPECT_EQ(Window().FrontPanel(), Named("spnlGPSData"));
    EXPECT_EQ(desktop_->Errors, QStringList());
    EXPECT_EQ(desktop_->Notices.last(), "Data Operation|2 of 4 photos tagged, with the camera offset +00:00.\n\nSkipped:\n"
                                        "c.png: no EXIF block\nn.jpg: no EXIF block");
    EXPECT_EQ(FileNameAt(0), "a.jpg");
    EXPECT_EQ(FileNameAt(1), "b.jpg");
    EXPECT_EQ(LongitudeIn("a.jpg"), "E D: 121  M: 0. S: 0");
    EXPECT_EQ(LongitudeIn("b.jpg"), "E D: 122  M: 0. S: 0");
    EXPECT_FALSE(Dm().Flags.MappingRun);

    // A click on the second row selects and shows its photo.
    const QRect cell = Window().dbgrd1->visualRect(Window().dbgrd1->model()->index(1, 0));
    QTest::mouseClick(Window().dbgrd1->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(Thumbnails().currentRow(), 1);
    EXPECT_EQ(Named<QLabel>("LabelPhotoDatetime")->text(), "Date Time: 2009:05:01 10:00:30");
    EXPECT_EQ(Named<QLabel>("LabelLongitude")->text(), "Longitude: E D: 122  M: 0. S: 0");
}

// The camera offset box: added to each capture time, kept for the folder,
// said in the closing message and the status bar; a text that is no offset
// is refused before anything is mapped.
TEST_F(PhotoPanel, TheCameraOffsetIsAddedKeptPerFolderAndSaid) {
    OpenLog(WorkPath("trip.nav"));
    OpenFolder("a.jpg");
    auto* offset = Named<QLineEdit>("EditCameraOffset");
    EXPECT_EQ(offset->text(), "+00:00");
    const auto type = [&](const QString& text) {
        offset->setFocus();
        QTest::keyClick(offset, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(offset, text);
    };
    type("10");
    QTest::mouseClick(Named<QToolButton>("ButtonPhotoMapping"), Qt::LeftButton);
    EXPECT_EQ(desktop_->Errors,
              QStringList({"The camera offset is [+|-]HH:MM[:SS], such as +01:00 or -00:00:30, not \"10\"."}));
    EXPECT_EQ(FileNameAt(0), "");
    desktop_->Errors.clear();

    // a.jpg 10:00:00 + 30 min is the third point's time; b.jpg comes after the last point.
    type("0:30");
    QTest::mouseClick(Named<QToolButton>("ButtonPhotoMapping"), Qt::LeftButton);
    EXPECT_EQ(desktop_->Errors, QStringList());
    ASSERT_FALSE(desktop_->Notices.isEmpty());
    EXPECT_TRUE(desktop_->Notices.last().startsWith("Data Operation|1 of 4 photos tagged, with the camera offset "
                                                    "+00:30.\n\nSkipped:\nb.jpg: taken 2009/05/01 10:30:30, after"))
        << desktop_->Notices.last().toStdString();
    EXPECT_EQ(Window().statusBar()->currentMessage(), "1 of 4 photos tagged, with the camera offset +00:30.");
    EXPECT_EQ(offset->text(), "+00:30");
    EXPECT_EQ(FileNameAt(2), "a.jpg");
    EXPECT_EQ(LongitudeIn("a.jpg"), "E D: 123  M: 0. S: 0");

    // Another folder starts without an offset; this one has its own back.
    QDir(WorkPath("")).mkdir("other");
    trelvix::test::MakePhoto(fs::path(WorkPath("other").toStdString()) / "o.jpg", "2009:05:01 10:00:00");
    desktop_->PhotoAnswers.push_back(WorkPath("other/o.jpg"));
    QTest::mouseClick(Named<QToolButton>("ButtonOpenPhoto"), Qt::LeftButton);
    EXPECT_EQ(offset->text(), "+00:00");
    OpenFolder("b.jpg");
    EXPECT_EQ(offset->text(), "+00:30");

    // A single mapping takes it too, and says so.
    type("-0:0:30");
    ClickThumbnail(1);  // b.jpg, 10:00:30 - 30 s: the first point's second
    QTest::mouseClick(Named<QToolButton>("ButtonSinglePhotoMapping"), Qt::LeftButton);
    EXPECT_EQ(Window().statusBar()->currentMessage(), "b.jpg mapped with the camera offset -00:00:30");
    EXPECT_EQ(LongitudeIn("b.jpg"), "E D: 121  M: 0. S: 0");
    EXPECT_EQ(Dm().SettingsStore->ReadCameraOffset(WorkPath("photos").toStdString()), -30);
}

// A folder with a read-only photo, a damaged one and one that is no JPEG,
// mapped through the panel's button: each is skipped with its reason, the
// run goes on with the others, and no grid row names a photo without tags.
TEST_F(PhotoPanel, BadPhotosAreSkippedWithTheirReasonsAndTheRunGoesOnWithTheirPointsUnmarked) {
    OpenLog(WorkPath("trip.nav"));
    trelvix::test::MakePhoto(photos / "0locked.jpg", "2009:05:01 10:30:00");  // the third point's second
    QFile::setPermissions(Photo("0locked.jpg"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    QFile broken(Photo("0broken.jpg"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("no picture");
    broken.close();
    trelvix::test::MakePhoto(photos / "0cut.jpg", "2009:05:01 10:30:00");
    trelvix::test::WriteBytes(photos / "0cut.jpg",
                              trelvix::test::WithBadSecondDqtLength(trelvix::test::ReadBytes(photos / "0cut.jpg")));
    const std::string locked = trelvix::test::ReadBytes(photos / "0locked.jpg");
    const std::string cut = trelvix::test::ReadBytes(photos / "0cut.jpg");
    OpenFolder("a.jpg");
    ASSERT_EQ(Thumbnails().count(), 7);
    desktop_->Notices.clear();
    QTest::mouseClick(Named<QToolButton>("ButtonPhotoMapping"), Qt::LeftButton);

    // One closing message: the count, and each skipped photo with its reason.
    ASSERT_EQ(desktop_->Errors.size(), 1) << desktop_->Errors.join("\n").toStdString();
    const QString message = desktop_->Errors[0];
    EXPECT_TRUE(message.startsWith("2 of 7 photos tagged, with the camera offset +00:00.\n\nSkipped:\n0broken.jpg: ")) << message.toStdString();
    EXPECT_TRUE(message.contains("\n0cut.jpg: its JPEG segments do not lead to the picture (a damaged photo); "
                                 "it was left as it was\n"))
        << message.toStdString();
    EXPECT_TRUE(message.contains("\n0locked.jpg: the file is read-only\n")) << message.toStdString();
    EXPECT_TRUE(message.endsWith("\nc.png: no EXIF block\nn.jpg: no EXIF block")) << message.toStdString();
    EXPECT_EQ(desktop_->Notices, QStringList());
    EXPECT_TRUE(Window().dbgrd1->isEnabled());
    EXPECT_FALSE(Dm().Flags.MappingRun);
    // The grid marks the tagged photos only; the bad ones are as they were.
    EXPECT_EQ(FileNameAt(0), "a.jpg");
    EXPECT_EQ(FileNameAt(1), "b.jpg");
    EXPECT_EQ(FileNameAt(2), "");
    EXPECT_EQ(Dm().CDSVelmora.ViewCount(), 3u);
    EXPECT_EQ(LongitudeIn("a.jpg"), "E D: 121  M: 0. S: 0");
    EXPECT_EQ(LongitudeIn("b.jpg"), "E D: 122  M: 0. S: 0");
    EXPECT_EQ(trelvix::test::ReadBytes(photos / "0locked.jpg"), locked);
    EXPECT_EQ(trelvix::test::ReadBytes(photos / "0cut.jpg"), cut);
    // A click on the third row selects no photo.
    const int selected = Thumbnails().currentRow();
    const QRect cell = Window().dbgrd1->visualRect(Window().dbgrd1->model()->index(2, 0));
    QTest::mouseClick(Window().dbgrd1->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(Thumbnails().currentRow(), selected);
}

TEST_F(PhotoPanel, CancelStopsAfterTheCurrentPhotoAndTheWindowWaitsForTheWorker) {
    OpenLog(WorkPath("trip.nav"));
    constexpr int Count = 300;
    for (int i = 0; i < Count; ++i)
        trelvix::test::MakePhoto(photos / ("0p" + std::to_string(100 + i) + ".jpg"), "2009:05:01 09:59:00");
    OpenFolder("a.jpg");
    bool cancelled = false, shownAfterCancel = false, workerEndedFirst = false;
    int doneAtCancel = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* worker = Window().findChild<TPhotoMappingWorker*>();
        auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (!worker || !progress) return;
        if (!cancelled && worker->Done() >= 1) {
            cancelled = true;
            QObject::connect(progress, &QDialog::finished, [&, worker] { workerEndedFirst = worker->isFinished(); });
            QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
            doneAtCancel = worker->Done();
            shownAfterCancel = progress->isVisible();
        }
    });
    watch.start(1);
    QTest::mouseClick(Named<QToolButton>("ButtonPhotoMapping"), Qt::LeftButton);
    watch.stop();
    ASSERT_TRUE(cancelled);
    EXPECT_TRUE(shownAfterCancel);
    EXPECT_TRUE(workerEndedFirst);
    int tagged = 0;
    for (int i = 0; i < Count; ++i)
        if (!ReadPhotoExif(photos / ("0p" + std::to_string(100 + i) + ".jpg")).GPSLongitudeRef.empty()) ++tagged;
    // The photos done stay tagged; the worker went on with at most the one it was on.
    EXPECT_GE(tagged, std::min(doneAtCancel, Count));
    EXPECT_LE(tagged, doneAtCancel + 1);
    EXPECT_LT(tagged, Count);
    EXPECT_TRUE(Window().dbgrd1->isEnabled());
}

// The worker adds a point for each photo before the log; meanwhile the tree
// keeps its pictures without reading the table (which ThreadSanitizer would
// report as a race with the worker's insertions).
TEST_F(PhotoPanel, TheTreeKeepsItsPicturesWhileTheWorkerAddsPoints) {
    OpenLog(WorkPath("trip.nav"));
    constexpr int Count = 40;
    for (int i = 0; i < Count; ++i)
        trelvix::test::MakePhoto(photos / ("0p" + std::to_string(100 + i) + ".jpg"),
                                 "2009:05:01 09:59:" + std::to_string(10 + i));
    OpenFolder("a.jpg");
    const TJourneyTreeModel& tree = *Window().JourneyTreeModel();
    auto pictures = [&] {
        QList<int> shown;
        for (const QModelIndex& i : {tree.index(0, 0), tree.index(0, 0, tree.index(0, 0))})
            shown << tree.ImageIndex(TJourneyTreeModel::NodeAt(i));
        return shown;
    };
    const QList<int> before = pictures();
    ASSERT_EQ(before, QList<int>({0, 1}));
    int asked = 0;
    bool kept = true;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!Window().findChild<TPhotoMappingWorker*>()) return;
        ++asked;
        kept = kept && pictures() == before;
        Window().TreeView1->viewport()->repaint();
    });
    watch.start(1);
    QTest::mouseClick(Named<QToolButton>("ButtonPhotoMapping"), Qt::LeftButton);
    watch.stop();
    EXPECT_GT(asked, 0);
    EXPECT_TRUE(kept);
    EXPECT_GT(Dm().CDSVelmora.ViewCount(), 3u + Count / 2);  // points were added
    EXPECT_EQ(pictures(), before);
}

TEST_F(PhotoPanel, ManualSingleAndRemovalButtons) {
    OpenLog(WorkPath("trip.nav"));
    OpenFolder("a.jpg");
    ClickThumbnail(1);
    // Manual mapping onto the last point, whatever the photo's time.
    const QRect last = Window().dbgrd1->visualRect(Window().dbgrd1->model()->index(2, 0));
    QTest::mouseClick(Window().dbgrd1->viewport(), Qt::LeftButton, {}, last.center());
    QTest::mouseClick(Named<QToolButton>("ButtonManualPhotoMapping"), Qt::LeftButton);
    EXPECT_EQ(FileNameAt(2), "b.jpg");
    EXPECT_EQ(LongitudeIn("b.jpg"), "E D: 123  M: 0. S: 0");
    // Single mapping of the selected photo by its time.
    ClickThumbnail(0);
    QTest::mouseClick(Named<QToolButton>("ButtonSinglePhotoMapping"), Qt::LeftButton);
    EXPECT_EQ(FileNameAt(0), "a.jpg");
    // The current point's photo goes, then all after a question.
    QTest::mouseClick(Named<QToolButton>("ButtonDeleteSingleMapping"), Qt::LeftButton);
    EXPECT_EQ(FileNameAt(0), "");
    desktop_->Notices.clear();
    QTest::mouseClick(Named<QToolButton>("ButtonDeleteAllMapping"), Qt::LeftButton);  // Cancel
    EXPECT_EQ(desktop_->Notices, QStringList());
    EXPECT_EQ(FileNameAt(2), "b.jpg");
    desktop_->ConfirmAnswers.push_back(true);
    QTest::mouseClick(Named<QToolButton>("ButtonDeleteAllMapping"), Qt::LeftButton);
    EXPECT_EQ(FileNameAt(2), "");
    EXPECT_EQ(desktop_->Questions, (QStringList{"Data Operation|Are you sure to delete all mapping?",
                                                "Data Operation|Are you sure to delete all mapping?"}));
    EXPECT_EQ(desktop_->Notices, QStringList{"Data Operation|Completed!"});
    EXPECT_EQ(LongitudeIn("b.jpg"), "E D: 123  M: 0. S: 0");  // the tags stay in the photo
}

// After a mapping the labels under the photo show the position it now holds.
TEST_F(PhotoPanel, TheLabelsShowThePositionAMappingWroteIntoThePhoto) {
    OpenLog(WorkPath("trip.nav"));
    OpenFolder("a.jpg");
    ClickThumbnail(1);
    EXPECT_EQ(Named<QLabel>("LabelLongitude")->text(), "Longitude: not tagged");
    const QRect last = Window().dbgrd1->visualRect(Window().dbgrd1->model()->index(2, 0));
    QTest::mouseClick(Window().dbgrd1->viewport(), Qt::LeftButton, {}, last.center());
    QTest::mouseClick(Named<QToolButton>("ButtonManualPhotoMapping"), Qt::LeftButton);
    EXPECT_EQ(Named<QLabel>("LabelPhotoDatetime")->text(), "Date Time: 2009:05:01 10:00:30");
    EXPECT_EQ(Named<QLabel>("LabelLongitude")->text(), "Longitude: E D: 123  M: 0. S: 0");
    EXPECT_EQ(Named<QLabel>("LabelLatitude")->text(), "Latitude: N D: 24  M: 30. S: 0");
    ClickThumbnail(0);
    EXPECT_EQ(Named<QLabel>("LabelLongitude")->text(), "Longitude: not tagged");
    QTest::mouseClick(Named<QToolButton>("ButtonSinglePhotoMapping"), Qt::LeftButton);
    EXPECT_EQ(Named<QLabel>("LabelLongitude")->text(), "Longitude: E D: 121  M: 0. S: 0");
    EXPECT_EQ(Named<QLabel>("LabelLatitude")->text(), "Latitude: N D: 22  M: 30. S: 0");
}

// A single mapping that maps nothing says why: a time outside the points'
// reach names their span; a photo that cannot be tagged names the reason.
TEST_F(PhotoPanel, ASingleMappingThatMapsNothingSaysWhy) {
    OpenLog(WorkPath("trip.nav"));
    trelvix::test::MakePhoto(photos / "late.jpg", "2009:05:01 12:00:00");
    trelvix::test::MakePhoto(photos / "locked.jpg", "2009:05:01 10:30:00");
    QFile::setPermissions(Photo("locked.jpg"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    OpenFolder("a.jpg");
    desktop_->Notices.clear();
    ClickThumbnail(Thumbnails().IndexOf(Photo("late.jpg")));
    QTest::mouseClick(Named<QToolButton>("ButtonSinglePhotoMapping"), Qt::LeftButton);
    EXPECT_EQ(desktop_->Notices,
              QStringList{"Data Operation|late.jpg was not mapped: taken 2009/05/01 12:00:00, after the last point. "
                          "The points run from 2009/05/01 10:00:00 to 2009/05/01 10:30:00."});
    ClickThumbnail(Thumbnails().IndexOf(Photo("locked.jpg")));
    QTest::mouseClick(Named<QToolButton>("ButtonSinglePhotoMapping"), Qt::LeftButton);
    EXPECT_EQ(desktop_->Errors, QStringList{"Cannot write the photo '" + Photo("locked.jpg") + "': the file is read-only"});
    for (int row = 0; row < 3; ++row) EXPECT_EQ(FileNameAt(row), "") << row;
}

// Six buttons, six pictures and six hints, each saying what its button does.
TEST_F(PhotoPanel, EachButtonHasItsOwnPictureAndAHintThatSaysWhatItDoes) {
    const QToolButton* buttons[] = {
        Named<QToolButton>("ButtonManualPhotoMapping"), Named<QToolButton>("ButtonSinglePhotoMapping"),
        Named<QToolButton>("ButtonPhotoMapping"),       Named<QToolButton>("ButtonDeleteSingleMapping"),
        Named<QToolButton>("ButtonDeleteAllMapping"),   Named<QToolButton>("ButtonOpenPhoto")};
    const char* hints[] = {"Photo mapping for certain waypoint", "Single Photo Auto-mapping", "Photo Auto mapping",
                           "Delete single mapping", "Delete all mapping", "Open Photo folder"};
    for (size_t i = 0; i < std::size(buttons); ++i) {
        const QStringList lines = buttons[i]->toolTip().split('\n');
        EXPECT_EQ(lines.size(), 2) << hints[i];
        EXPECT_EQ(lines.first(), hints[i]);
        EXPECT_GT(lines.last().size(), 30) << hints[i];
        const QImage picture = buttons[i]->icon().pixmap(32, 32).toImage();
        EXPECT_FALSE(picture.isNull()) << hints[i];
        for (size_t j = 0; j < i; ++j) {
            EXPECT_NE(picture, buttons[j]->icon().pixmap(32, 32).toImage()) << hints[i] << " looks like " << hints[j];
            EXPECT_NE(buttons[i]->toolTip(), buttons[j]->toolTip());
        }
    }
}

TEST_F(PhotoPanel, AutomaticMappingWithoutPhotosOpensTheFolderDialog) {
    OpenLog(WorkPath("trip.nav"));
    desktop_->PhotoAnswers.push_back(Photo("a.jpg"));
    QTest::mouseClick(Named<QToolButton>("ButtonPhotoMapping"), Qt::LeftButton);
    EXPECT_EQ(Thumbnails().count(), 4);
    EXPECT_EQ(FileNameAt(0), "");  // nothing mapped yet
}

// The downloaded log with photo places: closing the window saves them into
// gps_log.nav without a question, the log as it was kept under history/ as
// a download keeps it, and the window started again shows them.
TEST_F(PhotoPanel, PhotoPlacesOnTheLogLastThroughARestartAndTheOldLogIsKeptInHistory) {
    ASSERT_TRUE(QFile::copy(WorkPath("trip.nav"), WorkPath("gps_log.nav")));
    const QByteArray before = ReadFile(WorkPath("gps_log.nav"));
    OpenLog(WorkPath("gps_log.nav"));
    OpenFolder("a.jpg");
    QTest::mouseClick(Named<QToolButton>("ButtonPhotoMapping"), Qt::LeftButton);
    ASSERT_EQ(FileNameAt(0), "a.jpg");
    desktop_->Questions.clear();
    desktop_->Errors.clear();
    EXPECT_TRUE(Window().close());
    EXPECT_EQ(desktop_->Questions, QStringList());
    EXPECT_EQ(desktop_->Errors, QStringList());
    const QStringList kept = QDir(WorkPath("history")).entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(QRegularExpression("^gps_log-\\d{8}-\\d{6}\\.nav$").match(kept[0]).hasMatch()) << kept[0].toStdString();
    EXPECT_EQ(ReadFile(WorkPath("history/" + kept[0])), before);
    const QByteArray folder = QFile::encodeName(Photo("a.jpg")).chopped(6);
    EXPECT_EQ(ReadFile(WorkPath("gps_log.nav")), "2009/05/01 10:00:00,121,E,22.5,N,10,12.5,1,1," + folder + ",a.jpg,\r\n"
                                                 "2009/05/01 10:01:00,122,E,23.5,N,11,13.5,1,1," + folder + ",b.jpg,\r\n"
                                                 "2009/05/01 10:30:00,123,E,24.5,N,12,14.5,1,1,,,\r\n");

    objects_.reset();
    Start();
    ASSERT_EQ(Dm().LogFileName().filename().string(), "gps_log.nav");
    EXPECT_EQ(FileNameAt(0), "a.jpg");
    EXPECT_EQ(FileNameAt(1), "b.jpg");
    EXPECT_EQ(FileNameAt(2), "");
    // Unchanged since, it closes as it is: no second copy.
    EXPECT_TRUE(Window().close());
    EXPECT_EQ(QDir(WorkPath("history")).entryList(QDir::Files), kept);
}

// Opening another log keeps the places the same way, beside the log they
// were mapped onto; a log that cannot be written is said, and the user may
// keep it open.
TEST_F(PhotoPanel, OpeningAnotherLogSavesThePhotoPlacesOrAsksWhenTheyCannotBeWritten) {
    const QByteArray before = ReadFile(WorkPath("trip.nav"));
    ASSERT_TRUE(QFile::copy(WorkPath("trip.nav"), WorkPath("other.nav")));
    OpenLog(WorkPath("trip.nav"));
    OpenFolder("a.jpg");
    ClickThumbnail(0);
    QTest::mouseClick(Named<QToolButton>("ButtonSinglePhotoMapping"), Qt::LeftButton);
    ASSERT_EQ(FileNameAt(0), "a.jpg");
    // A read-only log: the error, then the question; "keep it open" keeps it.
    QFile::setPermissions(WorkPath("trip.nav"), QFile::ReadOwner);
    desktop_->Errors.clear();
    desktop_->Questions.clear();
    desktop_->ConfirmAnswers = {false};
    OpenLog(WorkPath("other.nav"));
    ASSERT_EQ(desktop_->Errors.size(), 1);
    EXPECT_TRUE(desktop_->Errors[0].contains(WorkPath("trip.nav"))) << desktop_->Errors[0].toStdString();
    EXPECT_EQ(desktop_->Questions, QStringList{Window().windowTitle() + "|The photo places could not be saved into " +
                                               WorkPath("trip.nav") + ".\nClose the log without them?"});
    EXPECT_EQ(Dm().LogFileName().string(), WorkPath("trip.nav").toStdString());
    EXPECT_EQ(FileNameAt(0), "a.jpg");
    EXPECT_EQ(ReadFile(WorkPath("trip.nav")), before);
    EXPECT_EQ(QDir(WorkPath("history")).entryList(QDir::Files), QStringList());
    // Writable again: saved without a question.
    QFile::setPermissions(WorkPath("trip.nav"), QFile::ReadOwner | QFile::WriteOwner);
    desktop_->Errors.clear();
    desktop_->Questions.clear();
    OpenLog(WorkPath("other.nav"));
    EXPECT_EQ(desktop_->Errors, QStringList());
    EXPECT_EQ(desktop_->Questions, QStringList());
    EXPECT_EQ(Dm().LogFileName().string(), WorkPath("other.nav").toStdString());
    const QStringList kept = QDir(WorkPath("history")).entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(kept[0].startsWith("trip-")) << kept[0].toStdString();
    EXPECT_EQ(ReadFile(WorkPath("history/" + kept[0])), before);
    EXPECT_TRUE(ReadFile(WorkPath("trip.nav")).contains(",a.jpg,"));
    EXPECT_EQ(ReadFile(WorkPath("other.nav")), before);
}

// Edit → Undo (and Ctrl+Z) takes back the last action: a run with the
// removal it starts with and the point it added, a single mapping, a
// removal. The places and the photos' bytes are as they were before it.
TEST_F(PhotoPanel, UndoTakesBackTheLastMappingRunSingleMappingOrRemoval) {
    OpenLog(WorkPath("trip.nav"));
    // d.jpg comes before the first point, which a.jpg takes: a point of its own.
    trelvix::test::MakePhoto(photos / "d.jpg", "2009:05:01 09:59:50");
    const std::string aBefore = trelvix::test::ReadBytes(photos / "a.jpg");
    const std::string dBefore = trelvix::test::ReadBytes(photos / "d.jpg");
    OpenFolder("a.jpg");
    QAction* undo = Named<QAction>("ActionUndo");
    EXPECT_FALSE(undo->isEnabled());
    // b.jpg by hand onto the last point first.
    ClickThumbnail(Thumbnails().IndexOf(Photo("b.jpg")));
    QTest::mouseClick(Window().dbgrd1->viewport(), Qt::LeftButton, {},
                      Window().dbgrd1->visualRect(Window().dbgrd1->model()->index(2, 0)).center());
    QTest::mouseClick(Named<QToolButton>("ButtonManualPhotoMapping"), Qt::LeftButton);
    ASSERT_EQ(FileNameAt(2), "b.jpg");
    const std::string bByHand = trelvix::test::ReadBytes(photos / "b.jpg");

    QTest::mouseClick(Named<QToolButton>("ButtonPhotoMapping"), Qt::LeftButton);
    ASSERT_EQ(Dm().CDSVelmora.ViewCount(), 4u);
    ASSERT_EQ((QStringList{FileNameAt(0), FileNameAt(1), FileNameAt(2), FileNameAt(3)}),
              (QStringList{"d.jpg", "a.jpg", "b.jpg", ""}));
    ASSERT_NE(trelvix::test::ReadBytes(photos / "a.jpg"), aBefore);
    EXPECT_TRUE(undo->isEnabled());
    PickFromMenu(Window(), "MenuEdit", undo);
    EXPECT_EQ(desktop_->Errors, QStringList());
    EXPECT_EQ(Window().statusBar()->currentMessage(), "Undid the photo mapping: 4 points and 3 photos as they were");
    EXPECT_EQ(Dm().CDSVelmora.ViewCount(), 3u);
    EXPECT_EQ((QStringList{FileNameAt(0), FileNameAt(1), FileNameAt(2)}), (QStringList{"", "", "b.jpg"}));
    EXPECT_EQ(trelvix::test::ReadBytes(photos / "a.jpg"), aBefore);
    EXPECT_EQ(trelvix::test::ReadBytes(photos / "d.jpg"), dBefore);
    EXPECT_EQ(trelvix::test::ReadBytes(photos / "b.jpg"), bByHand);
    EXPECT_FALSE(undo->isEnabled());  // one action only

    // A single mapping, taken back with Ctrl+Z.
    ClickThumbnail(Thumbnails().IndexOf(Photo("a.jpg")));
    QTest::mouseClick(Named<QToolButton>("ButtonSinglePhotoMapping"), Qt::LeftButton);
    ASSERT_EQ(FileNameAt(0), "a.jpg");
    Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
    QTest::keyClick(Window().dbgrd1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(FileNameAt(0), "");
    EXPECT_EQ(trelvix::test::ReadBytes(photos / "a.jpg"), aBefore);
    EXPECT_EQ(Named<QLabel>("LabelLongitude")->text(), "Longitude: not tagged");

    // A removal: the place comes back, the photo was never touched.
    QTest::mouseClick(Window().dbgrd1->viewport(), Qt::LeftButton, {},
                      Window().dbgrd1->visualRect(Window().dbgrd1->model()->index(2, 0)).center());
    QTest::mouseClick(Named<QToolButton>("ButtonDeleteSingleMapping"), Qt::LeftButton);
    ASSERT_EQ(FileNameAt(2), "");
    PickFromMenu(Window(), "MenuEdit", undo);
    EXPECT_EQ(FileNameAt(2), "b.jpg");
    EXPECT_EQ(trelvix::test::ReadBytes(photos / "b.jpg"), bByHand);

    // Another log opened since: nothing of this log's to undo.
    QTest::mouseClick(Named<QToolButton>("ButtonDeleteSingleMapping"), Qt::LeftButton);
    ASSERT_EQ(FileNameAt(2), "");
    OpenLog(WorkPath("trip.nav"));
    QTest::keyClick(Window().dbgrd1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(FileNameAt(2), "");
}

}  // namespace
}  // namespace trelvix::ui::test
