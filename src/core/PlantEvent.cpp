/*
 * Turns plant events into text for people: a short caption per kind, a caption per alarm side, and
 * a one-line description per event. PlantEventText picks which of Time, Since, Limit, Value, Count
 * and Detail to show by the event's kind. Alarm begin and end share one phrase built by Beyond:
 * the channel, the side, the limit and when the value crossed it.
 */
#include "core/PlantEvent.h"

#include "platform/NumberText.h"

namespace {

// Whole seconds, which is what most event lines show.
QString Moment(TDateTime time) { return FormatDateTime(QStringLiteral("dd.MM.yyyy hh:mm:ss"), time); }

// Milliseconds are used only for dropped values, whose first and last times can fall within the
// same second.
QString PreciseMoment(TDateTime time) { return FormatDateTime(QStringLiteral("dd.MM.yyyy hh:mm:ss.zzz"), time); }

QString Beyond(const TPlantEvent& e)
{
    // Any side other than High, None included, reads as the lower limit.
    return QStringLiteral("Канал %1: ").arg(e.Channel) +
           (e.Side == TAlarmSide::High ? QStringLiteral("выше верхнего предела ")
                                       : QStringLiteral("ниже нижнего предела ")) +
           FloatToStr(e.Limit) + QStringLiteral(" с ") + Moment(e.Since);
}

QString WithDetail(const QString& text, const QString& detail)
{
    // An empty detail adds nothing, so the line does not end in a bare colon.
    return detail.isEmpty() ? text : text + QStringLiteral(": ") + detail;
}

}  // namespace

QString PlantEventCaption(TPlantEventKind kind)
{
    switch (kind) {
    case TPlantEventKind::AlarmBegin: return QStringLiteral("Начало тревоги");
    case TPlantEventKind::AlarmEnd: return QStringLiteral("Конец тревоги");
    case TPlantEventKind::DeviceLost: return QStringLiteral("Прибор потерян");
    case TPlantEventKind::DeviceBack: return QStringLiteral("Прибор снова на связи");
    case TPlantEventKind::StreamSilent: return QStringLiteral("Нет данных от прибора");
    case TPlantEventKind::StreamBack: return QStringLiteral("Данные снова поступают");
    case TPlantEventKind::BrokerUnreachable: return QStringLiteral("Брокер MQTT недоступен");
    case TPlantEventKind::BrokerBack: return QStringLiteral("Брокер MQTT снова доступен");
    case TPlantEventKind::ValuesDropped: return QStringLiteral("Значения не отправлены брокеру");
    }
    // Reached only for a value that is not one of the listed kinds.
    return QString();
}

QString AlarmSideCaption(TAlarmSide side)
{
    switch (side) {
    case TAlarmSide::High: return QStringLiteral("верхний");
    case TAlarmSide::Low: return QStringLiteral("нижний");
    case TAlarmSide::None: break;
    }
    return QString();
}

QString PlantEventText(const TPlantEvent& e)
{
    switch (e.Kind) {
    case TPlantEventKind::AlarmBegin:
        return Beyond(e) + QStringLiteral(", значение ") + FloatToStr(e.Value);
    case TPlantEventKind::AlarmEnd:
        // For the end of an alarm, Since is when the value went beyond the limit, Time is when it
        // came back, and Value is the value at Time.
        return QStringLiteral("Конец тревоги. ") + Beyond(e) + QStringLiteral(" до ") + Moment(e.Time) +
               QStringLiteral(", значение ") + FloatToStr(e.Value);
    case TPlantEventKind::DeviceLost:
    case TPlantEventKind::BrokerUnreachable:
        return WithDetail(PlantEventCaption(e.Kind) + QStringLiteral(" с ") + Moment(e.Time), e.Detail);
    case TPlantEventKind::StreamSilent:
        // Since holds the last value's time, and it is 0 when no value came before the silence, so
        // the event's own time is shown instead.
        return PlantEventCaption(e.Kind) + QStringLiteral(" с ") + Moment(e.Since > 0 ? e.Since : e.Time);
    case TPlantEventKind::DeviceBack:
    case TPlantEventKind::StreamBack:
        return PlantEventCaption(e.Kind) + QStringLiteral(" с ") + Moment(e.Time);
    case TPlantEventKind::BrokerBack:
        return PlantEventCaption(e.Kind) + QStringLiteral(" с ") + Moment(e.Time) +
               (e.Since > 0 ? QStringLiteral(" (недоступен с ") + Moment(e.Since) + QLatin1Char(')') : QString());
    case TPlantEventKind::ValuesDropped:
        // Since and Time bound the dropped values: the first that did not fit and the time of this
        // event.
        return PlantEventCaption(e.Kind) + QStringLiteral(": очередь заполнена, пропущено ") +
               QString::number(e.Count) + QStringLiteral(" значений с ") + PreciseMoment(e.Since) +
               QStringLiteral(" по ") + PreciseMoment(e.Time);
    }
    return QString();
}
