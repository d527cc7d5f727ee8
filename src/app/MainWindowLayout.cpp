// The main window's widgets, actions, menus and tool bars.
#include "app/MainWindow.h"

#include "app/DisplayText.h"
#include "platform/LEDLabel.h"
#include "platform/RxSpinEdit.h"

#include <QApplication>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLCDNumber>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// One caption per status lamp, in order: entry i labels RSPLed[i] and its place in the lamp grid
// below.
const char* const kLampCaptions[6] = {
    "Батарея разряжена", "Tизм<Tmin", "Tизм>Tmax", "Ткорпуса <Ткорпуса min",
    "Ткорпуса >Ткорпуса max", "",
};

// A named value label of the device panel. The minimum width keeps the form's value column from
// collapsing while the labels are blank, and mouse selection lets the user copy a shown value.
QLabel* ValueLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setMinimumWidth(150);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A small picture with a few letters for the tool bar buttons of commands
// that have no standard picture, so the tool bar stays compact.
QIcon GlyphIcon(const QString& letters, const QColor& colour)
{
    // Transparent outside the rounded square, so only the square and its letters show on the
    // button.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // Inset one pixel on each side of the 32-pixel picture, with corners rounded to a radius of 6.
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    // Three or more letters get the smaller 11-pixel font so that they fit: ПИД, XLS, ПТк and xlsx
    // do, while Гр, Пч and R are drawn at 14 pixels.
    font.setPixelSize(letters.size() > 2 ? 11 : 14);
    painter.setFont(font);
    // Centred on the whole picture, over the coloured square.
    painter.drawText(pixmap.rect(), Qt::AlignCenter, letters);
    return QIcon(pixmap);
}

// Builds a framed row of caption and value and hands the value label back through value, so this
// call sets the caller's member; the label gets no object name here.
QWidget* TemperaturePanel(const QString& name, const QString& caption, QLabel*& value, QWidget* parent)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(new QLabel(caption, panel));
    value = new QLabel(panel);
    value->setMinimumWidth(80);
    // Stretch 1 gives the spare width to the value and leaves the caption at its own size.
    layout->addWidget(value, 1);
    return panel;
}
}  // namespace

// Makes an action owned by this window. With no hint, the tool tip is the caption without its
// ampersands, so &Открыть gives Открыть; an empty shortcut leaves the action without one.
QAction* TfrmMain::NewAction(const QString& name, const QString& caption, const QString& hint,
                             const QKeySequence& shortcut)
{
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    const QString tip = hint.isEmpty() ? QString(caption).remove(QLatin1Char('&')) : hint;
    action->setToolTip(tip);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

// Makes each action with its picture and connects it to its slot. BuildMenus, BuildToolBar and
// FillGraphToolBar add these pointers, so this must run before them, as the constructor arranges.
void TfrmMain::BuildActions()
{
    // Standard pictures come from the application's style, so they match the platform; commands
    // without one get a letter glyph below.
    QStyle* st = style();
    actFileOpen = NewAction("actFileOpen", "&Открыть", "Открыть файл", QKeySequence("Ctrl+O"));
    actFileOpen->setIcon(st->standardIcon(QStyle::SP_DialogOpenButton));
    actFileSave = NewAction("actFileSave", "&Сохранить", "Сохранить  файл", QKeySequence("Ctrl+S"));
    actFileSave->setIcon(st->standardIcon(QStyle::SP_DialogSaveButton));
    actExcelExport = NewAction("actExcelExport", "Экспортировать в &Excel");
    actCsvExport = NewAction("actCsvExport", "Экспортировать в CSV", "Экспортировать линии графика в таблицу CSV");
    actXlsxExport = NewAction("actXlsxExport", "Экспортировать в .xlsx", "Экспортировать линии графика в книгу .xlsx");
    FileArhiv = NewAction("FileArhiv", "&Архив", "Архив", QKeySequence("Ctrl+A"));
    FileArhiv->setIcon(st->standardIcon(QStyle::SP_DirIcon));
    FilePrintSetup = NewAction("FilePrintSetup", "Настройка принтера", "Настройки принтера");
    FilePrint = NewAction("FilePrint", "&Печать", "Печать", QKeySequence("Ctrl+P"));
    FileExit = NewAction("FileExit", "Выход", "Выход", QKeySequence("Ctrl+X"));

    actStart = NewAction("actStart", "Начать измерения");
    actStart->setIcon(st->standardIcon(QStyle::SP_MediaPlay));
    actStop = NewAction("actStop", "Остановить измерения");
    actStop->setIcon(st->standardIcon(QStyle::SP_MediaStop));
    actOff = NewAction("actOff", "Выключить прибор");
    actOff->setIcon(st->standardIcon(QStyle::SP_BrowserStop));
    actClear = NewAction("actClear", "Очистить результаты");
    actClear->setIcon(st->standardIcon(QStyle::SP_DialogResetButton));
    actGraph = NewAction("actGraph", "Графический режим");
    actConnectQuolity = NewAction("actConnectQuolity", "Качество связи");

    actComPort = NewAction("actComPort", "ComPort", "Сменить Com Порт");
    // The ampersand sits at a different place in each caption, which gives the four items
    // different access letters in the same menu: C, o, m and 4.
    const char* const comMenuCaptions[4] = {"&Com1", "C&om2", "Co&m3", "Com&4"};
    for (int i = 0; i < 4; ++i) {
        // Named and hinted from 1, as the ports are: i = 0 gives actCom1 with the hint Com1.
        actCom[i] = NewAction(QStringLiteral("actCom%1").arg(i + 1), QString::fromUtf8(comMenuCaptions[i]),
                              QStringLiteral("Com%1").arg(i + 1));
        // Checkable, so that the port menus can mark one port.
        actCom[i]->setCheckable(true);
    }

    actPiroSettings = NewAction("actPiroSettings", "Настройки пирометра");
    actRegulSet = NewAction("actRegulSet", "Ключи регулирования");
    actPidRegul = NewAction("actPidRegul", "ПИД регулятор");
    actTestCurrent = NewAction("actTestCurrent", "Тест токового выхода");
    actTimeSinhro = NewAction("actTimeSinhro", "Синхронизация времени");
    actProgSet = NewAction("actProgSet", "Настройки программы");
    actPlantSet = NewAction("actPlantSet", "Заводские настройки");
    actUserSetCode = NewAction("actUserSetCode", "Калибровка");
    actOpenAddFunc = NewAction("actOpenAddFunc", "Дополнительнгые функции");
    actReadNote = NewAction("actReadNote", "Считать блокнот");
    actTempCorrect = NewAction("actTempCorrect", "Таблица поправок температуры");
    actCurrentCorrect = NewAction("actCurrentCorrect", "Таблица поправок тока");
    actSetCode = NewAction("actSetCode", "Заводская калибровка");
    actGMode = NewAction("actGMode", "Сервисные команды");
    actThermostatStatus = NewAction("actThermostatStatus", "Настройки термостата");
    actAprocTable = NewAction("actAprocTable", "Таблица аппроксимации");
    actZeroScale = NewAction("actZeroScale", "Коды корекции");
    actAddFunc = NewAction("actAddFunc", "Дополнительнгые функции");
    actSaveSignature = NewAction("actSaveSignature", "Запись сигнатуры");
    actRload = NewAction("actRload", "Калибровка &Rload", "Калибровка Rload");

    actHelp = NewAction("actHelp", "Помощь");
    actHelp->setIcon(st->standardIcon(QStyle::SP_DialogHelpButton));
    actAbout = NewAction("actAbout", "О программе");
    actHomePage = NewAction("actHomePage", "Домашняя страница");

    // Blue marks the user commands, with actPlantSet in brown among them, and green marks the
    // factory commands of the second list.
    const QColor blue(40, 90, 170), green(40, 130, 70), brown(150, 80, 30);
    // The letters are UTF-8 text, read with fromUtf8. actOpenAddFunc here and actAddFunc in the
    // factory list share ДФ and differ only in colour.
    const std::pair<QAction*, const char*> glyphs[] = {
        {actExcelExport, "XLS"}, {actCsvExport, "CSV"}, {actXlsxExport, "xlsx"}, {FilePrint, "Пч"}, {actGraph, "Гр"}, {actConnectQuolity, "КС"},
        {actPiroSettings, "НП"}, {actRegulSet, "КР"}, {actPidRegul, "ПИД"}, {actTestCurrent, "ТТ"},
        {actTimeSinhro, "СВ"}, {actProgSet, "Нп"}, {actPlantSet, "ЗН"}, {actUserSetCode, "Кл"},
        {actOpenAddFunc, "ДФ"}, {actReadNote, "Бл"},
    };
    for (const auto& [action, letters] : glyphs)
        action->setIcon(GlyphIcon(QString::fromUtf8(letters), action == actPlantSet ? brown : blue));
    const std::pair<QAction*, const char*> factoryGlyphs[] = {
        {actTempCorrect, "ПТ"}, {actCurrentCorrect, "ПТк"}, {actSetCode, "ЗК"}, {actGMode, "СК"},
        {actThermostatStatus, "Тс"}, {actAprocTable, "ТА"}, {actZeroScale, "КК"}, {actAddFunc, "ДФ"},
        {actSaveSignature, "ЗС"}, {actRload, "R"},
    };
    for (const auto& [action, letters] : factoryGlyphs)
        action->setIcon(GlyphIcon(QString::fromUtf8(letters), green));

    connect(actStart, &QAction::triggered, this, &TfrmMain::actStartExecute);
    connect(actStop, &QAction::triggered, this, &TfrmMain::actStopExecute);
    connect(actClear, &QAction::triggered, this, &TfrmMain::actClearExecute);
    connect(actGraph, &QAction::triggered, this, &TfrmMain::actGraphExecute);
    connect(actComPort, &QAction::triggered, this, &TfrmMain::actComPortExecute);
    for (int i = 0; i < 4; ++i)
        connect(actCom[i], &QAction::triggered, this, [this, i] { actComExecute(i + 1); });
    connect(actOff, &QAction::triggered, this, &TfrmMain::actOffExecute);
    connect(actTimeSinhro, &QAction::triggered, this, &TfrmMain::actTimeSinhroExecute);
    connect(actHelp, &QAction::triggered, this, &TfrmMain::actHelpExecute);
    connect(actAbout, &QAction::triggered, this, &TfrmMain::actAboutExecute);
    connect(actHomePage, &QAction::triggered, this, &TfrmMain::actHomePageExecute);
    connect(actPlantSet, &QAction::triggered, this, &TfrmMain::actPlantSetExecute);
    connect(actProgSet, &QAction::triggered, this, &TfrmMain::actProgSetExecute);
    connect(actGMode, &QAction::triggered, this, &TfrmMain::actGModeExecute);
    connect(actConnectQuolity, &QAction::triggered, this, &TfrmMain::actConnectQuolityExecute);
    connect(actFileOpen, &QAction::triggered, this, &TfrmMain::actFileOpenExecute);
    connect(actFileSave, &QAction::triggered, this, &TfrmMain::actFileSaveExecute);
    connect(FileArhiv, &QAction::triggered, this, &TfrmMain::FileArhivExecute);
    connect(actExcelExport, &QAction::triggered, this, &TfrmMain::actExcelExportExecute);
    connect(actCsvExport, &QAction::triggered, this, &TfrmMain::actCsvExportExecute);
    connect(actXlsxExport, &QAction::triggered, this, &TfrmMain::actXlsxExportExecute);
    connect(FilePrint, &QAction::triggered, this, &TfrmMain::FilePrintExecute);
    connect(FilePrintSetup, &QAction::triggered, this, &TfrmMain::FilePrintSetupExecute);
    // Exit closes the window as the title bar would, so the confirmation and shutdown in
    // closeEvent run before the program quits.
    connect(FileExit, &QAction::triggered, this, &QWidget::close);

    connect(actPiroSettings, &QAction::triggered, this, &TfrmMain::actPiroSettingsExecute);
    connect(actRegulSet, &QAction::triggered, this, &TfrmMain::actRegulSetExecute);
    connect(actPidRegul, &QAction::triggered, this, &TfrmMain::actPidRegulExecute);
    connect(actTestCurrent, &QAction::triggered, this, &TfrmMain::actTestCurrentExecute);
    connect(actUserSetCode, &QAction::triggered, this, &TfrmMain::actUserSetCodeExecute);
    connect(actReadNote, &QAction::triggered, this, &TfrmMain::actReadNoteExecute);
    connect(actTempCorrect, &QAction::triggered, this, &TfrmMain::actTempCorrectExecute);
    connect(actCurrentCorrect, &QAction::triggered, this, &TfrmMain::actCurrentCorrectExecute);
    connect(actSetCode, &QAction::triggered, this, &TfrmMain::actSetCodeExecute);
    connect(actZeroScale, &QAction::triggered, this, &TfrmMain::actZeroScaleExecute);
    connect(actSaveSignature, &QAction::triggered, this, &TfrmMain::actSaveSignatureExecute);
    connect(actThermostatStatus, &QAction::triggered, this, &TfrmMain::actThermostatStatusExecute);
    connect(actRload, &QAction::triggered, this, &TfrmMain::actRLoadExecute);
    connect(actOpenAddFunc, &QAction::triggered, this, &TfrmMain::actOpenAddFuncExecute);
    connect(actAddFunc, &QAction::triggered, this, &TfrmMain::actAddFuncExecute);
    connect(actAprocTable, &QAction::triggered, this, &TfrmMain::actAprocTableExecute);
}

// A QAction placed in several menus and on tool bars is one object, so its enabled and checked
// state, set once, shows in every place. actReadNote and actGMode appear under both Команды and
// Настройки.
void TfrmMain::BuildMenus()
{
    QMenu* file = menuBar()->addMenu("Файл");
    file->addActions({actFileOpen, actFileSave, actExcelExport, actCsvExport, actXlsxExport, FileArhiv});
    file->addSeparator();
    file->addActions({FilePrintSetup, FilePrint});
    file->addSeparator();
    file->addAction(FileExit);

    QMenu* commands = menuBar()->addMenu("Команды");
    commands->addActions({actStart, actStop, actOff});
    commands->addSeparator();
    commands->addActions({actClear, actGraph});
    commands->addSeparator();
    commands->addActions({actTestCurrent, actGMode, actReadNote, actConnectQuolity});

    QMenu* settings = menuBar()->addMenu("Настройки");
    // The four port items are the same actions as in the tool button's menu below.
    QMenu* com = settings->addMenu("&Com Порт");
    // The menu's check marks follow the open port each time it opens.
    connect(com, &QMenu::aboutToShow, this, &TfrmMain::actComUpdate);
    // Connected after actComUpdate, so it runs second each time the menu opens and refreshes which
    // device each port is.
    connect(com, &QMenu::aboutToShow, this, &TfrmMain::ShowPortDevices);
    // QMenu hides action tool tips unless asked to show them; here they carry the hints for each
    // port.
    com->setToolTipsVisible(true);
    for (QAction* a : actCom)
        com->addAction(a);
    settings->addSeparator();
    settings->addActions({actPiroSettings, actRegulSet, actPidRegul, actTimeSinhro, actProgSet,
                          actUserSetCode, actPlantSet});
    settings->addSeparator();
    settings->addActions({actTempCorrect, actSetCode, actReadNote, actCurrentCorrect, actAprocTable,
                          actZeroScale, actSaveSignature, actThermostatStatus, actRload, actGMode});

    QMenu* help = menuBar()->addMenu("Помощь");
    help->addActions({actHelp, actAbout, actHomePage});
}

void TfrmMain::BuildToolBar()
{
    MainToolBar = addToolBar("Команды");
    MainToolBar->setObjectName("MainToolBar");
    // Icons only: each action placed on this bar was given a standard picture or a glyph in
    // BuildActions.
    MainToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    MainToolBar->addActions({actFileOpen, actFileSave, actExcelExport, FilePrint, FileArhiv});
    MainToolBar->addSeparator();
    MainToolBar->addActions({actStart, actStop, actOff});
    MainToolBar->addSeparator();
    MainToolBar->addActions({actClear, actGraph});
    MainToolBar->addSeparator();

    // A menu of the button's own, holding the same four actions and refreshed by the same two
    // slots whenever it opens.
    auto* comMenu = new QMenu(this);
    for (QAction* a : actCom)
        comMenu->addAction(a);
    connect(comMenu, &QMenu::aboutToShow, this, &TfrmMain::actComUpdate);
    connect(comMenu, &QMenu::aboutToShow, this, &TfrmMain::ShowPortDevices);
    comMenu->setToolTipsVisible(true);
    ComPortButton = new QToolButton(MainToolBar);
    ComPortButton->setObjectName("ComPortButton");
    // With MenuButtonPopup, the main part of the button triggers actComPort and its arrow opens
    // the port menu.
    ComPortButton->setDefaultAction(actComPort);
    // Set after setDefaultAction, which copies the action's text onto the button and would
    // otherwise replace this one.
    ComPortButton->setText("&ComPort");
    ComPortButton->setMenu(comMenu);
    ComPortButton->setPopupMode(QToolButton::MenuButtonPopup);
    MainToolBar->addWidget(ComPortButton);
    MainToolBar->addSeparator();

    MainToolBar->addActions({actPiroSettings, actRegulSet, actPidRegul, actTestCurrent, actTimeSinhro,
                             actConnectQuolity, actProgSet, actPlantSet});
    MainToolBar->addSeparator();
    MainToolBar->addActions({actUserSetCode, actOpenAddFunc, actReadNote, actTempCorrect,
                             actCurrentCorrect, actSetCode, actGMode, actThermostatStatus,
                             actAprocTable, actZeroScale, actAddFunc, actSaveSignature, actRload});
}

// Puts the main window's own actions on the graph window's tool bar, so a command there is the
// same action with the same enabled state. SetGraphic calls this only when a graph window is set.
// clear() comes first so that a second call does not add each action twice, and a graph window
// without such a bar gets nothing.
void TfrmMain::FillGraphToolBar()
{
    QToolBar* bar = Graphic_->GraphActionToolBar();
    if (!bar)
        return;
    bar->clear();
    bar->addActions({actFileOpen, actFileSave, actExcelExport, actCsvExport, actXlsxExport, FilePrint, FileArhiv,
                     actClear});
    bar->addSeparator();
    bar->addActions({actStart, actStop});
    bar->addSeparator();
}

// Lays out, from top to bottom: the device panel beside the instrument picture, the indicator with
// Tmax and Tmin, the hidden alarm line, and the status lamps beside the correction coefficient and
// the two temperatures. It then adds the connection lamp to the status bar and makes the housing
// temperature timer.
void TfrmMain::BuildCentralWidget()
{
    auto* central = new QWidget(this);
    auto* root = new QVBoxLayout(central);

    auto* top = new QHBoxLayout;
    Panel4 = new QGroupBox(" Прибор ", central);
    Panel4->setObjectName("Panel4");
    auto* form = new QFormLayout(Panel4);
    PiroTypeLabel = ValueLabel("PiroTypeLabel", Panel4);
    TempRangeLabel = ValueLabel("TempRangeLabel", Panel4);
    AligningIndexLabel = ValueLabel("AligningIndexLabel", Panel4);
    WaveLengthLabel = ValueLabel("WaveLengthLabel", Panel4);
    PlantNumberLabel = ValueLabel("PlantNumberLabel", Panel4);
    ProgramVersionLabel = ValueLabel("ProgramVersionLabel", Panel4);
    RegulationLabel = ValueLabel("RegulationLabel", Panel4);
    form->addRow("Тип прибора:", PiroTypeLabel);
    form->addRow("Диапазон температур:", TempRangeLabel);
    form->addRow("Показатель визирования:", AligningIndexLabel);
    form->addRow("Длина волны:", WaveLengthLabel);
    form->addRow("Заводской номер:", PlantNumberLabel);
    form->addRow("Версия микропрограммы:", ProgramVersionLabel);
    form->addRow("Регулирование:", RegulationLabel);
    top->addWidget(Panel4, 1);

    PiroImage = new QLabel(central);
    PiroImage->setObjectName("PiroImage");
    // A fixed size keeps a picture of any size from reshaping the top row.
    PiroImage->setFixedSize(200, 150);
    PiroImage->setAlignment(Qt::AlignCenter);
    PiroImage->setFrameShape(QFrame::StyledPanel);
    top->addWidget(PiroImage);
    root->addLayout(top);

    auto* display = new QHBoxLayout;
    TempIndicator = new QLCDNumber(kIndicatorDigits, central);
    TempIndicator->setObjectName("TempIndicator");
    TempIndicator->setSegmentStyle(QLCDNumber::Flat);
    // A point of its own would take the place of the leading digit.
    TempIndicator->setSmallDecimalPoint(true);
    TempIndicator->setMinimumSize(320, 90);
    QPalette lcd = TempIndicator->palette();
    // Blue is the indicator's normal colour; ShowPlantState turns it red while an alarm stands.
    lcd.setColor(QPalette::WindowText, QColor(0, 0, 255));
    TempIndicator->setPalette(lcd);
    // An empty string leaves the indicator blank until the first value arrives.
    TempIndicator->display(QString());
    display->addWidget(TempIndicator, 1);

    // Tmax and Tmin each sit beside a C button that clears it.
    auto* extremes = new QGridLayout;
    TmaxLabel = new QLabel("Tmax", central);
    TmaxLabel->setObjectName("TmaxLabel");
    TminLabel = new QLabel("Tmin", central);
    TminLabel->setObjectName("TminLabel");
    QFont big = TmaxLabel->font();
    // Four points above the default size, shared by both extreme labels.
    big.setPointSize(big.pointSize() + 4);
    TmaxLabel->setFont(big);
    TminLabel->setFont(big);
    // Set on Tmax only, yet the grid column it shares with Tmin is at least that wide for both
    // labels.
    TmaxLabel->setMinimumWidth(180);
    btnClearTmax = new QPushButton("C", central);
    btnClearTmax->setObjectName("btnClearTmax");
    btnClearTmax->setToolTip("Очистить Tmax");
    btnClearTmax->setFixedWidth(28);
    btnClearTmin = new QPushButton("C", central);
    btnClearTmin->setObjectName("btnClearTmin");
    btnClearTmin->setToolTip("Очистить Tmin");
    btnClearTmin->setFixedWidth(28);
    extremes->addWidget(TmaxLabel, 0, 0);
    extremes->addWidget(btnClearTmax, 0, 1);
    extremes->addWidget(TminLabel, 1, 0);
    extremes->addWidget(btnClearTmin, 1, 1);
    display->addLayout(extremes);
    root->addLayout(display);

    // Hidden at start; ShowPlantState shows it while alarms stand, and a long list wraps over
    // several lines.
    AlarmLabel = new QLabel(central);
    AlarmLabel->setObjectName("AlarmLabel");
    AlarmLabel->setWordWrap(true);
    QFont alarmFont = AlarmLabel->font();
    alarmFont.setBold(true);
    AlarmLabel->setFont(alarmFont);
    AlarmLabel->hide();
    root->addWidget(AlarmLabel);

    auto* bottom = new QHBoxLayout;
    Panel7 = new QGroupBox(" Состояние ", central);
    Panel7->setObjectName("Panel7");
    auto* lamps = new QGridLayout(Panel7);
    // Six red lamps in two columns of three, at row i % 3 and column i / 3: lamp 4, named RSP5Led,
    // sits in row 1 of column 1.
    for (int i = 0; i < 6; ++i) {
        RSPLed[i] = new TLEDLabel(QString::fromUtf8(kLampCaptions[i]), lcRed, Panel7);
        RSPLed[i]->setObjectName(QStringLiteral("RSP%1Led").arg(i + 1));
        lamps->addWidget(RSPLed[i], i % 3, i / 3);
    }
    // An empty row 3 takes the spare height and keeps the lamps at the top of the box.
    lamps->setRowStretch(3, 1);
    bottom->addWidget(Panel7, 1);

    auto* side = new QVBoxLayout;
    BlackOrderGroup = new QGroupBox(" Коэффициент коррекции ", central);
    BlackOrderGroup->setObjectName("BlackOrderGroup");
    auto* bo = new QHBoxLayout(BlackOrderGroup);
    // Three decimals and steps of 0.01; the range, 0.1 to 2.5, is set later in FormCreate.
    rseBlackOrder = new TRxSpinEdit(BlackOrderGroup);
    rseBlackOrder->setObjectName("rseBlackOrder");
    rseBlackOrder->setDecimals(3);
    rseBlackOrder->setSingleStep(0.01);
    rseBlackOrder->SetMaxLength(5);
    btnSaveToFlash = new QPushButton("Во флэш", BlackOrderGroup);
    btnSaveToFlash->setObjectName("btnSaveToFlash");
    btnSaveToFlash->setToolTip("Записать во флэш");
    bo->addWidget(rseBlackOrder, 1);
    bo->addWidget(btnSaveToFlash);
    side->addWidget(BlackOrderGroup);
    // TemperaturePanel sets BodyTemperatureLabel through its reference parameter, so the label can
    // be named only after this call; the same holds for TermostatTemperatureLabel.
    BodyTempPanel = TemperaturePanel("BodyTempPanel", "Температура корпуса:", BodyTemperatureLabel, central);
    BodyTemperatureLabel->setObjectName("BodyTemperatureLabel");
    TermostatTempPanel = TemperaturePanel("TermostatTempPanel", "Температура термостата:",
                                          TermostatTemperatureLabel, central);
    TermostatTemperatureLabel->setObjectName("TermostatTemperatureLabel");
    side->addWidget(BodyTempPanel);
    side->addWidget(TermostatTempPanel);
    side->addStretch(1);
    bottom->addLayout(side);
    root->addLayout(bottom);

    setCentralWidget(central);

    // Made red with the broken-connection caption, which is what it shows before any connection.
    ConnectLEDLabel = new TLEDLabel("Соединение разорвано", lcRed, this);
    ConnectLEDLabel->setObjectName("ConnectLEDLabel");
    // Stretch 1 lets the lamp take the width of the status bar.
    statusBar()->addWidget(ConnectLEDLabel, 1);

    BodyTempTimer = new QTimer(this);
    BodyTempTimer->setObjectName("BodyTempTimer");
    // Once a minute, in milliseconds; the timer is only made here and is not started.
    BodyTempTimer->setInterval(60000);

    connect(BodyTempTimer, &QTimer::timeout, this, &TfrmMain::BodyTempTimerTimer);
    connect(btnClearTmax, &QPushButton::clicked, this, &TfrmMain::btnClearTmaxClick);
    connect(btnClearTmin, &QPushButton::clicked, this, &TfrmMain::btnClearTminClick);
    // Changes to the coefficient arrive as the spin edit's own signals, with one slot for each
    // kind: arrow clicks, wheel turns and keys.
    connect(rseBlackOrder, &TRxSpinEdit::TopClick, this, &TfrmMain::rseBlackOrderTopClick);
    connect(rseBlackOrder, &TRxSpinEdit::BottomClick, this, &TfrmMain::rseBlackOrderBottomClick);
    connect(rseBlackOrder, &TRxSpinEdit::MouseWheelUp, this, &TfrmMain::rseBlackOrderMouseWheelUp);
    connect(rseBlackOrder, &TRxSpinEdit::MouseWheelDown, this, &TfrmMain::rseBlackOrderMouseWheelDown);
    connect(rseBlackOrder, &TRxSpinEdit::KeyDown, this, &TfrmMain::rseBlackOrderKeyDown);
    connect(btnSaveToFlash, &QPushButton::clicked, this, &TfrmMain::btnSaveToFlashClick);
}
