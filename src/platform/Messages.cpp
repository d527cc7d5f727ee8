/*
 * Routes every message box and every file, folder, colour and printer-setup dialog through one
 * switch. Each public function first fills a ShownMessage describing the request. If a responder
 * is installed it gets that record and its answer is returned; otherwise the matching Qt dialog is
 * built and run here. Message boxes get Russian button texts and a fixed answer for closing
 * without a button. File dialogs turn the pipe-separated filter into Qt's form and write the
 * chosen filter back into TFileDialogOptions.
 */
#include "platform/Messages.h"

#include "platform/FileDialogDates.h"
#include "platform/PrinterSetupDlg.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <utility>

namespace {

// The installed responder, or null for real dialogs. SetMessageResponder only stores the pointer,
// so a responder must be removed before it is destroyed.
MessageResponder* g_responder = nullptr;

// An explicit parent wins. Next comes the modal widget on top, so a box raised from inside another
// dialog stacks over it. Last is the active window, which may be null and then leaves the dialog
// without a parent.
QWidget* DialogParent(QWidget* parent)
{
    if (parent)
        return parent;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

QMessageBox::Icon ToQtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Buttons in display order. ShowQtBox makes the first one the default, and ScriptedResponder
// answers with it when its script runs out.
std::vector<MsgResult> ButtonsOf(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OK: return {MsgResult::OK};
    case MsgButtons::OKCancel: return {MsgResult::OK, MsgResult::Cancel};
    case MsgButtons::YesNo: return {MsgResult::Yes, MsgResult::No};
    case MsgButtons::YesNoCancel: return {MsgResult::Yes, MsgResult::No, MsgResult::Cancel};
    }
    return {MsgResult::OK};
}

// The captions are set here rather than taken from Qt's standard buttons, so box buttons read in
// Russian even when Qt's catalogue failed to load.
QString ButtonText(MsgResult result)
{
    switch (result) {
    case MsgResult::OK: return QStringLiteral("OK");
    case MsgResult::Cancel: return QStringLiteral("Отмена");
    case MsgResult::Yes: return QStringLiteral("Да");
    case MsgResult::No: return QStringLiteral("Нет");
    }
    return QString();
}

QMessageBox::ButtonRole ButtonRole(MsgResult result)
{
    switch (result) {
    case MsgResult::OK: return QMessageBox::AcceptRole;
    case MsgResult::Cancel: return QMessageBox::RejectRole;
    case MsgResult::Yes: return QMessageBox::YesRole;
    case MsgResult::No: return QMessageBox::NoRole;
    }
    return QMessageBox::AcceptRole;
}

// What closing the box without a button (Esc, the title bar) answers.
MsgResult EscapeAnswer(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OK: return MsgResult::OK;
    case MsgButtons::OKCancel:
    case MsgButtons::YesNoCancel: return MsgResult::Cancel;
    case MsgButtons::YesNo: return MsgResult::No;
    }
    return MsgResult::OK;
}

MsgResult ShowQtBox(const ShownMessage& m)
{
    // No standard buttons are used: each button is added with its own text and role, and the
    // answer is later recovered by comparing button pointers.
    QMessageBox box(ToQtIcon(m.icon), m.caption, m.text, QMessageBox::NoButton, DialogParent(nullptr));
    std::vector<std::pair<QAbstractButton*, MsgResult>> added;
    for (MsgResult r : ButtonsOf(m.buttons)) {
        QPushButton* b = box.addButton(ButtonText(r), ButtonRole(r));
        added.emplace_back(b, r);
        // For every button set exactly one button matches: OK, Cancel, No or Cancel.
        if (r == EscapeAnswer(m.buttons))
            box.setEscapeButton(b);
    }
    // ButtonsOf never returns an empty list, so there is always a first button; it is OK, or Yes
    // in the question sets.
    box.setDefaultButton(static_cast<QPushButton*>(added.front().first));
    box.exec();
    // When no added button was clicked, the escape answer is returned. For example, a YesNo box
    // closed from the title bar answers No.
    for (const auto& [button, result] : added)
        if (box.clickedButton() == button)
            return result;
    return EscapeAnswer(m.buttons);
}

MsgResult Show(const ShownMessage& m)
{
    if (g_responder)
        return g_responder->Answer(m);
    return ShowQtBox(m);
}

QString DlgCaption(DlgType type)
{
    switch (type) {
    case DlgType::Information: return QStringLiteral("Информация");
    case DlgType::Warning: return QStringLiteral("Предупреждение");
    case DlgType::Error: return QStringLiteral("Ошибка");
    case DlgType::Confirmation: return QStringLiteral("Подтверждение");
    }
    return QString();
}

MsgIcon DlgIcon(DlgType type)
{
    switch (type) {
    case DlgType::Information: return MsgIcon::Information;
    case DlgType::Warning: return MsgIcon::Warning;
    case DlgType::Error: return MsgIcon::Error;
    case DlgType::Confirmation: return MsgIcon::Question;
    }
    return MsgIcon::None;
}

}  // namespace

QString QtFileFilter(const QString& filter)
{
    // Parts are taken in description and pattern pairs; a trailing description without patterns is
    // dropped. For example, "Архив (*.prv)|*.prv|Все|*.*" becomes "Архив (*.prv);;Все (*)":
    // "(*.prv)" is cut from the first description and rebuilt from the patterns, and "*.*" turns
    // into "*".
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList qtFilters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // "*.*" is every file on Windows; here it would hide names without a dot.
        for (QString& pattern : patterns) {
            if (pattern.trimmed() == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        // Descriptions often show their patterns already, "Архив (*.prv)"; Qt
        // filters by what the parentheses hold, so they get the real patterns.
        if (description.endsWith(QLatin1Char(')')) && description.contains(QLatin1Char('(')))
            description = description.left(description.lastIndexOf(QLatin1Char('('))).trimmed();
        qtFilters.append(description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    }
    return qtFilters.join(QStringLiteral(";;"));
}

MsgResult MessageBox(const QString& text, const QString& caption, MsgButtons buttons, MsgIcon icon)
{
    ShownMessage m;
    m.kind = ShownMessage::Kind::Box;
    m.text = text;
    m.caption = caption;
    m.buttons = buttons;
    m.icon = icon;
    return Show(m);
}

MsgResult MessageDlg(const QString& text, DlgType type, MsgButtons buttons)
{
    ShownMessage m;
    m.kind = ShownMessage::Kind::Dialog;
    m.text = text;
    m.caption = DlgCaption(type);
    m.buttons = buttons;
    m.icon = DlgIcon(type);
    m.type = type;
    return Show(m);
}

void ShowMessage(const QString& text)
{
    // Uses no icon, with the application's display name as caption.
    MessageBox(text, QGuiApplication::applicationDisplayName(), MsgButtons::OK, MsgIcon::None);
}

QString OpenFileDialog(QWidget* parent, const QString& filter, const QString& initialDir)
{
    TFileDialogOptions options;
    return OpenFileDialog(parent, filter, initialDir, options);
}

QString SaveFileDialog(QWidget* parent, const QString& filter, const QString& initialDir,
                       const QString& defaultExt)
{
    TFileDialogOptions options;
    return SaveFileDialog(parent, filter, initialDir, defaultExt, options);
}

namespace {

// The filter of the Qt form that the user chose, counted from 1.
int ChosenFilter(const QFileDialog& dialog)
{
    // Qt's name filters keep the order of the pairs in the caller's string, so the position found
    // is the caller's number less one. A selected filter that cannot be found counts as the first.
    const qsizetype index = dialog.nameFilters().indexOf(dialog.selectedNameFilter());
    return index < 0 ? 1 : int(index) + 1;
}

QString AnswerFileDialog(const ShownMessage& m, TFileDialogOptions& options)
{
    // The filter index is asked for only when a file came back. A cancel therefore keeps
    // options.FilterIndex and leaves the filterIndexes script untouched.
    const QString file = g_responder->AnswerFile(m);
    if (!file.isEmpty())
        options.FilterIndex = g_responder->AnswerFilterIndex(m);
    return file;
}

void SelectFilter(QFileDialog& dialog, int index)
{
    const QStringList filters = dialog.nameFilters();
    // An index of zero, a negative one or one past the last filter leaves Qt's own choice, the
    // first filter.
    if (index >= 1 && index <= filters.size())
        dialog.selectNameFilter(filters[index - 1]);
}

}  // namespace

QString OpenFileDialog(QWidget* parent, const QString& filter, const QString& initialDir,
                       TFileDialogOptions& options)
{
    ShownMessage m;
    m.kind = ShownMessage::Kind::OpenFile;
    m.filter = filter;
    m.initialDir = initialDir;
    m.title = options.Title;
    // In tests no dialog is built, so neither the parent nor the filter conversion is used.
    if (g_responder)
        return AnswerFileDialog(m, options);
    QFileDialog dialog(DialogParent(parent), options.Title, initialDir, QtFileFilter(filter));
    UseProgramLocaleDates(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    SelectFilter(dialog, options.FilterIndex);
    // On cancel options.FilterIndex keeps the value the caller passed in.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    options.FilterIndex = ChosenFilter(dialog);
    return dialog.selectedFiles().constFirst();
}

QString SaveFileDialog(QWidget* parent, const QString& filter, const QString& initialDir,
                       const QString& defaultExt, TFileDialogOptions& options)
{
    ShownMessage m;
    m.kind = ShownMessage::Kind::SaveFile;
    m.filter = filter;
    m.initialDir = initialDir;
    m.defaultExt = defaultExt;
    m.title = options.Title;
    m.fileName = options.FileName;
    if (g_responder)
        return AnswerFileDialog(m, options);
    QFileDialog dialog(DialogParent(parent), options.Title, initialDir, QtFileFilter(filter));
    UseProgramLocaleDates(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The caller settles the file's final name and asks before overwriting it.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Qt's default suffix takes no dot, so ".prv" and "prv" both become "prv".
    QString suffix = defaultExt;
    if (suffix.startsWith(QLatin1Char('.')))
        suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    SelectFilter(dialog, options.FilterIndex);
    if (!options.FileName.isEmpty())
        dialog.selectFile(options.FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    options.FilterIndex = ChosenFilter(dialog);
    return dialog.selectedFiles().constFirst();
}

QString FolderDialog(QWidget* parent, const QString& initialDir)
{
    ShownMessage m;
    m.kind = ShownMessage::Kind::Folder;
    m.initialDir = initialDir;
    // Folders are answered from the same files script as file dialogs, but no filter index is
    // asked for.
    if (g_responder)
        return g_responder->AnswerFile(m);
    QFileDialog dialog(DialogParent(parent), QString(), initialDir);
    UseProgramLocaleDates(dialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

bool ColorDialog(QWidget* parent, QColor& color)
{
    ShownMessage m;
    m.kind = ShownMessage::Kind::Color;
    if (g_responder)
        return g_responder->AnswerColor(m, color);
    // getColor returns an invalid colour on cancel, so `color` is assigned only when the user
    // accepted.
    const QColor chosen = QColorDialog::getColor(color, DialogParent(parent));
    if (!chosen.isValid())
        return false;
    color = chosen;
    return true;
}

bool PrinterSetupDialog(QWidget* parent, QPrinter& printer)
{
    ShownMessage m;
    m.kind = ShownMessage::Kind::PrinterSetup;
    // The printer's name is recorded as the text, so tests can tell which printer the setup was
    // shown for.
    m.text = printer.printerName();
    if (g_responder)
        return g_responder->AnswerPrinterSetup(m, printer);
    TPrinterSetupDlg dialog(printer, DialogParent(parent));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Apply runs only on acceptance; a cancelled dialog returns false without calling it.
    dialog.Apply();
    return true;
}

void SetMessageResponder(MessageResponder* responder)
{
    g_responder = responder;
}

ScriptedResponder::ScriptedResponder()
{
    // Replaces any responder already installed, and that one is not reinstalled when this one
    // goes.
    SetMessageResponder(this);
}

ScriptedResponder::~ScriptedResponder()
{
    // Clears the slot only while this responder is still the installed one, so a responder
    // installed later stays in place.
    if (g_responder == this)
        SetMessageResponder(nullptr);
}

MsgResult ScriptedResponder::Answer(const ShownMessage& message)
{
    shown.push_back(message);
    if (!answers.empty()) {
        const MsgResult answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // With no scripted answer left, the first button is used: OK or Yes.
    return ButtonsOf(message.buttons).front();
}

QString ScriptedResponder::AnswerFile(const ShownMessage& message)
{
    shown.push_back(message);
    // An empty script answers with an empty name, which callers take as a cancel.
    if (files.empty())
        return QString();
    const QString file = files.front();
    files.pop_front();
    return file;
}

int ScriptedResponder::AnswerFilterIndex(const ShownMessage&)
{
    // Records nothing, because AnswerFile has already recorded the same request.
    if (filterIndexes.empty())
        return 1;
    const int index = filterIndexes.front();
    filterIndexes.pop_front();
    return index;
}

bool ScriptedResponder::AnswerColor(const ShownMessage& message, QColor& color)
{
    shown.push_back(message);
    if (colors.empty())
        return false;
    color = colors.front();
    colors.pop_front();
    return true;
}

bool ScriptedResponder::AnswerPrinterSetup(const ShownMessage& message, QPrinter& printer)
{
    shown.push_back(message);
    if (printerSetups.empty())
        return false;
    // The scripted change is applied to the caller's printer, the one the dialog would have
    // edited.
    const auto change = printerSetups.front();
    printerSetups.pop_front();
    change(printer);
    return true;
}

// One text per recorded request, in order. File, folder and colour requests carry an empty text,
// and printer setups carry the printer's name.
QStringList ScriptedResponder::Texts() const
{
    QStringList texts;
    for (const ShownMessage& m : shown)
        texts.append(m.text);
    return texts;
}
