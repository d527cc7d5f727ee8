/*
 * Shows the connection-quality dialog and turns the decoder's counters into label texts. Once a
 * second while the dialog is shown, Timer1Timer fills four labels from ConnectQualityTexts. It
 * also uses ConnectionSilent to show or hide the red warning and to switch between two fixed
 * heights. The decoder is read through ComBuf; while that is null the labels keep their texts and
 * the warning is left as it is. The timer starts in showEvent and stops in hideEvent, so a hidden
 * dialog does no polling.
 */
#include "app/ConnectQuality.h"

#include "core/AppState.h"
#include "link/ComBuf.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 360;
// TDateTime counts in days, so one second is 1/86400 of a day.
constexpr TDateTime kOneSecond = 1.0 / 86400.0;
const QString kTimeFormat = QStringLiteral("hh:mm:ss");
}  // namespace

TConnectQualityTexts ConnectQualityTexts(const TComBuf& comBuf, TDateTime now)
{
    TConnectQualityTexts t;
    // The elapsed time is formatted with hours, minutes and seconds only, so whole days of
    // reception do not appear.
    t.Time = FormatDateTime(kTimeFormat, now - comBuf.FirstTime());
    t.ResNum = QString::number(comBuf.GoodCount());
    t.SkipNum = QString::number(comBuf.BadCount());
    t.LastTime = FormatDateTime(kTimeFormat, comBuf.LastTime());
    return t;
}

// The comparison is strictly greater, so a gap of exactly one second still counts as live.
bool ConnectionSilent(const TComBuf& comBuf, TDateTime now) { return now - comBuf.LastTime() > kOneSecond; }

TConnectQuality::TConnectQuality(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ConnectQuality"));
    setWindowTitle(QStringLiteral("Качество связи"));

    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // The 80-pixel minimum keeps the value column from narrowing as the texts change each second.
    const auto valueLabel = [this](const char* name) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setMinimumWidth(80);
        return label;
    };
    TimeLabel = valueLabel("TimeLabel");
    ResNumLabel = valueLabel("ResNumLabel");
    SkipNumLabel = valueLabel("SkipNumLabel");
    LastTimeLabel = valueLabel("LastTimeLabel");
    const std::pair<const char*, QLabel*> rows[] = {
        {"Время приема пакетов", TimeLabel},
        {"Количество принятых пакетов", ResNumLabel},
        {"Количество пропущенных пакетов", SkipNumLabel},
        {"Время получения последнего пакета:", LastTimeLabel},
    };
    int row = 0;
    for (const auto& [caption, value] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
        grid->addWidget(value, row++, 1);
    }
    root->addLayout(grid);

    WarningLabel = new QLabel(QStringLiteral("Внимание! После получения последнего пакета прошло более 1 секунды. "
                                             "Возможно  нарушена связь с прибором."),
                              this);
    WarningLabel->setObjectName(QStringLiteral("WarningLabel"));
    WarningLabel->setWordWrap(true);
    QPalette red = WarningLabel->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    WarningLabel->setPalette(red);
    // The warning starts hidden, and only Timer1Timer shows it.
    WarningLabel->hide();
    root->addWidget(WarningLabel);
    root->addStretch(1);

    auto* bottom = new QFrame(this);
    bottom->setFrameShape(QFrame::StyledPanel);
    auto* buttons = new QHBoxLayout(bottom);
    buttons->setContentsMargins(4, 2, 4, 2);
    auto* close = new QPushButton(QStringLiteral("Закрыть"), bottom);
    close->setObjectName(QStringLiteral("CloseButton"));
    buttons->addStretch(1);
    buttons->addWidget(close);
    buttons->addStretch(1);
    root->addWidget(bottom);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TConnectQuality::Timer1Timer);

    // The quiet height is set before any tick. FormCreate fills the labels at once, so they are
    // not blank for the first second.
    SetHeight(kQuietHeight);
    FormCreate();
}

void TConnectQuality::FormCreate() { FillLabels(); }

void TConnectQuality::FillLabels()
{
    // Without a decoder there is nothing to read, so the labels keep their texts.
    if (!ComBuf)
        return;
    const TConnectQualityTexts t = ConnectQualityTexts(*ComBuf, Now());
    TimeLabel->setText(t.Time);
    ResNumLabel->setText(t.ResNum);
    SkipNumLabel->setText(t.SkipNum);
    LastTimeLabel->setText(t.LastTime);
}

void TConnectQuality::Timer1Timer()
{
    FillLabels();
    if (!ComBuf)
        return;
    const bool silent = ConnectionSilent(*ComBuf, Now());
    WarningLabel->setVisible(silent);
    // With 2 s of silence, for example, the warning shows and the height becomes 200. Once bytes
    // arrive again it drops back to 150.
    SetHeight(silent ? kWarningHeight : kQuietHeight);
}

void TConnectQuality::SetHeight(int height)
{
    // The window keeps a fixed size; only the warning changes its height.
    setFixedSize(qMax(kWidth, minimumSizeHint().width()), qMax(height, minimumSizeHint().height()));
}

void TConnectQuality::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Starting the timer here rather than in the constructor means ticks happen only while the
    // dialog is shown. hideEvent stops the timer before the base handler runs.
    Timer1->start();
}

void TConnectQuality::hideEvent(QHideEvent* event)
{
    Timer1->stop();
    QDialog::hideEvent(event);
}
