// The picture of the photo panel in docs/: the sample log, a folder of
// photographs mapped automatically onto journey 7, the thumbnails beside the
// grid. In the suite the picture goes to a temporary file; the one in docs/
// is made on a real display:
//   TRELVIX_SCREENSHOT=$PWD/docs/trelvix-photo.png QT_QPA_PLATFORM=xcb
//     xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/ui/trelvix_ui_tests
//     --gtest_filter='PhotoScreenshot.*'
#include "tests/ui/UiTestSupport.h"

#include "ui/photo/TPhotoThumbnails.h"
#include "ui/track/TTrackGrid.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <exiv2/exiv2.hpp>
#pragma GCC diagnostic pop

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QToolButton>

#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace trelvix::ui::test {

namespace {

class PhotoScreenshot : public TWindowTest {};

// A landscape-like picture in its own colours, taken at `taken`, with an
// EXIF thumbnail as a camera writes one.
void MakeScene(const QString& file, int n, const std::string& taken) {
    QImage picture(640, 480, QImage::Format_RGB32);
    QPainter p(&picture);
    QLinearGradient sky(0, 0, 0, 300);
    sky.setColorAt(0, QColor::fromHsv((n * 37) % 360, 120, 250));
    sky.setColorAt(1, QColor::fromHsv((n * 37 + 40) % 360, 60, 255));
    p.fillRect(0, 0, 640, 480, sky);
    p.setBrush(QColor::fromHsv((n * 53 + 90) % 360, 160, 150));
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygon({QPoint(0, 330), QPoint(120 + n * 20, 160), QPoint(300, 280), QPoint(470 - n * 10, 140),
                            QPoint(640, 300), QPoint(640, 480), QPoint(0, 480)}));
    p.setBrush(QColor(255, 230, 120));
    p.drawEllipse(QPoint(520 - n * 30, 80 + n * 5), 36, 36);
    p.end();
    QByteArray jpeg, thumb;
    QBuffer jb(&jpeg), tb(&thumb);
    picture.save(&jb, "JPG", 85);
    picture.scaled(160, 120).save(&tb, "JPG", 80);
    auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(jpeg.constData()), jpeg.size());
    image->readMetadata();
    image->exifData()["Exif.Image.Make"] = "Trelvix";
    image->exifData()["Exif.Photo.DateTimeOriginal"] = taken;
    Exiv2::ExifThumb(image->exifData()).setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(thumb.constData()),
                                                         thumb.size());
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    io.open();
    const Exiv2::DataBuf bytes = io.read(io.size());
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(reinterpret_cast<const char*>(bytes.pData_), bytes.size_);
}

}  // namespace

TEST_F(PhotoScreenshot, PhotoPanelBesideTheGrid) {
    QString target = qEnvironmentVariable("TRELVIX_SCREENSHOT");
    if (target.isEmpty()) target = WorkPath("photo.png");
    Start();
    OpenLog(CopyFixture("sample-trips.nav"));
    Select("007.2008/05/12 14:30:00");
    QDir(WorkPath("")).mkdir("Holiday");
    for (int n = 0; n < 9; ++n)
        MakeScene(WorkPath(QString("Holiday/IMG_%1.jpg").arg(1201 + n)), n,
                  "2008:05:12 14:3" + std::to_string(n / 3) + ":" + std::to_string(10 + 16 * (n % 3)));
    PickFromViewMenu(Window(), Named<QAction>("ActionPhotoPanel"));
    desktop_->PhotoAnswers.push_back(WorkPath("Holiday/IMG_1201.jpg"));
    QTest::mouseClick(Named<QToolButton>("ButtonPhotoMapping"), Qt::LeftButton);  // no photos yet: opens the folder
    auto* thumbnails = Window().findChild<TPhotoThumbnails*>("PhotoThumbnails");
    ASSERT_EQ(thumbnails->count(), 9);
    ASSERT_TRUE(QTest::qWaitFor([&] { return thumbnails->PicturesLoaded(); }, 10000));
    QTest::mouseClick(Named<QToolButton>("ButtonPhotoMapping"), Qt::LeftButton);
    ASSERT_EQ(desktop_->Errors, QStringList());
    // The photo of the fourth row of the journey's photos, selected from the grid.
    const auto* model = Window().dbgrd1->model();
    int photoRow = -1, seen = 0;
    for (int row = 0; row < model->rowCount() && photoRow < 0; ++row)
        if (!model->index(row, 8).data().toString().isEmpty() && ++seen == 4) photoRow = row;
    ASSERT_GE(photoRow, 0);
    Window().dbgrd1->scrollTo(model->index(photoRow, 0), QAbstractItemView::PositionAtCenter);
    QTest::mouseClick(Window().dbgrd1->viewport(), Qt::LeftButton, {},
                      Window().dbgrd1->visualRect(model->index(photoRow, 1)).center());
    EXPECT_EQ(thumbnails->currentRow(), 3);
    Window().activateWindow();
    QTest::qWait(500);
    const QImage shot = Window().grab().toImage();
    ASSERT_TRUE(shot.save(target));
    EXPECT_EQ(QImage(target).size(), QSize(1020, 750));
}

}  // namespace trelvix::ui::test
