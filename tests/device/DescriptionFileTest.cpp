// Reading a description file into the device model.
#include "support/TempExeDir.h"
#include "archive/ArhFile.h"
#include "device/Pirometr.h"
#include "platform/Cp1251.h"
#include "platform/Messages.h"

#include <gtest/gtest.h>

namespace {

// The message is compared whole, so its \n\r pair must match the shown text character for
// character.
const QString kUnsupported = QStringLiteral(
    "Данный тип прибора не поддерживается программой.\n\r"
    "За дополнительной информацией обратитесь к разработчикам.");

// Both error texts name the description file as Piro<type>.pir.
QString NoType(int type) { return "Ошибка не найден тип прибора в Piro" + QString::number(type) + ".pir"; }
QString NoDilimiter(int type) { return "Ошибка не найден разделитель в Piro" + QString::number(type) + ".pir"; }

// A file that reads without messages, to which each case adds its lines.
const char* const kValidOptions = "[Piro_Option]\r\nPiroType=ПД-7\r\nDilimiter=/\r\n";

class DescriptionFile : public ::testing::Test {
protected:
    void Write(const QString& name, const QString& text) const
    {
        // Text is encoded with StringToCp1251 before it is written, so Cyrillic values go through
        // the same decoding the reader applies.
        exe.WriteFile("ini/" + name, StringToCp1251(text));
    }
    void WritePir(int type, const QString& text) const { Write("Piro" + QString::number(type) + ".pir", text); }
    // A file with valid options and the given further lines.
    void WriteValid(int type, const QString& more) const { WritePir(type, QString::fromUtf8(kValidOptions) + more); }
    // Messages raised during ReadINI are checked through responder.shown rather than shown on
    // screen.
    void Read(int type) { model.ReadINI(type, exe.Path()); }

    TempExeDir exe;
    ScriptedResponder responder;
    TPirometr model;
};

TEST_F(DescriptionFile, FileOfTheTypeIsReadWithoutMessages)
{
    // The type's own Piro7.pir is read, and PiroU.pir is not consulted when that file exists.
    WriteValid(7, "AprocCodeNum=2\r\nBitmap=Piro7.png\r\n");
    Write("PiroU.pir", "[Piro_Option]\r\nPiroType=Чужой\r\nDilimiter=-\r\n");
    Read(7);
    EXPECT_TRUE(responder.shown.empty()) << responder.Texts().join("|").toStdString();
    EXPECT_FALSE(model.UnknownType);
    EXPECT_EQ(model.PiroType, QStringLiteral("ПД-7"));
    EXPECT_EQ(model.Dilimiter, QLatin1Char('/'));
    EXPECT_EQ(model.AprocCodeNum, 2);
    EXPECT_EQ(model.Bitmap, QStringLiteral("Piro7.png"));
}

TEST_F(DescriptionFile, MissingFileShowsTheMessageOnceAndReadsTheUnknownDescription)
{
    // Without Piro7.pir, one error dialog with an OK button is shown, PiroU.pir is read instead,
    // and UnknownType is set.
    Write("PiroU.pir", "[Piro_Option]\r\nPiroType=Пирометр\r\nDilimiter=/\r\n");
    Read(7);
    ASSERT_EQ(responder.shown.size(), 1u);
    const ShownMessage& shown = responder.shown.front();
    EXPECT_EQ(shown.text, kUnsupported);
    EXPECT_EQ(shown.kind, ShownMessage::Kind::Dialog);
    EXPECT_EQ(shown.type, DlgType::Error);
    EXPECT_EQ(shown.buttons, MsgButtons::OK);
    EXPECT_TRUE(model.UnknownType);
    EXPECT_EQ(model.PiroType, QStringLiteral("Пирометр"));
}

TEST_F(DescriptionFile, KnownTypeAfterAnUnknownOneClearsTheFlag)
{
    // A later successful read by the same model clears UnknownType.
    Read(7);
    ASSERT_TRUE(model.UnknownType);
    WriteValid(8, QString());
    Read(8);
    EXPECT_FALSE(model.UnknownType);
}

TEST_F(DescriptionFile, WithoutAnyFileEveryKeyTakesItsDefaultAndBothErrorsFollow)
{
    // With neither file, the unsupported message comes first, then the missing type and separator
    // errors. The defaults after such a read include AprocCodeNum 1, where a fresh model has 0,
    // and two graph modes, where a fresh model has one.
    Read(7);
    EXPECT_EQ(responder.Texts(), QStringList({kUnsupported, NoType(7), NoDilimiter(7)}));
    for (const ShownMessage& shown : responder.shown)
        EXPECT_EQ(shown.type, DlgType::Error);
    EXPECT_TRUE(model.UnknownType);
    EXPECT_TRUE(model.PiroType.isEmpty());
    EXPECT_EQ(model.Dilimiter, QLatin1Char(' '));
    EXPECT_EQ(model.AprocCodeNum, 1);
    EXPECT_TRUE(model.Bitmap.isEmpty());
    EXPECT_TRUE(model.Buttons.Empty());
    EXPECT_EQ(model.LEDCount, 0);
    EXPECT_EQ(model.GModes.GModsCount, 2);
    EXPECT_EQ(model.FormatSettings.DecimalSeparator, QLatin1Char('.'));
    EXPECT_EQ(model.FormatSettings.CurrencyDecimals, 2);
}

TEST_F(DescriptionFile, EmptyTypeNameIsReportedAndLoadingGoesOn)
{
    // An empty PiroType is reported, but reading still reaches the LEDs section.
    WritePir(7, "[Piro_Option]\r\nPiroType=\r\nDilimiter=/\r\n[LEDs]\r\nLEDCount=3\r\n");
    Read(7);
    EXPECT_EQ(responder.Texts(), QStringList({NoType(7)}));
    EXPECT_EQ(model.LEDCount, 3);
}

struct DilimiterCase {
    // The raw bytes are appended after the encoded header, so each case controls exactly what the
    // reader decodes.
    QByteArray line;   // Windows-1251
    QChar expected;
    bool reported;
};

TEST_F(DescriptionFile, DilimiterTakesTheFirstCharacterAndABlankIsReported)
{
    // Leading blanks are skipped and the first character is taken. A blank or missing value, a
    // NUL, a control character or a byte with no visible character gives a space and is reported;
    // \xD7 decodes to U+0427.
    const DilimiterCase cases[] = {
        {"Dilimiter=/", QLatin1Char('/'), false},
        {"Dilimiter=", QLatin1Char(' '), true},
        {"Dilimiter=   ", QLatin1Char(' '), true},
        {"", QLatin1Char(' '), true},
        {"Dilimiter=-:", QLatin1Char('-'), false},
        {"Dilimiter=  | ", QLatin1Char('|'), false},
        {"Dilimiter=\xD7", QChar(0x0427), false},
        // Characters that show as nothing are no separator either; a damaged
        // file had a run of NULs here.
        {QByteArray("Dilimiter=\0\0\0/", 14), QLatin1Char(' '), true},
        {"Dilimiter=\x01/", QLatin1Char(' '), true},
        {"Dilimiter=\x98", QLatin1Char(' '), true},
    };
    for (const DilimiterCase& c : cases) {
        SCOPED_TRACE(c.line.toHex(' ').toStdString());
        TempExeDir dir;
        ScriptedResponder messages;
        dir.WriteFile("ini/Piro7.pir", StringToCp1251("[Piro_Option]\r\nPiroType=ПД-7\r\n") + c.line + "\r\n");
        TPirometr fresh;
        fresh.ReadINI(7, dir.Path());
        EXPECT_EQ(fresh.Dilimiter, c.expected);
        EXPECT_EQ(messages.Texts(), c.reported ? QStringList({NoDilimiter(7)}) : QStringList());
    }
}

TEST_F(DescriptionFile, AprocCodeNumIsStoredModulo256)
{
    // The value is stored modulo 256, so 258 gives 2, 256 gives 0 and -1 gives 255; a missing or
    // non-numeric value gives 1.
    const std::pair<const char*, int> cases[] = {
        {"AprocCodeNum=258", 2}, {"AprocCodeNum=0", 0}, {"AprocCodeNum=2", 2},
        {"AprocCodeNum=-1", 255}, {"AprocCodeNum=256", 0}, {"", 1}, {"AprocCodeNum=два", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        WriteValid(7, QString::fromUtf8(c.first) + "\r\n");
        TPirometr fresh;
        fresh.ReadINI(7, exe.Path());
        EXPECT_EQ(fresh.AprocCodeNum, c.second);
    }
}

TEST_F(DescriptionFile, AFlagIsSetByAnyNonZeroValue)
{
    // Any nonzero number sets the flag, -1 included; a non-numeric value does not, and the key
    // matches in any case.
    const std::pair<const char*, bool> cases[] = {
        {"acSettings=0", false}, {"acSettings=5", true}, {"acSettings=1", true},
        {"acSettings=-1", true}, {"", false}, {"acSettings=да", false}, {"ACSETTINGS=1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        WriteValid(7, "[Buttons]\r\n" + QString::fromUtf8(c.first) + "\r\n");
        TPirometr fresh;
        fresh.ReadINI(7, exe.Path());
        EXPECT_EQ(fresh.Buttons.Has(TPiroButton::acSettings), c.second);
    }
}

TEST_F(DescriptionFile, EachFlagKeySetsItsOwnFlagOnly)
{
    // Each key is written alone, and every other flag must stay clear.
    for (TPiroButton button : AllPiroButtons()) {
        SCOPED_TRACE(PiroButtonKey(button).toStdString());
        WriteValid(7, "[Buttons]\r\n" + PiroButtonKey(button) + "=1\r\n");
        TPirometr fresh;
        fresh.ReadINI(7, exe.Path());
        for (TPiroButton other : AllPiroButtons())
            EXPECT_EQ(fresh.Buttons.Has(other), other == button) << PiroButtonKey(other).toStdString();
    }
}

TEST_F(DescriptionFile, LampCountAndAllSixCaptionsAreKept)
{
    // LEDCount is 2, yet all six captions are read; LEDCaps is indexed 1 to 6.
    WriteValid(7, "[LEDs]\r\nLEDCount=2\r\nLEDCap1=Первая\r\nLEDCap2=Вторая\r\nLEDCap3=Третья\r\n"
                  "LEDCap4=Четвёртая\r\nLEDCap5=Пятая\r\nLEDCap6=Шестая\r\n");
    Read(7);
    EXPECT_EQ(model.LEDCount, 2);
    const QStringList expected{"Первая", "Вторая", "Третья", "Четвёртая", "Пятая", "Шестая"};
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(model.LEDCaps[i], expected[i - 1]) << i;
}

struct AddFuncCase {
    const char* lines;
    QString openName;
    int openGliph;
    QString name;
    int gliph;
};

TEST_F(DescriptionFile, AdditionalFunctionKeysAreReadOnlyWithTheirFlag)
{
    // Name and glyph keys count only when their flag is set. A set flag without a glyph gives 49
    // for the open function and 50 for the other, and an explicit glyph such as 3 wins; in the
    // last case only AddFuncGliph is given, so OpenAddFuncGliph stays 49.
    const AddFuncCase cases[] = {
        {"OpenAddFuncName=Журнал\r\nOpenAddFuncGliph=7\r\nAddFuncName=Сервис\r\nAddFuncGliph=8\r\n",
         QString(), 0, QString(), 0},
        {"acOpenAddFunc=1\r\nOpenAddFuncName=Журнал\r\nOpenAddFuncGliph=7\r\n", "Журнал", 7, QString(), 0},
        {"acOpenAddFunc=1\r\n", QString(), 49, QString(), 0},
        {"acAddFunc=1\r\nAddFuncName=Сервис\r\n", QString(), 0, "Сервис", 50},
        {"acAddFunc=1\r\nacOpenAddFunc=1\r\nAddFuncGliph=3\r\n", QString(), 49, QString(), 3},
    };
    for (const AddFuncCase& c : cases) {
        SCOPED_TRACE(c.lines);
        WriteValid(7, "[Buttons]\r\n" + QString::fromUtf8(c.lines));
        TPirometr fresh;
        fresh.ReadINI(7, exe.Path());
        EXPECT_EQ(fresh.OpenAddFuncName, c.openName);
        EXPECT_EQ(fresh.OpenAddFuncGliph, c.openGliph);
        EXPECT_EQ(fresh.AddFuncName, c.name);
        EXPECT_EQ(fresh.AddFuncGliph, c.gliph);
    }
}

TEST_F(DescriptionFile, EveryPluginLibraryNameIsReadFromItsKey)
{
    // The member pointers let one loop write every key and check the matching field.
    const std::pair<const char*, QString TPirometr::*> keys[] = {
        {"frmSettings", &TPirometr::frmSettings},
        {"frmRegul", &TPirometr::frmRegul},
        {"frmTestCurrent", &TPirometr::frmTestCurrent},
        {"frmTimeSinchro", &TPirometr::frmTimeSinchro},
        {"frmUserSetCode", &TPirometr::frmUserSetCode},
        {"frmNote", &TPirometr::frmNote},
        {"frmOff", &TPirometr::frmOff},
        {"frmTempCorrect", &TPirometr::frmTempCorrect},
        {"frmCurCorrect", &TPirometr::frmCurCorrect},
        {"frmSetCode", &TPirometr::frmSetCode},
        {"frmZeroScale", &TPirometr::frmZeroScale},
        {"frmSaveSignature", &TPirometr::frmSaveSignature},
        {"frmThermostStatus", &TPirometr::frmThermostStatus},
        {"frmRLoad", &TPirometr::frmRLoad},
        {"frmAdditionalFunc", &TPirometr::frmAdditionalFunc},
        {"frmOpenAddFunc", &TPirometr::frmOpenAddFunc},
    };
    QString lines = QStringLiteral("[Buttons]\r\n");
    for (const auto& key : keys)
        lines += QString::fromLatin1(key.first) + "=" + key.first + ".dll\r\n";
    WriteValid(7, lines);
    Read(7);
    for (const auto& key : keys)
        EXPECT_EQ(model.*key.second, QString::fromLatin1(key.first) + ".dll") << key.first;
    // Library names need no flag of their own.
    EXPECT_TRUE(model.Buttons.Empty());
}

TEST_F(DescriptionFile, FreshModelOffersOneTemperatureMode)
{
    // A model that has read nothing offers one temperature mode and AprocCodeNum 0; its archive
    // file object exists but is not open.
    const TPirometr fresh;
    ASSERT_EQ(fresh.GModes.GMods.size(), 1u);
    EXPECT_EQ(fresh.GModes.GModsCount, 1);
    EXPECT_EQ(fresh.GModes.ActiveGMode, 0);
    const TGraphMode& mode = fresh.GModes.GMods.front();
    EXPECT_EQ(mode.Title, QStringLiteral("Температура"));
    EXPECT_EQ(mode.LinesCount, 1);
    EXPECT_EQ(mode.Lines, QStringList({"Температура"}));
    EXPECT_EQ(mode.Dims, QStringList({"T°C"}));

    EXPECT_FALSE(fresh.LinkAlive);
    EXPECT_FALSE(fresh.UnknownType);
    EXPECT_EQ(fresh.AprocCodeNum, 0);
    EXPECT_EQ(fresh.LEDCount, 0);
    EXPECT_TRUE(fresh.Buttons.Empty());
    EXPECT_TRUE(fresh.PiroType.isEmpty());
    EXPECT_TRUE(fresh.Picture.isNull());
    EXPECT_EQ(fresh.FormatSettings.DecimalSeparator, QLatin1Char('.'));
    EXPECT_EQ(fresh.FormatSettings.CurrencyDecimals, 2);
    ASSERT_NE(fresh.ArhFile, nullptr);
    EXPECT_FALSE(fresh.ArhFile->Opened());
    EXPECT_EQ(fresh.Signature.TypeNum, 0);
}

TEST_F(DescriptionFile, PictureIsLoadedFromTheBmpFolderWhenItIsThere)
{
    // LoadPicture reads bmp/<Bitmap> under the given folder; a missing file or undecodable data
    // leave Picture null.
    model.Bitmap = QStringLiteral("missing.png");
    model.LoadPicture(exe.Path());
    EXPECT_TRUE(model.Picture.isNull());

    exe.WriteFile("bmp/broken.png", QByteArray("not a picture"));
    model.Bitmap = QStringLiteral("broken.png");
    model.LoadPicture(exe.Path());
    EXPECT_TRUE(model.Picture.isNull());

    // CopyData supplies a real picture, which does load.
    exe.CopyData("bmp/Piro21.png");
    model.Bitmap = QStringLiteral("Piro21.png");
    model.LoadPicture(exe.Path());
    EXPECT_FALSE(model.Picture.isNull());
}

}  // namespace
