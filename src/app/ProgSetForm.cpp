/*
 * Builds and runs the program settings dialog: a tree on the left picks a page in a stacked widget
 * on the right, and each tree item stores its page's stack index. The constructor builds every
 * page, including those made by BuildMqttPage and BuildAlarmsPage, and then FormCreate fills them
 * from the settings file and sets the program-wide recording switch. Showing the dialog selects
 * the first item. Leaving the folder edit or picking a folder changes the program-wide ArhivDir at
 * once. "Применить" validates the alarm page and writes the file, and only then updates the main
 * window and the other program-wide values.
 */
#include "app/ProgSetForm.h"

#include "core/AppState.h"
#include "app/MainWindow.h"
#include "core/ProgSettings.h"
#include "platform/Messages.h"

#include <QCheckBox>
#include <QDir>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Upper bound of the decimals spin box, so the indicator's precision runs from 0 to 3.
constexpr int kNumsMax = 3;
}

// Removes only the first blank: "12 34" becomes "1234", but "1 2 3" becomes "12 3"; text without a
// blank is returned as it is.
QString NetPortText(const QString& editText)
{
    QString text = editText;
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        text.remove(blank, 1);
    return text;
}

TProgSetForm::TProgSetForm(TfrmMain* main, QWidget* parent)
    : QDialog(parent)
    , main_(main)
{
    setObjectName(QStringLiteral("ProgSetForm"));
    setWindowTitle(QStringLiteral("Настройка программы"));

    auto* root = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(false);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setFixedWidth(160);
    // This order fixes the top-level indices used later: item 0 gets the publishing child and item
    // 2 the alarm child, which AlarmsFromPage reaches as topLevelItem(2)->child(0).
    for (const char* caption : {"Основные", "Каталоги", "Индикация"})
        TreeView1->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromUtf8(caption)}));
    body->addWidget(TreeView1);

    Pages = new QStackedWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    body->addWidget(Pages, 1);
    root->addLayout(body, 1);

    MainPage = NewPage(QStringLiteral("MainPage"));
    auto* mainLayout = new QVBoxLayout(MainPage);
    cbShowHints = new QCheckBox(QStringLiteral("Отображать подсказки"), MainPage);
    cbShowHints->setObjectName(QStringLiteral("cbShowHints"));
    cbNotConfirmClose =
        new QCheckBox(QStringLiteral("Не спрашивать подтверждение при выходе из программы"), MainPage);
    cbNotConfirmClose->setObjectName(QStringLiteral("cbNotConfirmClose"));
    cbAutoSave = new QCheckBox(QStringLiteral("Автоматическая запись результатов"), MainPage);
    cbAutoSave->setObjectName(QStringLiteral("cbAutoSave"));
    mainLayout->addWidget(cbShowHints);
    mainLayout->addWidget(cbNotConfirmClose);
    mainLayout->addWidget(cbAutoSave);
    mainLayout->addStretch(1);

    FoldersPage = NewPage(QStringLiteral("FoldersPage"));
    auto* foldersLayout = new QVBoxLayout(FoldersPage);
    auto* folderLabel = new QLabel(QStringLiteral("Директория архива"), FoldersPage);
    deArhivDir = new QLineEdit(FoldersPage);
    deArhivDir->setObjectName(QStringLiteral("deArhivDir"));
    // The dialog's eventFilter watches this edit for focus loss, which is what triggers
    // deArhivDirExit.
    deArhivDir->installEventFilter(this);
    folderLabel->setBuddy(deArhivDir);
    deArhivDirButton = new QToolButton(FoldersPage);
    deArhivDirButton->setObjectName(QStringLiteral("deArhivDirButton"));
    deArhivDirButton->setText(QStringLiteral("..."));
    deArhivDirButton->setToolTip(QStringLiteral("Выбрать директорию"));
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(deArhivDir, 1);
    folderRow->addWidget(deArhivDirButton);
    foldersLayout->addWidget(folderLabel);
    foldersLayout->addLayout(folderRow);
    foldersLayout->addStretch(1);

    IndicatorPage = NewPage(QStringLiteral("IndicatorPage"));
    auto* indicatorLayout = new QHBoxLayout(IndicatorPage);
    seNums = new QSpinBox(IndicatorPage);
    seNums->setObjectName(QStringLiteral("seNums"));
    seNums->setRange(0, kNumsMax);
    auto* numsLabel = new QLabel(QStringLiteral("Количество знаков после запятой:"), IndicatorPage);
    numsLabel->setBuddy(seNums);
    indicatorLayout->addWidget(numsLabel, 0, Qt::AlignTop);
    indicatorLayout->addWidget(seNums, 0, Qt::AlignTop);
    indicatorLayout->addStretch(1);

    NetPage = NewPage(QStringLiteral("NetPage"));
    auto* netLayout = new QFormLayout(NetPage);
    // Only what the user types is held to five digits: whatever the file
    // holds is carried through unchanged.
    const auto* fiveDigits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), this);
    meServerPort = new QLineEdit(NetPage);
    meServerPort->setObjectName(QStringLiteral("meServerPort"));
    // One validator serves both port edits; it is parented to the dialog and lives as long as the
    // dialog does.
    meServerPort->setValidator(fiveDigits);
    meClientPort = new QLineEdit(NetPage);
    meClientPort->setObjectName(QStringLiteral("meClientPort"));
    meClientPort->setValidator(fiveDigits);
    netLayout->addRow(QStringLiteral("Порт сервера:"), meServerPort);
    netLayout->addRow(QStringLiteral("Порт клиента:"), meClientPort);

    // Because these pages are built after NetPage, the stack order is Main 0, Folders 1, Indicator
    // 2, Net 3, Mqtt 4, Alarms 5.
    BuildMqttPage();
    BuildAlarmsPage();
    // Each item shows its page; the publishing and alarm pages sit below
    // the items they belong with.
    const std::pair<QTreeWidgetItem*, QWidget*> items[] = {
        {TreeView1->topLevelItem(0), MainPage},
        {TreeView1->topLevelItem(1), FoldersPage},
        {TreeView1->topLevelItem(2), IndicatorPage},
        {new QTreeWidgetItem(TreeView1->topLevelItem(0), QStringList{QStringLiteral("Публикация MQTT")}), MqttPage},
        {new QTreeWidgetItem(TreeView1->topLevelItem(2), QStringList{QStringLiteral("Пределы и тревоги")}),
         AlarmsPage},
    };
    // Each item stores its page's stack index under UserRole (the alarm child gets 5, for
    // example), and TreeView1Change turns that index back into a page.
    for (const auto& [item, page] : items)
        item->setData(0, Qt::UserRole, Pages->indexOf(page));
    // Expanded so the two child items are visible without a click.
    TreeView1->expandAll();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    CancelBtn = new QPushButton(QStringLiteral("Отмена"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    ApplyBtn = new QPushButton(QStringLiteral("Применить"), this);
    ApplyBtn->setObjectName(QStringLiteral("ApplyBtn"));
    // Enter pressed anywhere in the dialog presses this button; ApplyBtnClick handles the case
    // where this happens with the folder edit still focused.
    ApplyBtn->setDefault(true);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(ApplyBtn);
    root->addLayout(buttons);

    // The slot takes no arguments; Qt drops the current and previous items that the signal
    // carries.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, &TProgSetForm::TreeView1Change);
    connect(deArhivDirButton, &QToolButton::clicked, this, &TProgSetForm::deArhivDirButtonClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ApplyBtn, &QPushButton::clicked, this, &TProgSetForm::ApplyBtnClick);

    // Each dimension takes the larger of the fixed value and the layout's minimum hint, so a hint
    // of 700x300 gives 700x318.
    setFixedSize(QSize(632, 318).expandedTo(minimumSizeHint()));
    // Runs last because it fills widgets that only all exist from this point on.
    FormCreate();
}

QWidget* TProgSetForm::NewPage(const QString& name)
{
    // The page is parented to the stack and appended to it, so a page's index is the order of the
    // NewPage calls.
    auto* page = new QWidget(Pages);
    page->setObjectName(name);
    Pages->addWidget(page);
    return page;
}

QWidget* TProgSetForm::CurrentPage() const { return Pages->currentWidget(); }

void TProgSetForm::FormCreate()
{
    // The folder edit is not filled from this read; it shows the program-wide ArhivDir instead.
    const TProgSetDialogSettings s = ReadProgSetDialogSettings(ExeDir);
    cbShowHints->setChecked(s.ShowHints);
    cbNotConfirmClose->setChecked(s.NotConfirmClose);
    cbAutoSave->setChecked(s.AutoSave);
    seNums->setValue(s.Nums);
    deArhivDir->setText(ArhivDir);
    meServerPort->setText(s.ServerPort);
    meClientPort->setText(s.ClientPort);
    LoadPlantPages();
    // The recording switch cannot change during a measurement.
    cbAutoSave->setEnabled(!IsMeasuring);
    AutoSave = cbAutoSave->isChecked();
    // Starts on the main page even before any tree item is current; FormShow makes the same choice
    // again when the dialog is shown.
    Pages->setCurrentWidget(MainPage);
}

void TProgSetForm::showEvent(QShowEvent* event)
{
    // Base handling runs first, then the form's own steps, on every showing and not only the
    // first.
    QDialog::showEvent(event);
    FormShow();
}

void TProgSetForm::FormShow()
{
    TreeView1->setFocus();
    // If the first item is already current, no currentItemChanged is emitted, so the call below
    // syncs the page directly.
    TreeView1->setCurrentItem(TreeView1->topLevelItem(0));
    TreeView1Change();
}

void TProgSetForm::TreeView1Change()
{
    const QTreeWidgetItem* item = TreeView1->currentItem();
    // A null current item, or an index for which Pages has no widget, leaves the page as it is.
    if (QWidget* page = item ? Pages->widget(item->data(0, Qt::UserRole).toInt()) : nullptr)
        Pages->setCurrentWidget(page);
}

bool TProgSetForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only focus loss of the folder edit is acted on; every event still goes on to the base
    // filter.
    if (watched == deArhivDir && event->type() == QEvent::FocusOut) {
        // Switching to another application or opening a menu does not leave
        // the edit.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            deArhivDirExit();
    }
    // Never consumes the event, so the edit still loses focus normally.
    return QDialog::eventFilter(watched, event);
}

void TProgSetForm::deArhivDirExit()
{
    const QString typed = deArhivDir->text();
    // A folder beside the program is meant, never one below the current
    // working folder.
    const QString folder = typed.isEmpty() ? QString() : QDir::cleanPath(QDir(ExeDir).absoluteFilePath(typed));
    // mkdir creates only the last level, so a missing parent folder also puts the old text back,
    // as an empty edit does.
    if (folder.isEmpty() || (!QDir(folder).exists() && !QDir().mkdir(folder))) {
        deArhivDir->setText(ArhivDir);
        return;
    }
    // Cancel does not undo this change.
    ArhivDir = folder;
    deArhivDir->setText(folder);
}

void TProgSetForm::deArhivDirButtonClick()
{
    // Opens at the current archive folder; an empty result changes nothing.
    const QString chosen = FolderDialog(this, ArhivDir);
    if (chosen.isEmpty())
        return;
    // Routed through deArhivDirExit so that a picked folder is resolved and taken exactly like a
    // typed one.
    deArhivDir->setText(chosen);
    deArhivDirExit();
}

void TProgSetForm::ApplyBtnClick()
{
    TAlarmLimits alarms;
    // Validation comes first: on a bad limit nothing is written and the dialog stays open on the
    // alarm page.
    if (!AlarmsFromPage(alarms))
        return;
    const TMqttSettings mqtt = MqttFromPage();
    // "Применить" pressed with Enter has not left the folder edit.
    deArhivDirExit();
    TProgSetDialogSettings s;
    s.ShowHints = cbShowHints->isChecked();
    s.NotConfirmClose = cbNotConfirmClose->isChecked();
    s.AutoSave = cbAutoSave->isChecked();
    s.Nums = seNums->value();
    // Typing only allows digits, so removing the blank matters only for text loaded from the file.
    s.ServerPort = NetPortText(meServerPort->text());
    s.ClientPort = NetPortText(meClientPort->text());
    // If the first write fails, the plant sections are not attempted. Either failure keeps the
    // dialog open and leaves the main window and the program-wide values untouched.
    if (!WriteProgSetDialogSettings(ExeDir, deArhivDir->text(), s) || !SavePlantPages(mqtt, alarms)) {
        MessageDlg(QStringLiteral("Не удалось записать настройки в файл ") + ProgSetFileName(ExeDir),
                   DlgType::Error, MsgButtons::OK);
        return;
    }
    // A null main window skips the precision and the plant settings, but not the program-wide
    // values below.
    if (main_)
        main_->SetPrecision(seNums->value());
    SetShowHints(s.ShowHints);
    NotConfirmClose = s.NotConfirmClose;
    AutoSave = s.AutoSave;
    // As the file reads back: the publisher takes its topics' prefix as
    // every reader of the file does.
    if (main_)
        main_->ApplyPlantSettings(ReadMqttSettings(ExeDir), alarms);
    // Closes the dialog only after every write has succeeded.
    accept();
}
