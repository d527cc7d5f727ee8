// A recording made with the program, from the simulated instrument to the
// archive browser: found under its day, opened into the graph, saved under
// another name and deleted.
#include "FileCommandsFixture.h"

#include "app/ArhivForm.h"
#include "core/PortMap.h"
#include "support/Pyrosim.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>

// The recording is made with AutoSave on from a simulated Piro21 and then cleared from the graph,
// so everything checked later comes back through the archive.
TEST_F(FileCommandsTest, ARecordingIsFoundUnderItsDayOpensSavesElsewhereAndDeletes)
{
    Pyrosim sim(QStringLiteral("Piro21"));
    dir.CopyData("ini/Piro21.pir");
    // Port 1 is overridden to the simulator's device, so the name Com1 reaches the simulator.
    SetPortOverride(1, sim.DevicePath());
    Main().cpDRV.SetPortName(QStringLiteral("\\\\.\\Com1"));
    ASSERT_TRUE(Main().TryConnect()) << responder.Texts().join('|').toStdString();
    AutoSave = true;

    Main().actStartExecute();
    ASSERT_TRUE(IsMeasuring);
    QElapsedTimer t;
    t.start();
    // The test waits up to 5 s for five points on channel 1.
    while (Line(1).Count() < 5 && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    Main().actStopExecute();
    ASSERT_FALSE(IsMeasuring);
    const int recorded = Line(1).Count();
    ASSERT_GE(recorded, 5);
    // The graph is emptied, so the counts after opening come only from the file.
    Main().actClearExecute();
    ASSERT_EQ(Line(1).Count(), 0);

    auto browser = std::make_unique<TArhivForm>(&Main());
    // The day holds exactly one recording.
    ASSERT_EQ(browser->ComboBox1()->count(), 1);
    const QString name = browser->ComboBox1()->currentText();
    const QString path = ArhivDir + "/" + ArhDayFolderName(Date()) + "/" + name;

    browser->OpenButton()->click();
    EXPECT_TRUE(FileLoaded);
    // Every value the stream brought while recording is in the file.
    EXPECT_GE(Line(1).Count(), recorded);

    const QString copy = dir.File("copy.prv");
    // The answer has no extension, and the file is then read as copy.prv.
    responder.files = {dir.File("copy")};
    Main().actFileSaveExecute();
    const TArh saved = ReadArh(copy);
    const TArh original = ReadArh(path);
    ASSERT_EQ(saved.Points.size(), original.Points.size());
    EXPECT_EQ(saved.GMode.Title, Pirometr()->GModes.GMods[Pirometr()->GModes.ActiveGMode].Title);

    // The delete confirmation is answered Yes.
    responder.answers = {MsgResult::Yes};
    browser->DeleteButton()->click();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(browser->ComboBox1()->count(), 0);
    EXPECT_TRUE(QFileInfo::exists(copy));

    // The browser is destroyed before the disconnect and the removal of the port overrides.
    browser.reset();
    Main().Disconnect();
    ClearPortOverrides();
}
