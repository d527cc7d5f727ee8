#pragma once
// Section [Mqtt] of ini/ProgSet.ini: whether and where the measured values
// are published, and how densely.
#include "core/SettingsKeys.h"

#include <QString>
#include <QStringList>

struct TMqttSettings {
    bool Enabled = ProgSet::DefMqttEnabled;
    QString Host = QString::fromLatin1(ProgSet::DefMqttHost);
    int Port = ProgSet::DefMqttPort;
    // Empty: the publisher makes one of the host name and the process.
    QString ClientId;
    // Empty: no user name and password are sent.
    QString User;
    QString Password;
    // The certificate authority that signed the broker's certificate; set,
    // it switches TLS on. As written in the file: a relative name is beside
    // the program.
    QString CaFile;
    // Topics begin with it; never empty, never ends with "/".
    QString Prefix = QString::fromLatin1(ProgSet::DefMqttPrefix);
    int Qos = ProgSet::DefMqttQos;        // of the values; 0 or 1
    double MaxRate = ProgSet::DefMqttMaxRate;  // values per second per channel; 0: every value
    int QueueSize = ProgSet::DefMqttQueueSize;
};

bool operator==(const TMqttSettings& a, const TMqttSettings& b);
inline bool operator!=(const TMqttSettings& a, const TMqttSettings& b) { return !(a == b); }

// A missing or empty key gives its default. A value out of its range or
// not a number gives the default too and is described in `problems`
// ("Port=70000" and why), so that a typing error never passes unnoticed.
TMqttSettings ReadMqttSettings(const QString& exeDir, QStringList* problems = nullptr);

// Writes every key of the section; other lines of the file stay as they
// were. False when the file could not be written.
bool WriteMqttSettings(const QString& exeDir, const TMqttSettings& settings);
