// The device description reader on an arbitrary description file. The model
// it builds is always consistent (as many graph modes as it counts, as many
// names and units per mode as that mode counts, the active mode unknown),
// it shows no more than the two described messages, and a damaged file
// loads in time proportional to its size: the line and mode counts a file
// claims must not multiply the work. The graph modes it read are written
// back and read again unchanged.
#include "FuzzSupport.h"
#include "device/Pirometr.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"

#include <QDir>
#include <QFile>

#include <ctime>

namespace {

// The processor time of this thread, which a loaded machine does not
// stretch as it does the wall clock.
qint64 ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// About twenty times what a description file costs in the sanitized build,
// yet well below what a reader that reads the file again for every claimed
// line needs (2.5 s for 939 bytes).
constexpr qint64 kBaseBudgetMs = 1000;
constexpr qint64 kBudgetMsPerKiB = 100;

QString ModesText(const TGModes& modes)
{
    QString text = QStringLiteral("%1 modes:").arg(modes.GModsCount);
    for (const TGraphMode& mode : modes.GMods)
        text += QStringLiteral(" [%1 %2 %3|%4]").arg(mode.Title).arg(mode.LinesCount)
                    .arg(mode.Lines.join(QLatin1Char(','))).arg(mode.Dims.join(QLatin1Char(',')));
    return text;
}

bool SameModes(const TGModes& a, const TGModes& b)
{
    if (a.GModsCount != b.GModsCount || a.GMods.size() != b.GMods.size())
        return false;
    for (std::size_t i = 0; i < a.GMods.size(); ++i) {
        const TGraphMode& x = a.GMods[i];
        const TGraphMode& y = b.GMods[i];
        if (x.Title != y.Title || x.LinesCount != y.LinesCount || x.Lines != y.Lines || x.Dims != y.Dims)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzApplication();
    const QString exeDir = ScratchDir();
    QDir().mkpath(exeDir + QStringLiteral("/ini"));
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    WriteScratchFile(exeDir + QStringLiteral("/ini/Piro7.pir"), file);
    const QString detail = Hex(file);

    ScriptedResponder messages;
    TPirometr model;
    const qint64 start = ThreadCpuMs();
    model.ReadINI(7, exeDir);
    const qint64 elapsed = ThreadCpuMs() - start;
    const qint64 budget = kBaseBudgetMs + kBudgetMsPerKiB * qint64(size) / 1024;
    FUZZ_CHECK(elapsed <= budget, QStringLiteral("%1 ms of processor time for %2 bytes").arg(elapsed).arg(size));

    FUZZ_CHECK(!model.UnknownType, detail);
    const QStringList shown = messages.Texts();
    FUZZ_CHECK(shown.size() <= 2, shown.join(QLatin1Char('|')));
    for (const QString& text : shown)
        FUZZ_CHECK(text == QStringLiteral("Ошибка не найден тип прибора в Piro7.pir")
                       || text == QStringLiteral("Ошибка не найден разделитель в Piro7.pir"),
                   text);
    FUZZ_CHECK(model.PiroType.isEmpty() == shown.contains(QStringLiteral("Ошибка не найден тип прибора в Piro7.pir")),
               detail);
    FUZZ_CHECK(model.Dilimiter.isPrint(), detail);
    FUZZ_CHECK((model.Dilimiter == QLatin1Char(' '))
                   == shown.contains(QStringLiteral("Ошибка не найден разделитель в Piro7.pir")),
               detail);

    const TGModes& modes = model.GModes;
    FUZZ_CHECK(modes.GModsCount >= 0 && std::size_t(modes.GModsCount) == modes.GMods.size(), ModesText(modes));
    FUZZ_CHECK(modes.ActiveGMode == -1, ModesText(modes));
    int lines = 0;
    for (const TGraphMode& mode : modes.GMods) {
        FUZZ_CHECK(mode.LinesCount >= 0 && mode.Lines.size() == mode.LinesCount
                       && mode.Dims.size() == mode.LinesCount,
                   ModesText(modes));
        lines += mode.LinesCount;
    }
    FUZZ_CHECK(model.FormatSettings.DecimalSeparator == QLatin1Char('.') && model.FormatSettings.CurrencyDecimals == 2,
               detail);

    // Writing a file costs a pass over it per key, so the round trip is
    // left to modes of a size that a description really has.
    if (modes.GModsCount <= 8 && lines <= 32) {
        TIniFile copy(exeDir + QStringLiteral("/ini/copy.pir"));
        QFile::remove(copy.FileName());
        FUZZ_CHECK(TPirometr::SaveGMode(modes, copy), ModesText(modes));
        TGModes again;
        TPirometr::LoadGMode(again, copy);
        FUZZ_CHECK(SameModes(modes, again), ModesText(modes) + QStringLiteral(" read back as ") + ModesText(again));
    }
    return 0;
}
