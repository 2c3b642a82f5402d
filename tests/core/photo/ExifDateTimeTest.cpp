#include "core/photo/ExifDateTime.h"

#include <gtest/gtest.h>

namespace trelvix {
namespace {

TEST(ConvertEXIFDateTimeToDateTime, ReadsTheFieldsByPosition) {
    EXPECT_EQ(ConvertEXIFDateTimeToDateTime("2009:05:01 12:34:56"), EncodeDateTime({2009, 5, 1, 12, 34, 56, 0}));
    // The separators are not looked at.
    EXPECT_EQ(ConvertEXIFDateTimeToDateTime("2009-05-01T12.34.56"), EncodeDateTime({2009, 5, 1, 12, 34, 56, 0}));
    EXPECT_EQ(ConvertEXIFDateTimeToDateTime("2009:12:31 23:59:59"), EncodeDateTime({2009, 12, 31, 23, 59, 59, 0}));
}

TEST(ConvertEXIFDateTimeToDateTime, TextsWithoutAUsableTimeGiveNone) {
    for (const char* text : {
             "2009:05:01 12:34",       // 16 characters
             "2009:xx:01 12:34:56",    // not numeric
             "",                       // no tag
             "0000:00:00 00:00:00",    // a camera whose clock was never set
             "2009:13:01 12:34:56",    // month 13
             "2009:02:29 12:00:00",    // no such day
             "2009:05:00 12:00:00",    // day 0
             "2009:05:01 24:00:00",    // hour 24
             "2009:05:01 12:60:00",    // minute 60
             "2009:05:01 12:34:56 ",   // 20 characters
         })
        EXPECT_EQ(ConvertEXIFDateTimeToDateTime(text), std::nullopt) << '"' << text << '"';
}

}  // namespace
}  // namespace trelvix
