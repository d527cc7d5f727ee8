// The Debian package as a user gets it: built by cpack from the build tree,
// its declared dependencies and contents, lintian's verdict, and the
// unpacked program started headless against the unpacked simulator far
// enough to connect.
#include "support/TempExeDir.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const QString kProgramDir = QStringLiteral("usr/" CALORIVA_PROGRAM_DIR);

// Runs a tool to its end; its standard output, or a failure with its errors.
::testing::AssertionResult RunTool(const QString& program, const QStringList& arguments, QString& output,
                               int timeoutMs = 240000)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return ::testing::AssertionFailure() << program.toStdString() << " " << arguments.join(' ').toStdString()
                                             << ": " << process.readAllStandardError().toStdString()
                                             << process.readAllStandardOutput().toStdString();
    output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return ::testing::AssertionSuccess();
}

// Contents and declared dependencies of the package: each library the
// programs link, at the version dpkg-shlibdeps found they need.
void ExpectProgramFolderAndMenuEntry(const QString& package)
{
    QString depends;
    ASSERT_TRUE(RunTool("dpkg-deb", {"-f", package, "Depends"}, depends));
    for (const char* needed : {"libqt6core6", "libqt6widgets6", "libqt6serialport6", "libqt6printsupport6",
                               "libqcustomplot2.1-qt6", "libxlsxwriter4", "libmosquitto1"})
        EXPECT_TRUE(depends.contains(QLatin1String(needed) + " (>= ")) << needed << " in " << depends.toStdString();

    QString listing;
    ASSERT_TRUE(RunTool("dpkg-deb", {"-c", package}, listing));
    const QString program = "./" + kProgramDir + "/";
    for (const QString& file : {program + "caloriva", program + "pyrosim", program + "caloriva-rec", program + "dlls/libVendrix.so",
                                program + "dlls/libMirandel.so", program + "dlls/libCalorivaPlatform.so",
                                program + "ini/Piro21.pir", program + "ini/PiroU.pir", program + "bmp/Piro21.png",
                                program + "profiles/Piro21.ini", QStringLiteral("./usr/share/applications/caloriva.desktop"),
                                QStringLiteral("./usr/share/icons/hicolor/scalable/apps/caloriva.svg")})
        EXPECT_TRUE(listing.contains(file + "\n")) << file.toStdString();
    for (const char* file : {"./usr/share/man/man1/caloriva.1.gz", "./usr/share/man/man1/pyrosim.1.gz",
                             "./usr/share/man/man1/caloriva-rec.1.gz", "./usr/lib/systemd/system/caloriva-rec.service",
                             "./usr/share/doc/caloriva/copyright", "./usr/share/doc/caloriva/changelog.gz"})
        EXPECT_TRUE(listing.contains(QLatin1String(file) + "\n")) << file;
    EXPECT_TRUE(listing.contains(program + "help/")) << listing.toStdString();
    EXPECT_TRUE(listing.contains("./usr/bin/caloriva -> ../" CALORIVA_PROGRAM_DIR "/caloriva\n"));
    EXPECT_TRUE(listing.contains("./usr/bin/caloriva-rec -> ../" CALORIVA_PROGRAM_DIR "/caloriva-rec\n"));
}

// systemd's own check accepts the recorder's service as the package
// installs it: its program there, its manual page found, no word of
// complaint. The unpacked package is the root, with the system's targets
// that every service depends on.
void ExpectServiceVerified(const QString& root)
{
    const QString units = root + "/usr/lib/systemd/system";
    for (const QFileInfo& unit : QDir(QStringLiteral("/usr/lib/systemd/system"))
                                     .entryInfoList({QStringLiteral("*.target"), QStringLiteral("*.slice")}, QDir::Files))
        QFile::copy(unit.filePath(), units + "/" + unit.fileName());
    QProcess verify;
    verify.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MANPATH"), root + "/usr/share/man");
    verify.setProcessEnvironment(env);
    verify.start(QStringLiteral("systemd-analyze"),
                 {"verify", "--root=" + root, QStringLiteral("/usr/lib/systemd/system/caloriva-rec.service")});
    ASSERT_TRUE(verify.waitForFinished(60000)) << "systemd-analyze did not finish: is systemd installed?";
    const QString report = QString::fromLocal8Bit(verify.readAll());
    EXPECT_EQ(verify.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(verify.exitCode(), 0) << report.toStdString();
    EXPECT_EQ(report, QString());

    QFile service(units + "/caloriva-rec.service");
    ASSERT_TRUE(service.open(QIODevice::ReadOnly));
    const QByteArray text = service.readAll();
    for (const char* line : {"\nType=notify\n", "\nExecStart=/usr/" CALORIVA_PROGRAM_DIR "/caloriva-rec\n",
                             "\nUser=caloriva\n", "\nGroup=dialout\n", "\nRestart=on-failure\n", "\nWatchdogSec="})
        EXPECT_TRUE(text.contains(line)) << line;
}

// Debian's package checker finds no error (warnings are shown, not failed).
void ExpectNoLintianError(const QString& package)
{
    QProcess lintian;
    lintian.setProcessChannelMode(QProcess::MergedChannels);
    lintian.start(QStringLiteral("lintian"), {"--no-tag-display-limit", package});
    ASSERT_TRUE(lintian.waitForFinished(240000)) << "lintian did not finish: is it installed?";
    const QString report = QString::fromLocal8Bit(lintian.readAll());
    const QStringList errors = report.split('\n').filter(QRegularExpression(QStringLiteral("^E: ")));
    EXPECT_TRUE(errors.isEmpty()) << report.toStdString();
    EXPECT_EQ(lintian.exitStatus(), QProcess::NormalExit);
}

// One test: cpack is the costly part, and two packagings of one build tree
// must not run side by side.
TEST(DebianPackage, BuildsUnpacksAndConnectsToTheSimulatorItCarries)
{
    TempExeDir work;
    QString output;
    ASSERT_TRUE(RunTool(QStringLiteral(CALORIVA_CPACK),
                    {"-G", "DEB", "--config", CALORIVA_BUILD_DIR "/CPackConfig.cmake", "-B", work.Path()}, output));
    const QStringList debs = QDir(work.Path()).entryList({"caloriva_*.deb"}, QDir::Files);
    ASSERT_EQ(debs.size(), 1) << debs.join(' ').toStdString();
    const QString package = work.File(debs.first());
    ExpectProgramFolderAndMenuEntry(package);
    ExpectNoLintianError(package);

    const QString root = work.File("root");
    ASSERT_TRUE(RunTool("dpkg-deb", {"-x", package, root}, output));
    const QString programDir = root + "/" + kProgramDir;
    const QString log = work.File("pyrosim.log");

    QProcess sim;
    sim.start(root + "/usr/bin/pyrosim",
              {"--pty", "--profile", programDir + "/profiles/Piro21.ini", "--log", log});
    ASSERT_TRUE(sim.waitForStarted(10000));
    ASSERT_TRUE(sim.waitForReadyRead(10000)) << sim.readAllStandardError().toStdString();
    const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();
    ASSERT_TRUE(device.startsWith("/dev/")) << device.toStdString();

    // The other ports point nowhere, so the machine's own ports stay untouched.
    QProcess caloriva;
    caloriva.start(root + "/usr/bin/caloriva",
                   {"--port", "Com1=" + device, "--port", "Com2=" + work.File("none2"), "--port",
                    "Com3=" + work.File("none3"), "--port", "Com4=" + work.File("none4")});
    ASSERT_TRUE(caloriva.waitForStarted(10000));

    // The signature, then the correction coefficient: the connection stands.
    QStringList received;
    QDeadlineTimer deadline(60000);
    while (!received.contains(QStringLiteral("3")) && !deadline.hasExpired() &&
           caloriva.state() == QProcess::Running) {
        QThread::msleep(50);
        QFile file(log);
        if (file.open(QIODevice::ReadOnly))
            received = QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    EXPECT_EQ(caloriva.state(), QProcess::Running) << caloriva.readAllStandardError().toStdString();
    ASSERT_TRUE(received.contains(QStringLiteral("3"))) << received.join(',').toStdString();
    EXPECT_EQ(received.first(), QStringLiteral("1"));

    // The program runs on the package's own libraries and description files.
    QFile maps(QStringLiteral("/proc/%1/maps").arg(caloriva.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QString mapped = QString::fromLocal8Bit(maps.readAll());
    EXPECT_TRUE(mapped.contains(programDir + "/dlls/libVendrix.so")) << mapped.toStdString();
    EXPECT_TRUE(QFileInfo(programDir + "/Arhiv").isDir());

    QFile entry(root + "/usr/share/applications/caloriva.desktop");
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QByteArray desktop = entry.readAll();
    EXPECT_TRUE(desktop.contains("\nExec=caloriva\n")) << desktop.toStdString();
    EXPECT_TRUE(desktop.contains("\nIcon=caloriva\n")) << desktop.toStdString();

    caloriva.kill();
    caloriva.waitForFinished(10000);

    // The recorder of the package records the same instrument once the
    // window has let go of it.
    QProcess recorder;
    recorder.start(root + "/usr/bin/caloriva-rec",
                   {"--port", "Com1=" + device, "--archive", work.File("recordings"), "--for", "2s", "--quiet"});
    ASSERT_TRUE(recorder.waitForFinished(30000));
    const QString told = QString::fromUtf8(recorder.readAllStandardOutput());
    EXPECT_EQ(recorder.exitCode(), 0) << told.toStdString() << recorder.readAllStandardError().toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("запись в файл ") + work.File("recordings/"))) << told.toStdString();
    sim.terminate();
    sim.waitForFinished(10000);

    ExpectServiceVerified(root);
}

} // namespace
