#pragma once
// The program settings dialog "Настройка программы": hints, the exit
// question, automatic recording, the archive folder, the decimals of the
// indicator, publishing to an MQTT broker and the channels' alarm limits,
// read from ini/ProgSet.ini when the dialog is created and written back by
// "Применить". Creating it sets the program-wide recording
// switch from the file, so the instance the start-up creates (and never
// shows) gives AutoSave its first value. Leaving the folder edit switches
// the program's archive folder at once.
#include "core/AlarmLimits.h"
#include "core/MqttSettings.h"

#include <QDialog>
#include <QString>

#include <array>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class TfrmMain;

// A net port as the dialog writes it: the edit's text without its first
// blank.
QString NetPortText(const QString& editText);

class TProgSetForm : public QDialog {
    Q_OBJECT
public:
    // `main` receives the indicator's decimals on "Применить"; may be null.
    explicit TProgSetForm(TfrmMain* main, QWidget* parent = nullptr);

    QTreeWidget* TreeView1 = nullptr;
    QStackedWidget* Pages = nullptr;
    QWidget* MainPage = nullptr;
    QWidget* FoldersPage = nullptr;
    QWidget* IndicatorPage = nullptr;
    QWidget* NetPage = nullptr;   // carries the net ports through; never shown
    QWidget* MqttPage = nullptr;
    QWidget* AlarmsPage = nullptr;
    QCheckBox* cbShowHints = nullptr;
    QCheckBox* cbNotConfirmClose = nullptr;
    QCheckBox* cbAutoSave = nullptr;
    QLineEdit* deArhivDir = nullptr;
    QToolButton* deArhivDirButton = nullptr;
    QSpinBox* seNums = nullptr;
    QLineEdit* meServerPort = nullptr;
    QLineEdit* meClientPort = nullptr;
    // Section [Mqtt].
    QCheckBox* cbMqttEnabled = nullptr;
    QLineEdit* edMqttHost = nullptr;
    QSpinBox* seMqttPort = nullptr;
    QLineEdit* edMqttClientId = nullptr;
    QLineEdit* edMqttUser = nullptr;
    QLineEdit* edMqttPassword = nullptr;
    QLineEdit* edMqttCaFile = nullptr;
    QToolButton* edMqttCaFileButton = nullptr;
    QLineEdit* edMqttPrefix = nullptr;
    QComboBox* cbMqttQos = nullptr;
    QDoubleSpinBox* seMqttMaxRate = nullptr;
    QSpinBox* seMqttQueueSize = nullptr;
    // Section [Alarms], channels 1..4 at 0..3; an empty limit is no limit.
    std::array<QLineEdit*, 4> edAlarmHigh{};
    std::array<QLineEdit*, 4> edAlarmLow{};
    std::array<QLineEdit*, 4> edAlarmHysteresis{};
    std::array<QSpinBox*, 4> seAlarmDelay{};
    QPushButton* CancelBtn = nullptr;
    QPushButton* ApplyBtn = nullptr;

    // The page on show: the selected tree item's.
    QWidget* CurrentPage() const;

public slots:
    void TreeView1Change();
    // Leaving the folder edit: an existing folder, or one created one level
    // below an existing one, becomes the archive folder; anything else puts
    // the current archive folder back into the edit without a word.
    void deArhivDirExit();
    void deArhivDirButtonClick();
    void edMqttCaFileButtonClick();
    void ApplyBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    QWidget* NewPage(const QString& name);
    // The publishing and alarm pages (ProgSetPlantPages.cpp).
    void BuildMqttPage();
    void BuildAlarmsPage();
    void LoadPlantPages();
    TMqttSettings MqttFromPage() const;
    // False, with the message shown and the field focused, when a limit is
    // not a number or a low limit lies above the high one.
    bool AlarmsFromPage(TAlarmLimits& limits);
    // Writes the sections whose page the user changed; false when the file
    // could not be written.
    bool SavePlantPages(const TMqttSettings& mqtt, const TAlarmLimits& alarms);

    TfrmMain* main_;
    // The two sections as the dialog found them: unchanged pages are not
    // written, so the file keeps its lines as they were.
    TMqttSettings loadedMqtt_;
    TAlarmLimits loadedAlarms_;
};
