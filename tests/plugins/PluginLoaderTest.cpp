// The loader on its own, with small plug-ins built for these tests.
#include "LoadedLibraries.h"
#include "support/QtPrinters.h"
#include "support/TempExeDir.h"

#include "device/Pirometr.h"
#include "device/PluginLoader.h"
#include "platform/CommPortDriver.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QFile>
#include <QLibrary>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

struct CandidateCase {
    const char* path;
    // The library candidates as paths under the program folder; they are joined to
    // "/opt/caloriva/" before comparing.
    QStringList expected;  // relative to the program folder
};

class PluginLibraryCandidatesTest : public ::testing::TestWithParam<CandidateCase> {};

TEST_P(PluginLibraryCandidatesTest, MapsTheDescriptionNameToPlatformFiles)
{
    const CandidateCase& c = GetParam();
    QStringList expected;
    for (const QString& file : c.expected)
        expected << QStringLiteral("/opt/caloriva/") + file;
    // A .dll name, in any letter case of the extension, maps to the lib-prefixed .so first and
    // then the unprefixed one. A .so name or a name without an extension stays as it is, and a
    // path without a file name gives no candidates.
    EXPECT_EQ(PluginLibraryCandidates(QStringLiteral("/opt/caloriva"), QString::fromUtf8(c.path)),
              expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, PluginLibraryCandidatesTest,
    ::testing::Values(
        CandidateCase{"dlls/Mirandel.dll", {"dlls/libMirandel.so", "dlls/Mirandel.so"}},
        CandidateCase{"dlls/Mirandel.DLL", {"dlls/libMirandel.so", "dlls/Mirandel.so"}},
        CandidateCase{"dlls/libKeys.so", {"dlls/libKeys.so"}},
        CandidateCase{"dlls/Note", {"dlls/Note"}},
        CandidateCase{"dlls/", {}}));

// A connected-looking model and an owner window; no instrument is needed
// because the test plug-ins send nothing.
class PluginLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetPirometr(std::make_unique<TPirometr>());
        model = Pirometr();
        // The recording plug-in reports TypeNum and TempMax back on the owner, which shows that it
        // read the real signature.
        model->Signature.TypeNum = 21;
        model->Signature.TempMax = 2500;
        model->LinkAlive = false;
    }
    void TearDown() override { SetPirometr(nullptr); }

    void Install(const char* builtFile, const QString& nameInDlls)
    {
        // Copies a built plug-in into dlls/ under the given name.
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(builtFile), exe.File("dlls/" + nameInDlls)));
    }
    // `owner` is the widget the plug-in receives; the recorder writes its findings as properties
    // on it.
    void Show(const QString& path) { ShowPluginForm(exe.Path(), path, &owner, port, *model); }

    TempExeDir exe;
    ScriptedResponder messages;
    QWidget owner;
    TCommPortDriver port;
    TPirometr* model = nullptr;
};

TEST_F(PluginLoaderTest, MappingsShowALibraryExactlyWhileItIsLoaded)
{
    Install(RECORDING_PLUGIN_FILE, QStringLiteral("libRecorder.so"));
    // Checks IsMapped itself against a direct load and unload, so later "not mapped" results
    // really mean unloaded.
    QLibrary library(exe.File("dlls/libRecorder.so"));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    EXPECT_TRUE(IsMapped(exe.File("dlls/libRecorder.so")));
    ASSERT_TRUE(library.unload());
    EXPECT_FALSE(IsMapped(exe.File("dlls/libRecorder.so")));
}

TEST_F(PluginLoaderTest, HandsOwnerApplicationPortAndSignatureThenUnloads)
{
    Install(RECORDING_PLUGIN_FILE, QStringLiteral("libRecorder.so"));
    // The recorder stores on the owner its call count, the application pointer with a flag, and
    // the addresses of the port and the signature.
    Show(QStringLiteral("dlls/Recorder.dll"));

    EXPECT_TRUE(messages.shown.empty()) << messages.Texts().join('|').toStdString();
    EXPECT_EQ(owner.property("calls").toInt(), 1);
    EXPECT_EQ(owner.property("app").value<quintptr>(), reinterpret_cast<quintptr>(qApp));
    EXPECT_TRUE(owner.property("appIsInstance").toBool());
    // The addresses match, so the plug-in receives the fixture's own port and signature objects.
    EXPECT_EQ(owner.property("port").value<quintptr>(), reinterpret_cast<quintptr>(&port));
    EXPECT_EQ(owner.property("signature").value<quintptr>(),
              reinterpret_cast<quintptr>(&model->Signature));
    EXPECT_EQ(owner.property("typeNum").toInt(), 21);
    EXPECT_EQ(owner.property("tempMax").toInt(), 2500);
    // The loader marks the link alive after the plug-in has run.
    EXPECT_TRUE(model->LinkAlive);
    EXPECT_FALSE(IsMapped(exe.File("dlls/libRecorder.so")));
}

TEST_F(PluginLoaderTest, ModelFreedWhileTheFormIsOpenIsLeftAlone)
{
    Install(RECORDING_PLUGIN_FILE, QStringLiteral("libRecorder.so"));
    // A lambda with no captures converts to a plain function pointer. It is handed to the recorder
    // as an integer through "whileOpen" and frees the model while the form is open.
    void (*disconnect)() = [] { SetPirometr(nullptr); };
    owner.setProperty("whileOpen", QVariant::fromValue(reinterpret_cast<quintptr>(disconnect)));
    Show(QStringLiteral("dlls/Recorder.dll"));
    EXPECT_EQ(owner.property("calls").toInt(), 1);
    // The model stays freed, and the library is still unloaded.
    EXPECT_EQ(Pirometr(), nullptr);
    EXPECT_FALSE(IsMapped(exe.File("dlls/libRecorder.so")));
}

TEST_F(PluginLoaderTest, LoadsAFreshCopyForEveryUse)
{
    Install(RECORDING_PLUGIN_FILE, QStringLiteral("libRecorder.so"));
    // Each use loads and unloads again; the count rises by one per use, and nothing stays mapped
    // in between.
    for (int use = 1; use <= 3; ++use) {
        Show(QStringLiteral("dlls/Recorder.dll"));
        EXPECT_EQ(owner.property("calls").toInt(), use);
        EXPECT_FALSE(IsMapped(exe.File("dlls/libRecorder.so")));
    }
}

// Description files written for Windows spell library names in any letter
// case; the file in dlls/ is found whatever the case.
TEST_F(PluginLoaderTest, FindsTheLibraryWithoutPrefixAndWithoutRegardToLetterCase)
{
    // The file in dlls/ may lack the lib prefix and may differ from the description name in letter
    // case, extension included.
    const struct {
        const char* installed;
        const char* path;
    } cases[] = {
        {"Recorder.so", "dlls/Recorder.dll"},
        {"libRecorder.so", "dlls/recorder.dll"},
        {"libRecorder.so", "dlls/RECORDER.DLL"},
        {"Recorder.so", "dlls/rEcOrDeR.dll"},
        {"recorder.so", "dlls/Recorder.dll"},
        {"librecorder.so", "dlls/librecorder.SO"},
    };
    int calls = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.installed) + " for " + c.path);
        // Each case gets a fresh folder, so only its one installed file can match.
        TempExeDir folder;
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(RECORDING_PLUGIN_FILE),
                                folder.File(QStringLiteral("dlls/") + QString::fromUtf8(c.installed))));
        ShowPluginForm(folder.Path(), QString::fromUtf8(c.path), &owner, port, *model);
        EXPECT_EQ(owner.property("calls").toInt(), ++calls);
        EXPECT_TRUE(messages.shown.empty()) << messages.Texts().join('|').toStdString();
        EXPECT_FALSE(IsMapped(folder.File(QStringLiteral("dlls/") + QString::fromUtf8(c.installed))));
    }
}

TEST_F(PluginLoaderTest, AnExactNameIsPreferredToOneInAnotherLetterCase)
{
    // A lower-case candidate that cannot be loaded sits next to the exact name. Loading succeeds
    // with no message only if libRecorder.so is chosen.
    exe.WriteFile(QStringLiteral("dlls/librecorder.so"), QByteArray("not a shared object"));
    Install(RECORDING_PLUGIN_FILE, QStringLiteral("libRecorder.so"));
    Show(QStringLiteral("dlls/Recorder.dll"));
    EXPECT_EQ(owner.property("calls").toInt(), 1);
    EXPECT_TRUE(messages.shown.empty()) << messages.Texts().join('|').toStdString();
}

TEST_F(PluginLoaderTest, LibraryThatCannotBeLoadedGivesTheNotFoundMessage)
{
    exe.WriteFile(QStringLiteral("dlls/libBroken.so"), QByteArray("not a shared object"));
    struct Case {
        QString path;
        QString message;
    };
    // A missing file, a path without a file name and a file that will not load all give the same
    // "не найдена" error.
    const Case cases[] = {
        {QStringLiteral("dlls/X.dll"), QStringLiteral("Библиотека dlls/X.dll не найдена.")},
        {QStringLiteral("dlls/"), QStringLiteral("Библиотека dlls/ не найдена.")},
        {QStringLiteral("dlls/Broken.dll"), QStringLiteral("Библиотека dlls/Broken.dll не найдена.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Cleared per case, so the size check counts only this case's messages.
        messages.shown.clear();
        Show(c.path);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].kind, ShownMessage::Kind::Dialog);
        EXPECT_EQ(messages.shown[0].type, DlgType::Error);
        EXPECT_EQ(messages.shown[0].buttons, MsgButtons::OK);
        EXPECT_EQ(messages.shown[0].text, c.message);
        // The connection stays as it was.
        EXPECT_FALSE(model->LinkAlive);
        EXPECT_EQ(Pirometr(), model);
    }
}

TEST_F(PluginLoaderTest, LibraryWithoutShowFormGivesTheAccessMessageAndIsUnloaded)
{
    // This plug-in has no ShowForm, so the loader shows the access error, leaves the link as it
    // was and unloads the library.
    Install(NO_SHOWFORM_PLUGIN_FILE, QStringLiteral("libEmpty.so"));
    Show(QStringLiteral("dlls/Empty.dll"));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].type, DlgType::Error);
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::OK);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Ошибка доступа к библиотеке dlls/Empty.dll"));
    EXPECT_FALSE(model->LinkAlive);
    EXPECT_FALSE(IsMapped(exe.File("dlls/libEmpty.so")));
}

}  // namespace
