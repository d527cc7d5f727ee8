#pragma once
// INI files with the Windows profile rules: section and key names match
// without regard to letter case, the first match wins, a value is what
// follows the first "=" with surrounding blanks trimmed. A write changes
// only its own line (or adds the key at the end of its section, or the
// section at the end of the file) and leaves every other line as it was.
// The file is Windows-1251 on disk; a missing file reads as empty. Lines the
// program adds end like the file's first line (CR LF in a new file).
//
// Every read sees what the last write left, whoever wrote it, and every
// write goes to the disk at once; no call keeps the file open. The parsed
// text is kept between calls, so reading many keys costs one parse: before
// each read the file's identity, size and times are compared with those of
// the parsed text, and while the file is too young for its time stamp to
// tell one change from the next, its bytes are compared too. Reads that
// belong together (a whole description file) take a Hold, so that the file
// is checked once for all of them instead of before every key.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class TIniFile {
public:
    explicit TIniFile(QString fileName);

    // While a Hold lives, the reads of this object see the file as it was
    // at the first of them: one check and at most one parse for all. A
    // write through any TIniFile of the process ends what the hold kept, so
    // the program's own writes are always seen; a change by another program
    // during the hold counts as made after these reads. Holds may nest.
    class Hold {
    public:
        explicit Hold(const TIniFile& file);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        const TIniFile& file_;
    };

    const QString& FileName() const { return fileName_; }

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // A value that is not a whole number (as TryStrToInt reads it) gives def.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    // Read as an integer: any value other than 0 is true.
    bool ReadBool(const QString& section, const QString& key, bool def) const;

    // Writes return false when the file cannot be written.
    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteInteger(const QString& section, const QString& key, int value);
    bool WriteBool(const QString& section, const QString& key, bool value); // 1 and 0

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString& section) const; // the key names, in file order
    // The keys of the section with their values, in file order: a whole
    // section in one read.
    std::vector<std::pair<QString, QString>> ReadSectionValues(const QString& section) const;
    bool EraseSection(const QString& section);
    bool DeleteKey(const QString& section, const QString& key);

private:
    struct Snapshot;
    // The file's text as it is on disk now, parsed again only when it changed.
    const Snapshot& Current() const;
    bool Store(std::shared_ptr<Snapshot> next);

    QString fileName_;
    QByteArray nativeName_; // the name as the system takes it, for the checks before each read
    mutable std::shared_ptr<const Snapshot> snapshot_;
    mutable int holds_ = 0;
    // The count of writes in the process when the held snapshot was last
    // checked against the file; 0 while nothing is held yet.
    mutable quint64 heldAtWrite_ = 0;
};
