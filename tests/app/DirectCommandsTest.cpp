// The commands that act on the instrument or the program directly: switching
// off, the clock, the factory password, writing the signature, help and the
// home page; simulated instruments on pseudo-terminals.
#include "KeyInput.h"
#include "MainWindowFixture.h"
#include "UrlCatcher.h"

#include "app/GetValue.h"
#include "platform/IniFile.h"
#include "plugins/ModalWatcher.h"

#include <QLineEdit>

namespace {

const QString kClockDone = QStringLiteral("Синхронизация времени была успешно выполнена.");

class DirectCommands : public MainWindowTest {
protected:
    // Answers the password prompt with `typed` and Enter, or with Escape when
    // `typed` is null.
    void EnterPassword(const QString& typed)
    {
        ModalWatcher watcher([&](QWidget& modal) {
            auto* dialog = qobject_cast<TfrmGetValue*>(&modal);
            ASSERT_NE(dialog, nullptr);
            if (typed.isNull()) {
                PressKey(dialog->edtValue, Qt::Key_Escape);
                return;
            }
            TypeText(dialog->edtValue, typed);
            PressKey(dialog->edtValue, Qt::Key_Return);
        });
        main->actPlantSetExecute();
        EXPECT_EQ(watcher.Seen(), 1);
    }
};

TEST_F(DirectCommands, ClockCommandSendsTheLocalDateAndTime)
{
    struct Case {
        const char* name;
        QDateTime now;
        QString sent;
    };
    const Case cases[] = {
        {"Sunday", QDateTime(QDate(2024, 3, 10), QTime(14, 5, 9)), QStringLiteral("70 09 05 0E 07 0A 03 18")},
        {"Monday in 2075", QDateTime(QDate(2075, 12, 30), QTime(0, 0, 0)), QStringLiteral("70 00 00 00 01 1E 0C 4B")},
        {"turn of the century", QDateTime(QDate(2100, 1, 1), QTime(23, 59, 59)), QStringLiteral("70 3B 3B 17 05 01 01 00")},
    };
    Pyrosim& sim = SimOn(1);
    StartAndScan();
    ASSERT_TRUE(main->actTimeSinhro->isVisible());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.ClearLog();
        messages.shown.clear();
        SetClock([at = c.now] { return at; });
        main->actTimeSinhroExecute();

        EXPECT_EQ(sim.Log(), QStringList{c.sent});
        ASSERT_EQ(messages.shown.size(), 1u) << ShownText();
        EXPECT_EQ(messages.shown[0].text, kClockDone);
        EXPECT_EQ(messages.shown[0].kind, ShownMessage::Kind::Dialog);
        EXPECT_EQ(messages.shown[0].type, DlgType::Information);
        EXPECT_EQ(messages.shown[0].buttons, MsgButtons::OK);
    }
}

TEST_F(DirectCommands, RefusedClockShowsTheErrorAndNoSuccess)
{
    Pyrosim& sim = SimOn(1);
    StartAndScan();
    sim.SetFaults(Pyrosim::Refusing({70}));
    main->actTimeSinhroExecute();

    ASSERT_EQ(messages.shown.size(), 1u) << ShownText();
    EXPECT_NE(messages.shown[0].text, kClockDone);
    EXPECT_NE(Pirometr(), nullptr);
    EXPECT_FALSE(Pirometr()->LinkAlive);
}

TEST_F(DirectCommands, SwitchingOffLeavesTheProgramDisconnected)
{
    struct Case {
        const char* name;
        bool silent;
    };
    for (const Case& c : {Case{"instrument answers", false}, Case{"instrument silent", true}}) {
        SCOPED_TRACE(c.name);
        Pyrosim& sim = SimOn(1);
        StartAndScan();
        ASSERT_TRUE(main->actOff->isVisible());
        main->actStartExecute();
        ASSERT_TRUE(PumpUntil([this] { return LineCount(1) > 0; }, 10000));
        pyrosim::Faults faults;
        faults.silent = c.silent;
        sim.SetFaults(faults);
        sim.ClearLog();
        messages.shown.clear();

        main->actOffExecute();

        EXPECT_EQ(sim.Log(), QStringList{QStringLiteral("73 03")});
        EXPECT_EQ(Pirometr(), nullptr);
        EXPECT_FALSE(main->cpDRV.Connected());
        EXPECT_FALSE(IsMeasuring);
        EXPECT_EQ(main->ConnectLEDLabel->Caption(), QStringLiteral("Соединение разорвано"));
        EXPECT_FALSE(main->actOff->isVisible());
        EXPECT_FALSE(main->actStart->isEnabled());
        EXPECT_TRUE(messages.shown.empty()) << ShownText();
        // Switched off, the instrument is dark; a silent one was never asked.
        EXPECT_EQ(sim.State().poweredOff, !c.silent);
        if (!c.silent) {
            main->actComExecute(1);
            EXPECT_EQ(Pirometr(), nullptr);
            EXPECT_EQ(Shown(), QStringList{QStringLiteral("Пирометр не подключен к данному Com-порту")});
        }
        windows = TStartupWindows();
    }
}

TEST_F(DirectCommands, WrongPasswordChangesNothingAndTheRightOneOpensTheFactoryCommands)
{
    SimOn(1);
    StartAndScan();
    ASSERT_TRUE(main->actPlantSet->isVisible());
    ASSERT_FALSE(main->actGMode->isVisible());

    EnterPassword(QString());
    EXPECT_FALSE(FactoryMode);
    EXPECT_TRUE(messages.shown.empty()) << ShownText();

    for (const QString& wrong : {QStringLiteral("5047261839 "), QStringLiteral("504726183"), QString("")}) {
        SCOPED_TRACE(wrong.toStdString());
        messages.shown.clear();
        EnterPassword(wrong);
        EXPECT_FALSE(FactoryMode);
        EXPECT_TRUE(main->actPlantSet->isVisible());
        EXPECT_FALSE(main->actSaveSignature->isVisible());
        ASSERT_EQ(messages.shown.size(), 1u) << ShownText();
        EXPECT_EQ(messages.shown[0].text, QStringLiteral("Неверный пароль"));
        EXPECT_EQ(messages.shown[0].caption, QStringLiteral("Внимание!"));
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::Warning);
        EXPECT_EQ(messages.shown[0].buttons, MsgButtons::OK);
    }

    messages.shown.clear();
    EnterPassword(QStringLiteral("5047261839"));
    EXPECT_TRUE(FactoryMode);
    EXPECT_TRUE(messages.shown.empty()) << ShownText();
    EXPECT_FALSE(main->actPlantSet->isVisible());
    // What Piro21.pir allows in the factory mode, and nothing it does not:
    // no signature module is delivered, so its command does not appear.
    EXPECT_TRUE(main->actGMode->isVisible());
    EXPECT_FALSE(main->actSaveSignature->isVisible());
    EXPECT_TRUE(main->actAprocTable->isVisible());
    EXPECT_FALSE(main->actSetCode->isVisible());
    EXPECT_FALSE(main->actTempCorrect->isVisible());
}

TEST_F(DirectCommands, SignatureIsReadAgainAfterTheWritingPlugIn)
{
    // A description that names a signature module which is not installed:
    // the signature is read all the same, and the panel shows what the
    // instrument says.
    TIniFile description(exe.File(QStringLiteral("ini/Piro21.pir")));
    ASSERT_TRUE(description.WriteString(QStringLiteral("Buttons"), QStringLiteral("acSaveSignature"), "1"));
    ASSERT_TRUE(description.WriteString(QStringLiteral("Buttons"), QStringLiteral("frmSaveSignature"),
                                        QStringLiteral("PiroSignature.dll")));
    Pyrosim& sim = SimOn(1);
    StartAndScan();
    main->EnterFactoryMode();
    ASSERT_TRUE(main->actSaveSignature->isVisible());
    ASSERT_EQ(main->PlantNumberLabel->text(), QStringLiteral("1234"));
    sim.ChangeState([](pyrosim::InstrumentState& s) {
        s.plantNumber = 77;
        s.programVersion = 13;
    });
    sim.ClearLog();
    main->actSaveSignatureExecute();

    EXPECT_EQ(sim.Log(), QStringList{QStringLiteral("1")});
    ASSERT_NE(Pirometr(), nullptr);
    EXPECT_EQ(Pirometr()->Signature.PlantNumber, 77);
    EXPECT_EQ(main->PlantNumberLabel->text(), QStringLiteral("0077"));
    EXPECT_EQ(main->ProgramVersionLabel->text(), QStringLiteral("1.3"));
}

TEST_F(DirectCommands, HomePageIsTheProgramsSettingOrElseTheHelpPages)
{
    exe.WriteFile(QStringLiteral("help/index.html"), "<html></html>");
    CreateWindows();
    struct Case {
        const char* name;
        QByteArray settings;
        QUrl opened;
    };
    const Case cases[] = {
        {"no setting", {}, QUrl::fromLocalFile(exe.File("help/index.html"))},
        {"empty setting", "[Main]\r\nHomePage=\r\n", QUrl::fromLocalFile(exe.File("help/index.html"))},
        {"web address", "[Main]\r\nHomePage=https://pyrometers.example/service\r\n",
         QUrl(QStringLiteral("https://pyrometers.example/service"))},
        {"address without scheme", "[Main]\r\nHomePage=pyrometers.example\r\n",
         QUrl(QStringLiteral("http://pyrometers.example"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exe.WriteFile(QStringLiteral("ini/ProgSet.ini"), c.settings);
        UrlCatcher browser;
        main->actHomePage->trigger();
        ASSERT_EQ(browser.opened.size(), 1u);
        EXPECT_EQ(browser.opened[0], c.opened);
    }
    EXPECT_TRUE(messages.shown.empty()) << ShownText();
}

TEST_F(DirectCommands, HelpOpensItsTableOfContentsOrSaysItIsMissing)
{
    CreateWindows();
    {
        UrlCatcher browser;
        main->actHelp->trigger();
        EXPECT_TRUE(browser.opened.empty());
        EXPECT_EQ(Shown(), QStringList{"Не найден файл справки " + exe.File("help/index.html")});
    }
    messages.shown.clear();
    exe.WriteFile(QStringLiteral("help/index.html"), "<html></html>");
    UrlCatcher browser;
    main->FormKeyDown(112);
    EXPECT_TRUE(messages.shown.empty()) << ShownText();
    ASSERT_EQ(browser.opened.size(), 1u);
    EXPECT_EQ(browser.opened[0], QUrl::fromLocalFile(exe.File("help/index.html")));
}

}  // namespace
