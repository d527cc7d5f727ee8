// The about box: its texts, shown without blocking, and the three ways it
// closes.
#include "FileCommandsFixture.h"

#include "app/About.h"
#include "support/EventLoop.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

class AboutTest : public FileCommandsTest {
protected:
    // The box the about command shows, or null.
    TAbout* ShowAbout()
    {
        Main().actAboutExecute();
        // The box is looked up as a child of the main window, so a box shown with any other parent
        // would give null.
        return Main().findChild<TAbout*>();
    }
};

TEST_F(AboutTest, ShowsTheProgramNameAndTheVersionOfItsFileWithoutBlocking)
{
    TAbout* about = ShowAbout();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    // The box is not modal: the about command has returned while the box is still visible.
    EXPECT_FALSE(about->isModal());
    EXPECT_EQ(about->ProductName()->text(), QStringLiteral("Caloriva"));
    EXPECT_EQ(about->Version()->text(), QStringLiteral("Версия ") + QStringLiteral(CALORIVA_TEST_VERSION));
    EXPECT_FALSE(about->ProgramIcon()->pixmap().isNull());
}

TEST_F(AboutTest, ClosesOnEscAndOnADoubleClickOnItsPicture)
{
    for (bool byEsc : {true, false}) {
        SCOPED_TRACE(byEsc ? "Esc" : "double click");
        // The QPointer turns null when the box is deleted, which is how the test tells freed from
        // merely hidden.
        QPointer<TAbout> about = ShowAbout();
        ASSERT_FALSE(about.isNull());
        if (byEsc) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(about.data(), &esc);
        } else {
            QLabel* icon = about->ProgramIcon();
            // The double click is sent to the label itself at its centre, in both local and global
            // coordinates.
            const QPointF at(icon->width() / 2.0, icon->height() / 2.0);
            QMouseEvent dbl(QEvent::MouseButtonDblClick, at, icon->mapToGlobal(at), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(icon, &dbl);
        }
        // Closed and freed: the box exists for one showing.
        EXPECT_TRUE(PumpUntil([&] { return about.isNull(); }));
    }
}

TEST_F(AboutTest, ClosesWhenItLosesTheFocus)
{
    QPointer<TAbout> about = ShowAbout();
    ASSERT_FALSE(about.isNull());
    about->activateWindow();
    // Some window systems never give the box the focus; the test is skipped there, because losing
    // the focus could not happen.
    if (!PumpUntil([&] { return about->isActiveWindow(); }))
        GTEST_SKIP() << "the window system gives no focus to windows here";
    // Showing and activating a second top-level window takes the focus away from the box.
    QWidget other;
    other.show();
    other.activateWindow();

    EXPECT_TRUE(PumpUntil([&] { return about.isNull(); }));
}
