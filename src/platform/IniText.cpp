#include "platform/IniText.h"

#include "platform/Cp1251.h"

namespace {

// Only blanks and tabs are trimmed, as in the Windows profile functions.
QStringView TrimBlanks(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && (s[b] == QLatin1Char(' ') || s[b] == QLatin1Char('\t')))
        ++b;
    while (e > b && (s[e - 1] == QLatin1Char(' ') || s[e - 1] == QLatin1Char('\t')))
        --e;
    return s.mid(b, e - b);
}

bool IsSectionLine(QStringView line) { return TrimBlanks(line).startsWith(QLatin1Char('[')); }

// The name of a section line.
QString SectionName(QStringView line)
{
    const QStringView t = TrimBlanks(line);
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    return TrimBlanks(close < 0 ? t.mid(1) : t.mid(1, close - 1)).toString();
}

bool IsEntry(QStringView line)
{
    const QStringView t = TrimBlanks(line);
    return !t.isEmpty() && !t.startsWith(QLatin1Char(';')) && !t.startsWith(QLatin1Char('['))
        && t.contains(QLatin1Char('='));
}

QStringView EntryKey(QStringView line) { return TrimBlanks(line.left(line.indexOf(QLatin1Char('=')))); }

QString EntryValue(QStringView line) { return TrimBlanks(line.mid(line.indexOf(QLatin1Char('=')) + 1)).toString(); }

QString OneLine(QString value)
{
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(QLatin1Char('\r'), QLatin1Char(' '));
    value.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

} // namespace

bool TIniText::Name::operator==(const Name& other) const
{
    // Every probe of a look-up compares names, so most comparisons are
    // between different names: Latin letters, digits and signs are settled
    // here, anything else by Qt's case folding. Simple case folding keeps
    // the length, so names of different lengths never match.
    const qsizetype n = text.size();
    if (n != other.text.size())
        return false;
    const QChar* a = text.constData();
    const QChar* b = other.text.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x == y)
            continue;
        if (x >= 0x80 || y >= 0x80)
            return text.compare(other.text, Qt::CaseInsensitive) == 0;
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
        if (lower(x) != lower(y))
            return false;
    }
    return true;
}

// Folds case by code point, as the case-insensitive comparison does, so that
// names that compare equal hash equal.
size_t qHash(const TIniText::Name& name, size_t seed)
{
    const QString& s = name.text;
    size_t h = seed;
    for (qsizetype i = 0; i < s.size(); ++i) {
        char32_t c = s[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), s[++i].unicode());
        h = (h ^ QChar::toCaseFolded(c)) * 1099511628211ull;
    }
    // The table takes the low bits, which the multiplications alone leave
    // poorly mixed: names that differ only in their digits would crowd.
    h ^= h >> 32;
    h *= 0xd6e8feb86659fd93ull;
    h ^= h >> 32;
    return h;
}

TIniText TIniText::Parse(const QByteArray& bytes)
{
    TIniText ini;
    const QString text = Cp1251ToString(bytes);
    bool sawLineEnd = false;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype i = start;
        while (i < text.size() && text[i] != QLatin1Char('\r') && text[i] != QLatin1Char('\n'))
            ++i;
        Line line{text.mid(start, i - start), QString()};
        if (i < text.size()) {
            const bool crlf =
                text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n');
            line.end = text.mid(i, crlf ? 2 : 1);
            i += crlf ? 2 : 1;
            if (!sawLineEnd)
                ini.newLine_ = line.end;
            sawLineEnd = true;
        }
        ini.lines_.push_back(std::move(line));
        start = i;
    }
    ini.Reindex();
    return ini;
}

QByteArray TIniText::Bytes() const
{
    QString text;
    for (const Line& line : lines_)
        text += line.text + line.end;
    return StringToCp1251(text);
}

void TIniText::Reindex()
{
    sections_.clear();
    for (qsizetype i = 0; i < qsizetype(lines_.size()); ++i) {
        const QString& text = lines_[std::size_t(i)].text;
        if (IsSectionLine(text)) {
            if (!sections_.empty())
                sections_.back().end = i;
            sections_.push_back(Section{SectionName(text), i, i + 1, {}, false});
            continue;
        }
        // Entries before the first section belong to none and are never found.
        if (sections_.empty() || !IsEntry(text))
            continue;
        // An entry's line is never 0, which is at the latest its section's
        // header: a new key's slot is still 0.
        Section& section = sections_.back();
        qsizetype& first = section.firstEntry[Name{EntryKey(text).toString()}];
        if (first == 0)
            first = i;
        else
            section.repeatsKeys = true;
    }
    if (!sections_.empty())
        sections_.back().end = qsizetype(lines_.size());
    // The first section of each name wins: walk back so that it is inserted last.
    firstSection_.clear();
    for (std::size_t s = sections_.size(); s-- > 0;)
        firstSection_.insert(Name{sections_[s].name}, s);
}

const TIniText::Section* TIniText::Find(const QString& section) const
{
    const auto it = firstSection_.constFind(Name{section});
    return it == firstSection_.constEnd() ? nullptr : &sections_[it.value()];
}

qsizetype TIniText::FindEntry(const QString& section, const QString& key) const
{
    const Section* s = Find(section);
    if (!s)
        return -1;
    return s->firstEntry.value(Name{key}, -1);
}

std::optional<QString> TIniText::Value(const QString& section, const QString& key) const
{
    const qsizetype line = FindEntry(section, key);
    if (line < 0)
        return std::nullopt;
    return EntryValue(lines_[std::size_t(line)].text);
}

bool TIniText::HasSection(const QString& section) const { return Find(section) != nullptr; }

QStringList TIniText::Sections() const
{
    QStringList names;
    for (std::size_t s = 0; s < sections_.size(); ++s)
        if (firstSection_.value(Name{sections_[s].name}) == s)
            names.append(sections_[s].name);
    return names;
}

template <typename Visit>
void TIniText::VisitFirstEntries(const QString& section, Visit visit) const
{
    const Section* s = Find(section);
    if (!s)
        return;
    for (qsizetype i = s->header + 1; i < s->end; ++i) {
        const QString& text = lines_[std::size_t(i)].text;
        if (!IsEntry(text))
            continue;
        Name key{EntryKey(text).toString()};
        if (!s->repeatsKeys || s->firstEntry.value(key) == i)
            visit(std::move(key.text), text);
    }
}

QStringList TIniText::Keys(const QString& section) const
{
    QStringList keys;
    VisitFirstEntries(section, [&keys](QString key, const QString&) { keys.append(std::move(key)); });
    return keys;
}

std::vector<std::pair<QString, QString>> TIniText::Entries(const QString& section) const
{
    std::vector<std::pair<QString, QString>> entries;
    VisitFirstEntries(section, [&entries](QString key, const QString& text) {
        entries.emplace_back(std::move(key), EntryValue(text));
    });
    return entries;
}

void TIniText::Set(const QString& section, const QString& key, const QString& value)
{
    const QString text = key + QLatin1Char('=') + OneLine(value);
    const qsizetype existing = FindEntry(section, key);
    if (existing >= 0) {
        // The key's folded name stays the same, so the index holds.
        lines_[std::size_t(existing)].text = text;
        return;
    }
    const Section* s = Find(section);
    if (!s) {
        Append(QLatin1Char('[') + section + QLatin1Char(']'));
        Append(text);
        Reindex();
        return;
    }
    // After the section's last entry, so that blank lines and comments
    // before the next section stay with that section.
    qsizetype at = s->header + 1;
    for (qsizetype i = s->header + 1; i < s->end; ++i)
        if (IsEntry(lines_[std::size_t(i)].text))
            at = i + 1;
    Line& before = lines_[std::size_t(at - 1)];
    if (before.end.isEmpty())
        before.end = newLine_;
    lines_.insert(lines_.begin() + at, Line{text, newLine_});
    Reindex();
}

bool TIniText::EraseSection(const QString& section)
{
    bool changed = false;
    for (const Section* s = Find(section); s; s = Find(section)) {
        lines_.erase(lines_.begin() + s->header, lines_.begin() + s->end);
        Reindex();
        changed = true;
    }
    return changed;
}

bool TIniText::DeleteKey(const QString& section, const QString& key)
{
    bool changed = false;
    for (qsizetype i = FindEntry(section, key); i >= 0; i = FindEntry(section, key)) {
        lines_.erase(lines_.begin() + i);
        Reindex();
        changed = true;
    }
    return changed;
}

void TIniText::Append(const QString& text)
{
    if (!lines_.empty() && lines_.back().end.isEmpty())
        lines_.back().end = newLine_;
    lines_.push_back(Line{text, newLine_});
}
