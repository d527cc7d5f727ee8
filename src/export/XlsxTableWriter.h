#pragma once
// The table as an Office Open XML workbook (.xlsx), written by libxlsxwriter
// in its constant-memory mode: each row goes to a temporary file beside the
// target as it comes, so a table of any length takes the same memory. The
// time is a real date-time cell shown as "yyyy-mm-dd hh:mm:ss.000", values
// are numbers, the header row stays in view. A sheet holds the format's
// 1 048 576 rows, the header and 1 048 575 records; longer tables go on in
// further sheets ("Записи 2", "Записи 3", ...), each with its header.
#include "export/TableWriter.h"

#include <QByteArray>
#include <QTemporaryFile>

#include <cstdint>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

class TXlsxTableWriter : public TTableWriter {
public:
    static constexpr std::uint32_t kSheetRows = 1048576;

    explicit TXlsxTableWriter(const QString& fileName);
    ~TXlsxTableWriter() override;

    void Begin(const std::vector<TTableColumn>& columns) override;
    void AddRow(TDateTime time, std::size_t column, double value, std::string_view text) override;
    void Finish() override;

private:
    void NewSheet();
    [[noreturn]] void Fail(const QString& reason);

    QString fileName_;
    QTemporaryFile part_;
    QByteArray partName_;
    QByteArray tmpDir_;
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* timeFormat_ = nullptr;
    lxw_format* headFormat_ = nullptr;
    std::vector<QByteArray> headers_;
    int sheets_ = 0;
    std::uint32_t row_ = 0;
};
