#include "ui/stats/TTrackChart.h"

#include "tests/ui/UiTestSupport.h"

#include "tests/core/TestFiles.h"
#include "core/app/DateTime.h"

#include <QChart>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

namespace trelvix::ui {
namespace {

// The label texts a chart shows beside its plot area: left of it for the
// values (bottom to top), under it for the times (left to right).
QStringList AxisLabels(TTrackChart& chart, Qt::Orientation axis, QSize size = {600, 400}) {
    chart.resize(size);
    chart.show();
    QCoreApplication::processEvents();
    const QRectF plot = chart.chart()->plotArea();
    QList<QGraphicsTextItem*> labels;
    for (QGraphicsItem* item : chart.scene()->items()) {
        auto* text = dynamic_cast<QGraphicsTextItem*>(item);
        if (!text || !text->isVisible() || text->toPlainText().isEmpty()) continue;
        const QRectF at = text->sceneBoundingRect();
        if (axis == Qt::Vertical ? at.right() <= plot.left() + 1 : at.top() >= plot.bottom() - 1) labels << text;
    }
    std::sort(labels.begin(), labels.end(), [axis](QGraphicsTextItem* a, QGraphicsTextItem* b) {
        const QPointF pa = a->sceneBoundingRect().center(), pb = b->sceneBoundingRect().center();
        return axis == Qt::Vertical ? pa.y() > pb.y() : pa.x() < pb.x();
    });
    QStringList texts;
    for (QGraphicsTextItem* label : labels) texts << label->toPlainText();
    return texts;
}

// Whole numbers sit on whole ticks at round steps; an empty chart shows no
// dates (no time before any data).
TEST(TrackChart, AxesShowRoundTicksAndAnEmptyChartNoDates) {
    const TDateTime t = EncodeDate(2008, 5, 12) + EncodeTime(14, 30, 0);
    {
        TTrackChart speed(TTrackChart::TKind::Speed);
        EXPECT_EQ(AxisLabels(speed, Qt::Horizontal), QStringList());
        speed.Fill({{t, 12}, {t + OneSecond, 35}, {t + 2 * OneSecond, 0}});
        EXPECT_EQ(AxisLabels(speed, Qt::Vertical), QStringList({"0", "10", "20", "30", "40"}));
        const QStringList times = AxisLabels(speed, Qt::Horizontal);
        ASSERT_FALSE(times.isEmpty());
        EXPECT_TRUE(times.front().startsWith("2008/05/12")) << times.front().toStdString();
        speed.Fill({});  // back to no data: no dates again
        EXPECT_EQ(AxisLabels(speed, Qt::Horizontal), QStringList());
        EXPECT_EQ(AxisLabels(speed, Qt::Vertical), QStringList({"0", "1"}));
    }
    TTrackChart altitude(TTrackChart::TKind::Altitude);
    altitude.Fill({{t, 4}, {t + OneSecond, 221}, {t + 2 * OneSecond, 112}});
    EXPECT_EQ(AxisLabels(altitude, Qt::Vertical), QStringList({"0", "50", "100", "150", "200", "250"}));
    altitude.Fill({{t, -20}, {t + OneSecond, -5}});
    EXPECT_EQ(AxisLabels(altitude, Qt::Vertical), QStringList({"-20", "-15", "-10", "-5"}));
}

// The time axis shows the log's own times whatever the system's zone: a log
// across the night New York's clocks went forward reads as it was written,
// with the system in New York (before, the labels after the change were an
// hour late) and in UTC.
TEST(TrackChart, TheTimeAxisShowsTheLogsTimesWhateverTheSystemZone) {
    const QByteArray savedTz = qgetenv("TZ");
    const TDateTime t = EncodeDate(2024, 3, 10) + EncodeTime(1, 0, 0);
    const TDateTime last = EncodeDate(2024, 3, 10) + EncodeTime(4, 0, 3);  // the span + 1 s: 4 x 45:01
    const QStringList expected = {"2024/03/10 01:00:00", "2024/03/10 01:45:01", "2024/03/10 02:30:02",
                                  "2024/03/10 03:15:03", "2024/03/10 04:00:04"};
    for (const char* zone : {"America/New_York", "UTC"}) {
        SCOPED_TRACE(zone);
        qputenv("TZ", zone);
        tzset();
        TTrackChart chart(TTrackChart::TKind::Speed);
        chart.Fill({{t, 10}, {t + 5400 * OneSecond, 20}, {last, 30}});
        // Tall enough for whole labels.
        EXPECT_EQ(AxisLabels(chart, Qt::Horizontal, {800, 700}), expected);
    }
    if (savedTz.isEmpty()) qunsetenv("TZ");
    else qputenv("TZ", savedTz);
    tzset();
}

TEST(TrackChart, FillsOnePairPerPointInTimeOrder) {
    TTrackChart chart(TTrackChart::TKind::Speed);
    const TDateTime t = EncodeDate(2008, 5, 12) + EncodeTime(14, 30, 0);
    chart.Fill({{t + 2 * OneSecond, 14}, {t, 12}, {t + OneSecond, 0}});
    ASSERT_EQ(chart.PointCount(), 3);
    EXPECT_EQ(chart.YAt(0), 12);
    EXPECT_EQ(chart.YAt(1), 0);
    EXPECT_EQ(chart.YAt(2), 14);
    chart.Fill({{t, 7}});  // the next walk replaces the pairs
    EXPECT_EQ(chart.PointCount(), 1);
    chart.Fill({});
    EXPECT_EQ(chart.PointCount(), 0);
}

// A file standing where a chart is saved.
bool WriteOldFile(const QString& file, const QByteArray& bytes) {
    QFile old(file);
    return old.open(QIODevice::WriteOnly) && old.write(bytes) == bytes.size();
}

TEST(TrackChart, SavesABitmapAndReplacesAnExistingFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath("Altitude.bmp");
    ASSERT_TRUE(WriteOldFile(file, "not a picture"));
    TTrackChart chart(TTrackChart::TKind::Altitude);
    chart.resize(400, 300);
    const TDateTime t = EncodeDate(2008, 5, 12);
    chart.Fill({{t, -20}, {t + OneSecond, -5}});
    ASSERT_EQ(chart.SaveBitmap(file), QString());
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.read(2), QByteArray("BM"));
    const QImage picture(file, "BMP");
    EXPECT_EQ(picture.size(), QSize(400, 300));
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::white));
}

// A picture that cannot be replaced stays as it was: the new one goes to a
// temporary first, never over the old bytes in place.
TEST(TrackChart, AFailedSaveKeepsTheOldPicture) {
    QTemporaryDir dir;
    const QString file = dir.filePath("Speed.bmp");
    ASSERT_TRUE(WriteOldFile(file, "an older picture"));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    TTrackChart chart(TTrackChart::TKind::Speed);
    chart.resize(200, 100);
    chart.Fill({{EncodeDate(2008, 5, 12), 10}});
    const QString failure = chart.SaveBitmap(file);
    EXPECT_TRUE(failure.contains(file)) << failure.toStdString();
    QFile kept(file);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("an older picture"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A pipe is refused by name and stays a pipe (writing into it would hold
// the window until someone read it).
TEST(TrackChart, SavingIntoAPipeIsRefused) {
    QTemporaryDir dir;
    const QString file = dir.filePath("Speed.bmp");
    ASSERT_TRUE(trelvix::test::MakeFifo(file.toStdString()));
    TTrackChart chart(TTrackChart::TKind::Speed);
    chart.resize(100, 80);
    EXPECT_EQ(chart.SaveBitmap(file), "Unable to write the picture " + file + ": it is a FIFO, not a regular file");
    EXPECT_EQ(std::filesystem::symlink_status(file.toStdString()).type(), std::filesystem::file_type::fifo);
}

TEST(TrackChart, OffersSaveAsInItsPopupMenu) {
    for (auto kind : {TTrackChart::TKind::Speed, TTrackChart::TKind::Altitude}) {
        TTrackChart chart(kind);
        ASSERT_EQ(chart.PopupMenu()->actions().size(), 1);
        EXPECT_EQ(chart.PopupMenu()->actions().first()->text(), "Save as...");
    }
}

}  // namespace
}  // namespace trelvix::ui
