// Names for new recordings beside the files a day folder already holds.
#include "archive/FreeFileName.h"

#include "support/TempExeDir.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// One case for a day folder: what the folder already holds, the name asked for and the name
// expected back.
struct FreeNameCase {
    const char* name;
    QStringList files;     // what the day folder holds
    QStringList folders;
    QString wanted;
    QString chosen;
};

// Lets gtest print a case by its name instead of by its bytes.
void PrintTo(const FreeNameCase& c, std::ostream* os) { *os << c.name; }

class FreeArhFileNameTest : public ::testing::TestWithParam<FreeNameCase> {};

TEST_P(FreeArhFileNameTest, KeepsTheWantedNameWhenFreeElseTheFirstFreeOneBesideIt)
{
    const FreeNameCase& c = GetParam();
    TempExeDir dir;
    for (const QString& file : c.files)
        dir.WriteFile("day/" + file, "earlier");
    // Makes sure the day folder exists even when no file is written into it, as in the Empty case.
    ASSERT_TRUE(QDir().mkpath(dir.File("day")));
    for (const QString& folder : c.folders) {
        ASSERT_TRUE(QDir().mkpath(dir.File("day/" + folder)));
    }

    EXPECT_EQ(FreeArhFileName(dir.File("day/" + c.wanted)), dir.File("day/" + c.chosen));
    // Choosing a name must leave the existing files as they were.
    for (const QString& file : c.files) {
        EXPECT_EQ(dir.ReadFile("day/" + file), QByteArray("earlier")) << file.toStdString();
    }
}

// The bare name comes first, then _2, _3 and so on. A free bare name is kept even when a suffixed
// one exists. A folder with the wanted name counts as taken, like a file.
INSTANTIATE_TEST_SUITE_P(
    DayFolder, FreeArhFileNameTest,
    ::testing::Values(
        FreeNameCase{"Empty", {}, {}, "14.05.33.prv", "14.05.33.prv"},
        FreeNameCase{"AnotherSecond", {"14.05.32.prv"}, {}, "14.05.33.prv", "14.05.33.prv"},
        FreeNameCase{"SameSecond", {"14.05.33.prv"}, {}, "14.05.33.prv", "14.05.33_2.prv"},
        FreeNameCase{"SameSecondTwice", {"14.05.33.prv", "14.05.33_2.prv"}, {}, "14.05.33.prv",
                     "14.05.33_3.prv"},
        FreeNameCase{"GapKeepsTheWantedName", {"14.05.33_2.prv"}, {}, "14.05.33.prv", "14.05.33.prv"},
        FreeNameCase{"FolderInTheWay", {}, {"14.05.33.prv"}, "14.05.33.prv", "14.05.33_2.prv"}),
    [](const auto& info) { return std::string(info.param.name); });

// A link whose target is missing still counts as taken. Choosing a name does not create the
// target.
TEST(FreeArhFileName, DanglingLinkIsTaken)
{
    TempExeDir dir;
    // Writing this file creates the day folder that the link is made in.
    dir.WriteFile(QStringLiteral("day/x"), "x");
    ASSERT_TRUE(QFile::link(dir.File("day/gone"), dir.File("day/14.05.33.prv")));
    EXPECT_EQ(FreeArhFileName(dir.File("day/14.05.33.prv")), dir.File("day/14.05.33_2.prv"));
    EXPECT_FALSE(QFile::exists(dir.File("day/gone")));
}

}  // namespace
