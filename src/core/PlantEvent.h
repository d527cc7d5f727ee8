#pragma once
// What happens to a measurement besides its values: a value beyond its
// limit and back, a lost instrument, a silent stream, a broker that cannot
// be reached and values that did not fit its queue. Events go to the
// events file beside the recording, to the broker and to the recorder's
// output.
#include "platform/DateTime.h"

#include <QMetaType>
#include <QString>
#include <QtGlobal>

enum class TPlantEventKind {
    AlarmBegin,         // a value stayed beyond its limit for the delay
    AlarmEnd,           // the value came back inside by the hysteresis
    DeviceLost,
    DeviceBack,
    StreamSilent,       // the instrument answers but sends no values
    StreamBack,
    BrokerUnreachable,
    BrokerBack,
    ValuesDropped,      // values that did not fit the publisher's queue
};

// The events that carry a channel, a side, a limit and a value.
inline bool IsAlarmEvent(TPlantEventKind kind)
{
    return kind == TPlantEventKind::AlarmBegin || kind == TPlantEventKind::AlarmEnd;
}

enum class TAlarmSide { None, High, Low };

struct TPlantEvent {
    TPlantEventKind Kind = TPlantEventKind::AlarmBegin;
    TDateTime Time = 0;           // when it happened
    int Channel = 0;              // 1..4 for alarms, 0 otherwise
    TAlarmSide Side = TAlarmSide::None;
    double Limit = 0;             // alarms: the limit crossed
    double Value = 0;             // alarms: the value at Time
    // Alarms: since when the value has been beyond the limit. BrokerBack:
    // since when the broker could not be reached. ValuesDropped: the time
    // of the first value that did not fit. 0: none.
    TDateTime Since = 0;
    qint64 Count = 0;             // ValuesDropped: how many values
    QString Detail;               // BrokerUnreachable, DeviceLost: why, when known
};
Q_DECLARE_METATYPE(TPlantEvent)

// The event's name in the events file ("Начало тревоги").
QString PlantEventCaption(TPlantEventKind kind);
// "верхний", "нижний", or empty.
QString AlarmSideCaption(TAlarmSide side);
// One line for a person: the recorder's output, the window's alarm line
// ("Канал 1: выше верхнего предела 1200 с 13.12.2026 14:05:33, значение 1203.5").
QString PlantEventText(const TPlantEvent& event);
