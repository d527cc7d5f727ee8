/*
 * Turns failed port openings into one message for the user. NotePortProblem collects the access
 * and busy failures of ports that stayed closed and were mapped from the command line, the
 * settings or the present devices. PortProblemsMessage groups these into an access paragraph and a
 * busy paragraph. For access failures, each device's owner group and rights are read with stat.
 * The advice then names the group to join and the effective user, or asks an administrator when no
 * group may both read and write the device.
 */
#include "core/PortProblems.h"

#include "core/PortMap.h"

#include <QFile>
#include <QStringList>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Failure = TCommPortDriver::OpenFailure;

// Gives, for example, "Com2 (/dev/ttyUSB0)" for port 2 on that device.
QString PortText(const TPortProblem& p)
{
    return QStringLiteral("Com%1 (%2)").arg(p.PortNumber).arg(p.Device);
}

QString UserName()
{
    // The name of the effective user; when the password database has no entry for it, the literal
    // text $USER goes into the advice instead.
    if (const passwd* pw = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return QStringLiteral("$USER");
}

// The group that may read and write the device; empty when the device's
// rights give no group that access (or the group is root's own).
QString AccessGroup(const QString& device)
{
    struct stat st {};
    if (::stat(QFile::encodeName(device).constData(), &st) != 0 || st.st_gid == 0)
        return QString();
    // Both the group read bit and the group write bit are needed: mode 0640, where the group may
    // only read, gives an empty result.
    if ((st.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP))
        return QString();
    if (const group* gr = ::getgrgid(st.st_gid))
        return QString::fromLocal8Bit(gr->gr_name);
    return QString();
}

QString AccessAdvice(const QList<TPortProblem>& noAccess)
{
    QStringList groups;
    bool closed = false;
    for (const TPortProblem& p : noAccess) {
        // Groups are kept once each, in the order first met: two devices of group dialout give one
        // advice. Any device with no usable group adds a single closing paragraph for all such
        // devices.
        const QString group = AccessGroup(p.Device);
        if (group.isEmpty())
            closed = true;
        else if (!groups.contains(group))
            groups << group;
    }
    const QString user = UserName();
    QStringList advice;
    for (const QString& group : groups)
        advice << QStringLiteral("Доступ к порту дают права группы %1, которой принадлежит устройство: "
                                 "добавьте пользователя %2 в эту группу (команда sudo usermod -aG %1 %2), "
                                 "затем выйдите из системы и войдите снова.")
                      .arg(group, user);
    if (closed)
        advice << QStringLiteral("Права устройства не дают доступа ни одной группе пользователей. "
                                 "Попросите администратора открыть порт группе dialout "
                                 "и добавить в неё пользователя %1, затем выйдите из системы и войдите снова.")
                      .arg(user);
    return advice.join(QStringLiteral("\r\n"));
}

} // namespace

bool IsReportable(TCommPortDriver::OpenFailure failure)
{
    return failure == Failure::NoAccess || failure == Failure::Busy;
}

bool NotePortProblem(const TCommPortDriver& port, int portNumber, const TPortMapping& mapping,
                     QList<TPortProblem>& problems)
{
    if (port.Connected() || !IsReportable(port.LastFailure()) || mapping.Source == TPortSource::Default)
        return false;
    problems << TPortProblem{portNumber, port.DevicePath(), port.LastFailure()};
    return true;
}

QString PortProblemsMessage(const QList<TPortProblem>& problems)
{
    QList<TPortProblem> noAccess;
    QStringList busy;
    // Failures other than NoAccess and Busy are dropped here; a list of one port takes the
    // singular wording, and more ports take the plural.
    for (const TPortProblem& p : problems) {
        if (p.Failure == Failure::NoAccess)
            noAccess << p;
        else if (p.Failure == Failure::Busy)
            busy << PortText(p);
    }
    QStringList paragraphs;
    if (!noAccess.isEmpty()) {
        QStringList ports;
        for (const TPortProblem& p : noAccess)
            ports << PortText(p);
        paragraphs << (ports.size() == 1 ? QStringLiteral("Нет доступа к порту ") : QStringLiteral("Нет доступа к портам ")) +
                          ports.join(QStringLiteral(", ")) + QStringLiteral(": у пользователя нет прав на устройство.\r\n") +
                          AccessAdvice(noAccess);
    }
    if (!busy.isEmpty())
        paragraphs << (busy.size() == 1 ? QStringLiteral("Порт ") + busy.first() + QStringLiteral(" занят другой программой.")
                                        : QStringLiteral("Порты ") + busy.join(QStringLiteral(", ")) +
                                              QStringLiteral(" заняты другой программой.")) +
                          QStringLiteral("\r\nЗакройте программу, которая работает с портом, и повторите поиск прибора.");
    // Paragraphs are separated by a blank CRLF line, access first; with no problems the join of an
    // empty list gives an empty string.
    return paragraphs.join(QStringLiteral("\r\n\r\n"));
}
