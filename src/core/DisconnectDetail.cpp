/*
 * Turns a disconnect reason into text naming the port label and its device, as "Com1
 * (/dev/ttyS0)". Reasons that are not faults leave the switch and give an empty string.
 */
#include "core/MeasuringCore.h"

QString DisconnectDetail(TDisconnectReason reason, const TInstrumentInfo& instrument)
{
    const QString port = PortLabel(instrument.PortName) + QStringLiteral(" (") + instrument.Device + QLatin1Char(')');
    switch (reason) {
    case TDisconnectReason::DeviceLost:
        return QStringLiteral("порт %1 недоступен").arg(port);
    case TDisconnectReason::CommandsFailed:
        return QStringLiteral("прибор на порту %1 не отвечает на команды").arg(port);
    case TDisconnectReason::Requested:
    case TDisconnectReason::Silent:
        break;
    }
    return QString();
}
