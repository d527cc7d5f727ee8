// The program settings dialog: what it reads and writes in ini/ProgSet.ini,
// the archive folder edit, the recording switch, and its command in the main
// window.
#include "KeyInput.h"
#include "MainWindowFixture.h"

#include "app/ProgSetForm.h"
#include "core/ProgSettings.h"
#include "plugins/ModalWatcher.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace {

class ProgSetDialog : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        QFile::remove(exe.File("ini/ProgSet.ini"));
    }

    QByteArray SettingsFile() const { return exe.ReadFile(QStringLiteral("ini/ProgSet.ini")); }
    void WriteSettings(const QByteArray& bytes) const { exe.WriteFile(QStringLiteral("ini/ProgSet.ini"), bytes); }
};

// Apply is clicked without changing anything, so the file shows exactly what the dialog reads,
// cleans up and adds on its own.
TEST_F(ProgSetDialog, ApplyWritesEveryKeyInItsOrderAndKeepsTheRestOfTheFile)
{
    struct Case {
        const char* name;
        QByteArray before;
        QByteArray after;   // "%A" stands for the archive folder
    };
    // Present keys keep their place: in the second case NotConfirmClose is appended after AutoSave
    // inside [Main], [Graph] is left alone, and the absent [Folders] and [Net] follow the old
    // text; in the third, ClientPort "12 345" becomes 12345, ServerPort x1 stays as it is, and
    // NotConfirmClose=5 becomes 1.
    const Case cases[] = {
        {"no file: all defaults", {},
         "[Folders]\r\nArhivFolder=%A\r\n[Main]\r\nShowHints=1\r\nNotConfirmClose=0\r\nAutoSave=0\r\n"
         "[Precision]\r\nNums=2\r\n[Net]\r\nServerPort=1118\r\nClientPort=1119\r\n"},
        {"no Net section",
         "; kept\r\n[Main]\r\nShowHints=0\r\nAutoSave=1\r\n[Graph]\r\nMaxPoint=500\r\n[Precision]\r\nNums=3\r\n",
         "; kept\r\n[Main]\r\nShowHints=0\r\nAutoSave=1\r\nNotConfirmClose=0\r\n[Graph]\r\nMaxPoint=500\r\n"
         "[Precision]\r\nNums=3\r\n[Folders]\r\nArhivFolder=%A\r\n[Net]\r\nServerPort=1118\r\nClientPort=1119\r\n"},
        {"Net keys carried through",
         "[Net]\r\nClientPort=12 345\r\nServerPort=x1\r\n[Main]\r\nNotConfirmClose=5\r\n",
         "[Net]\r\nClientPort=12345\r\nServerPort=x1\r\n[Main]\r\nNotConfirmClose=1\r\nShowHints=1\r\nAutoSave=0\r\n"
         "[Folders]\r\nArhivFolder=%A\r\n[Precision]\r\nNums=2\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole loop, so each case removes the file itself before writing
        // its own.
        QFile::remove(exe.File("ini/ProgSet.ini"));
        if (!c.before.isEmpty())
            WriteSettings(c.before);
        // The windows are reset so that CreateWindows builds them again from the file this case
        // just wrote.
        windows = TStartupWindows();
        CreateWindows();
        // The form is never exec'd; clicking Apply on it still sets its result.
        TProgSetForm form(main);
        form.ApplyBtn->click();

        EXPECT_EQ(form.result(), QDialog::Accepted);
        // The default archive folder is written as the absolute path of Arhiv in the program
        // folder.
        EXPECT_EQ(SettingsFile(), QByteArray(c.after).replace("%A", exe.File("Arhiv").toUtf8()));
        // No message at all means Apply succeeded quietly.
        EXPECT_TRUE(messages.shown.empty()) << ShownText();
    }
}

// Apply must reach the running program's globals and precision as well as the file.
TEST_F(ProgSetDialog, ControlsShowTheFileAndApplyChangesTheRunningProgram)
{
    WriteSettings("[Main]\r\nShowHints=0\r\nNotConfirmClose=1\r\nAutoSave=1\r\n[Precision]\r\nNums=3\r\n");
    CreateWindows();
    TProgSetForm form(main);
    EXPECT_FALSE(form.cbShowHints->isChecked());
    EXPECT_TRUE(form.cbNotConfirmClose->isChecked());
    EXPECT_TRUE(form.cbAutoSave->isChecked());
    // The switch is enabled because no measurement is running.
    EXPECT_TRUE(form.cbAutoSave->isEnabled());
    EXPECT_EQ(form.seNums->text(), QStringLiteral("3"));
    EXPECT_EQ(form.deArhivDir->text(), ArhivDir);

    form.cbNotConfirmClose->setChecked(false);
    form.cbAutoSave->setChecked(false);
    form.seNums->setValue(1);
    form.ApplyBtn->click();

    EXPECT_FALSE(NotConfirmClose);
    EXPECT_FALSE(AutoSave);
    EXPECT_EQ(main->Precision(), 1);
    // With one decimal, 1050.55 is shown as 1050.6.
    EXPECT_EQ(main->FormatValue(1050.55), QStringLiteral("1050.6"));
    // The file is read back through the core reader to check that it agrees with the running
    // state.
    const TProgSetDialogSettings written = ReadProgSetDialogSettings(ExeDir);
    EXPECT_FALSE(written.NotConfirmClose);
    EXPECT_FALSE(written.AutoSave);
    EXPECT_EQ(written.Nums, 1);
}

TEST_F(ProgSetDialog, ThreeDecimalsReachTheIndicator)
{
    WriteSettings("[Precision]\r\nNums=3\r\n");
    SimOn(1);
    StartAndScan();
    // The running precision is moved off the file's 3, so the indicator only shows three decimals
    // if Apply brings it back.
    main->SetPrecision(2);
    TProgSetForm form(main);
    form.ApplyBtn->click();
    EXPECT_TRUE(SettingsFile().contains("Nums=3\r\n"));

    main->actStartExecute();
    // ПИ-4 streams about 1050 degrees.
    const QRegularExpression threeDecimals(QStringLiteral("^10[0-9]{2}\\.[0-9]{3}°C$"));
    // The stream is pumped for up to 10000 ms until the label matches.
    EXPECT_TRUE(PumpUntil([&] { return threeDecimals.match(graph->TemperatureLabel()->text()).hasMatch(); }, 10000))
        << graph->TemperatureLabel()->text().toStdString();
}

TEST_F(ProgSetDialog, OpeningSetsTheRecordingSwitchAndCancelWritesNothing)
{
    struct Case {
        const char* name;
        QByteArray file;
        bool before;
        bool after;
    };
    // before is the AutoSave value set just ahead of opening the dialog, and after is what remains
    // after Cancel: opening sets the switch from the file, and a missing key counts as off.
    const Case cases[] = {
        {"switched on in the file", "[Main]\r\nAutoSave=1\r\n", true, true},
        {"missing from the file", "[Main]\r\nShowHints=1\r\n", true, false},
        {"switched off in the file", "[Main]\r\nAutoSave=0\r\n", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettings(c.file);
        windows = TStartupWindows();
        CreateWindows();
        // This is set after CreateWindows, so that only the dialog's constructor can bring it to
        // c.after.
        AutoSave = c.before;
        {
            TProgSetForm form(main);
            // The switch is toggled away from what the file says, so Cancel has a change to throw
            // away.
            form.cbAutoSave->setChecked(!form.cbAutoSave->isChecked());
            form.cbNotConfirmClose->setChecked(true);
            form.CancelBtn->click();
            EXPECT_EQ(form.result(), QDialog::Rejected);
        }
        EXPECT_EQ(AutoSave, c.after);
        EXPECT_FALSE(NotConfirmClose);
        // The bytes are identical, so Cancel wrote nothing.
        EXPECT_EQ(SettingsFile(), c.file);
    }
}

TEST_F(ProgSetDialog, RecordingSwitchCannotChangeDuringAMeasurement)
{
    SimOn(1);
    StartAndScan();
    main->actStartExecute();
    // Without a running measurement, the check below would prove nothing, so the test stops here.
    ASSERT_TRUE(IsMeasuring);
    {
        // This form is destroyed before the measurement stops, and a new one is checked
        // afterwards.
        TProgSetForm form(main);
        EXPECT_FALSE(form.cbAutoSave->isEnabled());
    }
    main->actStopExecute();
    TProgSetForm form(main);
    EXPECT_TRUE(form.cbAutoSave->isEnabled());
}

TEST_F(ProgSetDialog, LeavingTheFolderEditSwitchesTheArchiveFolderOrRevertsSilently)
{
    // blocker is a plain file, so the cases can type a path onto it or through it.
    exe.WriteFile(QStringLiteral("blocker"), "x");
    struct Case {
        const char* name;
        QString typed;
        QString archive;   // empty: unchanged
    };
    // A folder one level below an existing one is created, and a relative name is resolved against
    // the program folder; a path below a missing folder or a file, a file itself and an empty text
    // all leave the previous folder silently, and missing is never created.
    const Case cases[] = {
        {"new folder in an existing one", exe.File("archive"), exe.File("archive")},
        {"existing folder", exe.File("bmp"), exe.File("bmp")},
        {"relative name, beside the program", QStringLiteral("relative"), exe.File("relative")},
        {"two levels below a missing folder", exe.File("missing/archive"), QString()},
        {"below a file", exe.File("blocker/archive"), QString()},
        {"a file", exe.File("blocker"), QString()},
        {"empty", QString(), QString()},
    };
    CreateWindows();
    const QString before = ArhivDir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same folder, because a successful case changes ArhivDir.
        ArhivDir = before;
        TProgSetForm form(main);
        // The dialog is shown and made active so that focus can really move and the edit's focus
        // loss happens.
        form.show();
        QApplication::setActiveWindow(&form);
        form.deArhivDir->setFocus();
        form.deArhivDir->setText(c.typed);
        // Tabbing away leaves the edit.
        PressKey(form.deArhivDir, Qt::Key_Tab);
        EXPECT_FALSE(form.deArhivDir->hasFocus());
        // The switch already happened when focus left, and Cancel does not undo it.
        form.CancelBtn->click();

        const QString expected = c.archive.isEmpty() ? before : c.archive;
        EXPECT_EQ(ArhivDir, expected);
        EXPECT_EQ(form.deArhivDir->text(), expected);
        // A new folder now exists on disk.
        EXPECT_TRUE(QDir(expected).exists());
        EXPECT_FALSE(QDir(exe.File("missing")).exists());
        EXPECT_TRUE(messages.shown.empty()) << ShownText();
    }
    // The folder edit changes only the running ArhivDir, never the settings file.
    EXPECT_FALSE(QFile::exists(exe.File("ini/ProgSet.ini")));
}

TEST_F(ProgSetDialog, FolderChosenWithTheBrowseButtonIsTakenAtOnce)
{
    CreateWindows();
    TProgSetForm form(main);
    // This queues the answer the folder chooser returns; the folder is made before the click.
    messages.files = {exe.File("chosen")};
    QDir().mkpath(exe.File("chosen"));
    form.deArhivDirButton->click();
    // Exactly one prompt, of the folder kind, was shown.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, ShownMessage::Kind::Folder);
    // The folder is taken at the click, before Apply.
    EXPECT_EQ(ArhivDir, exe.File("chosen"));
    form.ApplyBtn->click();
    // Apply then stores it as ArhivFolder.
    EXPECT_EQ(ReadMainSettings(ExeDir).ArhivFolder, exe.File("chosen"));
}

TEST_F(ProgSetDialog, TreeShowsOnePageAtATimeStartingWithTheFirst)
{
    CreateWindows();
    TProgSetForm form(main);
    form.show();
    QTreeWidget* tree = form.TreeView1;
    // NetPage has no top-level item, yet it is still checked below to stay hidden.
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
    EXPECT_EQ(form.CurrentPage(), form.MainPage);
    // The sequence ends back on item 0, to check that going back to the first page works too.
    const std::pair<int, QWidget*> pages[] = {{1, form.FoldersPage}, {2, form.IndicatorPage}, {0, form.MainPage}};
    for (const auto& [item, page] : pages) {
        tree->setCurrentItem(tree->topLevelItem(item));
        EXPECT_EQ(form.CurrentPage(), page) << tree->topLevelItem(item)->text(0).toStdString();
        for (QWidget* other : {form.MainPage, form.FoldersPage, form.IndicatorPage, form.NetPage})
            EXPECT_EQ(other->isVisible(), other == page);
    }
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Основные"));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("Каталоги"));
    EXPECT_EQ(tree->topLevelItem(2)->text(0), QStringLiteral("Индикация"));
}

TEST_F(ProgSetDialog, UnwritableFileIsReportedAndNothingIsApplied)
{
    QDir().mkpath(exe.File("ini/ProgSet.ini"));   // a folder where the file should be
    CreateWindows();
    NotConfirmClose = false;
    TProgSetForm form(main);
    form.show();
    form.cbNotConfirmClose->setChecked(true);
    form.ApplyBtn->click();

    // The message names the full path of the file.
    EXPECT_EQ(Shown(), QStringList{"Не удалось записать настройки в файл " + exe.File("ini/ProgSet.ini")});
    // The dialog stays open after the failure.
    EXPECT_TRUE(form.isVisible());
    // Nothing is applied when the write fails.
    EXPECT_FALSE(NotConfirmClose);
}

TEST_F(ProgSetDialog, CommandOpensANewDialogAndLeavesTheStartupOneAlone)
{
    CreateWindows();
    // This is the dialog CreateWindows made at start-up.
    TProgSetForm* const startup = windows.ProgSetForm.get();
    ASSERT_NE(startup, nullptr);
    QWidget* shown = nullptr;
    // The callback runs while the modal dialog is open: it checks the title and the initial focus,
    // changes a box and clicks Применить.
    ModalWatcher watcher([&](QWidget& modal) {
        shown = &modal;
        auto* form = qobject_cast<TProgSetForm*>(&modal);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Настройка программы"));
        EXPECT_EQ(form->focusWidget(), form->TreeView1);
        form->cbNotConfirmClose->setChecked(true);
        ClickButton(modal, QStringLiteral("Применить"));
    });
    main->actProgSet->trigger();

    // Exactly one modal dialog was opened.
    EXPECT_EQ(watcher.Seen(), 1);
    EXPECT_NE(shown, startup);
    EXPECT_TRUE(NotConfirmClose);
    // The start-up dialog neither saw the change nor became visible.
    EXPECT_FALSE(startup->cbNotConfirmClose->isChecked());
    EXPECT_FALSE(startup->isVisible());
    EXPECT_TRUE(SettingsFile().contains("NotConfirmClose=1\r\n"));
}

}  // namespace
