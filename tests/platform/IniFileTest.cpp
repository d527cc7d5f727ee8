/*
 * Checks TIniFile against files it writes itself and files placed on disk directly. Sections and
 * keys match without regard to letter case, with the first match winning; values are trimmed,
 * integers and booleans are parsed strictly, and text is stored as Windows-1251. A write keeps
 * every other line byte for byte. The fixture gives each test a temporary folder, the settings
 * path inside it and one TIniFile on that path, while Write and Bytes go past the object to plant
 * and inspect the raw file. Several tests change the file behind the object's back, or through a
 * second TIniFile, and check that the next read notices.
 */
#include "platform/Cp1251.h"
#include "platform/IniFile.h"

#include "support/TempExeDir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    TempExeDir dir;
    // Members initialize in declaration order: dir must exist before path is built from it, and
    // path before ini.
    QString path = dir.File("ini/ProgSet.ini");
    TIniFile ini{path};

    // Writes the bytes as they stand, past the TIniFile, so line ends and encoding are under the
    // test's control.
    void Write(const QByteArray& bytes) { dir.WriteFile("ini/ProgSet.ini", bytes); }
    QByteArray Bytes() const { return dir.ReadFile("ini/ProgSet.ini"); }
};

}  // namespace

TEST_F(IniFileTest, MissingFileReadsAsEmpty)
{
    // With no file, every read gives its default.
    EXPECT_EQ(ini.ReadString("Main", "ShowHints", "def"), "def");
    EXPECT_EQ(ini.ReadInteger("Graph", "MaxPoint", 32000), 32000);
    EXPECT_TRUE(ini.ReadBool("Main", "ShowHints", true));
    EXPECT_FALSE(ini.ReadBool("Main", "AutoSave", false));
    EXPECT_FALSE(ini.SectionExists("Main"));
    EXPECT_FALSE(ini.ValueExists("Main", "ShowHints"));
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    EXPECT_TRUE(ini.ReadSection("Main").isEmpty());
    // Removing from a missing file succeeds and creates nothing.
    EXPECT_TRUE(ini.DeleteKey("Main", "ShowHints"));
    EXPECT_TRUE(ini.EraseSection("Main"));
    // Neither removal created the file.
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(IniFileTest, WritingCreatesTheFileWithCrLf)
{
    EXPECT_TRUE(ini.WriteBool("Main", "AutoSave", true));
    EXPECT_TRUE(ini.WriteInteger("Graph", "MaxPoint", -5));
    // Sections appear in the order first written, each line ending in CR LF, and true is written
    // as 1.
    EXPECT_EQ(Bytes(), QByteArray("[Main]\r\nAutoSave=1\r\n[Graph]\r\nMaxPoint=-5\r\n"));
    EXPECT_TRUE(ini.ReadBool("Main", "AutoSave", false));
    EXPECT_EQ(ini.ReadInteger("Graph", "MaxPoint", 0), -5);
    EXPECT_TRUE(ini.WriteBool("Main", "AutoSave", false));
    EXPECT_EQ(ini.ReadString("Main", "AutoSave", ""), "0");
}

TEST_F(IniFileTest, WritingIntoAMissingFolderFailsAndCreatesNoFolder)
{
    TIniFile elsewhere(dir.File("nofolder/ProgSet.ini"));
    // The write fails instead of creating the folder.
    EXPECT_FALSE(elsewhere.WriteString("Main", "ShowHints", "1"));
    EXPECT_FALSE(QFileInfo::exists(dir.File("nofolder")));
}

TEST_F(IniFileTest, NamesMatchWithoutRegardToLetterCase)
{
    // The bytes are Windows-1251, so the Cyrillic section and key test case folding beyond ASCII.
    Write(StringToCp1251(QStringLiteral("[MAIN]\r\nshowhints=0\r\n[Секция]\r\nКлюч=значение\r\n")));
    EXPECT_EQ(ini.ReadInteger("Main", "ShowHints", 1), 0);
    EXPECT_TRUE(ini.SectionExists("main"));
    EXPECT_TRUE(ini.ValueExists("mAiN", "SHOWHINTS"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("СЕКЦИЯ"), QStringLiteral("ключ"), ""), QStringLiteral("значение"));

    // A write through another spelling changes the existing line.
    EXPECT_TRUE(ini.WriteInteger("main", "ShowHints", 1));
    // The line takes the key spelling of the write, ShowHints, while the section header keeps its
    // own spelling, [MAIN].
    EXPECT_EQ(Cp1251ToString(Bytes()), QStringLiteral("[MAIN]\r\nShowHints=1\r\n[Секция]\r\nКлюч=значение\r\n"));
}

TEST_F(IniFileTest, FirstMatchWins)
{
    // The first section holds two keys of one name, and a second section of the same name follows.
    Write("[Graph]\r\nMaxPoint=100\r\nmaxpoint=200\r\n[graph]\r\nMaxPoint=300\r\nGridColor=7\r\n");
    EXPECT_EQ(ini.ReadInteger("Graph", "MaxPoint", 0), 100);
    // The first section of the name is the one that counts.
    EXPECT_FALSE(ini.ValueExists("Graph", "GridColor"));
    EXPECT_EQ(ini.ReadSections(), QStringList{"Graph"});
    // ReadSection lists each key name once, in the spelling of its first line.
    EXPECT_EQ(ini.ReadSection("Graph"), QStringList{"MaxPoint"});
    using Entries = std::vector<std::pair<QString, QString>>;
    EXPECT_EQ(ini.ReadSectionValues("GRAPH"), (Entries{{"MaxPoint", "100"}}));

    EXPECT_TRUE(ini.WriteInteger("Graph", "MaxPoint", 5));
    // Only the first matching line changes; the later duplicates stay as they are.
    EXPECT_EQ(Bytes(), QByteArray("[Graph]\r\nMaxPoint=5\r\nmaxpoint=200\r\n[graph]\r\nMaxPoint=300\r\nGridColor=7\r\n"));
}

TEST_F(IniFileTest, ValuesAreTrimmedAndTakenAfterTheFirstEquals)
{
    // Spaces and tabs around key and value are trimmed, and only the first '=' splits. A line
    // starting with ';' is a comment, and a line with no '=' is no entry.
    Write("[Net]\r\n  ServerPort =  1118 \t\r\nFormula=a=b\r\nEmpty=\r\n;ClientPort=1\r\nNoEquals\r\n");
    EXPECT_EQ(ini.ReadString("Net", "ServerPort", ""), "1118");
    EXPECT_EQ(ini.ReadString("Net", "Formula", ""), "a=b");
    // An empty value exists and reads as empty, not as the default.
    EXPECT_EQ(ini.ReadString("Net", "Empty", "def"), "");
    EXPECT_TRUE(ini.ValueExists("Net", "Empty"));
    EXPECT_FALSE(ini.ValueExists("Net", "ClientPort"));
    EXPECT_FALSE(ini.ValueExists("Net", "NoEquals"));
    EXPECT_EQ(ini.ReadSection("Net"), (QStringList{"ServerPort", "Formula", "Empty"}));
    using Entries = std::vector<std::pair<QString, QString>>;
    EXPECT_EQ(ini.ReadSectionValues("Net"), (Entries{{"ServerPort", "1118"}, {"Formula", "a=b"}, {"Empty", ""}}));
    EXPECT_TRUE(ini.ReadSectionValues("None").empty());
}

TEST_F(IniFileTest, IntegersThatAreNotWholeNumbersGiveTheDefault)
{
    // Hex with a 0x prefix is read as 32 bits, so 0xFFFFFFFF is -1. Anything past 32 bits, a
    // decimal outside int, trailing text, a fraction, or a bare sign or prefix gives the default
    // -99.
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"42", 42},       {"-7", -7},        {"+3", 3},        {"0x1F", 31},
        {"0xFFFFFFFF", -1}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
        {"", -99},        {"abc", -99},      {"12x", -99},     {"1.5", -99},
        {"1 2", -99},     {"2147483648", -99}, {"99999999999", -99}, {"0x", -99},
        {"-", -99},       {"0x1FFFFFFFF", -99},
    };
    for (const auto& c : cases) {
        // Each case rewrites the whole file, so the read must pick up the new bytes.
        Write(QByteArray("[Precision]\r\nNums=") + c.text + "\r\n");
        EXPECT_EQ(ini.ReadInteger("Precision", "Nums", -99), c.expected) << c.text;
    }
}

TEST_F(IniFileTest, BooleansAreIntegersAndNonZeroIsTrue)
{
    // Any integer other than 0 is true. Text that is not an integer, an empty value included,
    // gives the default, so "yes" follows def.
    const struct {
        const char* text;
        bool def;
        bool expected;
    } cases[] = {
        {"0", true, false}, {"1", false, true}, {"2", false, true}, {"-1", false, true},
        {"yes", false, false}, {"yes", true, true}, {"", true, true},
    };
    for (const auto& c : cases) {
        Write(QByteArray("[Main]\r\nShowHints=") + c.text + "\r\n");
        EXPECT_EQ(ini.ReadBool("Main", "ShowHints", c.def), c.expected) << c.text;
    }
}

TEST_F(IniFileTest, AWriteKeepsEveryOtherLineCommentAndLineEnd)
{
    // The file mixes LF and CR LF line ends, and holds a comment, an indented comment, blank lines
    // and a last line without a line end.
    const QByteArray before =
        "; settings of the program\r\n"
        "\r\n"
        "[Main]\r\n"
        "ShowHints=1\n"
        "  ; hints on\r\n"
        "NotConfirmClose = 0\r\n"
        "AutoSave=0\r\n"
        "\r\n"
        "[Precision]\r\n"
        "Nums=2";
    Write(before);
    EXPECT_TRUE(ini.WriteBool("Main", "NotConfirmClose", true));
    QByteArray expected = before;
    // Only the written line is rewritten, without the spaces around '='; the LF after ShowHints=1
    // and every other byte stay.
    expected.replace("NotConfirmClose = 0", "NotConfirmClose=1");
    EXPECT_EQ(Bytes(), expected);

    // The last line keeps its missing line end too.
    EXPECT_TRUE(ini.WriteInteger("Precision", "Nums", 3));
    expected.replace("Nums=2", "Nums=3");
    EXPECT_EQ(Bytes(), expected);
}

TEST_F(IniFileTest, AddingAKeyToAnExistingSection)
{
    Write("[Main]\r\nShowHints=1\r\n\r\n; graph\r\n[Graph]\r\nMaxPoint=10\r\n");
    EXPECT_TRUE(ini.WriteBool("Main", "AutoSave", true));
    // The new key goes after the last entry of its section, before the blank line and the comment
    // that precede the next header.
    EXPECT_EQ(Bytes(), QByteArray("[Main]\r\nShowHints=1\r\nAutoSave=1\r\n\r\n; graph\r\n[Graph]\r\nMaxPoint=10\r\n"));

    // At the end of the last section, after a last line without a line end.
    Write("[Main]\nShowHints=1");
    EXPECT_TRUE(ini.WriteBool("Main", "AutoSave", false));
    // The line end follows the file, LF here; the last line gets one before the new line is added.
    EXPECT_EQ(Bytes(), QByteArray("[Main]\nShowHints=1\nAutoSave=0\n"));

    // An empty section takes the key right after its header.
    Write("[Main]\r\n[Graph]\r\n");
    EXPECT_TRUE(ini.WriteString("Main", "ShowHints", "1"));
    // In an empty section the key goes straight after the header.
    EXPECT_EQ(Bytes(), QByteArray("[Main]\r\nShowHints=1\r\n[Graph]\r\n"));
}

TEST_F(IniFileTest, AddingANewSectionAtTheEnd)
{
    Write("; comment\r\n[Main]\r\nShowHints=1");
    EXPECT_TRUE(ini.WriteString("Net", "ServerPort", "1118"));
    // The last line gets its missing CR LF, then the new header and key follow.
    EXPECT_EQ(Bytes(), QByteArray("; comment\r\n[Main]\r\nShowHints=1\r\n[Net]\r\nServerPort=1118\r\n"));
    EXPECT_EQ(ini.ReadSections(), (QStringList{"Main", "Net"}));
}

TEST_F(IniFileTest, TextIsWindows1251OnDisk)
{
    const QString folder = QStringLiteral("/home/оператор/Архив");
    EXPECT_TRUE(ini.WriteString("Folders", "ArhivFolder", folder));
    // The Cyrillic folder name is stored as its Windows-1251 bytes.
    EXPECT_EQ(Bytes(), QByteArray("[Folders]\r\nArhivFolder=") + StringToCp1251(folder) + "\r\n");
    EXPECT_EQ(ini.ReadString("Folders", "ArhivFolder", ""), folder);
}

TEST_F(IniFileTest, AValueWithLineBreaksStaysOneEntry)
{
    // A value holding a header-like line must not create a section when read back.
    EXPECT_TRUE(ini.WriteString("Main", "Text", "one\r\n[Evil]\nx=1"));
    EXPECT_FALSE(ini.SectionExists("Evil"));
    EXPECT_EQ(ini.ReadSection("Main"), QStringList{"Text"});
    // CR LF and LF each become one space, so the value stays on one line.
    EXPECT_EQ(ini.ReadString("Main", "Text", ""), "one [Evil] x=1");
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey)
{
    Write("[A]\r\nk=1\r\nK=2\r\nj=3\r\n[B]\r\nk=4\r\n[a]\r\nk=5\r\n");
    // DeleteKey removes every line of the key, in any case, within the first [A] (here k=1 and
    // K=2), but not k in the later [a].
    EXPECT_TRUE(ini.DeleteKey("a", "K"));
    EXPECT_FALSE(ini.ValueExists("A", "k"));
    EXPECT_EQ(Bytes(), QByteArray("[A]\r\nj=3\r\n[B]\r\nk=4\r\n[a]\r\nk=5\r\n"));

    // EraseSection removes every section of the name, both [A] and [a], with their lines.
    EXPECT_TRUE(ini.EraseSection("A"));
    EXPECT_FALSE(ini.SectionExists("A"));
    EXPECT_EQ(Bytes(), QByteArray("[B]\r\nk=4\r\n"));
}

TEST_F(IniFileTest, EntriesBeforeTheFirstSectionBelongToNone)
{
    Write("MaxPoint=1\r\n[Graph]\r\nGridColor=2\r\n");
    // Lines before the first header belong to no section, not even the one named by an empty
    // string.
    EXPECT_FALSE(ini.ValueExists("Graph", "MaxPoint"));
    EXPECT_FALSE(ini.ValueExists("", "MaxPoint"));
    EXPECT_EQ(ini.ReadInteger("Graph", "GridColor", 0), 2);
}

TEST_F(IniFileTest, ReadsAfterAnAddedLineFindEveryKeyInItsPlace)
{
    Write("[A]\r\nk=1\r\n[B]\r\nk=2\r\n[C]\r\nk=3\r\n");
    // A first read makes the object hold the parsed file before lines are added and removed.
    EXPECT_EQ(ini.ReadInteger("C", "k", 0), 3);
    // A line added in A and a section added at the end move every later line, and each key must
    // still be found.
    EXPECT_TRUE(ini.WriteInteger("A", "new", 9));
    EXPECT_TRUE(ini.WriteInteger("D", "k", 4));
    const struct {
        const char* section;
        const char* key;
        int expected;
    } cases[] = {{"A", "k", 1}, {"A", "new", 9}, {"B", "k", 2}, {"C", "k", 3}, {"D", "k", 4}};
    for (const auto& c : cases)
        EXPECT_EQ(ini.ReadInteger(c.section, c.key, 0), c.expected) << c.section << "/" << c.key;
    EXPECT_TRUE(ini.DeleteKey("A", "k"));
    EXPECT_EQ(ini.ReadInteger("B", "k", 0), 2);
    // Removing a whole section shifts C back again.
    EXPECT_TRUE(ini.EraseSection("B"));
    EXPECT_EQ(ini.ReadInteger("C", "k", 0), 3);
    EXPECT_EQ(ini.ReadSections(), (QStringList{"A", "C", "D"}));
}

// The object keeps the parsed file between calls; whatever changes the
// file in between, the next read sees it.
TEST_F(IniFileTest, EveryReadSeesTheLastWriteWhoeverWroteIt)
{
    Write("[Precision]\r\nNums=2\r\n");
    // The first read fills the object's copy of the file.
    EXPECT_EQ(ini.ReadInteger("Precision", "Nums", 0), 2);

    TIniFile other(path);
    // A second object on the same path writes, and the first must not answer from its copy.
    EXPECT_TRUE(other.WriteInteger("Precision", "Nums", 3));
    EXPECT_EQ(ini.ReadInteger("Precision", "Nums", 0), 3);

    // Rewritten in place at once with as many bytes: the time stamp may not
    // have moved.
    Write("[Precision]\r\nNums=4\r\n");
    EXPECT_EQ(ini.ReadInteger("Precision", "Nums", 0), 4);

    ASSERT_TRUE(QFile::remove(path));
    // Once the file is removed, the read gives the default.
    EXPECT_EQ(ini.ReadInteger("Precision", "Nums", 0), 0);
    Write("[Precision]\r\nNums=5\r\n");
    // The file comes back, and both objects see it.
    EXPECT_EQ(other.ReadInteger("Precision", "Nums", 0), 5);
    EXPECT_EQ(ini.ReadInteger("Precision", "Nums", 0), 5);
}

// A file last changed long ago is trusted by its stamp; a change that puts
// the old modification time back, or a file moved in with the same size
// and time, still shows.
TEST_F(IniFileTest, ChangesToAnOldFileShowEvenWhenTheyKeepItsTime)
{
    // After each write the modification time is set back to this same moment, so the stamp alone
    // cannot show the change.
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-3600);
    const auto age = [&](const QString& name) {
        // The file is opened for writing only so that setFileTime can be called on it.
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
    };
    Write("[Precision]\r\nNums=2\r\n");
    age(path);
    EXPECT_EQ(ini.ReadInteger("Precision", "Nums", 0), 2);
    // A second read of the unchanged, aged file still gives 2.
    EXPECT_EQ(ini.ReadInteger("Precision", "Nums", 0), 2);

    Write("[Precision]\r\nNums=3\r\n");
    age(path);
    EXPECT_EQ(ini.ReadInteger("Precision", "Nums", 0), 3);

    dir.WriteFile("ini/other.ini", "[Precision]\r\nNums=4\r\n");
    age(dir.File("ini/other.ini"));
    // Another file of the same size and time is renamed over the path with the C rename, replacing
    // it in one step.
    ASSERT_EQ(::rename(QFile::encodeName(dir.File("ini/other.ini")).constData(), QFile::encodeName(path).constData()), 0);
    EXPECT_EQ(ini.ReadInteger("Precision", "Nums", 0), 4);
}

// A run of reads under a hold sees the file as it was at its first read,
// except for what the program itself writes meanwhile; once the hold ends,
// the next read sees every change again.
TEST_F(IniFileTest, AHoldKeepsOneViewOfTheFileButSeesTheProgramsOwnWrites)
{
    Write("[Precision]\r\nNums=2\r\nSpeed=1\r\n");
    TIniFile other(path);
    {
        // The hold begins before the first read, and that read takes the view the hold keeps.
        const TIniFile::Hold hold(ini);
        EXPECT_EQ(ini.ReadInteger("Precision", "Nums", 0), 2);
        Write("[Precision]\r\nNums=7\r\nSpeed=7\r\n");
        // Speed=7, written from outside, is not seen; the view still gives 1.
        EXPECT_EQ(ini.ReadInteger("Precision", "Speed", 0), 1) << "a change from outside came in the middle";

        ASSERT_TRUE(other.WriteInteger("Precision", "Nums", 3));
        // A write by another TIniFile in the program counts as the program's own, and the held
        // view then reflects the file as written, so the outside Speed=7 comes in too.
        EXPECT_EQ(ini.ReadInteger("Precision", "Nums", 0), 3);
        EXPECT_EQ(ini.ReadInteger("Precision", "Speed", 0), 7);
        {
            const TIniFile::Hold nested(ini);
            ASSERT_TRUE(ini.WriteInteger("Precision", "Speed", 4));
            // The object's own write shows at once under the nested hold.
            EXPECT_EQ(ini.ReadInteger("Precision", "Speed", 0), 4);
        }
        Write("[Precision]\r\nNums=5\r\n");
        // Ending the inner hold leaves the outer one in force, so the outside Nums=5 is not read.
        EXPECT_EQ(ini.ReadInteger("Precision", "Nums", 0), 3) << "the outer hold still holds";
    }
    // With every hold ended, the file's current bytes are read: Nums=5 and no Speed, hence the
    // default 0.
    EXPECT_EQ(ini.ReadInteger("Precision", "Nums", 0), 5);
    EXPECT_EQ(ini.ReadInteger("Precision", "Speed", 0), 0);
}
