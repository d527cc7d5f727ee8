/*
 * Turns the recorder's own parameters into TRecorderOptions and gathers one error text per bad
 * parameter instead of stopping at the first, so a single run reports them all; ParseDuration
 * checks and totals --for values and caps them at a year, and RecorderHelpText holds the --help
 * text.
 */
#include "recorder/RecorderOptions.h"

#include <QRegularExpression>

namespace {
// A year of 366 days in milliseconds, 31 622 400 000: the upper bound both for each number and for
// the sum.
constexpr qint64 kYearMs = 366LL * 24 * 3600 * 1000;

// `name VALUE` or `name=VALUE`; advances i past what it took.
bool TakeValue(const QStringList& params, int& i, const QString& name, QString& value, bool& missing)
{
    const QString& arg = params[i];
    missing = false;
    if (arg == name) {
        if (i + 1 >= params.size()) {
            missing = true;
            return true;
        }
        // Takes the next parameter as the value even when it starts with "-".
        value = params[++i];
        return true;
    }
    if (arg.startsWith(name + QLatin1Char('='))) {
        value = arg.mid(name.size() + 1);
        return true;
    }
    return false;
}
}  // namespace

bool ParseDuration(const QString& text, qint64& ms)
{
    // whole checks that the text is only digit runs, each with an optional unit; part then splits
    // it, its greedy digits taking "130m" as one part.
    static const QRegularExpression whole(QStringLiteral("^(\\d+[smhd]?)+$"));
    static const QRegularExpression part(QStringLiteral("(\\d+)([smhd]?)"));
    if (!whole.match(text).hasMatch())
        return false;
    // A bare number is seconds, and only alone.
    qint64 total = 0;
    int parts = 0;
    bool bare = false;
    for (auto it = part.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        bool ok = false;
        const qint64 n = m.captured(1).toLongLong(&ok);
        // Checking each number against a year before multiplying keeps n * unitMs within qint64:
        // at most 31 622 400 000 × 86 400 000, about 2.7e18, below 9.2e18; a number too long for
        // toLongLong fails ok.
        if (!ok || n > kYearMs)
            return false;
        const QString unit = m.captured(2);
        bare = bare || unit.isEmpty();
        // No unit means seconds.
        const qint64 unitMs = unit == QLatin1String("d")   ? 86400000
                              : unit == QLatin1String("h") ? 3600000
                              : unit == QLatin1String("m") ? 60000
                                                           : 1000;
        total += n * unitMs;
        ++parts;
        // Example "1h30m": 3 600 000 + 30 × 60 000 = 5 400 000 ms.
        if (total > kYearMs)
            return false;
    }
    // Rejects a zero total ("0s", "0h0m") and a bare number beside others, so "1h30" fails while
    // "90" gives 90 000.
    if (total <= 0 || (bare && parts > 1))
        return false;
    ms = total;
    return true;
}

QStringList ParseRecorderOptions(const QStringList& params, TRecorderOptions& options)
{
    QStringList errors;
    // Options are taken in order; a repeated option overwrites the earlier value.
    for (int i = 0; i < params.size(); ++i) {
        const QString& arg = params[i];
        QString value;
        bool missing = false;
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            options.Help = true;
        } else if (arg == QLatin1String("--quiet") || arg == QLatin1String("-q")) {
            options.Quiet = true;
        } else if (TakeValue(params, i, QStringLiteral("--archive"), value, missing)) {
            // An empty value ("--archive=") is an error here rather than a request for the default
            // folder.
            if (missing || value.isEmpty())
                errors << QStringLiteral("--archive: нужна папка записей");
            else
                options.Archive = value;
        } else if (TakeValue(params, i, QStringLiteral("--for"), value, missing)) {
            // On failure ParseDuration leaves ForMs unchanged; the error quotes the value, which
            // is empty when it was missing.
            if (missing || !ParseDuration(value, options.ForMs))
                errors << QStringLiteral("--for \"%1\": ожидается время работы, например 90s, 15m, 8h, 7d или 1h30m")
                              .arg(value);
        } else {
            // Anything else, words without a leading dash included, is an error.
            errors << QStringLiteral("неизвестный параметр \"%1\"").arg(arg);
        }
    }
    return errors;
}

QString RecorderHelpText()
{
    // The exit codes in this text must stay in step with the recexit constants.
    return QStringLiteral(
        "Использование: caloriva-rec [--port ComN=УСТРОЙСТВО]... [--archive ПАПКА] [--for ВРЕМЯ] [--quiet]\n"
        "               caloriva-rec export --to csv|xlsx [--out ПАПКА] ФАЙЛ...\n"
        "\n"
        "Записывает измерения пирометра без окна: находит прибор на портах, запускает\n"
        "измерение и пишет его в архив Caloriva (папка на каждый день dd.mm.yy, файл\n"
        "hh.mm.ss.prv на каждое начало записи), пока его не остановят. Сбои переживает\n"
        "сам: пропавший порт или замолчавший прибор (файл закрывается целым, поиск\n"
        "повторяется с растущей паузой, запись продолжается в новом файле), переполненный\n"
        "диск (запись ждёт места), полночь (запись продолжается в папке нового дня).\n"
        "\n"
        "Параметры:\n"
        "  --port ComN=УСТРОЙСТВО  искать прибор только на этом порту, связав его с\n"
        "                          устройством (например Com1=/dev/ttyUSB0 или ссылка из\n"
        "                          /dev/serial/by-id); можно указать несколько портов\n"
        "  --archive ПАПКА         папка, в которой создаются папки дней (по умолчанию\n"
        "                          ArchiveFolder из [Recorder], иначе Arhiv рядом с программой)\n"
        "  --for ВРЕМЯ             закончить через это время: 90s, 15m, 8h, 7d, 1h30m;\n"
        "                          без единицы - секунды\n"
        "  --quiet                 не печатать строку состояния\n"
        "  --help                  эта справка\n"
        "\n"
        "Каждое событие - одна строка: подключение (тип, заводской номер, порт), файл\n"
        "записи, потеря связи, повторное подключение, остановка. Раз в минуту (если нет\n"
        "--quiet) - строка состояния: записи, годные и плохие кадры, текущие значения.\n"
        "\n"
        "Сигналы: SIGTERM и SIGINT останавливают измерение (команда 73 с 0), закрывают\n"
        "файл и завершают программу с кодом 0; SIGHUP начинает новый файл.\n"
        "\n"
        "Настройки - ini/ProgSet.ini рядом с программой: порты в [Ports] (Com1..Com4,\n"
        "ScanWait), запись в [Recorder]:\n"
        "  Ports=Com1,Com2      порты, на которых искать прибор (по умолчанию все четыре)\n"
        "  ArchiveFolder=ПАПКА  папка записей\n"
        "  SilenceMs=5000       прибор молчит, если столько миллисекунд нет кадров\n"
        "  StatusSeconds=60     период строки состояния в секундах (0 - не печатать)\n"
        "  RetryMinMs=1000      первая пауза перед повторным поиском прибора\n"
        "  RetryMaxMs=30000     самая длинная пауза (каждая следующая вдвое длиннее)\n"
        "Публикация на брокер MQTT - в [Mqtt] (Enabled=1, Host, Port, Prefix, ...),\n"
        "пределы тревог - в [Alarms] (Ch1High, Ch1Low, Ch1Hysteresis, Ch1DelayMs, ...\n"
        "Ch4DelayMs). Тревоги, потеря прибора, молчание прибора и недоступность брокера\n"
        "пишутся в файл событий рядом с записью (hh.mm.ss.events.csv), тревоги и\n"
        "события брокера - ещё и строкой вывода.\n"
        "\n"
        "Коды завершения:\n"
        "  0  остановлена сигналом SIGTERM или SIGINT или истекло время --for\n"
        "  1  программа не смогла работать\n"
        "  2  неверная командная строка или настройка [Recorder]\n"
        "  3  папку записей нельзя создать или в неё нельзя писать\n"
        "  4  время --for истекло, а прибор так и не был найден\n"
        "\n"
        "caloriva-rec export переводит записанные файлы в таблицы CSV или .xlsx, много\n"
        "файлов за раз; подробности: caloriva-rec export --help.\n");
}
