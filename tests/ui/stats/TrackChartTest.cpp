#include "ui/stats/TTrackChart.h"

#include "core/app/DateTime.h"

#include <QFile>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace trelvix::ui {
namespace {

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

TEST(TrackChart, SavesABitmapAndReplacesAnExistingFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath("Altitude.bmp");
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("not a picture");
    }
    TTrackChart chart(TTrackChart::TKind::Altitude);
    chart.resize(400, 300);
    const TDateTime t = EncodeDate(2008, 5, 12);
    chart.Fill({{t, -20}, {t + OneSecond, -5}});
    ASSERT_TRUE(chart.SaveBitmap(file));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.read(2), QByteArray("BM"));
    const QImage picture(file, "BMP");
    EXPECT_EQ(picture.size(), QSize(400, 300));
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::white));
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
