#pragma once
// The one message module: every message box, question and file or colour
// dialog of the program and its plug-ins goes through here. The real module
// shows Qt dialogs; tests install a responder that records every message
// and answers as scripted.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <deque>
#include <functional>
#include <vector>

class QPrinter;

enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Information, Warning, Error, Question };
enum class DlgType { Information, Warning, Error, Confirmation };
enum class MsgResult { OK, Cancel, Yes, No };

// A plain message box with its own caption.
MsgResult MessageBox(const QString& text, const QString& caption, MsgButtons buttons, MsgIcon icon);
// A typed dialog: the type gives the caption and the icon.
MsgResult MessageDlg(const QString& text, DlgType type, MsgButtons buttons);
// Information with an OK button and the application's title as caption.
void ShowMessage(const QString& text);

// File dialogs. The filter uses the "Описание|*.ext|Описание|*.*" form.
// An empty result means the user cancelled.
QString OpenFileDialog(QWidget* parent, const QString& filter, const QString& initialDir);
QString SaveFileDialog(QWidget* parent, const QString& filter, const QString& initialDir,
                       const QString& defaultExt);
// The same with a title, a proposed file name and, on return, the filter the
// user chose (FilterIndex, counted from 1 in the order the filter string
// lists them).
struct TFileDialogOptions {
    QString Title;
    QString FileName;
    int FilterIndex = 1;
};
QString OpenFileDialog(QWidget* parent, const QString& filter, const QString& initialDir,
                       TFileDialogOptions& options);
QString SaveFileDialog(QWidget* parent, const QString& filter, const QString& initialDir,
                       const QString& defaultExt, TFileDialogOptions& options);
// A folder to choose, starting at `initialDir`; empty when the user cancelled.
// Tests answer it like a file dialog.
QString FolderDialog(QWidget* parent, const QString& initialDir);
// Returns false when the user cancelled; `color` is kept then.
bool ColorDialog(QWidget* parent, QColor& color);
// The printer setup (TPrinterSetupDlg): the printer, its paper and the
// page's orientation. Returns false when the user cancelled.
bool PrinterSetupDialog(QWidget* parent, QPrinter& printer);

// "Описание|*.a;*.b|Все|*.*" in Qt's form "Описание (*.a *.b);;Все (*)":
// "*.*" stands for every file, as it does on Windows.
QString QtFileFilter(const QString& filter);

struct ShownMessage {
    enum class Kind { Box, Dialog, OpenFile, SaveFile, Color, PrinterSetup, Folder } kind = Kind::Box;
    QString text;
    QString caption;            // a dialog's is the one its type gives
    MsgButtons buttons = MsgButtons::OK;
    MsgIcon icon = MsgIcon::None;
    DlgType type = DlgType::Information;  // dialogs only
    QString filter;             // file dialogs
    QString initialDir;         // file dialogs
    QString defaultExt;         // save dialogs
    QString title;              // file dialogs that have one
    QString fileName;           // the name a save dialog proposes
};

class MessageResponder {
public:
    virtual ~MessageResponder() = default;
    virtual MsgResult Answer(const ShownMessage& message) = 0;
    // A file or folder name for file and folder dialogs, empty to cancel.
    virtual QString AnswerFile(const ShownMessage& message) = 0;
    // The filter chosen in a file dialog that was answered with a file.
    virtual int AnswerFilterIndex(const ShownMessage&) { return 1; }
    // A colour for the colour dialog; false to cancel.
    virtual bool AnswerColor(const ShownMessage& message, QColor& color) = 0;
    // Changes the printer as the user would in the printer setup; false to
    // cancel.
    virtual bool AnswerPrinterSetup(const ShownMessage&, QPrinter&) { return false; }
};

// nullptr gives the real dialogs back.
void SetMessageResponder(MessageResponder* responder);

// The responder for tests: records every message, answers from the scripts
// in order, and with the default answer when a script runs out (OK for OK
// boxes, the first button otherwise; cancel for file and colour dialogs).
class ScriptedResponder : public MessageResponder {
public:
    ScriptedResponder();   // installs itself
    ~ScriptedResponder() override;  // gives the real dialogs back

    std::vector<ShownMessage> shown;
    std::deque<MsgResult> answers;
    std::deque<QString> files;
    std::deque<QColor> colors;
    std::deque<int> filterIndexes;   // 1 when the script runs out
    // Each answers one printer setup by changing the printer; cancel when
    // the script runs out.
    std::deque<std::function<void(QPrinter&)>> printerSetups;

    MsgResult Answer(const ShownMessage& message) override;
    QString AnswerFile(const ShownMessage& message) override;
    int AnswerFilterIndex(const ShownMessage& message) override;
    bool AnswerColor(const ShownMessage& message, QColor& color) override;
    bool AnswerPrinterSetup(const ShownMessage& message, QPrinter& printer) override;

    QStringList Texts() const;
};
