// The approximation table file on arbitrary file contents, in either layout
// (one code or two, chosen by the last byte): the loaded table has at most
// 40 rows, each value either read from its key or the row's default; saving
// it and loading again gives the same table; and saving keeps every key of
// the file that the table does not own, with its value.
#include "FuzzSupport.h"
#include "calibration/AprocTableFile.h"
#include "platform/IniFile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QHash>
#include <QPair>

namespace {

// Defaults that no file value is likely to hit, distinct per row and column,
// so that a value taken from the wrong row or column shows.
TAprocTable Defaults()
{
    TAprocTable t;
    for (int i = 0; i <= kAprocMaxRows; ++i) {
        t.Temp[i] = -1000000 - i;
        t.Code[i] = -2000000 - i;
        t.Code2[i] = -3000000 - i;
    }
    return t;
}

QString Dump(const TAprocFileTable& t)
{
    QString s;
    for (const TAprocFileRow& r : t.Rows)
        s += QStringLiteral("%1/%2/%3 ").arg(r.Temp).arg(r.Code).arg(r.Code2);
    return s;
}

bool Same(const TAprocFileTable& a, const TAprocFileTable& b)
{
    if (a.Rows.size() != b.Rows.size())
        return false;
    for (std::size_t i = 0; i < a.Rows.size(); ++i) {
        if (a.Rows[i].Temp != b.Rows[i].Temp || a.Rows[i].Code != b.Rows[i].Code
            || a.Rows[i].Code2 != b.Rows[i].Code2)
            return false;
    }
    return true;
}

// A key the table owns: a row key of its sections for rows 1..count, or
// Main's RecordCount. Names match without regard to letter case.
bool Owned(const QString& section, const QString& key, int count, bool twoCodes)
{
    if (section.compare(QLatin1String("Main"), Qt::CaseInsensitive) == 0)
        return key.compare(QLatin1String("RecordCount"), Qt::CaseInsensitive) == 0;
    QStringList owners{QStringLiteral("Temp"), QStringLiteral("Code")};
    if (twoCodes)
        owners << QStringLiteral("Code2");
    for (const QString& owner : owners) {
        if (section.compare(owner, Qt::CaseInsensitive) != 0)
            continue;
        for (int i = 1; i <= count; ++i) {
            if (key.compare(owner + QString::number(i), Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

using Values = QHash<QPair<QString, QString>, QString>;

// The first keys of the file: a file written moments ago is read again for
// every key (IniFile.h), so a file of many keys is checked on its first ones.
constexpr int kKeysChecked = 64;

Values ReadAll(const TIniFile& ini)
{
    Values values;
    for (const QString& section : ini.ReadSections()) {
        for (const QString& key : ini.ReadSection(section)) {
            if (values.size() == kKeysChecked)
                return values;
            const QPair<QString, QString> name{section.toLower(), key.toLower()};
            // The first match wins: a repeated key reads as its first value.
            if (!values.contains(name))
                values.insert(name, ini.ReadString(section, key, QString()));
        }
    }
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzApplication();
    FuzzedDataProvider in(data, size);
    const bool twoCodes = in.ConsumeBool();
    const std::vector<std::uint8_t> rest = in.ConsumeRemainingBytes<std::uint8_t>();
    const QByteArray bytes(reinterpret_cast<const char*>(rest.data()), qsizetype(rest.size()));

    const QString fileName = ScratchDir() + QStringLiteral("/table.ini");
    WriteScratchFile(fileName, bytes);
    const QString detail = QStringLiteral("%1 codes in %2").arg(twoCodes ? 2 : 1).arg(Hex(bytes));
    const TAprocTable defaults = Defaults();

    const TAprocFileTable table = LoadAprocTableFile(fileName, defaults, twoCodes);
    FUZZ_CHECK(table.Rows.size() <= std::size_t(kAprocMaxRows), detail);
    FUZZ_CHECK(ReadScratchFile(fileName) == bytes, detail);

    // Each value is its key's whole number, or the row's default when the
    // key is missing or no whole number (and Code2 always when one code).
    TIniFile ini(fileName);
    for (std::size_t r = 0; r < table.Rows.size(); ++r) {
        const int i = int(r) + 1;
        const TAprocFileRow& row = table.Rows[r];
        const QString at = detail + QStringLiteral(" row %1: ").arg(i) + Dump(table);
        FUZZ_CHECK(row.Temp == ini.ReadInteger(QStringLiteral("Temp"), QStringLiteral("Temp%1").arg(i), defaults.Temp[i]), at);
        FUZZ_CHECK(row.Code == ini.ReadInteger(QStringLiteral("Code"), QStringLiteral("Code%1").arg(i), defaults.Code[i]), at);
        const std::int32_t code2 = twoCodes
            ? ini.ReadInteger(QStringLiteral("Code2"), QStringLiteral("Code2%1").arg(i), defaults.Code2[i])
            : defaults.Code2[i];
        FUZZ_CHECK(row.Code2 == code2, at);
    }

    const Values before = ReadAll(ini);
    FUZZ_CHECK(SaveAprocTableFile(fileName, table.Rows, twoCodes), detail);
    const TAprocFileTable again = LoadAprocTableFile(fileName, defaults, twoCodes);
    FUZZ_CHECK(Same(table, again), detail + QStringLiteral(": ") + Dump(table) + QStringLiteral("then ") + Dump(again));

    const int count = int(table.Rows.size());
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (Owned(it.key().first, it.key().second, count, twoCodes))
            continue;
        FUZZ_CHECK(ini.ReadString(it.key().first, it.key().second, QStringLiteral("\x01missing")) == it.value(),
                   detail + QStringLiteral(": [%1] %2").arg(it.key().first, it.key().second));
    }
    FUZZ_CHECK(ini.ReadInteger(QStringLiteral("Main"), QStringLiteral("RecordCount"), -1) == count, detail);
    return 0;
}
