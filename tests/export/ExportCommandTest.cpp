// The recorder's "export" command: arguments in, the output and error
// streams and the exit code out, the tables on disk.
#include "export/ExportCommand.h"

#include "support/ArhFiles.h"
#include "support/TableReader.h"
#include "support/TempExeDir.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh TempExeDir holding a small archive tree: three readable recordings on one
// single-channel mode, and one file whose fifth line has a comma where a number must be.
class ExportCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const TGraphMode mode = ArhMode("Т", {"Температура"}, {"T°C"});
        // This file and the first one in the other day folder share the base name 10.00.00, which
        // the collision test needs. Their values, 512.25 and 600, let FirstValue tell which one
        // was written.
        WriteRecordedArh(dir.File("Arhiv/13.12.26/10.00.00.prv"), mode, {{1, 10.0 / 24, 512.25}});
        WriteRecordedArh(dir.File("Arhiv/14.12.26/10.00.00.prv"), mode, {{1, 10.0 / 24, 600}});
        // Two records at 11:30 (11.5/24 of a day); FirstValue reads the first one, 700.
        WriteRecordedArh(dir.File("Arhiv/14.12.26/11.30.00.prv"), mode, {{1, 11.5 / 24, 700}, {1, 11.5 / 24, 701}});
        // Written as raw text rather than through WriteRecordedArh, so that it can hold a value
        // the reader refuses.
        dir.WriteFile("Arhiv/14.12.26/bad.prv", "Т\r\n1\r\nA\r\nB\r\n    1  0.5  1,5\r\n");
    }

    // Clears both buffers first, so each call's output stands alone when a test runs the command
    // twice; `terminal` is passed through unchanged to select progress-line output.
    int Run(const QStringList& arguments, bool terminal = false)
    {
        out.clear();
        err.clear();
        // The streams write into the fixture's strings, and those strings are read only after Run
        // returns and the streams are destroyed.
        QTextStream o(&out);
        QTextStream e(&err);
        return ExportCommand(arguments, o, e, terminal);
    }

    // Gives the absolute path under the archive folder, the same form the command echoes in its
    // output.
    QString Arh(const QString& relative) const { return dir.File("Arhiv/" + relative); }

    // The value column of a table's first record.
    QString FirstValue(const QString& table)
    {
        const std::vector<TableSheet> sheets = ReadTable(table);
        // Row 0 is the header and column 0 the time, so Rows[1][1] is the first record's value; a
        // missing table or row gives an empty string, so the comparison fails instead of indexing
        // out of range.
        if (sheets.empty() || sheets[0].Rows.size() < 2 || sheets[0].Rows[1].size() < 2)
            return QString();
        return sheets[0].Rows[1][1].Text;
    }

    TempExeDir dir;
    QString out;
    QString err;
};

TEST_F(ExportCommandTest, EachFileIsWrittenBesideItself)
{
    const QStringList files = {Arh("13.12.26/10.00.00.prv"), Arh("14.12.26/11.30.00.prv")};
    // Files are reported on `out` in argument order, one line each in the form "source -> target".
    EXPECT_EQ(Run(QStringList{"--to", "csv"} + files), kExportDone) << err.toStdString();
    EXPECT_EQ(err, "");
    EXPECT_EQ(out, files[0] + " -> " + Arh("13.12.26/10.00.00.csv") + "\n" + files[1] + " -> " +
                       Arh("14.12.26/11.30.00.csv") + "\n");
    // CSV writes values with five decimals, so 512.25 comes back as 512.25000.
    EXPECT_EQ(FirstValue(Arh("13.12.26/10.00.00.csv")), "512.25000");
    EXPECT_EQ(FirstValue(Arh("14.12.26/11.30.00.csv")), "700.00000");

    // The --to=VALUE form works as well as a separate value; the xlsx cell reads back as 512.25.
    EXPECT_EQ(Run({"--to=xlsx", files[0]}), kExportDone) << err.toStdString();
    EXPECT_EQ(FirstValue(Arh("13.12.26/10.00.00.xlsx")), "512.25");
}

TEST_F(ExportCommandTest, WhatWasLeftOutIsSaidBesideTheTable)
{
    const QString file = Arh("14.12.26/cut.prv");
    // Channel 7 is not in the one-channel header, and the file's seventh line stops after the
    // time. The file is still converted, and one note for each problem follows its output line.
    dir.WriteFile("Arhiv/14.12.26/cut.prv", "T\r\n1\r\nA\r\n\r\n    1  0.5  1\r\n    7  0.5  2\r\n    1  0.6");
    EXPECT_EQ(Run({"--to", "csv", file}), kExportDone) << err.toStdString();
    EXPECT_EQ(out, file + " -> " + Arh("14.12.26/cut.csv") +
                       " (пропущено записей каналов не из заголовка: 1) (неполная последняя запись, строка 7, не "
                       "записана)\n");
}

TEST_F(ExportCommandTest, OutPutsTheTablesIntoAFolderMadeForThem)
{
    // The folder does not exist beforehand; the command creates it.
    const QString out = dir.File("tables/december");
    EXPECT_EQ(Run({"--out", out, "--to", "XLSX", Arh("13.12.26/10.00.00.prv"), Arh("14.12.26/11.30.00.prv")}),
              kExportDone)
        << err.toStdString();
    // Each table keeps its source's base name with a lower-case extension, even though the format
    // was given as XLSX.
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList({"10.00.00.xlsx", "11.30.00.xlsx"}));
    // With --out, nothing is written beside the sources.
    EXPECT_FALSE(QFileInfo::exists(Arh("13.12.26/10.00.00.xlsx")));
}

TEST_F(ExportCommandTest, AFileThatFailsIsNamedAndTheOthersAreConverted)
{
    const QString bad = Arh("14.12.26/bad.prv");
    const QString missing = Arh("14.12.26/missing.prv");
    // One unreadable file and one absent file among four: the two good ones are still converted,
    // and the exit code reports failure.
    EXPECT_EQ(Run({"--to", "csv", Arh("13.12.26/10.00.00.prv"), bad, missing, Arh("14.12.26/11.30.00.prv")}),
              kExportFailed);
    // Each failure gets its own prefixed line naming the file, and a last line gives the failed
    // count out of the total. The absent file's message text is not fixed, so only its prefix is
    // checked.
    const QStringList lines = err.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << err.toStdString();
    EXPECT_EQ(lines[0], "caloriva-rec export: " + bad + ": Файл " + bad +
                            " не является файлом архива или повреждён: строка 5 - ожидалось число.");
    EXPECT_TRUE(lines[1].startsWith("caloriva-rec export: " + missing + ": ")) << lines[1].toStdString();
    EXPECT_EQ(lines[2], "caloriva-rec export: не преобразовано файлов: 2 из 4");
    EXPECT_TRUE(QFileInfo::exists(Arh("13.12.26/10.00.00.csv")));
    EXPECT_TRUE(QFileInfo::exists(Arh("14.12.26/11.30.00.csv")));
    EXPECT_FALSE(QFileInfo::exists(Arh("14.12.26/bad.csv")));
    // Only the two converted files are reported on `out`.
    EXPECT_EQ(out.count("\n"), 2);
}

// Two days' files of the same name into one folder: the second would
// overwrite the first, so it is not written and is named.
TEST_F(ExportCommandTest, AnOutputNameTwoFilesShareIsWrittenOnce)
{
    const QString first = Arh("13.12.26/10.00.00.prv");
    const QString second = Arh("14.12.26/10.00.00.prv");
    // Options may come in any order. Both sources map to t/10.00.00.csv, so the second one is
    // refused.
    EXPECT_EQ(Run({"--to", "csv", "--out", dir.File("t"), first, second}), kExportFailed);
    EXPECT_TRUE(err.contains(second + ": Файл «" + dir.File("t/10.00.00.csv") + "» не записан: он уже записан из «" +
                             first + "»"))
        << err.toStdString();
    // The table still holds 512.25000, the first day's value; the second source would have written
    // 600.00000.
    EXPECT_EQ(FirstValue(dir.File("t/10.00.00.csv")), "512.25000");
}

TEST_F(ExportCommandTest, AWrongCommandLineConvertsNothing)
{
    const QString file = Arh("13.12.26/10.00.00.prv");
    // Each malformed command line with the exact problem text it must produce; "--out=" (an empty
    // value) is reported differently from --out with no value after it.
    const struct {
        QStringList arguments;
        const char* problem;
    } cases[] = {
        {{file}, "не указан формат: --to csv или --to xlsx"},
        {{"--to", "xls", file}, "формат xls не поддерживается: --to csv или --to xlsx"},
        {{"--to", "csv"}, "не указаны файлы"},
        {{"--to"}, "после --to нужно значение"},
        {{"--to", "csv", file, "--out"}, "после --out нужно значение"},
        {{"--to", "csv", "--out=", file}, "после --out нужна папка"},
        {{"--to", "csv", "-x", file}, "неизвестный параметр -x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(Run(c.arguments), kExportUsageError);
        // A usage error prints one problem line followed by a pointer to --help, and writes
        // nothing to `out`.
        EXPECT_EQ(err, QString("caloriva-rec export: ") + c.problem + "\nСправка: caloriva-rec export --help\n");
        EXPECT_EQ(out, "");
    }
    // No table appears beside the source in any case, so the arguments are checked before anything
    // is converted.
    EXPECT_EQ(QDir(Arh("13.12.26")).entryList(QDir::Files), QStringList{"10.00.00.prv"});
}

TEST_F(ExportCommandTest, HelpDescribesTheCommandAndItsExitCodes)
{
    // Both spellings print the same help text to `out` and exit as success.
    for (const char* option : {"--help", "-h"}) {
        EXPECT_EQ(Run({option}), kExportDone);
        EXPECT_EQ(out, ExportCommandHelp());
        EXPECT_EQ(err, "");
    }
    EXPECT_TRUE(out.startsWith("Использование: caloriva-rec export --to csv|xlsx [--out ПАПКА] ФАЙЛ...\n"));
    for (const char* code : {"  0  все файлы преобразованы", "  1  хотя бы один файл не преобразован",
                             "  2  неверная командная строка"})
        EXPECT_TRUE(out.contains(code)) << code;
}

TEST_F(ExportCommandTest, ADashedFileNameAfterTheEndOfOptions)
{
    const QString dashed = Arh("13.12.26/-x.prv");
    QFile::copy(Arh("13.12.26/10.00.00.prv"), dashed);
    // "--" ends option parsing, so -x.prv is taken as a file, whereas a bare -x is an unknown
    // option in the usage test.
    EXPECT_EQ(Run({"--to", "csv", "--", dashed}), kExportDone) << err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(Arh("13.12.26/-x.csv")));
}

TEST_F(ExportCommandTest, ATerminalSeesAProgressLineThatClearsItself)
{
    const QStringList files = {Arh("13.12.26/10.00.00.prv"), Arh("14.12.26/11.30.00.prv")};
    EXPECT_EQ(Run(QStringList{"--to", "csv"} + files, true), kExportDone);
    // On a terminal, each progress line starts with a carriage return and the clear-to-end-of-line
    // escape, then [n/total], the file and a percentage.
    EXPECT_TRUE(out.startsWith("\r\033[K[1/2] " + files[0] + " 0 %")) << out.toStdString();
    EXPECT_TRUE(out.contains("\r\033[K[2/2] " + files[1])) << out.toStdString();
    // What stays on the screen once the line is cleared: the files written.
    const QString clear = "\r\033[K";
    QStringList screen;
    // Keeping only the text after the last clear in each line mimics the terminal, where progress
    // is overwritten and only the "source -> target" lines remain; the final "" is what follows
    // the last newline.
    for (const QString& line : out.split('\n')) {
        const qsizetype at = line.lastIndexOf(clear);
        screen << (at < 0 ? line : line.mid(at + clear.size()));
    }
    EXPECT_EQ(screen, QStringList({files[0] + " -> " + Arh("13.12.26/10.00.00.csv"),
                                   files[1] + " -> " + Arh("14.12.26/11.30.00.csv"), ""}));

    EXPECT_EQ(Run(QStringList{"--to", "csv"} + files, false), kExportDone);
    EXPECT_FALSE(out.contains('\r')) << "no progress line where the output is no terminal";
}

} // namespace
