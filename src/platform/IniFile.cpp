#include "platform/IniFile.h"

#include "platform/IniText.h"
#include "platform/NumberText.h"

#include <QFile>
#include <QSaveFile>

#include <atomic>

#include <sys/stat.h>
#include <time.h>

namespace {

// Every write of any TIniFile in the process counts here, starting at 1 so
// that 0 can stand for nothing held. A hold keeps its snapshot only while
// the count stays as it was at its check.
std::atomic<quint64> g_writes{1};

// How far a file's time stamp may lag behind the change it records: the
// kernel stamps files from a clock that ticks every few milliseconds, FAT
// in steps of two seconds. Two changes closer together than this can leave
// the same stamp.
constexpr qint64 kStampResolution = 2'000'000'000; // ns

qint64 Nanoseconds(const timespec& t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

qint64 Now()
{
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return Nanoseconds(t);
}

struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modified = 0;
    qint64 changed = 0;

    bool operator==(const FileStamp& o) const
    {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size
            && modified == o.modified && changed == o.changed;
    }
    bool operator!=(const FileStamp& o) const { return !(*this == o); }
};

// A file that cannot be looked at counts as missing, as it reads as empty.
FileStamp StampOf(const QByteArray& nativeName)
{
    FileStamp stamp;
    struct stat st {};
    if (::stat(nativeName.constData(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modified = Nanoseconds(st.st_mtim);
    stamp.changed = Nanoseconds(st.st_ctim);
    return stamp;
}

// A missing or unreadable file reads as empty.
QByteArray ReadBytes(const QString& fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

struct TIniFile::Snapshot {
    TIniText text;
    QByteArray bytes; // what the file held when `stamp` was taken
    FileStamp stamp;
    // A time at which the file held `bytes`: any change after it leaves a
    // stamp no older than this less the resolution.
    mutable qint64 verifiedAt = 0;

    static std::shared_ptr<Snapshot> Load(const QString& fileName, const QByteArray& nativeName, qint64 now)
    {
        auto s = std::make_shared<Snapshot>();
        s->verifiedAt = now;
        s->stamp = StampOf(nativeName);
        s->bytes = ReadBytes(fileName);
        s->text = TIniText::Parse(s->bytes);
        return s;
    }

    // Whether an unchanged stamp proves unchanged contents: the file was
    // last changed well before the contents were last seen.
    bool StampIsProof() const
    {
        return !stamp.exists
            || (stamp.modified < verifiedAt - kStampResolution && stamp.changed < verifiedAt - kStampResolution);
    }
};

TIniFile::TIniFile(QString fileName)
    : fileName_(std::move(fileName))
    , nativeName_(QFile::encodeName(fileName_))
{
}

TIniFile::Hold::Hold(const TIniFile& file) : file_(file)
{
    ++file_.holds_;
}

TIniFile::Hold::~Hold()
{
    if (--file_.holds_ == 0)
        file_.heldAtWrite_ = 0;
}

const TIniFile::Snapshot& TIniFile::Current() const
{
    // Taken before the check: a write during it leaves the hold unproven.
    const quint64 writes = g_writes.load();
    if (holds_ > 0 && snapshot_ && heldAtWrite_ == writes)
        return *snapshot_;
    if (holds_ > 0)
        heldAtWrite_ = writes;
    const qint64 now = Now();
    if (snapshot_ && StampOf(nativeName_) == snapshot_->stamp) {
        if (snapshot_->StampIsProof())
            return *snapshot_;
        if (ReadBytes(fileName_) == snapshot_->bytes) {
            snapshot_->verifiedAt = now;
            return *snapshot_;
        }
    }
    snapshot_ = Snapshot::Load(fileName_, nativeName_, now);
    return *snapshot_;
}

bool TIniFile::Store(std::shared_ptr<Snapshot> next)
{
    ++g_writes;
    // Taken before the file is replaced: a change by anyone after that
    // point shows in the stamp or in the bytes.
    next->verifiedAt = Now();
    next->bytes = next->text.Bytes();
    QSaveFile f(fileName_);
    if (!f.open(QIODevice::WriteOnly) || f.write(next->bytes) != next->bytes.size() || !f.commit()) {
        snapshot_.reset();
        return false;
    }
    next->stamp = StampOf(nativeName_);
    snapshot_ = std::move(next);
    return true;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const
{
    return Current().text.Value(section, key).value_or(def);
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const
{
    int value = 0;
    return TryStrToInt(ReadString(section, key, QString()), value) ? value : def;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    auto next = std::make_shared<Snapshot>(Current());
    next->text.Set(section, key, value);
    return Store(std::move(next));
}

bool TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    return WriteString(section, key, QString::number(value));
}

bool TIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::SectionExists(const QString& section) const { return Current().text.HasSection(section); }

bool TIniFile::ValueExists(const QString& section, const QString& key) const
{
    return Current().text.Value(section, key).has_value();
}

QStringList TIniFile::ReadSections() const { return Current().text.Sections(); }

QStringList TIniFile::ReadSection(const QString& section) const { return Current().text.Keys(section); }

std::vector<std::pair<QString, QString>> TIniFile::ReadSectionValues(const QString& section) const
{
    return Current().text.Entries(section);
}

bool TIniFile::EraseSection(const QString& section)
{
    auto next = std::make_shared<Snapshot>(Current());
    return !next->text.EraseSection(section) || Store(std::move(next));
}

bool TIniFile::DeleteKey(const QString& section, const QString& key)
{
    auto next = std::make_shared<Snapshot>(Current());
    return !next->text.DeleteKey(section, key) || Store(std::move(next));
}
