/*
 * Streams a table into an xlsx workbook through libxlsxwriter in constant-memory mode. Begin
 * reserves a hidden temporary name beside the target, opens the workbook there and writes the
 * header. AddRow writes a time cell and one value cell per row, starting a new sheet with the same
 * header when one is full. Finish closes the workbook and renames it over the target. Every
 * failure goes through Fail, which frees the workbook, removes the partial file and throws.
 */
#include "export/XlsxTableWriter.h"

#include "device/GraphMode.h"
#include "platform/Exceptions.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <xlsxwriter.h>

namespace {

constexpr double kTimeColumnWidth = 24;
constexpr double kValueColumnWidth = 16;

QString LibraryError(lxw_error error) { return QString::fromUtf8(lxw_strerror(error)); }

} // namespace

TXlsxTableWriter::TXlsxTableWriter(const QString& fileName)
    : fileName_(fileName)
{
}

TXlsxTableWriter::~TXlsxTableWriter()
{
    if (book_)
        lxw_workbook_free(book_);
}

void TXlsxTableWriter::Fail(const QString& reason)
{
    // Fail may run before a workbook or a temporary name exists, so each cleanup step checks
    // first.
    if (book_) {
        lxw_workbook_free(book_);
        book_ = nullptr;
    }
    if (!partName_.isEmpty())
        part_.remove();
    throw Exception(WriteErrorText(fileName_, reason));
}

void TXlsxTableWriter::Begin(const std::vector<TTableColumn>& columns)
{
    const QFileInfo target(fileName_);
    if (target.isDir())
        Fail(QStringLiteral("это папка"));
    // The workbook is written under a name of its own beside the target and
    // takes the target's name only when it is complete.
    part_.setFileTemplate(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                          QStringLiteral(".XXXXXX"));
    // The part lies in the target's folder, so the rename in Finish does not cross file systems,
    // and the leading dot keeps it out of plain directory listings.
    if (!part_.open())
        Fail(part_.errorString());
    partName_ = QFile::encodeName(part_.fileName());
    part_.close();
    // The name is taken; libxlsxwriter creates the file again when the
    // workbook closes, with the permissions any new file of the user gets.
    part_.remove();
    tmpDir_ = QFile::encodeName(target.absolutePath());

    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // In constant-memory mode each sheet spills its rows to temporary files in tmpdir, which here
    // is the target's folder.
    options.tmpdir = tmpDir_.data();
    book_ = workbook_new_opt(partName_.constData(), &options);
    if (!book_)
        Fail(LibraryError(LXW_ERROR_MEMORY_MALLOC_FAILED));
    timeFormat_ = workbook_add_format(book_);
    format_set_num_format(timeFormat_, "yyyy-mm-dd hh:mm:ss.000");
    headFormat_ = workbook_add_format(book_);
    format_set_bold(headFormat_);

    headers_.clear();
    headers_.push_back("time");
    for (const TTableColumn& column : columns)
        headers_.push_back(LineCaption(column.Title, column.Unit).toUtf8());
    NewSheet();
}

void TXlsxTableWriter::NewSheet()
{
    ++sheets_;
    // Sheets after the first are numbered from 2: 'Записи', 'Записи 2', and so on.
    const QByteArray name =
        sheets_ == 1 ? QByteArrayLiteral("Записи") : QStringLiteral("Записи %1").arg(sheets_).toUtf8();
    sheet_ = workbook_add_worksheet(book_, name.constData());
    if (!sheet_)
        Fail(QStringLiteral("не удалось создать временный файл листа в папке %1: %2")
                 .arg(QString::fromLocal8Bit(tmpDir_), QString::fromLocal8Bit(std::strerror(errno))));
    worksheet_set_column(sheet_, 0, 0, kTimeColumnWidth, nullptr);
    if (headers_.size() > 1)
        worksheet_set_column(sheet_, 1, lxw_col_t(headers_.size() - 1), kValueColumnWidth, nullptr);
    for (std::size_t c = 0; c < headers_.size(); ++c) {
        const lxw_error error = worksheet_write_string(sheet_, 0, lxw_col_t(c), headers_[c].constData(), headFormat_);
        if (error != LXW_NO_ERROR)
            Fail(LibraryError(error));
    }
    // Row 0 is the header, frozen so it stays in view, and data starts at row 1.
    worksheet_freeze_panes(sheet_, 1, 0);
    row_ = 1;
}

void TXlsxTableWriter::AddRow(TDateTime time, std::size_t column, double value, std::string_view)
{
    // headers_ holds 'time' before the channels, so with 3 channels it has 4 entries and only
    // columns 0 to 2 pass.
    if (column + 1 >= headers_.size())
        Fail(QStringLiteral("канала %1 нет в заголовке").arg(column + 1));
    if (!TableTimeValid(time))
        Fail(TimeOutOfRangeText(time));
    // A full sheet continues on a new one, which repeats the header.
    if (row_ == kSheetRows)
        NewSheet();
    // The serial a spreadsheet counts, from the same millisecond the CSV writes.
    lxw_error error = worksheet_write_number(sheet_, row_, 0, RoundToMillisecond(time), timeFormat_);
    if (error == LXW_NO_ERROR)
        error = worksheet_write_number(sheet_, row_, lxw_col_t(column + 1), value, nullptr);
    if (error != LXW_NO_ERROR)
        Fail(LibraryError(error));
    ++row_;
}

void TXlsxTableWriter::Finish()
{
    // The workbook is taken out of book_ before closing so that Fail and the destructor do not
    // free it a second time.
    lxw_workbook* book = book_;
    // Closing frees the workbook whatever the outcome.
    book_ = nullptr;
    const lxw_error error = workbook_close(book);
    if (error != LXW_NO_ERROR)
        Fail(LibraryError(error));
    // A table written over another keeps that one's permissions.
    if (QFileInfo::exists(fileName_))
        QFile::setPermissions(QFile::decodeName(partName_), QFile::permissions(fileName_));
    // Only here does the table take the target's name; a failure removes the part and leaves the
    // target as it was.
    if (std::rename(partName_.constData(), QFile::encodeName(fileName_).constData()) != 0)
        Fail(QString::fromLocal8Bit(std::strerror(errno)));
    part_.setAutoRemove(false);
}
