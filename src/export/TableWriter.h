#pragma once
// Writers of recordings as tables that spreadsheets, pandas and R read
// without options: a header row ("time", then each channel's title and
// unit), then one row per record with its date-time and its value in the
// column of its channel, the other channels' cells empty.
//
// The writers stream: a row goes to the file as it comes, so files of any
// length take the same memory. The file appears under its name only when
// it is complete; a failure leaves whatever the name held before, and no
// half-written file, and raises an Exception whose Russian message names
// the file.
#include "platform/DateTime.h"

#include <QString>

#include <memory>
#include <string_view>
#include <vector>

enum class TTableFormat { Csv, Xlsx };

// ".csv" or ".xlsx".
QString TableFileExtension(TTableFormat format);
// `fileName` with the format's extension in place of its own.
QString TableFileName(const QString& fileName, TTableFormat format);
// Where the table of `file` goes in `folder`: under the file's own name
// with the format's extension. An empty folder places it beside `file`.
QString TableTargetName(const QString& file, const QString& folder, TTableFormat format);

// One channel's column, headed LineCaption(Title, Unit).
struct TTableColumn {
    QString Title;
    QString Unit;
};

// Spreadsheets count days from 1900 and cannot place a date before
// 1 March 1900 (their calendar has a 29 February 1900); ISO 8601 writes four
// year digits. A time outside both cannot be exported.
inline constexpr TDateTime kFirstTableDay = 61;
bool TableTimeValid(TDateTime time);
// "время … вне пределов …", for a time that is not valid.
QString TimeOutOfRangeText(TDateTime time);

class TTableWriter {
public:
    virtual ~TTableWriter() = default;

    // The header row; called once, before any row.
    virtual void Begin(const std::vector<TTableColumn>& columns) = 0;
    // One row: its date-time (TableTimeValid) and the value of column
    // `column`, 0-based. `text` is the value as the source writes it ("." as
    // decimal separator); empty to have the value written.
    virtual void AddRow(TDateTime time, std::size_t column, double value, std::string_view text) = 0;
    // Completes the file and puts it in place under its name.
    virtual void Finish() = 0;
};

// A writer of `fileName` in the format; the name is taken as it is.
std::unique_ptr<TTableWriter> NewTableWriter(TTableFormat format, const QString& fileName);

// "Не удалось записать файл «name»: reason".
QString WriteErrorText(const QString& fileName, const QString& reason);
