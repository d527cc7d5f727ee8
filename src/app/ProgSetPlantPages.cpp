// The settings dialog's pages for publishing to an MQTT broker (section
// [Mqtt]) and for the channels' alarm limits (section [Alarms]).
#include "app/ProgSetForm.h"

#include "core/AppState.h"
#include "platform/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Numbers are typed and shown with "." whatever the user's language.
template <typename SpinBox>
SpinBox* NumberBox(QWidget* parent, const QString& name)
{
    // Works for QSpinBox and QDoubleSpinBox alike; each caller sets its own range and steps.
    auto* box = new SpinBox(parent);
    box->setObjectName(name);
    box->setLocale(QLocale::c());
    return box;
}

QLineEdit* Edit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// Adds "caption" in `column` of the form grid and the field right of it,
// spanning `span` columns.
void AddRow(QGridLayout* grid, int row, int column, const QString& caption, QWidget* field, int span)
{
    // The label takes the field's parent; for the certificate row that parent is MqttPage, since
    // caRow is a child of MqttPage.
    auto* label = new QLabel(caption, field->parentWidget());
    label->setBuddy(field);
    grid->addWidget(label, row, column);
    // The caption goes in the given column and the field starts one column to its right. A lone
    // field with span 3 reaches column 3, while a paired field with span 1 leaves columns 2 and 3
    // for the second pair.
    grid->addWidget(field, row, column + 1, 1, span);
}

}  // namespace

void TProgSetForm::BuildMqttPage()
{
    MqttPage = NewPage(QStringLiteral("MqttPage"));
    auto* layout = new QVBoxLayout(MqttPage);
    cbMqttEnabled = new QCheckBox(QStringLiteral("Публиковать значения на брокере MQTT"), MqttPage);
    cbMqttEnabled->setObjectName(QStringLiteral("cbMqttEnabled"));
    layout->addWidget(cbMqttEnabled);

    auto* grid = new QGridLayout;
    edMqttHost = Edit(MqttPage, QStringLiteral("edMqttHost"));
    seMqttPort = NumberBox<QSpinBox>(MqttPage, QStringLiteral("seMqttPort"));
    // A spin box cannot be empty or out of range, so the port always reads back within 1..65535.
    seMqttPort->setRange(1, 65535);
    edMqttPrefix = Edit(MqttPage, QStringLiteral("edMqttPrefix"));
    cbMqttQos = new QComboBox(MqttPage);
    cbMqttQos->setObjectName(QStringLiteral("cbMqttQos"));
    // Each item's index equals its QoS level, so LoadPlantPages and MqttFromPage map Qos straight
    // to and from currentIndex.
    cbMqttQos->addItems({QStringLiteral("0 — не более одного раза"), QStringLiteral("1 — не менее одного раза")});
    seMqttMaxRate = NumberBox<QDoubleSpinBox>(MqttPage, QStringLiteral("seMqttMaxRate"));
    seMqttMaxRate->setRange(0, ProgSet::MaxMqttMaxRate);
    seMqttMaxRate->setDecimals(2);
    // At the minimum of 0 the box shows this text instead of a number.
    seMqttMaxRate->setSpecialValueText(QStringLiteral("каждое"));
    seMqttQueueSize = NumberBox<QSpinBox>(MqttPage, QStringLiteral("seMqttQueueSize"));
    seMqttQueueSize->setRange(1, ProgSet::MaxMqttQueueSize);
    edMqttClientId = Edit(MqttPage, QStringLiteral("edMqttClientId"));
    // The placeholder is for display only: an empty client id reads back as empty.
    edMqttClientId->setPlaceholderText(QStringLiteral("по имени компьютера и номеру процесса"));
    edMqttUser = Edit(MqttPage, QStringLiteral("edMqttUser"));
    edMqttPassword = Edit(MqttPage, QStringLiteral("edMqttPassword"));
    edMqttPassword->setEchoMode(QLineEdit::Password);
    edMqttCaFile = Edit(MqttPage, QStringLiteral("edMqttCaFile"));
    edMqttCaFile->setPlaceholderText(QStringLiteral("без TLS"));
    edMqttCaFileButton = new QToolButton(MqttPage);
    edMqttCaFileButton->setObjectName(QStringLiteral("edMqttCaFileButton"));
    edMqttCaFileButton->setText(QStringLiteral("..."));
    edMqttCaFileButton->setToolTip(QStringLiteral("Выбрать файл сертификата"));
    // The edit and its button go into one widget so the grid places them as a single field; zero
    // margins line that field up with the others.
    auto* caRow = new QWidget(MqttPage);
    auto* caLayout = new QHBoxLayout(caRow);
    caLayout->setContentsMargins(0, 0, 0, 0);
    // Both widgets are reparented to caRow before they are added to its layout.
    edMqttCaFile->setParent(caRow);
    edMqttCaFileButton->setParent(caRow);
    caLayout->addWidget(edMqttCaFile, 1);
    caLayout->addWidget(edMqttCaFileButton);

    // Label and field, with a second pair on the right where a row has one;
    // a field alone spans the row.
    const struct {
        const char* caption;
        QWidget* field;
        const char* caption2;
        QWidget* field2;
    } rows[] = {
        {"Брокер:", edMqttHost, "Порт:", seMqttPort},
        {"Начало тем:", edMqttPrefix, nullptr, nullptr},
        {"Имя клиента:", edMqttClientId, nullptr, nullptr},
        {"Пользователь:", edMqttUser, "Пароль:", edMqttPassword},
        {"Сертификат ЦС:", caRow, nullptr, nullptr},
        {"Доставка (QoS):", cbMqttQos, nullptr, nullptr},
        {"Значений в секунду:", seMqttMaxRate, "Очередь:", seMqttQueueSize},
    };
    // The array index is the grid row, and both pairs of a row share it.
    for (int row = 0; row < int(std::size(rows)); ++row) {
        const auto& r = rows[row];
        AddRow(grid, row, 0, QString::fromUtf8(r.caption), r.field, r.field2 ? 1 : 3);
        if (r.field2)
            AddRow(grid, row, 2, QString::fromUtf8(r.caption2), r.field2, 1);
    }
    // Column 1 takes the spare width, so the first field of each row widens with the dialog.
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
    connect(edMqttCaFileButton, &QToolButton::clicked, this, &TProgSetForm::edMqttCaFileButtonClick);
}

void TProgSetForm::BuildAlarmsPage()
{
    AlarmsPage = NewPage(QStringLiteral("AlarmsPage"));
    auto* layout = new QVBoxLayout(AlarmsPage);
    auto* grid = new QGridLayout;
    // Headers take grid row 0, so channel ch fills grid row ch.
    const char* const headers[] = {"Канал", "Верхний предел", "Нижний предел", "Гистерезис", "Задержка, мс"};
    for (int column = 0; column < int(std::size(headers)); ++column)
        grid->addWidget(new QLabel(QString::fromUtf8(headers[column]), AlarmsPage), 0, column);
    // One validator serves all three fields of every channel. It accepts an optional sign, digits
    // with '.' or ',' before decimals, an optional exponent, and blanks around the text. Partial
    // text such as "-" or "1e" also passes, so it is ParseAlarmNumber at Apply that decides what
    // counts as a number.
    const auto* number = new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\s*-?[0-9]*([.,][0-9]*)?([eE][-+]?[0-9]*)?\\s*")), this);
    for (int ch = 1; ch <= ProgSet::AlarmChannels; ++ch) {
        // Channel ch uses array slot ch - 1 and object names ending in ch; for example,
        // edAlarmHigh1 sits in slot 0.
        const std::size_t i = std::size_t(ch - 1);
        const QString n = QString::number(ch);
        edAlarmHigh[i] = Edit(AlarmsPage, QStringLiteral("edAlarmHigh") + n);
        edAlarmLow[i] = Edit(AlarmsPage, QStringLiteral("edAlarmLow") + n);
        edAlarmHysteresis[i] = Edit(AlarmsPage, QStringLiteral("edAlarmHysteresis") + n);
        for (QLineEdit* edit : {edAlarmHigh[i], edAlarmLow[i], edAlarmHysteresis[i]})
            edit->setValidator(number);
        // Only the two limits show a placeholder; an empty hysteresis reads back as 0.
        edAlarmHigh[i]->setPlaceholderText(QStringLiteral("нет"));
        edAlarmLow[i]->setPlaceholderText(QStringLiteral("нет"));
        seAlarmDelay[i] = NumberBox<QSpinBox>(AlarmsPage, QStringLiteral("seAlarmDelay") + n);
        seAlarmDelay[i]->setRange(0, ProgSet::MaxAlarmDelayMs);
        // The arrows step by 100 ms, but any value in range can still be typed.
        seAlarmDelay[i]->setSingleStep(100);
        grid->addWidget(new QLabel(n, AlarmsPage), ch, 0);
        grid->addWidget(edAlarmHigh[i], ch, 1);
        grid->addWidget(edAlarmLow[i], ch, 2);
        grid->addWidget(edAlarmHysteresis[i], ch, 3);
        grid->addWidget(seAlarmDelay[i], ch, 4);
    }
    layout->addLayout(grid);
    auto* note = new QLabel(QStringLiteral("Пустое поле — предела нет. Тревога начинается, когда значение "
                                           "пробыло за пределом не меньше задержки, и кончается, когда оно "
                                           "вернулось внутрь на величину гистерезиса."),
                            AlarmsPage);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addStretch(1);
}

void TProgSetForm::LoadPlantPages()
{
    // The file's values first fill the widgets, and then loadedMqtt_ is replaced by what the
    // widgets give back. For example, an empty host in the file reads back as DefMqttHost, and a
    // port outside 1..65535 reads back as the clamped value. An Apply with the page untouched
    // therefore compares equal and writes nothing.
    loadedMqtt_ = ReadMqttSettings(ExeDir);
    const TMqttSettings& m = loadedMqtt_;
    cbMqttEnabled->setChecked(m.Enabled);
    edMqttHost->setText(m.Host);
    seMqttPort->setValue(m.Port);
    edMqttClientId->setText(m.ClientId);
    edMqttUser->setText(m.User);
    edMqttPassword->setText(m.Password);
    edMqttCaFile->setText(m.CaFile);
    edMqttPrefix->setText(m.Prefix);
    cbMqttQos->setCurrentIndex(m.Qos);
    seMqttMaxRate->setValue(m.MaxRate);
    seMqttQueueSize->setValue(m.QueueSize);
    // What the page shows reads back as what was loaded, so an untouched
    // page counts as unchanged.
    loadedMqtt_ = MqttFromPage();

    loadedAlarms_ = ReadAlarmLimits(ExeDir);
    for (std::size_t i = 0; i < loadedAlarms_.size(); ++i) {
        const TAlarmLimit& limit = loadedAlarms_[i];
        edAlarmHigh[i]->setText(AlarmNumberText(limit.High));
        edAlarmLow[i]->setText(AlarmNumberText(limit.Low));
        // A zero hysteresis shows as an empty field, which AlarmsFromPage reads back as 0.
        edAlarmHysteresis[i]->setText(limit.Hysteresis != 0 ? AlarmNumberText(limit.Hysteresis) : QString());
        seAlarmDelay[i]->setValue(limit.DelayMs);
    }
}

TMqttSettings TProgSetForm::MqttFromPage() const
{
    TMqttSettings m;
    m.Enabled = cbMqttEnabled->isChecked();
    // Host, client id, certificate and prefix are trimmed, and an empty host falls back to the
    // default; user and password keep their blanks.
    m.Host = edMqttHost->text().trimmed();
    if (m.Host.isEmpty())
        m.Host = QString::fromLatin1(ProgSet::DefMqttHost);
    m.Port = seMqttPort->value();
    m.ClientId = edMqttClientId->text().trimmed();
    m.User = edMqttUser->text();
    m.Password = edMqttPassword->text();
    m.CaFile = edMqttCaFile->text().trimmed();
    m.Prefix = edMqttPrefix->text().trimmed();
    m.Qos = cbMqttQos->currentIndex();
    m.MaxRate = seMqttMaxRate->value();
    m.QueueSize = seMqttQueueSize->value();
    return m;
}

bool TProgSetForm::AlarmsFromPage(TAlarmLimits& limits)
{
    // Each refusal shows the alarm page (topLevelItem(2)->child(0)), reports the message, then
    // focuses and selects the bad field. The false it returns ends AlarmsFromPage at the first
    // error.
    const auto refuse = [&](QLineEdit* field, const QString& text) {
        TreeView1->setCurrentItem(TreeView1->topLevelItem(2)->child(0));
        TreeView1Change();
        MessageDlg(text, DlgType::Error, MsgButtons::OK);
        field->setFocus();
        field->selectAll();
        return false;
    };
    // Channels are checked in order, and within one channel the high limit, then the low limit,
    // then the hysteresis, so the first bad field found is the one reported.
    for (std::size_t i = 0; i < limits.size(); ++i) {
        const QString channel = QStringLiteral("Канал %1: ").arg(i + 1);
        TAlarmLimit& limit = limits[i];
        // Parsed into a local optional because the stored hysteresis is a plain number, where
        // empty means 0.
        std::optional<double> hysteresis;
        const std::pair<QLineEdit*, std::optional<double>*> fields[] = {
            {edAlarmHigh[i], &limit.High}, {edAlarmLow[i], &limit.Low}, {edAlarmHysteresis[i], &hysteresis}};
        for (const auto& [edit, value] : fields)
            if (!ParseAlarmNumber(edit->text(), *value))
                return refuse(edit, channel + QStringLiteral("\"") + edit->text().trimmed() +
                                        QStringLiteral("\" не является числом."));
        // The limits are compared only when both are set: equal limits pass, while a low of 5 with
        // a high of 3 is refused.
        if (limit.High && limit.Low && *limit.Low > *limit.High)
            return refuse(edAlarmLow[i], channel + QStringLiteral("нижний предел выше верхнего."));
        // Zero passes; only a negative hysteresis is refused.
        if (hysteresis && *hysteresis < 0)
            return refuse(edAlarmHysteresis[i], channel + QStringLiteral("гистерезис не может быть отрицательным."));
        limit.Hysteresis = hysteresis.value_or(0);
        // The delay comes straight from the spin box and is therefore already within
        // 0..MaxAlarmDelayMs.
        limit.DelayMs = seAlarmDelay[i]->value();
    }
    return true;
}

bool TProgSetForm::SavePlantPages(const TMqttSettings& mqtt, const TAlarmLimits& alarms)
{
    // A section is written only when it differs from the dialog's record of what was loaded. After
    // a successful write the record is updated, so a second Apply with no further edits writes
    // nothing.
    if (mqtt != loadedMqtt_) {
        // A failed MQTT write returns before the alarm section is tried and leaves the record as
        // it was, so the next Apply tries the write again.
        if (!WriteMqttSettings(ExeDir, mqtt))
            return false;
        loadedMqtt_ = mqtt;
    }
    if (alarms != loadedAlarms_) {
        if (!WriteAlarmLimits(ExeDir, alarms))
            return false;
        loadedAlarms_ = alarms;
    }
    return true;
}

void TProgSetForm::edMqttCaFileButtonClick()
{
    // The filter string alternates captions and patterns separated by |, and the dialog starts in
    // ExeDir.
    const QString chosen =
        OpenFileDialog(this, QStringLiteral("Сертификаты|*.crt;*.pem|Все файлы|*.*"), ExeDir);
    // An empty result leaves the edit unchanged.
    if (!chosen.isEmpty())
        edMqttCaFile->setText(chosen);
}
