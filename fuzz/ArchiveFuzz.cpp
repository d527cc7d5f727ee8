// The archive reader on arbitrary files, and the two writers against it.
//
// The first byte chooses the input's use:
// - even: the rest is a file. Reading it either fails with the format's
//   error and leaves the caller's contents as they were, or gives a header
//   as long as it counts; what was read, saved with SaveFile, reads back
//   equal (to the 15 digits the save form keeps), and saving that again
//   writes the same bytes.
// - odd: the rest makes a header and points, written in the recording form
//   (Open, WriteHead, AddLine, Close) and in the save form (SaveFile); both
//   files read back equal to what was written, to the decimals each form
//   keeps.
#include "FuzzSupport.h"
#include "archive/ArhFile.h"
#include "platform/Cp1251.h"
#include "platform/Exceptions.h"
#include "platform/Messages.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QFile>
#include <cmath>

namespace {

bool Near(double a, double b, double absolute, double relative)
{
    return std::fabs(a - b) <= absolute + relative * std::fabs(a);
}

QString ArhText(const TArh& arh)
{
    QString text = QStringLiteral("%1 / %2 lines / %3 points:").arg(arh.GMode.Title).arg(arh.GMode.LinesCount)
                       .arg(arh.Points.size());
    for (std::size_t i = 0; i < arh.Points.size() && i < 8; ++i)
        text += QStringLiteral(" (%1 %2 %3)").arg(arh.Points[i].Channel).arg(arh.Points[i].Time, 0, 'g', 17)
                    .arg(arh.Points[i].Value, 0, 'g', 17);
    return text;
}

// Equal headers, and points equal to the given precision.
bool SameArh(const TArh& a, const TArh& b, double timeAbsolute, double valueAbsolute, double relative)
{
    if (a.GMode.Title != b.GMode.Title || a.GMode.LinesCount != b.GMode.LinesCount || a.GMode.Lines != b.GMode.Lines
        || a.GMode.Dims != b.GMode.Dims || a.Points.size() != b.Points.size())
        return false;
    for (std::size_t i = 0; i < a.Points.size(); ++i) {
        const TArhLine& x = a.Points[i];
        const TArhLine& y = b.Points[i];
        if (x.Channel != y.Channel || !Near(x.Time, y.Time, timeAbsolute, relative)
            || !Near(x.Value, y.Value, valueAbsolute, relative))
            return false;
    }
    return true;
}

TArh Read(TArhFile& file, const QString& fileName, const QString& detail)
{
    TArh arh;
    try {
        file.ReadFile(fileName, arh);
    } catch (const Exception& e) {
        FuzzFail("a written file reads back", detail + QStringLiteral(": ") + e.Message(), __FILE__, __LINE__);
    }
    return arh;
}

void Save(TArhFile& file, const QString& fileName, const TArh& arh)
{
    QFile::remove(fileName);
    try {
        file.SaveFile(fileName, arh);
    } catch (const Exception& e) {
        FuzzFail("SaveFile writes", e.Message(), __FILE__, __LINE__);
    }
}

void AnyFile(FuzzedDataProvider& in)
{
    const std::vector<std::uint8_t> rest = in.ConsumeRemainingBytes<std::uint8_t>();
    const QByteArray bytes(reinterpret_cast<const char*>(rest.data()), qsizetype(rest.size()));
    const QString source = ScratchDir() + QStringLiteral("/any.prv");
    WriteScratchFile(source, bytes);
    const QString detail = Hex(bytes);

    TArhFile file;
    TArh arh;
    arh.GMode.Title = QStringLiteral("untouched");
    arh.Points.push_back(TArhLine{9, 0.25, 7.5});
    try {
        file.ReadFile(source, arh);
    } catch (const EConvertError& e) {
        FUZZ_CHECK(e.Message().startsWith("Файл " + source + QStringLiteral(" не является файлом архива или повреждён: строка ")),
                   e.Message());
        FUZZ_CHECK(arh.GMode.Title == QStringLiteral("untouched") && arh.Points.size() == 1, detail);
        return;
    }
    FUZZ_CHECK(arh.GMode.LinesCount >= 0 && arh.GMode.Lines.size() == arh.GMode.LinesCount
                   && arh.GMode.Dims.size() == arh.GMode.LinesCount,
               detail);
    for (const TArhLine& point : arh.Points)
        FUZZ_CHECK(std::isfinite(point.Time) && std::isfinite(point.Value), ArhText(arh));

    const QString saved = ScratchDir() + QStringLiteral("/saved.prv");
    Save(file, saved, arh);
    const TArh again = Read(file, saved, ArhText(arh));
    FUZZ_CHECK(SameArh(arh, again, 0, 0, 1e-14), ArhText(arh) + QStringLiteral(" read back as ") + ArhText(again));

    const QByteArray first = ReadScratchFile(saved);
    Save(file, saved, again);
    FUZZ_CHECK(ReadScratchFile(saved) == first, ArhText(again));
}

QString HeaderText(FuzzedDataProvider& in)
{
    // One text line: the header keeps each text on a line of its own.
    QString text = Cp1251ToString(QByteArray::fromStdString(in.ConsumeRandomLengthString(24)));
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

void WrittenFiles(FuzzedDataProvider& in)
{
    TArh arh;
    arh.GMode.Title = HeaderText(in);
    arh.GMode.LinesCount = in.ConsumeIntegralInRange<int>(0, 4);
    for (int i = 0; i < arh.GMode.LinesCount; ++i) {
        arh.GMode.Lines << HeaderText(in);
        arh.GMode.Dims << HeaderText(in);
    }
    while (in.remaining_bytes() > 0 && arh.Points.size() < 256) {
        TArhLine point;
        point.Channel = in.ConsumeIntegral<std::uint8_t>();
        // Recorded times are times of day, values what a frame carries.
        point.Time = in.ConsumeFloatingPointInRange<double>(0, 1);
        if (point.Time >= 1)
            point.Time = 0;
        point.Value = in.ConsumeIntegralInRange<int>(-8388607, 8388607) / 1000.0;
        arh.Points.push_back(point);
    }

    TArhFile file;
    const QString recorded = ScratchDir() + QStringLiteral("/recorded.prv");
    try {
        FUZZ_CHECK(file.Open(recorded), recorded);
        file.WriteHead(arh.GMode);
        for (const TArhLine& point : arh.Points)
            file.AddLine(point);
        file.Close();
    } catch (const Exception& e) {
        FuzzFail("a recording writes", e.Message(), __FILE__, __LINE__);
    }
    const TArh fromRecording = Read(file, recorded, ArhText(arh));
    // The recording form rounds to 15 significant digits before it rounds
    // to its decimals (so that 1.005 is written as typed): up to half a unit
    // of each.
    FUZZ_CHECK(SameArh(arh, fromRecording, 5e-13, 5e-6, 5e-15),
               ArhText(arh) + QStringLiteral(" recorded, read back as ") + ArhText(fromRecording));

    const QString saved = ScratchDir() + QStringLiteral("/saved.prv");
    Save(file, saved, arh);
    const TArh fromSave = Read(file, saved, ArhText(arh));
    FUZZ_CHECK(SameArh(arh, fromSave, 0, 0, 1e-14),
               ArhText(arh) + QStringLiteral(" saved, read back as ") + ArhText(fromSave));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    FuzzApplication();
    ScriptedResponder messages;
    FuzzedDataProvider in(data + 1, size - 1);
    if (data[0] & 1)
        WrittenFiles(in);
    else
        AnyFile(in);
    FUZZ_CHECK(messages.shown.empty(), messages.Texts().join(QLatin1Char('|')));
    return 0;
}
