// The recorder's command line, its [Recorder] settings and its log lines.
#include "core/ProgSettings.h"
#include "recorder/RecorderLog.h"
#include "recorder/RecorderOptions.h"
#include "support/TempExeDir.h"

#include <gtest/gtest.h>

namespace {

// A bare number counts as seconds, and units may be chained. For example, 1d2h3m4s is 86400000 +
// 7200000 + 180000 + 4000 = 93784000 ms. Zero, signs, fractions, spaces, digits left over after a
// unit, more than 366 days and overflowing numbers are refused.
TEST(RecorderDuration, TakesUnitsAndTheirSums)
{
    const struct {
        const char* text;
        qint64 ms;   // 0: refused
    } cases[] = {
        {"90", 90000},         {"90s", 90000},      {"15m", 900000},   {"2h", 7200000},
        {"1d", 86400000},      {"1h30m", 5400000},  {"1d2h3m4s", 93784000},
        {"366d", 366LL * 86400000},
        {"", 0},   {"0", 0},    {"0s", 0},   {"s", 0},   {"1x", 0},  {"-5", 0}, {"1.5h", 0},
        {"90 s", 0}, {"90s30", 0}, {"367d", 0}, {"99999999999999999999", 0},
    };
    for (const auto& c : cases) {
        // The value is compared only for accepted cases; what ParseDuration leaves in it on
        // refusal is not checked.
        qint64 ms = -1;
        const bool ok = ParseDuration(QString::fromLatin1(c.text), ms);
        EXPECT_EQ(ok, c.ms != 0) << c.text;
        if (c.ms != 0) {
            EXPECT_EQ(ms, c.ms) << c.text;
        }
    }
}

// Both the "--opt value" and "--opt=value" forms are covered, along with the short flags -q and
// -h.
TEST(RecorderOptions, EachOptionInBothForms)
{
    TRecorderOptions options;
    EXPECT_TRUE(ParseRecorderOptions({"--quiet", "--archive", "/srv/arhiv", "--for=15m"}, options).isEmpty());
    EXPECT_TRUE(options.Quiet);
    EXPECT_FALSE(options.Help);
    EXPECT_EQ(options.Archive, QStringLiteral("/srv/arhiv"));
    EXPECT_EQ(options.ForMs, 900000);

    TRecorderOptions other;
    EXPECT_TRUE(ParseRecorderOptions({"--archive=/a", "--for", "2h", "-q", "-h"}, other).isEmpty());
    EXPECT_EQ(other.Archive, QStringLiteral("/a"));
    EXPECT_EQ(other.ForMs, 7200000);
    EXPECT_TRUE(other.Quiet);
    EXPECT_TRUE(other.Help);
}

TEST(RecorderOptions, EveryMistakeIsToldOnce)
{
    TRecorderOptions options;
    // Errors come in argument order, one per mistake. An empty "--archive=" and a final "--for"
    // with nothing after it are each a mistake, and the latter is reported as an empty value.
    const QStringList errors = ParseRecorderOptions({"--archive=", "--for", "later", "--verbose", "--for"}, options);
    EXPECT_EQ(errors, (QStringList{QStringLiteral("--archive: нужна папка записей"),
                                   QStringLiteral("--for \"later\": ожидается время работы, например 90s, 15m, 8h, "
                                                  "7d или 1h30m"),
                                   QStringLiteral("неизвестный параметр \"--verbose\""),
                                   QStringLiteral("--for \"\": ожидается время работы, например 90s, 15m, 8h, "
                                                  "7d или 1h30m")}));
    // Since both values for --for were refused, ForMs keeps its initial 0.
    EXPECT_EQ(options.ForMs, 0);
}

TEST(RecorderSettings, MissingFileGivesTheDefaults)
{
    TempExeDir exe;
    QStringList problems;
    const TRecorderSettings s = ReadRecorderSettings(exe.Path(), &problems);
    EXPECT_TRUE(problems.isEmpty());
    EXPECT_EQ(s.Ports, (QList<int>{1, 2, 3, 4}));
    EXPECT_TRUE(s.ArchiveFolder.isEmpty());
    EXPECT_EQ(s.SilenceMs, 5000);
    EXPECT_EQ(s.StatusSeconds, 60);
    EXPECT_EQ(s.RetryMinMs, 1000);
    EXPECT_EQ(s.RetryMaxMs, 30000);
}

TEST(RecorderSettings, PortsInTheirOrderAndTimesWithinReason)
{
    TempExeDir exe;
    // The section name is lowercase and port names vary in case and spacing, yet both are read.
    // The repeated Com3 is dropped and the first order kept, while COM9 and x give the two
    // problems.
    exe.WriteFile(QStringLiteral("ini/ProgSet.ini"),
                  "[recorder]\r\nports= com3, Com1 ,Com3,COM9,x\r\nArchiveFolder=/srv/arhiv\r\n"
                  "SilenceMs=5\r\nStatusSeconds=-1\r\nRetryMinMs=2000\r\nRetryMaxMs=500\r\n");
    QStringList problems;
    const TRecorderSettings s = ReadRecorderSettings(exe.Path(), &problems);
    EXPECT_EQ(s.Ports, (QList<int>{3, 1}));
    EXPECT_EQ(problems.size(), 2) << problems.join(" | ").toStdString();
    EXPECT_TRUE(problems.value(0).contains(QStringLiteral("\"COM9\" не порт Com1..Com4")));
    EXPECT_EQ(s.ArchiveFolder, QStringLiteral("/srv/arhiv"));
    // The out-of-range times are raised: SilenceMs 5 becomes 100, StatusSeconds -1 becomes 0, and
    // RetryMaxMs below RetryMinMs is raised to RetryMinMs.
    EXPECT_EQ(s.SilenceMs, 100);
    EXPECT_EQ(s.StatusSeconds, 0);
    EXPECT_EQ(s.RetryMinMs, 2000);
    EXPECT_EQ(s.RetryMaxMs, 2000);
}

TEST(RecorderLog, MessagesOnOneLine)
{
    // Line breaks in either order become one space, runs of whitespace collapse to one, and the
    // ends are trimmed.
    EXPECT_EQ(OneLine(QStringLiteral("Данный тип прибора не поддерживается программой.\n\rЗа дополнительной")),
              QStringLiteral("Данный тип прибора не поддерживается программой. За дополнительной"));
    EXPECT_EQ(OneLine(QStringLiteral("Порт Com1 занят.\r\nЗакройте программу")),
              QStringLiteral("Порт Com1 занят. Закройте программу"));
    EXPECT_EQ(OneLine(QStringLiteral("  a \n\n b  ")), QStringLiteral("a b"));
}

}  // namespace
