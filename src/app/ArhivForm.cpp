/*
 * Builds the archive dialog's calendar, editable file list and buttons, and keeps the list showing
 * the files of the day held in listedDay_. A date chosen on the calendar reaches ListDay, which
 * records the day and refills the list. Open and Delete build their paths from that recorded day
 * rather than from the calendar. Open hands the full path to the owner's LoadArhToGraph. Delete
 * goes through DeleteArhFile and then removes the entry by name. Construction ends with
 * FormCreate, which lists today.
 */
#include "app/ArhivForm.h"

#include "core/AppState.h"
#include "app/ArhivCommands.h"
#include "app/MainWindow.h"
#include "platform/FileUtils.h"
#include "platform/Messages.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TArhivForm::TArhivForm(TfrmMain* owner)
    : QDialog(owner), owner_(owner)
{
    setObjectName(QStringLiteral("ArhivForm"));
    setWindowTitle(QStringLiteral("Архив"));

    auto* root = new QVBoxLayout(this);
    MonthCalendar1_ = new QCalendarWidget(this);
    MonthCalendar1_->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1_->setGridVisible(true);
    root->addWidget(MonthCalendar1_);

    ComboBox1_ = new QComboBox(this);
    ComboBox1_->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1_->setEditable(true);
    // A typed name is a name to delete, not a new entry of the day's list.
    ComboBox1_->setInsertPolicy(QComboBox::NoInsert);
    root->addWidget(ComboBox1_);

    auto* buttons = new QHBoxLayout;
    OpenButton_ = new QPushButton(QStringLiteral("Открыть"), this);
    OpenButton_->setObjectName(QStringLiteral("OpenButton"));
    DeleteButton_ = new QPushButton(QStringLiteral("Удалить"), this);
    DeleteButton_->setObjectName(QStringLiteral("DeleteButton"));
    CancelButton_ = new QPushButton(QStringLiteral("Отмена"), this);
    CancelButton_->setObjectName(QStringLiteral("CancelButton"));
    // Enter in the list's edit must not run a command of its own.
    for (QPushButton* b : {OpenButton_, DeleteButton_, CancelButton_})
        b->setAutoDefault(false);
    buttons->addWidget(OpenButton_);
    buttons->addWidget(DeleteButton_);
    buttons->addStretch(1);
    buttons->addWidget(CancelButton_);
    root->addLayout(buttons);
    root->addWidget(BuildTableButtons());

    connect(MonthCalendar1_, &QCalendarWidget::clicked, this, &TArhivForm::MonthCalendar1Click);
    // With both signals connected, a date reached without a mouse click still relists the day.
    // ListDay only rereads the folder, so running it twice for one change lists the same files.
    connect(MonthCalendar1_, &QCalendarWidget::selectionChanged, this, &TArhivForm::MonthCalendar1Click);
    connect(OpenButton_, &QPushButton::clicked, this, &TArhivForm::OpenButtonClick);
    connect(DeleteButton_, &QPushButton::clicked, this, &TArhivForm::DeleteButtonClick);
    connect(CancelButton_, &QPushButton::clicked, this, &QDialog::reject);

    // The size is fixed from the layout before the list is filled, so file names listed later
    // cannot resize the dialog.
    setFixedSize(sizeHint());
    FormCreate();
}

void TArhivForm::FormCreate()
{
    const TDateTime today = Date();
    {
        // The blocker stops setSelectedDate from emitting selectionChanged, which would run
        // MonthCalendar1Click and list the day once more before ListDay below.
        const QSignalBlocker block(MonthCalendar1_);
        MonthCalendar1_->setSelectedDate(DateTimeToQDate(today));
    }
    ListDay(today);
    // IsMeasuring is read once, at creation, and nothing here enables the button again while the
    // dialog lives.
    if (IsMeasuring)
        OpenButton_->setEnabled(false);
}

void TArhivForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (owner_) {
        QRect frame = frameGeometry();
        // This runs after the base class has shown the window and centres this frame over the
        // owner's frame. Without an owner, Qt's own placement stays.
        frame.moveCenter(owner_->frameGeometry().center());
        move(frame.topLeft());
    }
}

QString TArhivForm::DayFolder() const { return ArhDayFolder(ArhivDir, listedDay_); }

void TArhivForm::ListDay(TDateTime day)
{
    listedDay_ = day;
    // Empty names are skipped. A day folder with no .prv files leaves the list empty with current
    // index -1, which Open treats as nothing to do.
    const QStringList names = FileList(ArhDayMask(ArhivDir, day), faAnyFile);
    ComboBox1_->clear();
    for (const QString& name : names)
        if (!name.isEmpty())
            ComboBox1_->addItem(name);
    if (ComboBox1_->count() > 0)
        ComboBox1_->setCurrentIndex(0);
}

void TArhivForm::MonthCalendar1Click() { ListDay(QDateToDateTime(MonthCalendar1_->selectedDate())); }

void TArhivForm::OpenButtonClick()
{
    const int index = ComboBox1_->currentIndex();
    // Open uses the selected entry's text, not text typed into the edit; with index -1 nothing
    // opens.
    if (index < 0 || !owner_)
        return;
    owner_->LoadArhToGraph(DayFolder() + QLatin1Char('/') + ComboBox1_->itemText(index));
}

void TArhivForm::DeleteButtonClick()
{
    // Unlike Open, Delete takes the edit's current text, so a name typed by hand is the one
    // confirmed and deleted.
    const QString name = ComboBox1_->currentText();
    if (MessageDlg(QStringLiteral("Внимание! Файл ") + name + QStringLiteral(" будет удален.\n\rПодолжить?"),
                   DlgType::Warning, MsgButtons::YesNo) == MsgResult::No)
        return;
    // A refused confirmation or a failed delete leaves the list as it was.
    if (!DeleteArhFile(DayFolder(), name))
        return;
    // The entry of the deleted file goes, whichever item was selected when
    // its name was typed.
    const int index = ComboBox1_->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        ComboBox1_->removeItem(index);
    // After the removal the first remaining file is selected. An emptied list also clears the edit
    // so the deleted name does not stay visible.
    if (ComboBox1_->count() > 0)
        ComboBox1_->setCurrentIndex(0);
    else
        ComboBox1_->setEditText(QString());
}
