/*
 * Tests the message and dialog wrappers against a ScriptedResponder. The responder records each
 * call in `shown` in call order and answers from its `answers`, `files` and `colors` lists. It
 * also tests how QtFileFilter turns '|'-separated filter strings into Qt's "name (patterns);;"
 * form, and checks that a real non-native QFileDialog lists the files that filter should match.
 * Each test creates its responder as a local, so recording covers only that test's calls.
 */
#include "platform/Messages.h"

#include "support/TempExeDir.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QThread>
#include <gtest/gtest.h>

TEST(Messages, TheResponderRecordsBoxesAsShown)
{
    // The responder lives for the whole test; with no scripted answers the box gets OK, the first
    // button of its set.
    ScriptedResponder responder;
    EXPECT_EQ(MessageBox("Нет связи", "Внимание", MsgButtons::OK, MsgIcon::Warning), MsgResult::OK);
    ASSERT_EQ(responder.shown.size(), 1u);
    const ShownMessage& m = responder.shown[0];
    EXPECT_EQ(m.kind, ShownMessage::Kind::Box);
    EXPECT_EQ(m.text, "Нет связи");
    EXPECT_EQ(m.caption, "Внимание");
    EXPECT_EQ(m.buttons, MsgButtons::OK);
    EXPECT_EQ(m.icon, MsgIcon::Warning);
}

TEST(Messages, TypedDialogsTakeCaptionAndIconFromTheirType)
{
    // Each DlgType maps to a fixed caption and icon; Confirmation is the one case where type and
    // icon names differ (Question).
    const struct {
        DlgType type;
        const char* caption;
        MsgIcon icon;
    } cases[] = {
        {DlgType::Information, "Информация", MsgIcon::Information},
        {DlgType::Warning, "Предупреждение", MsgIcon::Warning},
        {DlgType::Error, "Ошибка", MsgIcon::Error},
        {DlgType::Confirmation, "Подтверждение", MsgIcon::Question},
    };
    ScriptedResponder responder;
    for (const auto& c : cases)
        MessageDlg("text", c.type, MsgButtons::OK);
    // One record per call, in call order, so record i belongs to cases[i].
    ASSERT_EQ(responder.shown.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(responder.shown[i].kind, ShownMessage::Kind::Dialog);
        EXPECT_EQ(responder.shown[i].type, cases[i].type);
        EXPECT_EQ(responder.shown[i].caption, QString::fromUtf8(cases[i].caption));
        EXPECT_EQ(responder.shown[i].icon, cases[i].icon);
    }
}

TEST(Messages, ScriptedAnswersComeInOrderThenTheFirstButton)
{
    ScriptedResponder responder;
    // Answers are taken from the front: No, then Cancel. Once the list is empty each call gets the
    // first button of its set: YesNo gives Yes, OKCancel gives OK, YesNoCancel gives Yes.
    responder.answers = {MsgResult::No, MsgResult::Cancel};
    EXPECT_EQ(MessageDlg("Выйти?", DlgType::Confirmation, MsgButtons::YesNo), MsgResult::No);
    EXPECT_EQ(MessageBox("Сохранить?", "Сообщение", MsgButtons::OKCancel, MsgIcon::Question), MsgResult::Cancel);
    EXPECT_EQ(MessageDlg("Выйти?", DlgType::Confirmation, MsgButtons::YesNo), MsgResult::Yes);
    EXPECT_EQ(MessageBox("?", "Сообщение", MsgButtons::OKCancel, MsgIcon::None), MsgResult::OK);
    EXPECT_EQ(MessageBox("?", "Сообщение", MsgButtons::YesNoCancel, MsgIcon::None), MsgResult::Yes);
    // ShowMessage takes no caption, so its record carries the application display name, which the
    // last check compares.
    ShowMessage("Готово");
    EXPECT_EQ(responder.Texts(), (QStringList{"Выйти?", "Сохранить?", "Выйти?", "?", "?", "Готово"}));
    EXPECT_EQ(responder.shown.back().caption, QGuiApplication::applicationDisplayName());
}

TEST(Messages, FileAndColourDialogsAnswerFromTheirScripts)
{
    ScriptedResponder responder;
    // One scripted file: the open dialog takes it, and the save dialog finds the list empty and
    // answers "".
    responder.files = {"/tmp/a.prv"};
    EXPECT_EQ(OpenFileDialog(nullptr, "Архив|*.prv", "/tmp"), "/tmp/a.prv");
    EXPECT_EQ(SaveFileDialog(nullptr, "Excel|*.xls", "/home", "xls"), "");

    QColor color(Qt::red);
    responder.colors = {QColor(Qt::blue)};
    // A scripted colour makes ColorDialog return true and write it into `color`. The next call
    // finds the list empty, returns false and leaves the blue in place.
    EXPECT_TRUE(ColorDialog(nullptr, color));
    EXPECT_EQ(color, QColor(Qt::blue));
    EXPECT_FALSE(ColorDialog(nullptr, color));
    EXPECT_EQ(color, QColor(Qt::blue));

    // Four records: open, save and the two colour calls.
    ASSERT_EQ(responder.shown.size(), 4u);
    EXPECT_EQ(responder.shown[0].kind, ShownMessage::Kind::OpenFile);
    EXPECT_EQ(responder.shown[0].filter, "Архив|*.prv");
    EXPECT_EQ(responder.shown[0].initialDir, "/tmp");
    EXPECT_EQ(responder.shown[1].kind, ShownMessage::Kind::SaveFile);
    EXPECT_EQ(responder.shown[1].defaultExt, "xls");
    EXPECT_EQ(responder.shown[2].kind, ShownMessage::Kind::Color);
}

TEST(Messages, FiltersInQtForm)
{
    const struct {
        const char* filter;
        const char* expected;
    } cases[] = {
        {"Архив|*.prv", "Архив (*.prv)"},
        // "*.*" means every file, as it does on Windows; on Linux that is "*".
        {"Архив (*.prv)|*.prv|Все файлы|*.*", "Архив (*.prv);;Все файлы (*)"},
        {"*.prv|*.prv|Все файлы|*.*", "*.prv (*.prv);;Все файлы (*)"},
        {"Текст|*.txt;*.*", "Текст (*.txt *)"},
        {"Все файлы (*.*)|*.*", "Все файлы (*)"},
        {"Таблицы|*.ini;*.txt", "Таблицы (*.ini *.txt)"},
        {"", ""},
    };
    // Streaming the filter makes a failure name its input.
    for (const auto& c : cases)
        EXPECT_EQ(QtFileFilter(QString::fromUtf8(c.filter)), QString::fromUtf8(c.expected)) << c.filter;
}

namespace {

// The files (not folders) a Qt file dialog lists under one of its filters,
// once they are what is expected or the dialog has had time to list them.
QStringList FilesListed(QFileDialog& dialog, const QString& folder, const QString& nameFilter,
                        const QStringList& expected)
{
    // Only a non-native dialog has a QFileSystemModel child; without one an empty list is
    // returned, so the caller's comparison fails.
    dialog.selectNameFilter(nameFilter);
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!model)
        return {};
    // Re-reads the model on each call, skips folders and sorts the names, so the model's row order
    // does not matter.
    const auto listed = [&] {
        const QModelIndex root = model->index(folder);
        QStringList files;
        for (int row = 0; row < model->rowCount(root); ++row) {
            const QModelIndex index = model->index(row, 0, root);
            if (!model->isDir(index))
                files << model->fileName(index);
        }
        files.sort();
        return files;
    };
    // QFileSystemModel fills its rows asynchronously, so this polls until the list matches or 5 s
    // pass. The final listing is returned either way, so a timeout shows the real contents.
    QDeadlineTimer deadline(5000);
    while (listed() != expected && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return listed();
}

}  // namespace

TEST(Messages, TheAllFilesFilterListsEveryFileInTheDialog)
{
    TempExeDir folder;
    // README has no dot, so only a "*" pattern lists it; a literal "*.*" would not on Linux.
    for (const char* name : {"14.05.33.prv", "notes.txt", "README"})
        folder.WriteFile(QString::fromLatin1(name), "x");
    QFileDialog dialog(nullptr, QString(), folder.Path(),
                       QtFileFilter(QStringLiteral("*.prv|*.prv|Все файлы|*.*")));
    // Forces Qt's own widget dialog, whose file model FilesListed reads.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QStringList filters = dialog.nameFilters();
    // The two pairs give two Qt name filters: the archive one and the all-files one.
    ASSERT_EQ(filters.size(), 2);

    const QStringList archives{"14.05.33.prv"};
    EXPECT_EQ(FilesListed(dialog, folder.Path(), filters[0], archives), archives);
    // Sorted case-sensitively, upper-case "README" comes before "notes.txt".
    const QStringList all{"14.05.33.prv", "README", "notes.txt"};
    EXPECT_EQ(FilesListed(dialog, folder.Path(), filters[1], all), all);
}
