/*
 * Reads an instrument's description file into the device model, reads and writes its GraphMods
 * section, loads its picture and sends every instrument command through Exchange. ReadINI opens
 * Piro<TypeNum>.pir, or PiroU.pir when that file is missing. It reads the options, the buttons and
 * the names and glyphs that enabled buttons need, the lamp captions and the plug-in library names,
 * and hands the graph modes to LoadGMode. LoadGMode sizes every mode from the file's counts before
 * it fills the line names, so the order of the keys in the section does not matter. Exchange keeps
 * LinkAlive and calls the disconnect handler when a positive code arrives while LinkAlive is
 * already clear.
 */
#include "device/Pirometr.h"

#include "archive/ArhFile.h"
#include "device/CurrentPirometr.h"
#include "platform/IniFile.h"
#include "platform/Messages.h"
#include "vendrix/Vendrix.h"

#include <QFileInfo>
#include <algorithm>

namespace {
// Section names of the description file; the graph modes are written back with SaveGMode under the
// same GraphMods name.
const QString kOptions = QStringLiteral("Piro_Option");
const QString kButtons = QStringLiteral("Buttons");
const QString kGraphMods = QStringLiteral("GraphMods");
const QString kLEDs = QStringLiteral("LEDs");

// Mode numbers travel in one byte, so no instrument has more modes than
// this; the same bound keeps a damaged line count from exhausting memory.
constexpr int kMaxGraphModes = 255;
// The same bound applies to the lines of one mode.
constexpr int kMaxGraphLines = 255;

// Clamps a count read from a file: -1 becomes 0, and 300 becomes 255 when max is 255.
int CountInRange(int count, int max) { return std::clamp(count, 0, max); }

QString Number(int value) { return QString::number(value); }

// A decimal number as Number writes it, without sign or leading zeros,
// at `pos` in `key`; moves `pos` past it.
bool ParseIndex(const QString& key, qsizetype& pos, int& value)
{
    // At most four digits are read, so value stays below 10000 and cannot overflow. "12" at pos 5
    // of "GMods12Line3" gives 12 and leaves pos at 7.
    const qsizetype start = pos;
    value = 0;
    while (pos < key.size() && key[pos] >= QLatin1Char('0') && key[pos] <= QLatin1Char('9') && pos - start < 4) {
        value = value * 10 + (key[pos].unicode() - '0');
        ++pos;
    }
    // A lone "0" is accepted, but "07" is not. A fifth digit after four fails the parse rather
    // than being read as the next part of the key.
    const bool leadingZero = pos - start > 1 && key[start] == QLatin1Char('0');
    return pos > start && !leadingZero && !(pos < key.size() && key[pos].isDigit());
}

// A word that runs past the end of key cannot match, because mid gives the shorter rest. pos moves
// only on a match.
bool SkipWord(const QString& key, qsizetype& pos, QLatin1String word)
{
    if (key.mid(pos, word.size()).compare(word, Qt::CaseInsensitive) != 0)
        return false;
    pos += word.size();
    return true;
}

// "GMods<i>Line<j>" or "GMods<i>Line<j>Dim", in any letter case.
bool ParseLineKey(const QString& key, int& mode, int& line, bool& dim)
{
    qsizetype pos = 0;
    if (!SkipWord(key, pos, QLatin1String("GMods")) || !ParseIndex(key, pos, mode)
        || !SkipWord(key, pos, QLatin1String("Line")) || !ParseIndex(key, pos, line))
        return false;
    // "Dim" is optional: when it is absent pos stays put, and any text left over fails the check
    // below.
    dim = SkipWord(key, pos, QLatin1String("Dim"));
    return pos == key.size();
}

void ShowErrorMessage(const QString& text) { MessageDlg(text, DlgType::Error, MsgButtons::OK); }

}  // namespace

// The same single temperature line that the constructor installs.
TGraphMode DefaultGraphMode()
{
    TGraphMode mode;
    mode.Title = QStringLiteral("Температура");
    mode.LinesCount = 1;
    mode.Lines << QStringLiteral("Температура");
    mode.Dims << QStringLiteral("T°C");
    return mode;
}

// Unlike LoadGMode, the constructor marks its one default mode as active, index 0.
TPirometr::TPirometr()
    : ArhFile(std::make_unique<TArhFile>())
{
    GModes.GMods.push_back(DefaultGraphMode());
    GModes.GModsCount = 1;
    GModes.ActiveGMode = 0;
}

TPirometr::~TPirometr() = default;

void TPirometr::ReadINI(int TypeNum, const QString& ExeDir)
{
    QString fileName = ExeDir + "/ini/Piro" + Number(TypeNum) + ".pir";
    // Reset on every read, so a model reused for a supported type does not keep the flag.
    UnknownType = false;
    // The message is shown but reading goes on with the generic file.
    if (!QFileInfo::exists(fileName)) {
        ShowErrorMessage(QStringLiteral("Данный тип прибора не поддерживается программой.\n\r"
                                        "За дополнительной информацией обратитесь к разработчикам."));
        fileName = ExeDir + "/ini/PiroU.pir";
        UnknownType = true;
    }
    TIniFile ini(fileName);
    // Held for the whole read; LoadGMode takes its own hold on the same file as well.
    const TIniFile::Hold oneReading(ini);

    PiroType = ini.ReadString(kOptions, QStringLiteral("PiroType"), QString());
    const QString dilimiter = ini.ReadString(kOptions, QStringLiteral("Dilimiter"), QStringLiteral(" "));
    // A character that shows as nothing (a NUL or another control character
    // of a damaged file) is no separator, just as a blank is not.
    Dilimiter = dilimiter.isEmpty() || !dilimiter.at(0).isPrint() ? QLatin1Char(' ') : dilimiter.at(0);
    // static_cast to uint8_t keeps the value modulo 256, so 258 becomes 2.
    AprocCodeNum = static_cast<std::uint8_t>(ini.ReadInteger(kOptions, QStringLiteral("AprocCodeNum"), 1));
    Bitmap = ini.ReadString(kOptions, QStringLiteral("Bitmap"), QString());

    // A button is included when its key holds a nonzero integer; a missing key reads as 0 and
    // includes nothing.
    for (TPiroButton button : AllPiroButtons()) {
        if (ini.ReadInteger(kButtons, PiroButtonKey(button), 0) != 0)
            Buttons.Include(button);
    }
    // The name and glyph are read only for a button the file enables. Otherwise they keep their
    // current values, 0 and empty by default.
    if (Buttons.Has(TPiroButton::acOpenAddFunc)) {
        OpenAddFuncName = ini.ReadString(kButtons, QStringLiteral("OpenAddFuncName"), QString());
        OpenAddFuncGliph = ini.ReadInteger(kButtons, QStringLiteral("OpenAddFuncGliph"), 49);
    }
    if (Buttons.Has(TPiroButton::acAddFunc)) {
        AddFuncName = ini.ReadString(kButtons, QStringLiteral("AddFuncName"), QString());
        AddFuncGliph = ini.ReadInteger(kButtons, QStringLiteral("AddFuncGliph"), 50);
    }

    // Replaces every mode of the model and leaves ActiveGMode at -1, so the active mode has to be
    // asked from the instrument.
    LoadGMode(GModes, ini);

    // Lamps are numbered from 1, so captions 1 to 6 go to LEDCaps[1..6] and LEDCaps[0] stays
    // empty.
    LEDCount = ini.ReadInteger(kLEDs, QStringLiteral("LEDCount"), 0);
    for (int i = 1; i <= 6; ++i)
        LEDCaps[i] = ini.ReadString(kLEDs, "LEDCap" + Number(i), QString());

    // Every plug-in library name lives in the Buttons section; a missing key gives an empty name.
    const auto library = [&ini](const char* key) {
        return ini.ReadString(kButtons, QString::fromLatin1(key), QString());
    };
    frmSettings = library("frmSettings");
    frmRegul = library("frmRegul");
    frmTestCurrent = library("frmTestCurrent");
    frmTimeSinchro = library("frmTimeSinchro");
    frmUserSetCode = library("frmUserSetCode");
    frmNote = library("frmNote");
    frmOff = library("frmOff");
    frmTempCorrect = library("frmTempCorrect");
    frmCurCorrect = library("frmCurCorrect");
    frmSetCode = library("frmSetCode");
    frmZeroScale = library("frmZeroScale");
    frmSaveSignature = library("frmSaveSignature");
    frmThermostStatus = library("frmThermostStatus");
    frmRLoad = library("frmRLoad");
    frmAdditionalFunc = library("frmAdditionalFunc");
    frmOpenAddFunc = library("frmOpenAddFunc");

    // The checks run after everything has been read and only report. A missing, blank or
    // unprintable separator has already become ' ' above, so each of these cases gives the second
    // message.
    if (PiroType.isEmpty())
        ShowErrorMessage("Ошибка не найден тип прибора в Piro" + Number(TypeNum) + ".pir");
    if (Dilimiter == QLatin1Char(' '))
        ShowErrorMessage("Ошибка не найден разделитель в Piro" + Number(TypeNum) + ".pir");

    // Fixed on every read, whatever the locale.
    FormatSettings.DecimalSeparator = QLatin1Char('.');
    FormatSettings.CurrencyDecimals = 2;
}

QString TPirometr::PluginLibrary(TPiroButton button) const
{
    // Buttons without a case of their own fall through to an empty name.
    switch (button) {
    case TPiroButton::acSettings: return frmSettings;
    case TPiroButton::acRegul:
    case TPiroButton::acPIDRegul: return frmRegul;
    case TPiroButton::acNote: return frmNote;
    case TPiroButton::acOpenAddFunc: return frmOpenAddFunc;
    case TPiroButton::acTempCorrect: return frmTempCorrect;
    case TPiroButton::acCurCorrect: return frmCurCorrect;
    case TPiroButton::acZeroScale: return frmZeroScale;
    case TPiroButton::acTestCurrent: return frmTestCurrent;
    case TPiroButton::acSetCode: return frmSetCode;
    case TPiroButton::acUserSetCode: return frmUserSetCode;
    case TPiroButton::acSaveSignature: return frmSaveSignature;
    case TPiroButton::acTermostStatus: return frmThermostStatus;
    case TPiroButton::acRLoad: return frmRLoad;
    case TPiroButton::acAddFunc: return frmAdditionalFunc;
    case TPiroButton::acStartStop:
    case TPiroButton::acBodyTemp:
    case TPiroButton::acTimeSynchro:
    case TPiroButton::acOff:
    case TPiroButton::acServCom: break;
    }
    return QString();
}

void TPirometr::LoadGMode(TGModes& GModes, const TIniFile& Ini)
{
    // The counts are the file's word, up to 255 modes of 255 lines: the
    // lines are filled from the keys that the section really has, so that
    // what a damaged file claims cannot multiply the work. One hold: the
    // file is checked once, not before each of its keys.
    const TIniFile::Hold oneReading(Ini);
    // Every key of the mode list is read from GraphMods. A missing text key gives an empty string.
    const auto text = [&](const QString& key) { return Ini.ReadString(kGraphMods, key, QString()); };
    const auto number = [&](const QString& key, int def) { return Ini.ReadInteger(kGraphMods, key, def); };

    // A missing GModsCount means 2 modes, and a claim of 1000 is cut to 255.
    const int count = CountInRange(number(QStringLiteral("GModsCount"), 2), kMaxGraphModes);
    // assign discards any modes the structure held before.
    GModes.GMods.assign(static_cast<std::size_t>(count), TGraphMode());
    GModes.GModsCount = count;
    for (int i = 0; i < count; ++i) {
        TGraphMode& mode = GModes.GMods[static_cast<std::size_t>(i)];
        const QString prefix = "GMods" + Number(i);
        mode.Title = text(prefix + "Title");
        // A mode without LinesCount has one line.
        mode.LinesCount = CountInRange(number(prefix + "LinesCount", 1), kMaxGraphLines);
        // Names and units start empty, so a line whose key is missing stays empty instead of
        // shortening the lists.
        mode.Lines = QStringList(mode.LinesCount, QString());
        mode.Dims = QStringList(mode.LinesCount, QString());
    }
    // One pass over the keys the section really holds, so a huge claimed count costs no more reads
    // than the file has keys.
    for (const auto& [key, value] : Ini.ReadSectionValues(kGraphMods)) {
        int i = 0;
        int j = 0;
        bool dim = false;
        // Skips keys of other forms and modes past the count. "GMods5Line0" is dropped when count
        // is 3; i and j are never negative because ParseIndex reads no sign.
        if (!ParseLineKey(key, i, j, dim) || i >= count)
            continue;
        TGraphMode& mode = GModes.GMods[static_cast<std::size_t>(i)];
        if (j < mode.LinesCount)
            (dim ? mode.Dims : mode.Lines)[j] = value;
    }
    // The file's ActiveGMode is not read back; the instrument decides.
    GModes.ActiveGMode = -1;
}

bool TPirometr::SaveGMode(const TGModes& GModes, TIniFile& Ini)
{
    // The counts rule, as they do when the section is read back; entries the
    // lists lack are written empty rather than read past their end.
    const auto entry = [](const QStringList& list, int index) {
        // Pads a list that is shorter than LinesCount with empty entries.
        return index < list.size() ? list.at(index) : QString();
    };
    // A negative count is written as 0 modes.
    const int count = std::max(0, GModes.GModsCount);
    bool ok = Ini.WriteInteger(kGraphMods, QStringLiteral("GModsCount"), count);
    for (int i = 0; i < count; ++i) {
        // Modes the vector lacks are written as an empty default, with no title and 0 lines.
        const TGraphMode mode = static_cast<std::size_t>(i) < GModes.GMods.size()
                                    ? GModes.GMods[static_cast<std::size_t>(i)]
                                    : TGraphMode();
        const QString prefix = "GMods" + Number(i);
        const int lines = std::max(0, mode.LinesCount);
        // The write comes before "&& ok", so every key is still attempted after a failed one; ok
        // only records that some write failed.
        ok = Ini.WriteString(kGraphMods, prefix + "Title", mode.Title) && ok;
        ok = Ini.WriteInteger(kGraphMods, prefix + "LinesCount", lines) && ok;
        for (int j = 0; j < lines; ++j) {
            const QString line = prefix + "Line" + Number(j);
            ok = Ini.WriteString(kGraphMods, line, entry(mode.Lines, j)) && ok;
            ok = Ini.WriteString(kGraphMods, line + "Dim", entry(mode.Dims, j)) && ok;
        }
    }
    // Written even when it is -1.
    ok = Ini.WriteInteger(kGraphMods, QStringLiteral("ActiveGMode"), GModes.ActiveGMode) && ok;
    return ok;
}

void TPirometr::LoadPicture(const QString& ExeDir)
{
    // No name, no file or a file that does not load each leave Picture unchanged.
    if (Bitmap.isEmpty())
        return;
    const QString fileName = ExeDir + "/bmp/" + Bitmap;
    if (!QFileInfo(fileName).isFile())
        return;
    QPixmap picture;
    if (picture.load(fileName))
        Picture = picture;
}

// Reading and saving differ only in name; both run Exchange.
bool TPirometr::ReadFromPir(TCommPortDriver& Port, int Code, unsigned char* Data, int Capacity,
                            int& DataLength, bool ShowErrors)
{
    return Exchange(Port, Code, Data, Capacity, DataLength, ShowErrors);
}

bool TPirometr::SaveToPir(TCommPortDriver& Port, int Code, unsigned char* Data, int Capacity,
                          int& DataLength, bool ShowErrors)
{
    return Exchange(Port, Code, Data, Capacity, DataLength, ShowErrors);
}

bool TPirometr::Exchange(TCommPortDriver& Port, int Code, unsigned char* Data, int Capacity,
                         int& DataLength, bool ShowErrors)
{
    const int code = RunPirCommand(Port, Code, Data, Capacity, DataLength);
    // Runs when LinkAlive is already clear: after any failed exchange, with a positive or a
    // negative code, and also before the first success, because LinkAlive starts false.
    if (!LinkAlive && code > 0) {
        // Second failure in a row: the connection ends and takes this model
        // with it, so nothing below may touch a member.
        if (ShowErrors)
            ShowError(code);
        RunDisconnectHandler();
        return false;
    }
    // 0 is the only success. A negative code clears LinkAlive without a message or a disconnect.
    const bool ok = code == 0;
    LinkAlive = ok;
    // The error box runs a modal loop in which timers and port events go on
    // and may end the connection; the result is settled before it opens.
    if (code > 0 && ShowErrors)
        ShowError(code);
    return ok;
}
