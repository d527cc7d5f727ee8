#pragma once
// The text of an INI file as lines, with an index of its sections and keys
// so that a look-up costs no pass over the file. Windows profile rules:
// section and key names match without regard to letter case, the first
// section of a name and the first entry of a key in it are the ones that
// count, a value is what follows the first "=" with blanks and tabs trimmed.
// An edit changes only its own line (or adds the key after the last entry
// of its section, or the section at the end of the text) and keeps every
// other line, comment and line end as it was.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

class TIniText {
public:
    // Windows-1251 bytes as they are on disk.
    static TIniText Parse(const QByteArray& bytes);
    QByteArray Bytes() const;

    std::optional<QString> Value(const QString& section, const QString& key) const;
    bool HasSection(const QString& section) const;
    // Section names in file order, each name once.
    QStringList Sections() const;
    // Key names of the section in file order, each name once.
    QStringList Keys(const QString& section) const;
    // The same keys with their values, in one pass.
    std::vector<std::pair<QString, QString>> Entries(const QString& section) const;

    // A value with line breaks is kept on its one line: the breaks become blanks.
    void Set(const QString& section, const QString& key, const QString& value);
    // Every section of the name, so that no later one shows through. False
    // when there was none.
    bool EraseSection(const QString& section);
    // Every entry of the key in the section. False when there was none.
    bool DeleteKey(const QString& section, const QString& key);

private:
    struct Line {
        QString text; // without its line end
        QString end;  // "\r\n", "\n", "\r" or empty for a last line without one
    };
    // A name compared and hashed without regard to letter case, so that
    // look-ups need no folded copy of the name.
    struct Name {
        QString text;
        bool operator==(const Name& other) const;
    };
    friend size_t qHash(const Name& name, size_t seed);
    struct Section {
        QString name;
        qsizetype header = 0; // line of "[name]"
        qsizetype end = 0;    // one past its last line
        QHash<Name, qsizetype> firstEntry; // key -> line
        bool repeatsKeys = false;          // some key has a later entry too
    };

    void Reindex();
    // The first section of that name, or null.
    const Section* Find(const QString& section) const;
    qsizetype FindEntry(const QString& section, const QString& key) const;
    // Calls visit(key, line text) for the first entry of each key of a
    // section, in file order.
    template <typename Visit>
    void VisitFirstEntries(const QString& section, Visit visit) const;
    void Append(const QString& text);

    std::vector<Line> lines_;
    std::vector<Section> sections_;
    QHash<Name, std::size_t> firstSection_; // name -> index into sections_
    // Lines the program adds take the file's own line end; CR LF for a new file.
    QString newLine_ = QStringLiteral("\r\n");
};
