/*
 * Runs the export subcommand. ParseArguments fills TOptions or returns the reason it cannot.
 * ExportCommand then converts each file in turn through ConvertRecording into the target that
 * TableTargetName gives, printing each outcome, while TProgressLine redraws one terminal line
 * during a conversion. The written map, keyed by each target's absolute path, lets a later file
 * with the same target be refused. Failures are counted instead of stopping the loop, and that
 * count picks the exit code.
 */
#include "export/ExportCommand.h"

#include "export/RecordingExport.h"
#include "platform/Exceptions.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>

#include <optional>

namespace {

const QString kCommand = QStringLiteral("caloriva-rec export");
// The progress line is redrawn at most this often.
constexpr qint64 kProgressMs = 100;

struct TOptions {
    std::optional<TTableFormat> Format;
    QString OutDir;
    QStringList Files;
    bool Help = false;
};

// Empty when the arguments are good; the reason otherwise.
QString ParseArguments(const QStringList& arguments, TOptions& options)
{
    bool filesOnly = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // Anything not starting with '-', a lone '-', and everything after '--' are file names, so
        // a file named '-x' can be given as '-- -x'.
        if (filesOnly || !a.startsWith(QLatin1Char('-')) || a == QLatin1String("-")) {
            options.Files << a;
            continue;
        }
        if (a == QLatin1String("--")) {
            filesOnly = true;
            continue;
        }
        if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            options.Help = true;
            continue;
        }
        QString name = a;
        std::optional<QString> value;
        // Only a long option splits at '=': '--to=csv' gives the name '--to' and the value 'csv',
        // while '-h=1' stays whole and is reported as unknown.
        if (const qsizetype eq = a.indexOf(QLatin1Char('=')); a.startsWith(QLatin1String("--")) && eq > 0) {
            name = a.left(eq);
            value = a.mid(eq + 1);
        }
        if (name != QLatin1String("--to") && name != QLatin1String("--out"))
            return QStringLiteral("неизвестный параметр %1").arg(a);
        // Without '=', the next argument is the value even if it starts with '-', so '--out --to'
        // makes '--to' the folder.
        if (!value) {
            if (i + 1 >= arguments.size())
                return QStringLiteral("после %1 нужно значение").arg(name);
            value = arguments[++i];
        }
        // A repeated --to or --out replaces the earlier value, and the format name is matched in
        // any letter case.
        if (name == QLatin1String("--out")) {
            if (value->isEmpty())
                return QStringLiteral("после --out нужна папка");
            options.OutDir = *value;
        } else if (value->compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0) {
            options.Format = TTableFormat::Csv;
        } else if (value->compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0) {
            options.Format = TTableFormat::Xlsx;
        } else {
            return QStringLiteral("формат %1 не поддерживается: --to csv или --to xlsx").arg(*value);
        }
    }
    // Help skips the checks for format and files, but an error found inside the loop still wins
    // over it.
    if (options.Help)
        return QString();
    if (!options.Format)
        return QStringLiteral("не указан формат: --to csv или --to xlsx");
    if (options.Files.isEmpty())
        return QStringLiteral("не указаны файлы");
    return QString();
}

// The one line a terminal shows while files convert: each redraw returns to
// the start of the line and clears it.
class TProgressLine {
public:
    TProgressLine(QTextStream& out, bool shown) : out_(out), shown_(shown) { timer_.start(); }

    void Show(int index, int count, const QString& file, int percent)
    {
        // A draw is skipped only when the index and percent are unchanged and less than
        // kProgressMs has passed; a new percent draws at once.
        if (!shown_ || (percent == percent_ && index == index_ && timer_.elapsed() < kProgressMs))
            return;
        index_ = index;
        percent_ = percent;
        timer_.restart();
        // The carriage return and the ANSI erase-to-end-of-line sequence make each draw replace
        // the last one, so a shorter line leaves no remnant of a longer one.
        out_ << "\r\033[K" << QStringLiteral("[%1/%2] %3 %4 %").arg(index).arg(count).arg(file).arg(percent);
        out_.flush();
        drawn_ = true;
    }
    void Clear()
    {
        // Only a drawn line is erased, so output that is not a terminal gets no control
        // characters.
        if (!drawn_)
            return;
        out_ << "\r\033[K";
        out_.flush();
        drawn_ = false;
    }

private:
    QTextStream& out_;
    bool shown_;
    bool drawn_ = false;
    int index_ = -1;
    int percent_ = -1;
    QElapsedTimer timer_;
};

} // namespace

QString ExportCommandHelp()
{
    return QStringLiteral(
        "Использование: caloriva-rec export --to csv|xlsx [--out ПАПКА] ФАЙЛ...\n"
        "\n"
        "Преобразует файлы записей (.prv) в таблицы. Каждый ФАЙЛ записывается под\n"
        "своим именем с расширением .csv или .xlsx рядом с собой или в ПАПКУ.\n"
        "Столбцы: time (дата и время записи), затем по столбцу на канал из заголовка\n"
        "файла; строка на запись, значение в столбце своего канала. Дата записей\n"
        "берётся из имени папки дня (дд.мм.гг).\n"
        "\n"
        "  --to csv      CSV: UTF-8, разделитель запятая, время ISO 8601 с миллисекундами\n"
        "  --to xlsx     книга .xlsx: время как дата и время, значения как числа\n"
        "  --out ПАПКА   записать таблицы в ПАПКУ (создаётся, если её нет)\n"
        "  -h, --help    показать эту справку\n"
        "\n"
        "Файл, который не удалось преобразовать, назван в сообщении об ошибке;\n"
        "остальные преобразуются. Если два файла дают одно имя таблицы в одной\n"
        "папке, записывается только первый.\n"
        "\n"
        "Коды завершения:\n"
        "  0  все файлы преобразованы\n"
        "  1  хотя бы один файл не преобразован\n"
        "  2  неверная командная строка, ничего не преобразовано\n");
}

int ExportCommand(const QStringList& arguments, QTextStream& out, QTextStream& err, bool outIsTerminal)
{
    TOptions options;
    const QString problem = ParseArguments(arguments, options);
    if (!problem.isEmpty()) {
        err << kCommand << ": " << problem << "\n"
            << QStringLiteral("Справка: %1 --help").arg(kCommand) << "\n";
        err.flush();
        return kExportUsageError;
    }
    if (options.Help) {
        out << ExportCommandHelp();
        out.flush();
        return kExportDone;
    }
    // A folder that cannot be made shows in every file's own error.
    if (!options.OutDir.isEmpty())
        QDir().mkpath(options.OutDir);

    TProgressLine progress(out, outIsTerminal);
    QHash<QString, QString> written;   // target -> the file it was written from
    int failed = 0;
    const int count = int(options.Files.size());
    for (int i = 0; i < count; ++i) {
        const QString& file = options.Files[i];
        const QString target = TableTargetName(file, options.OutDir, *options.Format);
        // Targets are compared by absolute path, so 'out/a.csv' and './out/a.csv' count as one.
        const QString key = QFileInfo(target).absoluteFilePath();
        QString error;
        TConversion result;
        // A target already written is refused without touching the file, so the first file's table
        // stays.
        if (written.contains(key)) {
            error = QStringLiteral("Файл «%1» не записан: он уже записан из «%2»").arg(target, written.value(key));
        } else {
            progress.Show(i + 1, count, file, 0);
            try {
                result = ConvertRecording(file, target, *options.Format, [&](qint64 done, qint64 total) {
                    // Progress is a percentage of bytes read: 16384 of 65536 gives 25, and an
                    // empty source reports 100.
                    progress.Show(i + 1, count, file, total > 0 ? int(done * 100 / total) : 100);
                });
                // Only a successful conversion claims its target, so after a failure a later file
                // with the same target is still tried.
                written.insert(key, file);
            } catch (const Exception& e) {
                error = e.Message();
            }
        }
        // The progress line is cleared before any message so that the message starts on a line of
        // its own.
        progress.Clear();
        if (!error.isEmpty()) {
            ++failed;
            err << kCommand << ": " << file << ": " << error << "\n";
            err.flush();
            continue;
        }
        out << file << " -> " << target;
        // Skipped records and a cut-short last record do not fail the file; they are only noted
        // after the target's name.
        if (result.OtherChannels > 0)
            out << QStringLiteral(" (пропущено записей каналов не из заголовка: %1)").arg(result.OtherChannels);
        if (result.IncompleteLine > 0)
            out << QStringLiteral(" (неполная последняя запись, строка %1, не записана)").arg(result.IncompleteLine);
        out << "\n";
        out.flush();
    }
    if (failed > 0) {
        err << kCommand << ": " << QStringLiteral("не преобразовано файлов: %1 из %2").arg(failed).arg(count) << "\n";
        err.flush();
        return kExportFailed;
    }
    return kExportDone;
}
