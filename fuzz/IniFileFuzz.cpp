// TIniFile on arbitrary file contents: every key that the file lists reads
// back consistently, reading never changes the file, and writing one key
// changes that key alone: its line is replaced (or one line, or a section
// line and one line, are added) and every other line of the file stays
// byte for byte as it was, as does every other key's value.
//
// Input: a section name, a key name and a value (Windows-1251, each ended by
// a backslash), then the file; a number to write is taken from the end.
#include "FuzzSupport.h"
#include "platform/Cp1251.h"
#include "platform/IniFile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QHash>
#include <QPair>
#include <vector>

namespace {

QString Trimmed(QString s)
{
    while (!s.isEmpty() && (s.front() == QLatin1Char(' ') || s.front() == QLatin1Char('\t')))
        s.remove(0, 1);
    while (!s.isEmpty() && (s.back() == QLatin1Char(' ') || s.back() == QLatin1Char('\t')))
        s.chop(1);
    return s;
}

QString Text(FuzzedDataProvider& in, std::size_t maxLength)
{
    return Cp1251ToString(QByteArray::fromStdString(in.ConsumeRandomLengthString(maxLength)));
}

// Names as the program's callers use them: one line, no blanks around,
// a key without "=" that cannot be taken for a comment or a section.
QString SectionName(QString s)
{
    s.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QLatin1Char(']'));
    return Trimmed(s);
}

QString KeyName(QString s)
{
    s.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QLatin1Char('='));
    s = Trimmed(s);
    if (s.startsWith(QLatin1Char(';')) || s.startsWith(QLatin1Char('[')))
        s.prepend(QLatin1Char('k'));
    return s;
}

struct Line {
    QByteArray text;
    QByteArray end;
};

std::vector<Line> Lines(const QByteArray& bytes)
{
    std::vector<Line> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype i = start;
        while (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n')
            ++i;
        Line line{bytes.mid(start, i - start), QByteArray()};
        if (i < bytes.size()) {
            const qsizetype endLength = bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
            line.end = bytes.mid(i, endLength);
            i += endLength;
        }
        lines.push_back(line);
        start = i;
    }
    return lines;
}

using Values = QHash<QPair<QString, QString>, QString>;

// A file written moments ago is read again for every key (IniFile.h), so a
// file of many keys is checked on its first ones; the comparison of lines
// covers the rest.
constexpr int kKeysChecked = 48;

// The keys of the sections, as the file's readers see them.
Values ReadAll(const TIniFile& ini, const QStringList& sections)
{
    Values values;
    const QString missing = QStringLiteral("\x01missing");
    for (const QString& section : sections) {
        FUZZ_CHECK(ini.SectionExists(section), section);
        for (const QString& key : ini.ReadSection(section)) {
            if (values.size() == kKeysChecked)
                return values;
            const QString value = ini.ReadString(section, key, missing);
            FUZZ_CHECK(value != missing && ini.ValueExists(section, key), section + QLatin1Char('/') + key);
            FUZZ_CHECK(value == Trimmed(value), value);
            values.insert({section.toLower(), key.toLower()}, value);
        }
    }
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzApplication();
    FuzzedDataProvider in(data, size);
    const QString section = SectionName(Text(in, 24));
    const QString key = KeyName(Text(in, 24));
    const QString value = Text(in, 40);
    const int number = in.ConsumeIntegral<int>();
    const std::vector<std::uint8_t> rest = in.ConsumeRemainingBytes<std::uint8_t>();
    const QByteArray before(reinterpret_cast<const char*>(rest.data()), qsizetype(rest.size()));

    const QString fileName = ScratchDir() + QStringLiteral("/fuzz.ini");
    WriteScratchFile(fileName, before);
    TIniFile ini(fileName);
    const QString detail = QStringLiteral("[%1] %2=%3 in %4")
                               .arg(section, key, value, Hex(before));

    const QStringList sections = ini.ReadSections();
    const Values old = ReadAll(ini, sections);
    FUZZ_CHECK(ReadScratchFile(fileName) == before, detail);

    FUZZ_CHECK(ini.WriteString(section, key, value), detail);
    QString expected = value;
    expected.replace(QLatin1String("\r\n"), QLatin1String(" "));
    expected.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    expected = Trimmed(expected);
    FUZZ_CHECK(ini.ReadString(section, key, QStringLiteral("\x01missing")) == expected, detail);

    // Every other key reads as before.
    QStringList sectionsAfter = ini.ReadSections();
    QStringList sectionsExpected = sections;
    if (!sections.contains(section, Qt::CaseInsensitive))
        sectionsExpected.append(section);
    FUZZ_CHECK(sectionsAfter == sectionsExpected, detail);
    for (auto it = old.cbegin(); it != old.cend(); ++it) {
        if (it.key() == qMakePair(section.toLower(), key.toLower()))
            continue;
        FUZZ_CHECK(ini.ReadString(it.key().first, it.key().second, QString()) == it.value(),
                   detail + QStringLiteral(": [%1] %2").arg(it.key().first, it.key().second));
    }

    // Every other line stays as it was: the lines before and after the
    // change match, and what changed is the key's one line, or one or two
    // added lines (the key, after its section line when that was missing).
    const QByteArray after = ReadScratchFile(fileName);
    const std::vector<Line> a = Lines(before);
    const std::vector<Line> b = Lines(after);
    std::size_t prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix].text == b[prefix].text)
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < a.size() - prefix && suffix < b.size() - prefix
           && a[a.size() - 1 - suffix].text == b[b.size() - 1 - suffix].text)
        ++suffix;
    const std::size_t removed = a.size() - prefix - suffix;
    const std::size_t added = b.size() - prefix - suffix;
    const QString afterDetail = detail + QStringLiteral(" gave ") + Hex(after);
    FUZZ_CHECK(after == before || (removed <= 1 && added >= 1 && added <= 2 && added >= removed), afterDetail);
    if (removed == 1)
        FUZZ_CHECK(added == 1, afterDetail);
    for (std::size_t i = 0; i < prefix; ++i) {
        // Only the line before an added one may gain the line end it lacked.
        const bool gainedEnd = i + 1 == prefix && a[i].end.isEmpty() && removed == 0;
        FUZZ_CHECK(a[i].end == b[i].end || gainedEnd, afterDetail);
    }
    for (std::size_t i = 0; i < suffix; ++i)
        FUZZ_CHECK(a[a.size() - 1 - i].end == b[b.size() - 1 - i].end, afterDetail);

    // A number written reads back as that number.
    FUZZ_CHECK(ini.WriteInteger(section, key, number), detail);
    FUZZ_CHECK(ini.ReadInteger(section, key, number == 0 ? 1 : 0) == number, detail);
    return 0;
}
