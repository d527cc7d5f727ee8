// The commands that act on the instrument or the program directly: switching
// off, the clock, the factory password, writing the signature, help and the
// home page; simulated instruments on pseudo-terminals.
#include "KeyInput.h"
#include "MainWindowFixture.h"
#include "FakeXdgOpen.h"

#include "app/GetValue.h"
#include "app/HelpViewer.h"
#include "platform/IniFile.h"
#include "plugins/ModalWatcher.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace {

// The refused-clock test checks that this message is absent.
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
    // sim.Log has one line per command received, so each synchronisation must send exactly one
    // command with the clock's date and time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim.ClearLog();
        messages.shown.clear();
        // The date is captured by value, so the clock stays fixed for the whole case.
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
    // The simulator refuses the command whose log line begins with 70, the clock command above.
    sim.SetFaults(Pyrosim::Refusing({70}));
    main->actTimeSinhroExecute();

    ASSERT_EQ(messages.shown.size(), 1u) << ShownText();
    EXPECT_NE(messages.shown[0].text, kClockDone);
    EXPECT_NE(Pirometr(), nullptr);
    // The instrument object remains, but its link is marked dead.
    EXPECT_FALSE(Pirometr()->LinkAlive);
}

TEST_F(DirectCommands, SwitchingOffLeavesTheProgramDisconnected)
{
    struct Case {
        const char* name;
        bool silent;
    };
    // Each case starts the program and measuring anew; the windows are replaced at the end of the
    // loop.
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

        // The off command is sent even to an instrument that stays silent. No message appears
        // either way.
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
        // A switched-off instrument no longer answers, so reconnecting to port 1 finds nothing.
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

    // Escape leaves the mode unchanged and shows no message.
    EnterPassword(QString());
    EXPECT_FALSE(FactoryMode);
    EXPECT_TRUE(messages.shown.empty()) << ShownText();

    // A trailing space, one digit too few and an empty entry are each rejected with the same
    // warning.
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
    // Once in factory mode the password command hides, and the description file decides which
    // factory commands appear.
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
    // The description's Buttons section enables the signature command and names a module that is
    // not there.
    ASSERT_TRUE(description.WriteString(QStringLiteral("Buttons"), QStringLiteral("acSaveSignature"), "1"));
    ASSERT_TRUE(description.WriteString(QStringLiteral("Buttons"), QStringLiteral("frmSaveSignature"),
                                        QStringLiteral("PiroSignature.dll")));
    Pyrosim& sim = SimOn(1);
    StartAndScan();
    main->EnterFactoryMode();
    ASSERT_TRUE(main->actSaveSignature->isVisible());
    ASSERT_EQ(main->PlantNumberLabel->text(), QStringLiteral("1234"));
    // The values change only in the simulator, so the panel can show them only after a new read.
    sim.ChangeState([](pyrosim::InstrumentState& s) {
        s.plantNumber = 77;
        s.programVersion = 13;
    });
    sim.ClearLog();
    main->actSaveSignatureExecute();

    // The only traffic is the one reread, logged as "1".
    EXPECT_EQ(sim.Log(), QStringList{QStringLiteral("1")});
    ASSERT_NE(Pirometr(), nullptr);
    EXPECT_EQ(Pirometr()->Signature.PlantNumber, 77);
    // The plant number is padded to four digits, and version 13 shows as 1.3.
    EXPECT_EQ(main->PlantNumberLabel->text(), QStringLiteral("0077"));
    EXPECT_EQ(main->ProgramVersionLabel->text(), QStringLiteral("1.3"));
}

// Two pages of help with a link between them.
void WriteHelpPages(const TempExeDir& exe)
{
    exe.WriteFile(QStringLiteral("help/index.html"),
                  QStringLiteral("<html><body><h1>Справка</h1><p><a href=\"measure.html\">Измерения</a></p>"
                                 "</body></html>").toUtf8());
    exe.WriteFile(QStringLiteral("help/measure.html"),
                  QStringLiteral("<html><body><h1>Измерения и графический режим</h1></body></html>").toUtf8());
}

// Clicks a link of the help window where it is drawn, as the user does.
void ClickLink(THelpViewer& viewer, const QString& linkText)
{
    QTextBrowser* browser = viewer.Browser;
    const QTextCursor found = browser->document()->find(linkText);
    ASSERT_FALSE(found.isNull()) << linkText.toStdString();
    QTextCursor inside(browser->document());
    // One character into the found text, so the point lies inside the link and not at its edge.
    inside.setPosition(found.selectionStart() + 1);
    const QPoint at = browser->cursorRect(inside).center();
    QWidget* viewport = browser->viewport();
    // Move, press and release at that point, so the browser sees a complete click. Only the press
    // reports the button as held.
    for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, QPointF(at), QPointF(viewport->mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &e);
    }
}

QString ShownHelp(const THelpViewer* viewer)
{
    // Empty for a missing or hidden viewer, so the PumpUntil conditions can poll before the window
    // exists.
    return viewer && viewer->isVisible() ? viewer->Browser->toPlainText() : QString();
}

TEST_F(DirectCommands, HomePageIsTheProgramsSettingOrElseTheHelpPages)
{
    WriteHelpPages(exe);
    CreateWindows();
    struct Case {
        const char* name;
        QByteArray settings;
        QString opened;
    };
    const QString help = QUrl::fromLocalFile(exe.File("help/index.html")).toString();
    const Case cases[] = {
        {"no setting", {}, help},
        {"empty setting", "[Main]\r\nHomePage=\r\n", help},
        {"web address", "[Main]\r\nHomePage=https://pyrometers.example/service\r\n",
         QStringLiteral("https://pyrometers.example/service")},
        {"address without scheme", "[Main]\r\nHomePage=pyrometers.example\r\n",
         QStringLiteral("http://pyrometers.example")},
    };
    FakeXdgOpen desktop(FakeXdgOpen::Machine::WithBrowser);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exe.WriteFile(QStringLiteral("ini/ProgSet.ini"), c.settings);
        const qsizetype before = desktop.Opened().size();
        main->actHomePage->trigger();
        // Each press must pass one more address to the desktop opener.
        ASSERT_TRUE(PumpUntil([&] { return desktop.Opened().size() > before; }));
        EXPECT_EQ(desktop.Opened().constLast(), c.opened);
    }
    // Pumps events for 200 ms so that a late help window would still be found.
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(main->findChild<THelpViewer*>(), nullptr) << "the browser had the pages";
    EXPECT_TRUE(messages.shown.empty()) << ShownText();
}

// Without a browser the help pages open in the program's own window; any
// other address is reported.
TEST_F(DirectCommands, WithoutABrowserTheHomePageShowsTheHelpOrSaysItCannotBeOpened)
{
    WriteHelpPages(exe);
    CreateWindows();
    FakeXdgOpen desktop(FakeXdgOpen::Machine::WithoutBrowser);

    exe.WriteFile(QStringLiteral("ini/ProgSet.ini"), "[Main]\r\nHomePage=https://pyrometers.example/service\r\n");
    // The web address is still passed to the opener once. Its failure is reported as an error
    // naming the address.
    main->actHomePage->trigger();
    ASSERT_TRUE(PumpUntil([&] { return !messages.shown.empty(); })) << "nothing was said";
    EXPECT_EQ(Shown(), QStringList{"Не удалось открыть адрес https://pyrometers.example/service: "
                                   "не найден веб-браузер."});
    EXPECT_EQ(messages.shown[0].type, DlgType::Error);
    EXPECT_EQ(desktop.Opened(), QStringList{"https://pyrometers.example/service"});

    messages.shown.clear();
    exe.WriteFile(QStringLiteral("ini/ProgSet.ini"), "[Main]\r\nHomePage=\r\n");
    main->actHomePage->trigger();
    // With no setting the program shows its own help window, since no browser can take the index.
    ASSERT_TRUE(PumpUntil([&] { return ShownHelp(main->findChild<THelpViewer*>()).contains("Справка"); }));
    EXPECT_TRUE(messages.shown.empty()) << ShownText();

    // A page of its own on the disk is shown like the help.
    exe.WriteFile(QStringLiteral("ini/ProgSet.ini"), "[Main]\r\nHomePage=" + exe.File("help/measure.html").toUtf8() + "\r\n");
    main->actHomePage->trigger();
    ASSERT_TRUE(PumpUntil([&] { return ShownHelp(main->findChild<THelpViewer*>()).contains("Измерения и графический"); }));
    EXPECT_TRUE(messages.shown.empty()) << ShownText();
}

TEST_F(DirectCommands, HelpOpensInTheBrowserOrElseInTheProgramsOwnWindow)
{
    CreateWindows();
    {
        FakeXdgOpen desktop(FakeXdgOpen::Machine::WithBrowser);
        // Without the index file, the message names the missing path and nothing goes to the
        // desktop.
        main->actHelp->trigger();
        EXPECT_EQ(Shown(), QStringList{"Не найден файл справки " + exe.File("help/index.html")});
        PumpUntil([] { return false; }, 200);
        EXPECT_TRUE(desktop.Opened().isEmpty());
    }
    messages.shown.clear();
    WriteHelpPages(exe);
    const QString index = QUrl::fromLocalFile(exe.File("help/index.html")).toString();
    {
        FakeXdgOpen desktop(FakeXdgOpen::Machine::WithBrowser);
        // The key handler with this code opens the help the same way as the command.
        main->FormKeyDown(112);
        ASSERT_TRUE(PumpUntil([&] { return !desktop.Opened().isEmpty(); }));
        EXPECT_EQ(desktop.Opened(), QStringList{index});
        PumpUntil([] { return false; }, 200);
        EXPECT_EQ(main->findChild<THelpViewer*>(), nullptr);
    }

    // xdg-open that finds no browser, then no xdg-open at all: the same
    // window of the program's own each time.
    FakeXdgOpen desktop(FakeXdgOpen::Machine::WithoutBrowser);
    main->actHelp->trigger();
    ASSERT_TRUE(PumpUntil([&] { return ShownHelp(main->findChild<THelpViewer*>()).contains("Справка"); }));
    // The opener is still tried with the index before the program's own window appears.
    EXPECT_EQ(desktop.Opened(), QStringList{index});
    THelpViewer* viewer = main->findChild<THelpViewer*>();
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Справка Caloriva"));
    // Back stays disabled until the user follows a link.
    EXPECT_FALSE(viewer->btBack->isEnabled());

    ClickLink(*viewer, QStringLiteral("Измерения"));
    EXPECT_TRUE(ShownHelp(viewer).contains("Измерения и графический режим")) << ShownHelp(viewer).toStdString();
    ASSERT_TRUE(viewer->btBack->isEnabled());
    viewer->btBack->click();
    EXPECT_TRUE(ShownHelp(viewer).contains("Справка"));

    // Closing keeps the viewer, which is reused: the old pointer shows the help again, and only
    // one viewer exists.
    viewer->close();
    // From here no opener program can be found at all.
    desktop.Become(FakeXdgOpen::Machine::Missing);
    main->FormKeyDown(112);
    ASSERT_TRUE(PumpUntil([&] { return ShownHelp(viewer).contains("Справка"); }));
    EXPECT_EQ(main->findChildren<THelpViewer*>().size(), 1);
    EXPECT_TRUE(messages.shown.empty()) << ShownText();
}

}  // namespace
