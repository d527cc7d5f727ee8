// The description files and pictures delivered with the program.
#include "support/TempExeDir.h"
#include "device/PluginLoader.h"
#include "device/Pirometr.h"
#include "platform/Messages.h"
#include "sim/Instrument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <set>

namespace {

// Expected facts about one shipped description: type number, PiroType text, AprocCodeNum, the
// title and line count of each mode in order, and the buttons it enables beyond kCommon.
struct Shipped {
    int type;
    const char* piroType;
    int aprocCodeNum;
    std::vector<std::pair<const char*, int>> modes;   // title, lines
    std::vector<TPiroButton> flags;
};

// Buttons that every shipped description of a known type must enable.
const TPiroButton kCommon[] = {TPiroButton::acStartStop, TPiroButton::acSettings,
                               TPiroButton::acTimeSynchro, TPiroButton::acOff,
                               TPiroButton::acServCom};

// Commands the program carries out itself; the plug-in check skips them.
const std::set<TPiroButton> kDirect = {TPiroButton::acStartStop, TPiroButton::acBodyTemp,
                                       TPiroButton::acTimeSynchro, TPiroButton::acOff,
                                       TPiroButton::acServCom};

// For each type, the test copies its description together with the fallback PiroU.pir, reads it,
// and then checks every field it names against the table.
TEST(ShippedDescription, EachTypeReadsCleanlyWithItsModesFlagsAndPicture)
{
    const Shipped files[] = {
        {21, "ПД-4", 1, {{"Температура", 1}}, {TPiroButton::acBodyTemp}},
        {32, "ПСЦ-2", 2, {{"Температура", 1}, {"Коды с АЦП", 3}}, {TPiroButton::acBodyTemp}},
        {45, "ПДР-3", 1, {{"Температура", 1}, {"Регулирование", 2}},
         {TPiroButton::acRegul, TPiroButton::acPIDRegul}},
    };
    for (const Shipped& f : files) {
        SCOPED_TRACE(f.type);
        TempExeDir exe;
        const QString pir = "ini/Piro" + QString::number(f.type) + ".pir";
        exe.CopyData(pir);
        exe.CopyData("ini/PiroU.pir");
        ScriptedResponder responder;
        TPirometr model;
        model.ReadINI(f.type, exe.Path());
        // On failure, the texts of all shown messages are printed, joined by "|".
        EXPECT_TRUE(responder.shown.empty()) << responder.Texts().join("|").toStdString();
        EXPECT_FALSE(model.UnknownType);
        EXPECT_EQ(model.PiroType, QString::fromUtf8(f.piroType));
        EXPECT_EQ(model.Dilimiter, QLatin1Char('/'));
        EXPECT_EQ(model.AprocCodeNum, f.aprocCodeNum);
        EXPECT_EQ(model.frmSettings, QStringLiteral("Mirandel.dll"));
        ASSERT_EQ(model.GModes.GMods.size(), f.modes.size());
        for (std::size_t i = 0; i < f.modes.size(); ++i) {
            const TGraphMode& mode = model.GModes.GMods[i];
            EXPECT_EQ(mode.Title, QString::fromUtf8(f.modes[i].first));
            EXPECT_EQ(mode.LinesCount, f.modes[i].second);
            // Each line of every mode must have a name.
            for (const QString& line : mode.Lines)
                EXPECT_FALSE(line.isEmpty()) << mode.Title.toStdString();
        }
        EXPECT_EQ(model.GModes.GMods.front().Dims, QStringList({"T°C"}));
        for (TPiroButton flag : kCommon)
            EXPECT_TRUE(model.Buttons.Has(flag)) << PiroButtonKey(flag).toStdString();
        for (TPiroButton flag : f.flags)
            EXPECT_TRUE(model.Buttons.Has(flag)) << PiroButtonKey(flag).toStdString();
        // A description that enables regulation must also name its regulation form.
        if (model.Buttons.Has(TPiroButton::acRegul)) {
            EXPECT_FALSE(model.frmRegul.isEmpty());
        }
        EXPECT_GE(model.LEDCount, 1);
        EXPECT_LE(model.LEDCount, 6);
        // LEDCaps is indexed from 1 up to LEDCount inclusive.
        for (int i = 1; i <= model.LEDCount; ++i)
            EXPECT_FALSE(model.LEDCaps[i].isEmpty()) << i;

        // The picture the description names is copied only here; it must be smaller than 30 KiB
        // and must load into a non-null picture.
        exe.CopyData("bmp/" + model.Bitmap);
        EXPECT_LT(QFileInfo(exe.File("bmp/" + model.Bitmap)).size(), 30 * 1024);
        model.LoadPicture(exe.Path());
        EXPECT_FALSE(model.Picture.isNull()) << model.Bitmap.toStdString();
    }
}

// A command whose library is not delivered could only ever answer that the
// library was not found. The commands the program carries out itself need
// none.
TEST(ShippedDescription, EveryCommandADescriptionEnablesHasItsPlugInBuilt)
{
    // Every .pir file in the source data folder, in name order; at least four are expected,
    // covering the three types and the fallback.
    const QStringList files =
        QDir(SourceDir() + "/data/ini").entryList({QStringLiteral("*.pir")}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 4) << files.join(' ').toStdString();
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        TempExeDir exe;
        // Each file's bytes are stored under the number 999, so ReadINI(999) reads it whatever its
        // own name is; if the source file cannot be opened, the lambda yields an empty byte array.
        exe.WriteFile(QStringLiteral("ini/Piro999.pir"), [&] {
            QFile shipped(SourceDir() + "/data/ini/" + file);
            return shipped.open(QIODevice::ReadOnly) ? shipped.readAll() : QByteArray();
        }());
        ScriptedResponder responder;
        TPirometr model;
        model.ReadINI(999, exe.Path());
        // For each enabled command outside kDirect, the library the model names for it must be
        // found among the built plug-ins.
        for (TPiroButton flag : AllPiroButtons()) {
            if (!model.Buttons.Has(flag) || kDirect.count(flag))
                continue;
            const QString library = model.PluginLibrary(flag);
            EXPECT_FALSE(PluginLibraryFile(BuildBinDir(), "dlls/" + library).isEmpty())
                << PiroButtonKey(flag).toStdString() << " needs \"" << library.toStdString() << '"';
        }
    }
}

// Only the fallback exists in the folder, so type 17 is read from PiroU.pir with exactly one
// message; the fallback enables no buttons and gives a single temperature mode.
TEST(ShippedDescription, UnknownTypeGetsTheFallbackDescriptionAndOneMessage)
{
    TempExeDir exe;
    exe.CopyData("ini/PiroU.pir");
    exe.CopyData("bmp/PiroU.png");
    ScriptedResponder responder;
    TPirometr model;
    model.ReadINI(17, exe.Path());
    EXPECT_EQ(responder.shown.size(), 1u);
    EXPECT_TRUE(model.UnknownType);
    EXPECT_FALSE(model.PiroType.isEmpty());
    EXPECT_EQ(model.AprocCodeNum, 0);
    EXPECT_TRUE(model.Buttons.Empty());
    ASSERT_EQ(model.GModes.GMods.size(), 1u);
    EXPECT_EQ(model.GModes.GMods.front().Title, QStringLiteral("Температура"));
    model.LoadPicture(exe.Path());
    EXPECT_FALSE(model.Picture.isNull());
}

// Each description must match the simulator profile of the same name: same number of modes, line
// counts equal to channel counts, AprocCodeNum 2 exactly when the profile's is 2, and regulation
// enabled exactly when the profile's regulation type is nonzero.
TEST(ShippedDescription, EachTypeDescribesWhatItsSimulatedInstrumentStreams)
{
    for (int type : {21, 32, 45}) {
        SCOPED_TRACE(type);
        const QString name = "Piro" + QString::number(type);
        const pyrosim::InstrumentState sim =
            pyrosim::LoadProfile((SourceDir() + "/sim/profiles/" + name + ".ini").toStdString());
        TempExeDir exe;
        exe.CopyData("ini/" + name + ".pir");
        ScriptedResponder responder;
        TPirometr model;
        model.ReadINI(type, exe.Path());
        EXPECT_EQ(sim.typeNum, type);
        ASSERT_EQ(model.GModes.GMods.size(), sim.graphModes.size());
        for (std::size_t i = 0; i < sim.graphModes.size(); ++i)
            EXPECT_EQ(model.GModes.GMods[i].LinesCount, sim.graphModes[i].channels) << i;
        EXPECT_EQ(model.AprocCodeNum == 2, sim.aprocCodeNum == 2);
        EXPECT_EQ(model.Buttons.Has(TPiroButton::acRegul), sim.regulationType != 0);
    }
}

}  // namespace
