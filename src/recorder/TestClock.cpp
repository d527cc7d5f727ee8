/*
 * When the test variable is set, the program's clock starts at its time and advances by the real
 * elapsed milliseconds.
 */
#include "recorder/TestClock.h"

#include "platform/DateTime.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <memory>

bool InstallTestClock()
{
    const QByteArray value = qgetenv("CALORIVA_TEST_CLOCK");
    if (value.isEmpty())
        return true;
    const QDateTime start = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODateWithMs);
    if (!start.isValid())
        return false;
    // Shared so that every copy of the clock function reads the one timer started here.
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    SetClock([start, elapsed] { return start.addMSecs(elapsed->elapsed()); });
    return true;
}
