#pragma once
// A writer of one-worksheet spreadsheet files in the Excel binary format
// (BIFF), as bare records without a compound document: BOF, DIMENSIONS, the
// cells in the order they were written, EOF. The whole file is built in
// memory and written at the end, all at once.
#include <QByteArray>
#include <QString>

class TNativeExcel {
public:
    static constexpr int kMaxRow = 65535;
    static constexpr int kMaxColumn = 256;
    static constexpr int kMaxTextBytes = 255;

    // Starts a new worksheet: the image then holds BOF and DIMENSIONS.
    void NewWorkSheet();
    // The extension becomes ".XLS" unless it already is ".xls" in any case.
    void SetFileName(const QString& fileName);
    const QString& FileName() const { return fileName_; }

    // Rows 1..65535, columns 1..256; a cell outside throws.
    // The text is written in Windows-1251 and cut at 255 bytes.
    void WriteString(int row, int column, const QString& text);
    void WriteNumber(int row, int column, double value);

    void EndWorkSheet();
    // Writes the image to the file name; on failure the file is left as it
    // was and EInOutError carries the platform's message.
    void SaveToFile() const;

    const QByteArray& Image() const { return image_; }

private:
    void AppendRecord(quint16 type, const QByteArray& data);
    static QByteArray CellHead(int row, int column);

    QByteArray image_;
    QString fileName_;
};

// The name the writer saves under.
QString ExcelFileName(const QString& fileName);
