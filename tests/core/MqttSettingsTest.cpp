// Section [Mqtt] of ini/ProgSet.ini: defaults, what is read, what is refused
// and why, and what is written.
#include "core/MqttSettings.h"

#include "core/ProgSettings.h"
#include "support/TempExeDir.h"

#include <gtest/gtest.h>

namespace {

TEST(MqttSettingsTest, NoSectionGivesTheDefaults)
{
    TempExeDir dir;
    QStringList problems;
    const TMqttSettings s = ReadMqttSettings(dir.Path(), &problems);
    EXPECT_FALSE(s.Enabled);
    EXPECT_EQ(s.Host, "localhost");
    EXPECT_EQ(s.Port, 1883);
    EXPECT_TRUE(s.ClientId.isEmpty());
    EXPECT_TRUE(s.User.isEmpty());
    EXPECT_TRUE(s.CaFile.isEmpty());
    EXPECT_EQ(s.Prefix, "caloriva");
    EXPECT_EQ(s.Qos, 1);
    EXPECT_EQ(s.MaxRate, 0);
    EXPECT_EQ(s.QueueSize, 100000);
    EXPECT_TRUE(problems.isEmpty());
}

// The section header and the Enabled key are written in lower case here, so a match still happens
// when the case differs. Host keeps its surrounding spaces in the file, and the expectations below
// show they are trimmed. A comma decimal separator and a password containing '=' and ';' are also
// covered.
TEST(MqttSettingsTest, ReadsTheSection)
{
    TempExeDir dir;
    dir.WriteFile("ini/ProgSet.ini",
                  "[mqtt]\r\n"
                  "enabled=1\r\n"
                  "Host= broker.plant.local \r\n"
                  "Port=8883\r\n"
                  "ClientId=furnace-3\r\n"
                  "User=caloriva\r\n"
                  "Password=s=cret;1\r\n"
                  "CaFile=ini/plant-ca.crt\r\n"
                  "Prefix=plant/furnaces/\r\n"
                  "Qos=0\r\n"
                  "MaxRate=2,5\r\n"
                  "QueueSize=5000\r\n");
    QStringList problems;
    const TMqttSettings s = ReadMqttSettings(dir.Path(), &problems);
    EXPECT_TRUE(s.Enabled);
    EXPECT_EQ(s.Host, "broker.plant.local");
    EXPECT_EQ(s.Port, 8883);
    EXPECT_EQ(s.ClientId, "furnace-3");
    EXPECT_EQ(s.User, "caloriva");
    // The value is everything after the first '=' on the line, so later '=' and ';' characters
    // stay part of the password.
    EXPECT_EQ(s.Password, "s=cret;1");
    EXPECT_EQ(s.CaFile, "ini/plant-ca.crt");
    EXPECT_EQ(s.Prefix, "plant/furnaces") << "a trailing slash would make an empty topic level";
    EXPECT_EQ(s.Qos, 0);
    // "2,5" in the file comes back as 2.5.
    EXPECT_EQ(s.MaxRate, 2.5);
    EXPECT_EQ(s.QueueSize, 5000);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
}

// Each case writes a one-line section into a fresh directory. A refused value must leave its field
// at the default and produce exactly one problem that starts with "Key=value: ". The Prefix=/ and
// Host= cases fall back to the default without any problem.
TEST(MqttSettingsTest, ValuesOutOfRangeGiveTheDefaultAndAreNamed)
{
    struct Case {
        const char* line;
        const char* problem;   // the start of the problem's text; empty: none
    };
    // The cases cover the 1..65535 port range, a space inside a number, QoS 2, an upper bound on
    // MaxRate, a QueueSize too large to fit, and the MQTT wildcards '#' and '+' in Prefix.
    const Case cases[] = {
        {"Port=0", "Port=0"},
        {"Port=65536", "Port=65536"},
        {"Port=18 83", "Port=18 83"},
        {"Qos=2", "Qos=2"},
        {"Qos=-1", "Qos=-1"},
        {"MaxRate=-1", "MaxRate=-1"},
        {"MaxRate=fast", "MaxRate=fast"},
        {"MaxRate=1e9", "MaxRate=1e9"},
        {"QueueSize=0", "QueueSize=0"},
        {"QueueSize=99999999999", "QueueSize=99999999999"},
        {"Prefix=plant/#", "Prefix=plant/#"},
        {"Prefix=+/x", "Prefix=+/x"},
        {"Prefix=/", ""},
        {"Host=", ""},
    };
    // A default-constructed TMqttSettings supplies the reference values. All six checked fields
    // are compared in every case, so a refused line must not disturb any other field.
    const TMqttSettings defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TempExeDir dir;
        dir.WriteFile("ini/ProgSet.ini", QByteArray("[Mqtt]\r\n") + c.line + "\r\n");
        QStringList problems;
        const TMqttSettings s = ReadMqttSettings(dir.Path(), &problems);
        EXPECT_EQ(s.Port, defaults.Port);
        EXPECT_EQ(s.Qos, defaults.Qos);
        EXPECT_EQ(s.MaxRate, defaults.MaxRate);
        EXPECT_EQ(s.QueueSize, defaults.QueueSize);
        EXPECT_EQ(s.Prefix, defaults.Prefix);
        EXPECT_EQ(s.Host, defaults.Host);
        // An empty problem string has a zero first character, so it means no problem is expected.
        if (*c.problem) {
            // This is an ASSERT so that problems[0] on the next line is never read from an empty
            // list.
            ASSERT_EQ(problems.size(), 1) << problems.join('\n').toStdString();
            EXPECT_TRUE(problems[0].startsWith(QString::fromUtf8(c.problem) + ": ")) << problems[0].toStdString();
        } else {
            EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
        }
    }
}

// The file has a comment line and sections before and after [Mqtt]. Writing must replace only the
// [Mqtt] contents. Reading back without a problems list shows that this argument is optional.
TEST(MqttSettingsTest, WrittenSettingsReadBackAndLeaveOtherLines)
{
    TempExeDir dir;
    dir.WriteFile("ini/ProgSet.ini", "; plant\r\n[Main]\r\nAutoSave=1\r\n[Mqtt]\r\nHost=old\r\n[Alarms]\r\nCh1High=5\r\n");
    TMqttSettings s;
    s.Enabled = true;
    s.Host = "10.0.0.5";
    s.Port = 1884;
    s.ClientId = "line-2";
    s.User = "u";
    s.Password = "p";
    s.CaFile = "/etc/ssl/ca.crt";
    s.Prefix = "plant";
    s.Qos = 0;
    s.MaxRate = 0.5;
    s.QueueSize = 1;
    ASSERT_TRUE(WriteMqttSettings(dir.Path(), s));

    const TMqttSettings back = ReadMqttSettings(dir.Path());
    EXPECT_TRUE(back.Enabled);
    EXPECT_EQ(back.Host, "10.0.0.5");
    EXPECT_EQ(back.Port, 1884);
    EXPECT_EQ(back.ClientId, "line-2");
    EXPECT_EQ(back.User, "u");
    EXPECT_EQ(back.Password, "p");
    EXPECT_EQ(back.CaFile, "/etc/ssl/ca.crt");
    EXPECT_EQ(back.Prefix, "plant");
    EXPECT_EQ(back.Qos, 0);
    EXPECT_EQ(back.MaxRate, 0.5);
    EXPECT_EQ(back.QueueSize, 1);
    const QByteArray file = dir.ReadFile("ini/ProgSet.ini");
    // The existing Host line keeps its place with the new value, and Enabled comes straight after
    // it. So keys already present are rewritten where they stand, and the others follow.
    EXPECT_TRUE(file.startsWith("; plant\r\n[Main]\r\nAutoSave=1\r\n[Mqtt]\r\nHost=10.0.0.5\r\nEnabled=1\r\n"))
        << file.toStdString();
    // The [Alarms] section after [Mqtt] must survive byte for byte at the end of the file.
    EXPECT_TRUE(file.endsWith("[Alarms]\r\nCh1High=5\r\n")) << file.toStdString();
}

}  // namespace
