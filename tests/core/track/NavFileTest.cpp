#include "core/track/TNavFile.h"

#include "tests/core/TestFiles.h"
#include "core/app/TrelvixError.h"
#include "core/track/FieldText.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <algorithm>
#include <fstream>
#include <new>
#include <stdexcept>

namespace trelvix {
namespace {

using test::ReadBytes;
using test::WriteBytes;

TTrackPoint ReadOne(const std::string& line) { return TNavFile::ParseLine(line); }

TEST(NavFile, ConvertsEachFieldByItsTypeCode) {
    const TTrackPoint p = ReadOne("2008/05/01 07:09:05,120.312342,E,22.618843,N,-35,12.6,4,7,/home/ann,IMG_1.JPG,x");
    EXPECT_EQ(FormatLogDateTime(p.GPS_DATETIME), "2008/05/01 07:09:05");
    EXPECT_EQ(p.LONGITUDE, 120.312342);
    EXPECT_EQ(p.EW, 'E');
    EXPECT_EQ(p.LATITUDE, 22.618843);
    EXPECT_EQ(p.NS, 'N');
    EXPECT_EQ(p.ALTITUDE, -35);
    EXPECT_EQ(p.SPEED, 12.6);
    EXPECT_EQ(p.MODE, 4);
    EXPECT_EQ(p.JOURNEY_INDEX, 7);
    EXPECT_EQ(p.PATH().View(), "/home/ann");
    EXPECT_EQ(p.FILENAME().View(), "IMG_1.JPG");
    EXPECT_EQ(p.RESERVED().View(), "x");
    for (int f = 0; f < FieldCount; ++f) EXPECT_FALSE(p.IsNull(static_cast<TField>(f))) << f;
}

TEST(NavFile, UnconvertibleAndEmptyValuesReadAsNull) {
    // Date with a fraction of a second, a float with a comma, a whole number
    // with a fraction, letters in numbers, an empty altitude.
    const TTrackPoint p = ReadOne("2008/05/01 07:09:05.5,12;5,WEST,abc,,,1e999,4.0,x7");
    for (TField f : {TField::GPS_DATETIME, TField::LONGITUDE, TField::LATITUDE, TField::ALTITUDE, TField::SPEED,
                     TField::MODE, TField::JOURNEY_INDEX})
        EXPECT_TRUE(p.IsNull(f)) << static_cast<int>(f);
    EXPECT_EQ(p.EW, 'W');  // a text is cut to its length, here one letter
    EXPECT_EQ(p.NS, 0);
    EXPECT_EQ(FieldText(p, TField::ALTITUDE), "");
    EXPECT_EQ(FieldText(p, TField::PATH), "");  // eleven values missing read as empty texts
}

TEST(NavFile, QuotedValuesKeepCommasAndLoseTheirQuotes) {
    const TTrackPoint p = ReadOne("2008/05/01,1,E,2,N,3,4,1,1,\"/home/ann/a,b\",\"say \"\"hi\"\"\",r\\n");
    EXPECT_EQ(p.PATH().View(), "/home/ann/a,b");
    EXPECT_EQ(p.FILENAME().View(), "say \"hi\"");
    EXPECT_EQ(p.RESERVED().View(), "r\\n");  // a backslash is an ordinary character
    const TTrackPoint eleven = ReadOne("2008/05/01,1,E,2,N,3,4,1,1,p,f");
    EXPECT_EQ(eleven.FILENAME().View(), "f");
    EXPECT_TRUE(eleven.RESERVED().Empty());
}

TEST(NavFile, LongTextsAreCutTo256Characters) {
    const std::string longPath(300, 'p');
    const TTrackPoint p = ReadOne("2008/05/01,1,E,2,N,3,4,1,1," + longPath + ",f,r");
    EXPECT_EQ(p.PATH().View(), longPath.substr(0, 256));
}

TEST(NavFile, ValueLimitEndsTheReading) {
    std::string line = "2008/05/01";
    for (int i = 1; i < 120; ++i) line += ",";
    EXPECT_NO_THROW(ReadOne(line));  // exactly 120 values
    line += ",";
    try {
        ReadOne(line);
        FAIL() << "121 values must not read";
    } catch (const ETrelvixError& e) {
        EXPECT_EQ(std::string(e.what()), "CSV string has more than 120 values: " + line.substr(0, 40) + "...");
    }
}

class NavFileOnDisk : public ::testing::Test {
protected:
    test::TTempDir dir;
};

TEST_F(NavFileOnDisk, LineEndsOfEveryKindAndEmptyLines) {
    const std::string a = "2008/05/01 07:00:00,1,E,1,N,1,1,1,1,,,";
    const std::string b = "2008/05/01 07:00:01,2,E,2,N,2,2,1,1,\"multi\r\nline\",,";
    const std::string c = "2008/05/01 07:00:02,3,E,3,N,3,3,1,1,,,";
    WriteBytes(dir / "ends.nav", a + "\r\n\r\n" + b + "\n\n" + c + "\r" + a + "\n");
    TNavFile file;
    file.Open(dir / "ends.nav");
    ASSERT_EQ(file.RecordCount(), 4u);
    EXPECT_EQ(file.Line(1), b);
    EXPECT_EQ(file.Record(1).PATH().View(), "multi\r\nline");
    EXPECT_EQ(file.Line(2), c);
}

// The file reader holds the value limit itself (not only the one-line
// parser), and a letter field quoted as spreadsheets write text keeps its
// meaning.
TEST_F(NavFileOnDisk, ALineOfExactlyTheValueLimitAndQuotedLettersRead) {
    const std::string limit = "2008/05/01 07:00:00,1,E,2,N,3,4,1,1" + std::string(120 - 9, ',');
    const std::string quoted = "2008/05/01 07:00:01,120.5,\"W\",22.5,\"S\",3,4,1,1,,,";
    WriteBytes(dir / "limit.nav", limit + "\r\n" + quoted + "\r\n");
    TNavFile file;
    file.Open(dir / "limit.nav");
    ASSERT_EQ(file.RecordCount(), 2u);
    EXPECT_EQ(file.Record(0).LONGITUDE, 1.0);
    EXPECT_EQ(file.Record(1).EW, 'W');
    EXPECT_EQ(file.Record(1).NS, 'S');
    EXPECT_EQ(ReadOne(quoted).EW, 'W');
}

TEST_F(NavFileOnDisk, TooLongLineEndsTheOpeningWithItsText) {
    const std::string ok(16382, 'x');
    WriteBytes(dir / "ok.nav", ok + "\r\n");
    TNavFile file;
    EXPECT_NO_THROW(file.Open(dir / "ok.nav"));
    EXPECT_EQ(file.RecordCount(), 1u);
    WriteBytes(dir / "long.nav", "2008/05/01,1,E,2,N,3,4,1,1,,,\r\n" + ok + "y\r\n");
    try {
        file.Open(dir / "long.nav");
        FAIL() << "a 16383-character line must not read";
    } catch (const ETrelvixError& e) {
        EXPECT_EQ(std::string(e.what()),
                  (dir / "long.nav").string() + ", line 2: CSV string is too long: " + std::string(40, 'x') + "...");
    }
    EXPECT_FALSE(file.Active());
}

// A format error names the file and the line (counted as an editor counts,
// a quoted line end included); the bytes of the line it shows are printable,
// so a crafted log can neither move the cursor nor retitle the terminal.
TEST_F(NavFileOnDisk, FormatErrorsNameTheLineAndShowItPrintable) {
    const std::string ok = "2008/05/01,1,E,2,N,3,4,1,1,,,\r\n";
    const std::string commas(130, ',');
    const std::string crafted = "\x1B]0;owned\x07\x1B[2J\x9B\xC2\x9B\\" + std::string(20000, 'z');
    const struct {
        std::string Content;
        std::string Expected;
    } cases[] = {
        {ok + "\n" + ok + commas + "\r\n", "line 4: CSV string has more than 120 values: " + commas.substr(0, 40) + "..."},
        {ok + "a,\"two\r\nlines\",b\r" + crafted + "\r\n",
         "line 4: CSV string is too long: \\x1B]0;owned\\x07\\x1B[2J\\x9B\\xC2\\x9B\\x5C" + std::string(23, 'z') + "..."},
        {ok + "\xC3\xA9" + std::string(20000, 'y'), "line 2: CSV string is too long: \xC3\xA9" + std::string(39, 'y') + "..."},
    };
    for (const auto& c : cases) {
        WriteBytes(dir / "bad.nav", c.Content);
        TNavFile file;
        try {
            file.Open(dir / "bad.nav");
            ADD_FAILURE() << c.Expected;
        } catch (const ETrelvixError& e) {
            EXPECT_EQ(std::string(e.what()), (dir / "bad.nav").string() + ", " + c.Expected);
        }
    }
}

// A quote never closed makes the rest of the file one line: it reads, but the
// layer says where, since the points after it are lost. A quote closed on a
// later line is no such case.
TEST_F(NavFileOnDisk, AnUnclosedQuoteIsAWarningWithItsLine) {
    const std::string ok = "2008/05/01 07:00:00,1,E,2,N,3,4,1,1,,,\r\n";
    for (bool readOnly : {false, true}) {
        TNavFile file;
        file.SetReadOnly(readOnly);
        WriteBytes(dir / "open.nav", ok + ok + "2008/05/01 07:00:02,1,E,2,N,3,4,1,1,\"photos,a.jpg,\r\n" + ok + ok);
        file.Open(dir / "open.nav");
        EXPECT_EQ(file.RecordCount(), 3u);
        EXPECT_EQ(file.Warnings(), (std::vector<std::string>{(dir / "open.nav").string() +
                                                              ", line 3: a quote is not closed: the rest of the file "
                                                              "was read as one line"}));
        file.Discard();
        EXPECT_EQ(file.Warnings().size(), 1u);  // until the next Open
        WriteBytes(dir / "closed.nav", ok + "2008/05/01 07:00:02,1,E,2,N,3,4,1,1,\"two\r\nlines\",a.jpg,\r\n" + ok);
        file.Open(dir / "closed.nav");
        EXPECT_EQ(file.RecordCount(), 3u);
        EXPECT_TRUE(file.Warnings().empty());
    }
}

// For the message when memory ran out: the points counted without keeping
// them, as the reading splits the lines (any line end, empty lines
// skipped, line ends inside quotes kept, a quote never closed).
TEST_F(NavFileOnDisk, CountsItsPointsAsTheReadingDoes) {
    WriteBytes(dir / "odd.nav", "a\r\n\r\nb\rc\n\"x\r\ny\",1\n\n\r\"never closed\nrest");
    TNavFile file;
    file.Open(dir / "odd.nav");
    EXPECT_EQ(file.RecordCount(), 5u);
    EXPECT_EQ(TNavFile::CountPoints(dir / "odd.nav"), 5u);
    WriteBytes(dir / "last.nav", "a\r\nb");
    EXPECT_EQ(TNavFile::CountPoints(dir / "last.nav"), 2u);
    EXPECT_EQ(TNavFile::CountPoints(dir / "missing.nav"), 0u);  // opens as an empty log
    EXPECT_EQ(TNavFile::CountPoints(dir.Path()), std::nullopt);
}

TEST_F(NavFileOnDisk, UnreadableFileNamesItself) {
    // A pipe would hold the reading; a device would read as an empty log
    // that the rewrite on close replaced with a file.
    std::filesystem::create_directory(dir / "folder.nav");
    ASSERT_TRUE(test::MakeFifo(dir / "pipe.nav"));
    const bool device = test::MakeNullDevice(dir / "null.nav");
    const std::pair<const char*, const char*> cases[] = {
        {"folder.nav", "it is a folder"},
        {"pipe.nav", "it is a FIFO, not a regular file"},
        {"null.nav", "it is a character device, not a regular file"},
    };
    for (const auto& [name, reason] : cases) {
        if (name == std::string("null.nav") && !device) continue;  // only root may make a device
        TNavFile file;
        try {
            file.Open(dir / name);
            ADD_FAILURE() << name;
            file.SortByDateTime();
            file.Close();
        } catch (const ETrelvixError& e) {
            EXPECT_EQ(e.FullMessage(), "Can't read CSV file " + (dir / name).string() + ": " + reason);
        }
        EXPECT_FALSE(file.Active());
    }
    struct stat st {};
    EXPECT_TRUE(::lstat((dir / "pipe.nav").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
    EXPECT_TRUE(!device || (::lstat((dir / "null.nav").c_str(), &st) == 0 && S_ISCHR(st.st_mode)));
}

TEST_F(NavFileOnDisk, RewriteSortsStablyWithCrLfAndWholeLines) {
    const std::string longReserved(3000, 'r');  // beyond 2048 characters, kept whole
    const std::string l1 = "2008/05/01 07:00:02,3,E,3,N,3,3,1,1,,,first at :02";
    const std::string l2 = "2008/05/01 07:00:01,2,E,2,N,2,2,1,1,,," + longReserved;
    const std::string l3 = "2008/05/01 07:00:02,4,E,4,N,4,4,1,1,,,second at :02";
    const std::string l4 = "not a time,5,E,5,N,5,5,1,1,,,";
    WriteBytes(dir / "log.nav", l1 + "\n\n" + l2 + "\r" + l3 + "\r\n\r\n" + l4);
    {
        TNavFile file;
        file.Open(dir / "log.nav");
        file.SortByDateTime();
        EXPECT_TRUE(file.Changed());
        file.Close();
    }
    EXPECT_EQ(ReadBytes(dir / "log.nav"), l4 + "\r\n" + l2 + "\r\n" + l1 + "\r\n" + l3 + "\r\n");
}

// Sorted in two halves on both cores, a log gets the order one stable sort
// gives: equal times keep their file order, also across the halves, and
// points without a time come first. Halves of odd and even length.
TEST_F(NavFileOnDisk, TwoCoreSortGivesTheOneCoreOrder) {
    for (int points : {7, 8, 1001}) {
        SCOPED_TRACE(points);
        std::string log;
        for (int i = 0; i < points; ++i) {
            const int second = (i * 37) % 11;  // out of order, many equal times
            char line[80];
            if (i % 13 == 5) std::snprintf(line, sizeof line, ",%d,E,1,N,1,1,1,1,,,\r\n", i);
            else std::snprintf(line, sizeof line, "2008/05/01 07:00:%02d,%d,E,1,N,1,1,1,1,,,\r\n", second, i);
            log += line;
        }
        WriteBytes(dir / "log.nav", log);
        std::vector<uint32_t> orders[2];
        for (size_t split : {size_t{0}, TNavFile::SortSplitAbove}) {
            TNavFile file;
            file.Open(dir / "log.nav");
            file.SortByDateTime(split);
            orders[split != 0] = file.Order();
            file.Discard();
        }
        ASSERT_EQ(orders[0].size(), size_t(points));
        EXPECT_EQ(orders[0], orders[1]);
        auto key = [](uint32_t i) { return i % 13 == 5 ? -1 : int(i * 37 % 11); };
        for (size_t k = 1; k < orders[0].size(); ++k) {
            const uint32_t before = orders[0][k - 1], after = orders[0][k];
            EXPECT_TRUE(key(before) < key(after) || (key(before) == key(after) && before < after)) << k;
        }
    }
}

TEST_F(NavFileOnDisk, ASortedFileIsRewrittenOnlyWhenTheRewriteWouldChangeIt) {
    const std::string a = "2008/05/01 07:00:01,1,E,1,N,1,1,1,1,,,";
    const std::string b = "2008/05/01 07:00:02,2,E,2,N,2,2,1,1,\"two\r\nlines\",,";
    const std::string canonical = a + "\r\n" + b + "\r\n";
    // In order and as the rewrite writes it: left alone, so a change made
    // meanwhile by another program stays.
    WriteBytes(dir / "log.nav", canonical);
    {
        TNavFile file;
        file.Open(dir / "log.nav");
        file.SortByDateTime();
        EXPECT_TRUE(file.Changed());
        WriteBytes(dir / "log.nav", "changed meanwhile");
        file.Close();
    }
    EXPECT_EQ(ReadBytes(dir / "log.nav"), "changed meanwhile");
    // Out of order, but replaced or rewritten by another program before the
    // close: what it wrote stays.
    for (bool replace : {false, true}) {
        WriteBytes(dir / "log.nav", b + "\r\n" + a + "\r\n");
        TNavFile file;
        file.Open(dir / "log.nav");
        file.SortByDateTime();
        if (replace) {
            WriteBytes(dir / "new.nav", "replaced");
            std::filesystem::rename(dir / "new.nav", dir / "log.nav");
        } else {
            WriteBytes(dir / "log.nav", "written over");
        }
        file.Close();
        EXPECT_EQ(ReadBytes(dir / "log.nav"), replace ? "replaced" : "written over");
    }
    // In order but with other line ends, an empty line or no final line end:
    // rewritten to the canonical form.
    for (const std::string& other : {a + "\n" + b + "\n", a + "\r\n\r\n" + b + "\r\n", a + "\r\n" + b,
                                     a + "\r" + b + "\r\n"}) {
        WriteBytes(dir / "log.nav", other);
        TNavFile file;
        file.Open(dir / "log.nav");
        file.SortByDateTime();
        file.Close();
        EXPECT_EQ(ReadBytes(dir / "log.nav"), canonical) << other;
    }
}

TEST_F(NavFileOnDisk, UnsortedFileIsNotRewrittenWithoutASort) {
    const std::string content = "2008/05/01 07:00:02,3,E,3,N,3,3,1,1,,,\n2008/05/01 07:00:01,3,E,3,N,3,3,1,1,,,\n";
    WriteBytes(dir / "log.nav", content);
    TNavFile file;
    file.Open(dir / "log.nav");
    file.Close();
    EXPECT_EQ(ReadBytes(dir / "log.nav"), content);
}

TEST_F(NavFileOnDisk, MissingFileOpensEmptyAndIsCreatedEmptyAfterTheSort) {
    TNavFile file;
    file.Open(dir / "new.nav");
    EXPECT_TRUE(file.Active());
    EXPECT_EQ(file.RecordCount(), 0u);
    file.SortByDateTime();
    file.Close();
    ASSERT_TRUE(std::filesystem::exists(dir / "new.nav"));
    EXPECT_EQ(std::filesystem::file_size(dir / "new.nav"), 0u);
}

TEST_F(NavFileOnDisk, FailedRewriteKeepsTheLogAndNamesTheFile) {
    // A file-size limit makes every write past 40 bytes fail as a full disk
    // does (also for root, who ignores read-only folders).
    const std::string content = "2008/05/01 07:00:02,3,E,3,N,3,3,1,1,,,\n2008/05/01 07:00:01,3,E,3,N,3,3,1,1,,,\n";
    WriteBytes(dir / "log.nav", content);
    TNavFile file;
    file.Open(dir / "log.nav");
    file.SortByDateTime();
    {
        test::TFileSizeLimit limit(40);
        try {
            file.Close();
            FAIL() << "the rewrite cannot succeed past the size limit";
        } catch (const ETrelvixError& e) {
            EXPECT_EQ(std::string(e.what()), "Unable to write to csv file " + (dir / "log.nav").string());
            EXPECT_FALSE(e.Reason().empty());
        }
    }
    EXPECT_EQ(ReadBytes(dir / "log.nav"), content);
    EXPECT_TRUE(file.Active());  // the content is still there to try again
    size_t entries = 0;          // and no temporary file is left behind
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) ++entries;
    EXPECT_EQ(entries, 1u);
    file.Close();
    EXPECT_EQ(ReadBytes(dir / "log.nav"),
              "2008/05/01 07:00:01,3,E,3,N,3,3,1,1,,,\r\n2008/05/01 07:00:02,3,E,3,N,3,3,1,1,,,\r\n");
}

// A layer destroyed while an exception unwinds (the loading failed half way,
// memory ran out) leaves the file as it is, even after a sort.
TEST_F(NavFileOnDisk, NothingIsWrittenWhileAnExceptionUnwinds) {
    const std::string content = "2008/05/01 07:00:02,3,E,3,N,3,3,1,1,,,\n2008/05/01 07:00:01,3,E,3,N,3,3,1,1,,,\n";
    WriteBytes(dir / "log.nav", content);
    try {
        TNavFile file;
        file.Open(dir / "log.nav");
        file.SortByDateTime();
        throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
    }
    EXPECT_EQ(ReadBytes(dir / "log.nav"), content);
    // A layer opened inside a handler still rewrites when it ends normally there.
    try {
        throw std::runtime_error("handled");
    } catch (const std::runtime_error&) {
        TNavFile file;
        file.Open(dir / "log.nav");
        file.SortByDateTime();
    }
    EXPECT_EQ(ReadBytes(dir / "log.nav"),
              "2008/05/01 07:00:01,3,E,3,N,3,3,1,1,,,\r\n2008/05/01 07:00:02,3,E,3,N,3,3,1,1,,,\r\n");
}

TEST_F(NavFileOnDisk, ALogChangedOnDiskIsKeptAndSaysSo) {
    const std::string content = "2008/05/01 07:00:02,3,E,3,N,3,3,1,1,,,\r\n2008/05/01 07:00:01,3,E,3,N,3,3,1,1,,,\r\n";
    WriteBytes(dir / "log.nav", content);
    TNavFile file;
    file.Open(dir / "log.nav");
    file.SortByDateTime();
    std::ofstream(dir / "log.nav", std::ios::binary | std::ios::app) << "2008/05/01 07:00:00,1,E,1,N,1,1,1,1,,,\r\n";
    file.Close();
    EXPECT_TRUE(file.KeptChangedFile());
    EXPECT_EQ(ReadBytes(dir / "log.nav"), content + "2008/05/01 07:00:00,1,E,1,N,1,1,1,1,,,\r\n");
    file.Open(dir / "log.nav");
    file.SortByDateTime();
    file.Close();
    EXPECT_FALSE(file.KeptChangedFile());
}

// A log of several megabytes, so that it is read in more than one block and
// parsed in two halves: a quoted stretch full of line feeds lies across the
// middle of the first block, and a CR LF across the end of it.
std::vector<std::string> BigLogLines() {
    constexpr size_t Block = size_t{2} << 20;
    std::vector<std::string> lines;
    size_t size = 0;
    auto add = [&](std::string line) {
        size += line.size() + 2;
        lines.push_back(std::move(line));
    };
    auto filler = [&](size_t i, size_t pad) {
        return "2008/05/01 " + std::string(i % 2 ? "07" : "08") + ":00:" + std::to_string(10 + i % 50) +
               ",120.3" + std::to_string(i % 997) + ",E,22.6" + std::to_string(i % 991) + ",N," +
               std::to_string(i % 300) + "," + std::to_string(i % 40) + ".5,1," + std::to_string(i / 5000) +
               ",,," + std::string(pad, 'r');
    };
    while (size < Block / 2 - 300) add(filler(lines.size(), 0));
    std::string quoted = "2008/05/01 09:00:00,1,E,2,N,3,4,1,1,\"";
    for (int i = 0; i < 100; ++i) quoted += "a,\nb\r\n";
    add(quoted + "\",f,r");
    while (size < Block - 200) add(filler(lines.size(), 0));
    // Pad one line so that its CR is the last byte of the first block.
    const std::string last = filler(lines.size(), 0);
    add(last + std::string(Block - 1 - size - last.size(), 'p'));
    while (size < Block * 2 + 12345) add(filler(lines.size(), 7));
    return lines;
}

TEST_F(NavFileOnDisk, BigLogReadsInBlocksAndHalvesAsLineByLine) {
    const std::vector<std::string> lines = BigLogLines();
    std::string content;
    for (const auto& l : lines) content += l + "\r\n";
    ASSERT_EQ(content[(size_t{2} << 20) - 1], '\r');
    WriteBytes(dir / "big.nav", content);
    for (bool readOnly : {false, true}) {
        TNavFile file;
        file.SetReadOnly(readOnly);
        file.Open(dir / "big.nav");
        ASSERT_EQ(file.RecordCount(), lines.size()) << readOnly;
        for (size_t i = 0; i < lines.size(); ++i) {
            const TTrackPoint expected = ReadOne(lines[i]);
            for (int f = 0; f < FieldCount; ++f)
                ASSERT_EQ(FieldText(file.Record(i), static_cast<TField>(f)), FieldText(expected, static_cast<TField>(f)))
                    << "line " << i << " field " << f << (readOnly ? " read-only" : "");
            if (!readOnly) {
                ASSERT_EQ(file.Line(i), lines[i]) << i;
            }
        }
        file.SortByDateTime();
        EXPECT_LT(TimeSortKey(file.Record(0)), TimeSortKey(file.Record(lines.size() - 1)));
        file.Close();
        // Only the layer that keeps its lines writes the sorted log back.
        if (readOnly) {
            EXPECT_TRUE(ReadBytes(dir / "big.nav") == content);
        } else {
            std::vector<std::string> sorted = lines;
            std::stable_sort(sorted.begin(), sorted.end(), [](const std::string& x, const std::string& y) {
                return TimeSortKey(ReadOne(x)) < TimeSortKey(ReadOne(y));
            });
            std::string expected;
            for (const auto& l : sorted) expected += l + "\r\n";
            EXPECT_TRUE(ReadBytes(dir / "big.nav") == expected);
        }
        WriteBytes(dir / "big.nav", content);
    }
}

TEST_F(NavFileOnDisk, BigLogOutOfOrderOnlyWhereThePartsMeetIsSorted) {
    // Whether a log is in order is found while its two parts are read on two
    // cores: a step back in time between them, or at either end, must count.
    // 2 MiB of lines of one length: the second part starts at line N/2 + 1.
    constexpr size_t Lines = 2 * 16384;
    auto line = [](size_t i) {
        char text[96];
        std::snprintf(text, sizeof text, "2008/05/%02zu %02zu:%02zu:%02zu,120.312342,E,22.618843,N,35,12,1,7,,,",
                      1 + i / 86400, i / 3600 % 24, i / 60 % 60, i % 60);
        return std::string(text);
    };
    for (size_t back : {size_t{1}, Lines / 2 - 1, Lines / 2, Lines / 2 + 1, Lines / 2 + 2, Lines - 1}) {
        std::string content;
        for (size_t i = 0; i < Lines; ++i) content += line(i == back ? back - 1 : i == back - 1 ? back : i) + "\r\n";
        ASSERT_EQ(content.size() % Lines, 0u);
        WriteBytes(dir / "back.nav", content);
        TNavFile file;
        file.SetReadOnly(true);
        file.Open(dir / "back.nav");
        ASSERT_EQ(file.RecordCount(), Lines);
        file.SortByDateTime();
        ASSERT_FALSE(file.Order().empty()) << back;
        for (size_t i = 1; i < Lines; ++i)
            ASSERT_LT(TimeSortKey(file.Record(i - 1)), TimeSortKey(file.Record(i))) << back << " " << i;
    }
}

TEST_F(NavFileOnDisk, ReadOnlyLayerFailsOnTooLongLinesAcrossBlocksAlike) {
    // An unclosed quote makes the rest of the file one line.
    std::string content;
    while (content.size() < (size_t{5} << 20)) content += "2008/05/01 07:00:00,1,E,1,N,1,1,1,1,,,\r\n";
    const size_t at = content.size();
    content += "2008/05/01 07:00:01,1,E,1,N,1,1,1,1,\"open,,\r\n";
    while (content.size() < (size_t{9} << 20)) content += "2008/05/01 07:00:00,1,E,1,N,1,1,1,1,,,\r\n";
    WriteBytes(dir / "quote.nav", content);
    for (bool readOnly : {false, true}) {
        TNavFile file;
        file.SetReadOnly(readOnly);
        try {
            file.Open(dir / "quote.nav");
            FAIL() << "the unclosed quote must make a too long line";
        } catch (const ETrelvixError& e) {
            const auto line = std::count(content.begin(), content.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1;
            EXPECT_EQ(std::string(e.what()), (dir / "quote.nav").string() + ", line " + std::to_string(line) +
                                                 ": CSV string is too long: " + content.substr(at, 40) + "...");
        }
        EXPECT_FALSE(file.Active());
    }
}

}  // namespace
}  // namespace trelvix
