#include "core/track/TTrackPoint.h"

#include "core/track/TNavFile.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace trelvix {
namespace {

TTrackPoint WithTexts(const std::string& path, const std::string& name, const std::string& reserved) {
    TTrackPoint p = TNavFile::ParseLine("2008/05/01 07:00:00,1,E,1,N,1,1,1,1");
    p.PATH() = path;
    p.FILENAME() = name;
    p.RESERVED() = reserved;
    return p;
}

std::vector<std::string> Texts(const TTrackPoint& p) {
    return {p.PATH().Str(), p.FILENAME().Str(), p.RESERVED().Str()};
}

using TTexts = std::vector<std::string>;

// The texts live beside the point: every way a point is copied, moved,
// assigned or dropped must carry them along or let them go, leaving nothing behind.
TEST(TrackPoint, TextsGoWithCopiesMovesAndAssignments) {
    const size_t before = TPointTexts::Holders();
    {
        TTrackPoint a = WithTexts("/home/ann", "IMG_1.JPG", "x");
        TTrackPoint copy = a;
        copy.FILENAME() = "IMG_2.JPG";
        EXPECT_EQ(Texts(a), (TTexts{"/home/ann", "IMG_1.JPG", "x"}));
        EXPECT_EQ(Texts(copy), (TTexts{"/home/ann", "IMG_2.JPG", "x"}));

        TTrackPoint moved = std::move(copy);
        EXPECT_EQ(Texts(moved), (TTexts{"/home/ann", "IMG_2.JPG", "x"}));
        EXPECT_EQ(Texts(copy), (TTexts{"", "", ""}));  // a point moved from holds none

        TTrackPoint plain = TNavFile::ParseLine("2008/05/01 07:00:01,2,E,2,N,2,2,2,2");
        moved = plain;  // copying a point without texts drops those held
        EXPECT_EQ(Texts(moved), (TTexts{"", "", ""}));
        EXPECT_EQ(moved.JOURNEY_INDEX, 2);
        plain = a;
        EXPECT_EQ(Texts(plain), (TTexts{"/home/ann", "IMG_1.JPG", "x"}));
        const TTrackPoint& same = plain;
        plain = same;  // onto itself
        EXPECT_EQ(Texts(plain), (TTexts{"/home/ann", "IMG_1.JPG", "x"}));

        TTrackPoint other = WithTexts("/tmp", "", "");
        other = std::move(plain);  // the moved texts replace those held
        EXPECT_EQ(Texts(other), (TTexts{"/home/ann", "IMG_1.JPG", "x"}));
        EXPECT_EQ(TPointTexts::Holders(), before + 2);  // a and other

        other.PATH() = "";
        other.FILENAME() = "";
        EXPECT_TRUE(other.HoldsTexts());
        other.RESERVED() = "";  // all three empty: nothing is held
        EXPECT_FALSE(other.HoldsTexts());
        EXPECT_EQ(TPointTexts::Holders(), before + 1);
        other.SetAllNull();
        other.PATH() = "p";
        other.SetAllNull();  // the null marks leave the texts alone
        EXPECT_EQ(other.PATH().View(), "p");
    }
    EXPECT_EQ(TPointTexts::Holders(), before);
}

TEST(TrackPoint, TextsStayWithTheirPointsWhenAListGrowsShrinksAndSorts) {
    const size_t before = TPointTexts::Holders();
    {
        std::vector<TTrackPoint> points;
        for (int i = 0; i < 1000; ++i) {  // growing moves every point several times
            TTrackPoint p = TNavFile::ParseLine("2008/05/01 07:00:00,1,E,1,N,1,1,1," + std::to_string(i));
            if (i % 7 == 0) p.FILENAME() = "IMG_" + std::to_string(i) + ".JPG";
            points.push_back(std::move(p));
        }
        std::swap(points[0], points[7]);
        points.erase(points.begin() + 1);
        points.resize(500);
        for (const TTrackPoint& p : points) {
            const int i = p.JOURNEY_INDEX;
            EXPECT_EQ(p.FILENAME().Str(), i % 7 == 0 ? "IMG_" + std::to_string(i) + ".JPG" : "") << i;
        }
    }
    EXPECT_EQ(TPointTexts::Holders(), before);
}

}  // namespace
}  // namespace trelvix
