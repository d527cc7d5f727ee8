// The settings dialog's pages for publishing to an MQTT broker and for the
// channels' alarm limits: where they sit, what they show, what "Применить"
// writes, and what it refuses.
#include "MainWindowFixture.h"

#include "app/ProgSetForm.h"
#include "core/ProgSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTreeWidget>

namespace {

// The fixture matches ProgSetDialog: each test starts with no settings file.
class ProgSetPlantPages : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        QFile::remove(exe.File("ini/ProgSet.ini"));
    }
    QByteArray SettingsFile() const { return exe.ReadFile(QStringLiteral("ini/ProgSet.ini")); }
    void WriteSettings(const QByteArray& bytes) const { exe.WriteFile(QStringLiteral("ini/ProgSet.ini"), bytes); }
};

TEST_F(ProgSetPlantPages, PagesSitBelowTheMainAndTheIndicatorItems)
{
    CreateWindows();
    TProgSetForm form(main);
    form.show();
    QTreeWidget* tree = form.TreeView1;
    // The MQTT page is a child of the first top-level item and the alarms page a child of the
    // third.
    QTreeWidgetItem* mqtt = tree->topLevelItem(0)->child(0);
    QTreeWidgetItem* alarms = tree->topLevelItem(2)->child(0);
    ASSERT_NE(mqtt, nullptr);
    ASSERT_NE(alarms, nullptr);
    EXPECT_EQ(mqtt->text(0), QStringLiteral("Публикация MQTT"));
    EXPECT_EQ(alarms->text(0), QStringLiteral("Пределы и тревоги"));
    // The parent is expanded, so the child is reachable without a click.
    EXPECT_TRUE(mqtt->parent()->isExpanded());
    tree->setCurrentItem(mqtt);
    EXPECT_EQ(form.CurrentPage(), form.MqttPage);
    EXPECT_TRUE(form.cbMqttEnabled->isVisible());
    tree->setCurrentItem(alarms);
    EXPECT_EQ(form.CurrentPage(), form.AlarmsPage);
    // The alarm arrays are indexed from 0, so index 0 is channel 1.
    EXPECT_TRUE(form.edAlarmHigh[0]->isVisible());
    EXPECT_FALSE(form.MqttPage->isVisible());
}

TEST_F(ProgSetPlantPages, ControlsShowTheSections)
{
    WriteSettings("[Mqtt]\r\nEnabled=1\r\nHost=broker.plant\r\nPort=8883\r\nClientId=furnace-3\r\nUser=u\r\n"
                  "Password=p\r\nCaFile=ini/ca.crt\r\nPrefix=plant\r\nQos=0\r\nMaxRate=2.5\r\nQueueSize=5000\r\n"
                  "[Alarms]\r\nCh1High=1200.5\r\nCh1Low=800\r\nCh1Hysteresis=2.5\r\nCh1DelayMs=1500\r\nCh3Low=-5\r\n");
    CreateWindows();
    TProgSetForm form(main);
    EXPECT_TRUE(form.cbMqttEnabled->isChecked());
    EXPECT_EQ(form.edMqttHost->text(), "broker.plant");
    EXPECT_EQ(form.seMqttPort->text(), "8883");
    EXPECT_EQ(form.edMqttClientId->text(), "furnace-3");
    EXPECT_EQ(form.edMqttUser->text(), "u");
    EXPECT_EQ(form.edMqttPassword->text(), "p");
    EXPECT_EQ(form.edMqttPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.edMqttCaFile->text(), "ini/ca.crt");
    EXPECT_EQ(form.edMqttPrefix->text(), "plant");
    EXPECT_EQ(form.cbMqttQos->currentText(), QStringLiteral("0 — не более одного раза"));
    // The rate shows two decimals.
    EXPECT_EQ(form.seMqttMaxRate->text(), "2.50") << "a point whatever the language";
    EXPECT_EQ(form.seMqttQueueSize->text(), "5000");

    EXPECT_EQ(form.edAlarmHigh[0]->text(), "1200.5");
    EXPECT_EQ(form.edAlarmLow[0]->text(), "800");
    EXPECT_EQ(form.edAlarmHysteresis[0]->text(), "2.5");
    EXPECT_EQ(form.seAlarmDelay[0]->text(), "1500");
    // Channel 2 has no High key, so its box is empty: no limit.
    EXPECT_EQ(form.edAlarmHigh[1]->text(), "");
    EXPECT_EQ(form.edAlarmLow[2]->text(), "-5");
    // A missing delay shows as 0.
    EXPECT_EQ(form.seAlarmDelay[3]->text(), "0");
}

TEST_F(ProgSetPlantPages, ApplyWritesTheChangedSectionsAndTheGraphDrawsTheNewLimits)
{
    // MaxRate has two decimals and QueueSize is not a number; the first Apply must leave both as
    // they are.
    const QByteArray untouched = "[Mqtt]\r\nMaxRate=2.55\r\nQueueSize=abc\r\n";
    WriteSettings(untouched);
    CreateWindows();
    {
        TProgSetForm form(main);
        form.ApplyBtn->click();
        // The first Apply changes nothing, so these bytes stay at the start and no [Alarms]
        // section is added.
        EXPECT_TRUE(SettingsFile().startsWith(untouched)) << "an untouched page writes nothing";
        EXPECT_FALSE(SettingsFile().contains("[Alarms]"));
    }
    TProgSetForm form(main);
    form.cbMqttEnabled->setChecked(true);
    // The spaces around the host are trimmed when written.
    form.edMqttHost->setText(QStringLiteral(" 10.0.0.5 "));
    form.seMqttPort->setValue(1884);
    form.cbMqttQos->setCurrentIndex(1);
    // A comma is taken as the decimal point and written as 1250.5.
    form.edAlarmHigh[1]->setText(QStringLiteral("1250,5"));
    form.edAlarmLow[1]->setText(QStringLiteral("900"));
    form.edAlarmHysteresis[1]->setText(QStringLiteral("3"));
    form.seAlarmDelay[1]->setValue(2000);
    form.ApplyBtn->click();

    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(messages.shown.empty()) << ShownText();
    const QByteArray file = SettingsFile();
    // What the page shows is what it writes: the rate as its box rounded it,
    // the queue's default for a value that was not a number.
    EXPECT_EQ(form.seMqttMaxRate->text(), "2.55");
    // MaxRate and QueueSize keep their places, with abc replaced by the default 100000; the
    // remaining keys follow in a fixed order with their defaults, Prefix=caloriva among them, and
    // combo index 1 writes Qos=1.
    EXPECT_TRUE(file.startsWith("[Mqtt]\r\nMaxRate=2.55\r\nQueueSize=100000\r\nEnabled=1\r\nHost=10.0.0.5\r\n"
                                "Port=1884\r\nClientId=\r\nUser=\r\nPassword=\r\nCaFile=\r\nPrefix=caloriva\r\n"
                                "Qos=1\r\n[Folders]\r\n"))
        << file.toStdString();
    // Once a limit is edited, channel 1 is written too: empty limits as empty values, hysteresis
    // and delay as 0.
    EXPECT_TRUE(file.contains("[Alarms]\r\nCh1High=\r\nCh1Low=\r\nCh1Hysteresis=0\r\nCh1DelayMs=0\r\n"
                              "Ch2High=1250.5\r\nCh2Low=900\r\nCh2Hysteresis=3\r\nCh2DelayMs=2000\r\n"))
        << file.toStdString();
    const TMqttSettings mqtt = ReadMqttSettings(ExeDir);
    EXPECT_TRUE(mqtt.Enabled);
    EXPECT_EQ(mqtt.Host, "10.0.0.5");
    EXPECT_EQ(mqtt.Qos, 1);
    // The graph takes the new limits at once; channel 2 is index 1.
    ASSERT_TRUE(graph->AlarmLimits()[1].High.has_value());
    EXPECT_EQ(*graph->AlarmLimits()[1].High, 1250.5);
    EXPECT_EQ(*graph->AlarmLimits()[1].Low, 900);
}

TEST_F(ProgSetPlantPages, ALimitThatIsNoNumberIsRefusedAndNothingIsWritten)
{
    struct Case {
        const char* name;
        int channel;
        const char* high;
        const char* low;
        const char* hysteresis;
        const char* message;
        const char* field;
    };
    // The message numbers the channel from 1, and the focused field's objectName ends with that
    // same number.
    const Case cases[] = {
        {"not a number", 1, "12e", "", "", "Канал 1: \"12e\" не является числом.", "edAlarmHigh1"},
        {"low above high", 3, "100", "200", "", "Канал 3: нижний предел выше верхнего.", "edAlarmLow3"},
        {"negative hysteresis", 4, "", "5", "-1", "Канал 4: гистерезис не может быть отрицательным.",
         "edAlarmHysteresis4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.shown.clear();
        CreateWindows();
        TProgSetForm form(main);
        form.show();
        QApplication::setActiveWindow(&form);
        // The case's channel is 1-based, while the arrays are 0-based.
        const std::size_t i = std::size_t(c.channel - 1);
        form.edAlarmHigh[i]->setText(QString::fromUtf8(c.high));
        form.edAlarmLow[i]->setText(QString::fromUtf8(c.low));
        form.edAlarmHysteresis[i]->setText(QString::fromUtf8(c.hysteresis));
        // A valid MQTT change also rides along, so the test shows that the refusal stops every
        // page from being written.
        form.cbMqttEnabled->setChecked(true);
        form.ApplyBtn->click();

        EXPECT_EQ(Shown(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(form.isVisible());
        // The dialog switches to the alarms page and focuses the field at fault.
        EXPECT_EQ(form.CurrentPage(), form.AlarmsPage);
        ASSERT_NE(form.focusWidget(), nullptr);
        EXPECT_EQ(form.focusWidget()->objectName(), QString::fromUtf8(c.field));
        EXPECT_FALSE(QFile::exists(exe.File("ini/ProgSet.ini")));
    }
}

}  // namespace
