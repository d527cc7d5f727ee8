#pragma once
// Stands in for the desktop's xdg-open while it lives, since no web browser
// can run in a test: a script first on the PATH that notes every address it
// is given and ends as xdg-open does on a machine with a browser (0) or
// without one (3, "no method available"). Missing takes xdg-open off the
// PATH altogether.
#include "support/TempExeDir.h"

#include <QDir>
#include <QFile>
#include <QStringList>

class FakeXdgOpen {
public:
    enum class Machine { WithBrowser, WithoutBrowser, Missing };

    explicit FakeXdgOpen(Machine machine) : path_(qgetenv("PATH"))
    {
        Become(machine);
    }
    ~FakeXdgOpen() { qputenv("PATH", path_); }
    FakeXdgOpen(const FakeXdgOpen&) = delete;
    FakeXdgOpen& operator=(const FakeXdgOpen&) = delete;

    void Become(Machine machine)
    {
        const QString script = dir_.File(QStringLiteral("bin/xdg-open"));
        QFile::remove(script);
        if (machine != Machine::Missing) {
            dir_.WriteFile(QStringLiteral("bin/xdg-open"),
                           "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + QFile::encodeName(Log()) + "'\nexit " +
                               (machine == Machine::WithBrowser ? "0" : "3") + "\n");
            QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        QDir().mkpath(dir_.File(QStringLiteral("bin")));
        // Without xdg-open nothing else is needed on the PATH.
        qputenv("PATH", QFile::encodeName(dir_.File(QStringLiteral("bin"))) +
                            (machine == Machine::Missing ? QByteArray() : ":" + path_));
    }

    // The addresses xdg-open was given, in order.
    QStringList Opened() const
    {
        return QString::fromUtf8(dir_.ReadFile(QStringLiteral("opened.log"))).split('\n', Qt::SkipEmptyParts);
    }

private:
    QString Log() const { return dir_.File(QStringLiteral("opened.log")); }

    TempExeDir dir_;
    QByteArray path_;
};
