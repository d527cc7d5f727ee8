// The approximation table file on arbitrary file contents, in either layout
// (one code or two, chosen by the first byte): the loaded table has at most
// 40 rows, each value either read from its key or left empty and named among
// what was not loaded; saving it (empty values as 0) and loading again gives
// the same table with nothing left out; and saving keeps every key of the
// file that the table does not own, with its value.
#include "FuzzSupport.h"
#include "calibration/AprocTableFile.h"
#include "platform/IniFile.h"
#include "platform/NumberText.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QHash>
#include <QPair>
#include <optional>

namespace {

using Value = std::optional<std::int32_t>;

QString Text(const Value& v) { return v ? QString::number(*v) : QStringLiteral("-"); }

QString Dump(const TAprocFileTable& t)
{
    QString s;
    for (const TAprocLoadedRow& r : t.Rows)
        s += Text(r.Temp) + '/' + Text(r.Code) + '/' + Text(r.Code2) + ' ';
    return s + '[' + t.Unread.join('|') + ']';
}

// The table as it is saved: an empty value is written as 0.
std::vector<TAprocFileRow> Filled(const TAprocFileTable& t)
{
    std::vector<TAprocFileRow> rows;
    for (const TAprocLoadedRow& r : t.Rows)
        rows.push_back({r.Temp.value_or(0), r.Code.value_or(0), r.Code2.value_or(0)});
    return rows;
}

bool Same(const std::vector<TAprocFileRow>& a, const std::vector<TAprocFileRow>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].Temp != b[i].Temp || a[i].Code != b[i].Code || a[i].Code2 != b[i].Code2)
            return false;
    }
    return true;
}

// Whether Unread names this key, the whole section, or the rows after the
// last one that the file holds.
bool Named(const QStringList& unread, const QString& section, const QString& key)
{
    for (const QString& line : unread) {
        if (line == key + QStringLiteral(": нет в файле") || line.startsWith(key + '=')
            || line == '[' + section + QStringLiteral("]: нет в файле") || line.contains(QStringLiteral(", а строк в файле: ")))
            return true;
    }
    return false;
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

    const TAprocFileTable table = LoadAprocTableFile(fileName, twoCodes);
    FUZZ_CHECK(table.Rows.size() <= std::size_t(kAprocMaxRows), detail);
    FUZZ_CHECK(ReadScratchFile(fileName) == bytes, detail);

    // Each value is its key's whole number; a key that is missing or holds
    // none leaves the value empty and is named (Code2 always empty with one
    // code).
    TIniFile ini(fileName);
    for (std::size_t r = 0; r < table.Rows.size(); ++r) {
        const int i = int(r) + 1;
        const TAprocLoadedRow& row = table.Rows[r];
        const QString at = detail + QStringLiteral(" row %1: ").arg(i) + Dump(table);
        const std::pair<QString, const Value*> cells[] = {
            {QStringLiteral("Temp"), &row.Temp}, {QStringLiteral("Code"), &row.Code}, {QStringLiteral("Code2"), &row.Code2}};
        for (const auto& [section, value] : cells) {
            const QString key = section + QString::number(i);
            if (section == QLatin1String("Code2") && !twoCodes) {
                FUZZ_CHECK(!*value, at);
                continue;
            }
            int whole = 0;
            const bool read = ini.ValueExists(section, key) && TryStrToInt(ini.ReadString(section, key, QString()), whole);
            FUZZ_CHECK(read ? *value == Value(whole) : !*value && Named(table.Unread, section, key), at + key);
        }
    }

    const Values before = ReadAll(ini);
    FUZZ_CHECK(SaveAprocTableFile(fileName, Filled(table), twoCodes), detail);
    const TAprocFileTable again = LoadAprocTableFile(fileName, twoCodes);
    FUZZ_CHECK(again.Unread.isEmpty() && Same(Filled(again), Filled(table)),
               detail + QStringLiteral(": ") + Dump(table) + QStringLiteral(" then ") + Dump(again));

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
