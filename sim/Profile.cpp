/*
 * Loads a profile INI file into an InstrumentState, starting from the struct's defaults and
 * overriding them from the sections [Signature], [GraphModes], [State], [Profile] and [Table].
 * Missing keys keep their defaults, and several out-of-range values are clamped without a word. A
 * graph-mode count outside its range, decimal text that is not a number, a bad byte list and every
 * flaw in the scripted points throw std::runtime_error naming the file. The rate is derived only
 * after WorkMode is read, and scripted points pass the same PointProblem checks as the command
 * line's.
 */
#include "sim/Instrument.h"

#include "platform/IniFile.h"
#include "platform/NumberText.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <map>
#include <stdexcept>

namespace pyrosim {

namespace {

// An empty or missing entry keeps def; any other text must parse as a number, or loading fails.
double ReadDouble(const TIniFile& ini, const QString& section, const QString& key, double def)
{
    double value = def;
    const QString text = ini.ReadString(section, key, QString());
    if (!text.isEmpty() && !TryStrToFloat(text, value))
        throw std::runtime_error(("pyrosim: " + ini.FileName() + ": [" + section + "] " + key +
                                  " is not a number").toStdString());
    return value;
}

template <typename T>
T ReadField(const TIniFile& ini, const QString& section, const QString& key, T def)
{
    return T(ini.ReadInteger(section, key, int(def)));
}

// "a,b,c" of whole numbers; fewer items keep the defaults of the rest.
template <std::size_t N>
void ReadBytes(const TIniFile& ini, const QString& section, const QString& key, std::array<std::uint8_t, N>& out)
{
    // Empty items are skipped, so "3,,5" fills positions 0 and 1, and items past N are ignored;
    // each one must be a whole number from 0 to 255. Example: Clock=30,15 sets seconds and minutes
    // and leaves the rest at their defaults.
    const QStringList items = ini.ReadString(section, key, QString()).split(',', Qt::SkipEmptyParts);
    for (int i = 0; i < items.size() && std::size_t(i) < N; ++i) {
        int v = 0;
        if (!TryStrToInt(items[i].trimmed(), v) || v < 0 || v > 255)
            throw std::runtime_error(("pyrosim: " + ini.FileName() + ": [" + section + "] " + key +
                                      " needs bytes 0 to 255").toStdString());
        out[std::size_t(i)] = std::uint8_t(v);
    }
}

QString PointKey(int channel, int index)
{
    // Rebuilds the key as written in the file, for messages: channel 1 gives "Point3", channel 2
    // gives "Ch2Point3".
    return (channel == 1 ? QString() : "Ch" + QString::number(channel)) + "Point" + QString::number(index);
}

// Section [Profile]: Point<i>=SECONDS,VALUE scripts channel 1 and
// Ch<c>Point<i> channels 2 to 4, numbered from 1 in time order; Repeat=1
// repeats each script. A script that is not meant as written would make a
// test's expectations wrong without a word, so every flaw is refused.
void ReadValueProfiles(const TIniFile& ini, InstrumentState& s)
{
    const QString section = QStringLiteral("Profile");
    const auto refuse = [&](const QString& why) {
        throw std::runtime_error(("pyrosim: " + ini.FileName() + ": [" + section + "] " + why).toStdString());
    };
    // Case-insensitive. The channel prefix exists only for 2 to 4, so Ch1Point1 is refused, and an
    // index runs from 1 to 999999 without leading zeros.
    static const QRegularExpression pointKey(QStringLiteral("^(?:ch([2-4]))?point([1-9][0-9]{0,5})$"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Per channel, points keyed by index; the map sorts them so the gap check below walks them in
    // order.
    std::array<std::map<int, ProfilePoint>, 4> numbered;
    bool repeat = false;
    for (const auto& [key, value] : ini.ReadSectionValues(section)) {
        if (key.compare(QStringLiteral("Repeat"), Qt::CaseInsensitive) == 0) {
            // Only the exact texts 0 and 1 are accepted.
            if (value != "0" && value != "1")
                refuse(key + "=" + value + ": must be 0 or 1");
            repeat = value == "1";
            continue;
        }
        const auto match = pointKey.match(key);
        if (!match.hasMatch())
            refuse(key + " is not a key of this section (Point<i>, Ch<c>Point<i> for channels 2 to 4, Repeat)");
        ProfilePoint point;
        if (!ParsePoint(value.toStdString(), ',', point))
            refuse(key + "=" + value + ": needs SECONDS,VALUE");
        const int channel = match.captured(1).isEmpty() ? 1 : match.captured(1).toInt();
        // The first of a key given twice counts, as for every key.
        numbered[std::size_t(channel - 1)].emplace(match.captured(2).toInt(), point);
    }
    for (int channel = 1; channel <= 4; ++channel) {
        std::vector<ProfilePoint> points;
        for (const auto& [index, point] : numbered[std::size_t(channel - 1)]) {
            // Indices must run 1, 2, 3 with no gap: Point1 and Point3 alone fail with Point2
            // missing before Point3.
            const int expected = int(points.size()) + 1;
            if (index != expected)
                refuse(PointKey(channel, expected) + " is missing before " + PointKey(channel, index) +
                       ": the points are numbered from 1 without a gap");
            // Refuses a time below 0 or before the previous point's, and a value a frame cannot
            // carry.
            const std::string problem = PointProblem(point, points.empty() ? nullptr : &points.back());
            if (!problem.empty())
                refuse(PointKey(channel, index) + ": " + QString::fromStdString(problem));
            points.push_back(point);
        }
        // Every channel is assigned, so an unscripted one gets empty points; the single Repeat
        // flag goes to all four.
        s.profiles[std::size_t(channel - 1)] = {std::move(points), repeat};
    }
}

}  // namespace

InstrumentState LoadProfile(const std::string& path)
{
    const QString fileName = QString::fromStdString(path);
    // A path that is not a regular file is refused before any key is read.
    if (!QFileInfo(fileName).isFile())
        throw std::runtime_error("pyrosim: no profile " + path);
    const TIniFile ini(fileName);
    InstrumentState s;

    const QString sig = QStringLiteral("Signature");
    s.typeNum = ReadField(ini, sig, "TypeNum", s.typeNum);
    s.variant = ReadField(ini, sig, "Variant", s.variant);
    s.plantNumber = ReadField(ini, sig, "PlantNumber", s.plantNumber);
    s.waveLength1 = ReadField(ini, sig, "WaveLength1", s.waveLength1);
    s.waveLength2 = ReadField(ini, sig, "WaveLength2", s.waveLength2);
    s.tempMin = ReadField(ini, sig, "TempMin", s.tempMin);
    s.tempMax = ReadField(ini, sig, "TempMax", s.tempMax);
    s.aligningIndex = ReadField(ini, sig, "AligningIndex", s.aligningIndex);
    s.programVersion = ReadField(ini, sig, "ProgramVersion", s.programVersion);
    s.regulationType = ReadField(ini, sig, "RegulationType", s.regulationType);

    const QString gm = QStringLiteral("GraphModes");
    const int modes = ini.ReadInteger(gm, "Count", 1);
    // Unlike most counts here, a Count outside 1 to 16 is refused rather than clamped.
    if (modes < 1 || modes > 16)
        throw std::runtime_error("pyrosim: " + path + ": [GraphModes] Count must be 1 to 16");
    s.graphModes.clear();
    for (int i = 0; i < modes; ++i) {
        const QString prefix = "Mode" + QString::number(i);
        GraphModeInfo mode;
        mode.title = ini.ReadString(gm, prefix + "Title", QString()).toStdString();
        // Channels is clamped to 1 to 4. Each channel from 2 on gets a level, by default 100 times
        // its number, so channel 3 moves around 300.
        mode.channels = std::clamp(ini.ReadInteger(gm, prefix + "Channels", 1), 1, 4);
        for (int c = 2; c <= mode.channels; ++c)
            mode.levels.push_back(ReadDouble(ini, gm, prefix + "Level" + QString::number(c), 100.0 * c));
        s.graphModes.push_back(mode);
    }
    s.activeGraphMode = std::clamp(ini.ReadInteger(gm, "Active", 0), 0, modes - 1);

    const QString st = QStringLiteral("State");
    s.status = std::uint8_t(ini.ReadInteger(st, "Status", 0) & 0x3F);
    s.blackOrder = ini.ReadInteger(st, "BlackOrder", s.blackOrder);
    // The flash copy starts equal to the working value.
    s.blackOrderFlash = s.blackOrder;
    ReadBytes(ini, st, "WorkMode", s.workMode);
    ReadBytes(ini, st, "Clock", s.clock);
    s.bodyTemp = ReadDouble(ini, st, "BodyTemp", s.bodyTemp);
    s.thermostatTemp = ReadDouble(ini, st, "ThermostatTemp", s.thermostatTemp);
    s.temperature = ReadDouble(ini, st, "Temperature", s.temperature);
    s.streaming = ini.ReadBool(st, "Streaming", s.streaming);
    // WorkMode byte 0 picks the default rate: 4, 5 and 6 give 10, 5 and 1 per second, anything
    // else gives 25.
    switch (s.workMode[0]) {
    case 4: s.rate = 10; break;
    case 5: s.rate = 5; break;
    case 6: s.rate = 1; break;
    default: s.rate = 25; break;
    }
    // An explicit Rate wins over the derived one and is held at 0 or above. It also stops later
    // speed codes from changing the rate.
    if (ini.ValueExists(st, "Rate")) {
        s.rate = std::max(0, ini.ReadInteger(st, "Rate", s.rate));
        s.rateFollowsSpeed = false;
    }

    ReadValueProfiles(ini, s);

    const QString tb = QStringLiteral("Table");
    // Any CodeNum other than 2 means one code column.
    s.aprocCodeNum = ini.ReadInteger(tb, "CodeNum", 1) == 2 ? 2 : 1;
    // Rows are clamped to 0 to 40. Row keys count from 1, missing entries read as 0, and
    // SecondCode rows are read only with two code columns.
    const int rows = std::clamp(ini.ReadInteger(tb, "Rows", 0), 0, 40);
    for (int i = 1; i <= rows; ++i) {
        const QString n = QString::number(i);
        s.aprocTemp.push_back(ini.ReadInteger(tb, "Temp" + n, 0));
        s.aprocCode.push_back(ini.ReadInteger(tb, "Code" + n, 0));
        if (s.aprocCodeNum == 2)
            s.aprocCode2.push_back(ini.ReadInteger(tb, "SecondCode" + n, 0));
    }
    return s;
}

}  // namespace pyrosim
