#pragma once
// The table as CSV: UTF-8 without a byte order mark, comma-separated, LF
// line ends, a header line "time,<title> (<unit>),..." and one line per
// row: the ISO 8601 local time with milliseconds ("2026-12-13T14:05:33.120")
// and the value in its channel's column. Headers holding a comma, a quote
// or a line break are quoted, as RFC 4180 has it; times and numbers never
// need quotes.
#include "export/TableWriter.h"

#include <QSaveFile>

#include <string>

class TCsvTableWriter : public TTableWriter {
public:
    explicit TCsvTableWriter(const QString& fileName);

    void Begin(const std::vector<TTableColumn>& columns) override;
    void AddRow(TDateTime time, std::size_t column, double value, std::string_view text) override;
    void Finish() override;

private:
    void WriteOut();
    [[noreturn]] void Fail(const QString& reason);

    QSaveFile file_;
    std::string buffer_;
    std::size_t columns_ = 0;
};
