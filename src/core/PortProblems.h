#pragma once
// What to tell the user about ports that exist but could not be opened: a
// missing access right or a program that holds the port looks to the scan
// exactly like "no instrument", but the user can mend both.
#include "platform/CommPortDriver.h"

#include <QList>
#include <QString>

struct TPortProblem {
    int PortNumber = 0;   // 1 to 4
    QString Device;
    TCommPortDriver::OpenFailure Failure = TCommPortDriver::OpenFailure::None;
};

// Only access and busy failures are kept; a missing device or one that is no
// serial line is the ordinary "no instrument".
bool IsReportable(TCommPortDriver::OpenFailure failure);

struct TPortMapping;

// Keeps the problem of a port that exists but did not open (no access,
// busy), when it is worth telling: the port is one found on this machine or
// named by the user, not one of the traditional /dev/ttyS* of a machine
// without a UART, which are closed to most users and say nothing about the
// instrument. False when there is nothing to tell.
bool NotePortProblem(const TCommPortDriver& port, int portNumber, const TPortMapping& mapping,
                     QList<TPortProblem>& problems);

// One Russian message for all problems, access first; it names each device
// and, for access, the group that owns the device and the user to add to it.
// Empty for an empty list.
QString PortProblemsMessage(const QList<TPortProblem>& problems);
