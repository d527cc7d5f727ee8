// The message about ports that exist but did not open, on device files whose
// owner and rights the test sets.
#include "core/PortProblems.h"

#include "support/TempExeDir.h"

#include <QFile>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Failure = TCommPortDriver::OpenFailure;

// The user's login name is expected inside the usermod advice of the message.
QString UserName() { return QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name); }

TEST(PortProblemsMessage, NamesTheDevicesTheGroupAndTheUser)
{
    TempExeDir dir;
    dir.WriteFile("ttyUSB0", "");
    dir.WriteFile("ttyUSB1", "");
    const QString first = dir.File("ttyUSB0");
    const QString second = dir.File("ttyUSB1");
    // The test is skipped rather than failed where there is no dialout group or the file cannot be
    // given to it.
    const group* gr = ::getgrnam("dialout");
    if (gr == nullptr || ::chown(QFile::encodeName(first).constData(), ::geteuid(), gr->gr_gid) != 0)
        GTEST_SKIP() << "cannot give a file to the group dialout here";
    // Mode 0660 opens the device to its group, which is the case where the message advises joining
    // that group.
    ASSERT_EQ(::chmod(QFile::encodeName(first).constData(), 0660), 0);
    ASSERT_EQ(::chown(QFile::encodeName(second).constData(), ::geteuid(), gr->gr_gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(second).constData(), 0660), 0);

    const QString user = UserName();
    EXPECT_EQ(PortProblemsMessage({{1, first, Failure::NoAccess}}),
              "Нет доступа к порту Com1 (" + first + "): у пользователя нет прав на устройство.\r\n"
              "Доступ к порту дают права группы dialout, которой принадлежит устройство: добавьте пользователя " +
                  user + " в эту группу (команда sudo usermod -aG dialout " + user +
                  "), затем выйдите из системы и войдите снова.");

    // Two adapters and a busy port: one message, access first, each group advised once.
    const QString all = PortProblemsMessage(
        {{1, first, Failure::Busy}, {2, second, Failure::NoAccess}, {3, first, Failure::NoAccess}});
    // NoAccess entries are merged into one plural sentence in the given order, ahead of Busy
    // entries, which follow after a blank line; two devices of the same group yield a single
    // usermod line.
    EXPECT_TRUE(all.startsWith("Нет доступа к портам Com2 (" + second + "), Com3 (" + first + "):")) << all.toStdString();
    EXPECT_EQ(all.count(QStringLiteral("usermod")), 1);
    EXPECT_TRUE(all.endsWith("\r\n\r\nПорт Com1 (" + first + ") занят другой программой.\r\n"
                             "Закройте программу, которая работает с портом, и повторите поиск прибора."))
        << all.toStdString();
}

TEST(PortProblemsMessage, DeviceOpenToNoGroupAsksTheAdministrator)
{
    TempExeDir dir;
    dir.WriteFile("ttyS4", "");
    const QString device = dir.File("ttyS4");
    // With mode 0600 no group may open the device, so the message asks the administrator instead
    // of giving a usermod command, and the re-login hint stays.
    ASSERT_EQ(::chmod(QFile::encodeName(device).constData(), 0600), 0);
    const QString text = PortProblemsMessage({{4, device, Failure::NoAccess}});
    EXPECT_TRUE(text.contains(QStringLiteral("Попросите администратора открыть порт группе dialout"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("войдите снова")));
}

TEST(PortProblemsMessage, OnlyAccessAndBusyAreWorthTelling)
{
    // Only NoAccess and Busy are reported; an empty list gives an empty message.
    for (Failure f : {Failure::None, Failure::Missing, Failure::Other})
        EXPECT_FALSE(IsReportable(f));
    EXPECT_TRUE(IsReportable(Failure::NoAccess));
    EXPECT_TRUE(IsReportable(Failure::Busy));
    EXPECT_TRUE(PortProblemsMessage({}).isEmpty());
}

} // namespace
