/*
 * Builds a BIFF worksheet in image_ as a run of records, each a little-endian type word, a length
 * word and the data. NewWorkSheet resets the image and opens it with BOF and DIMENSIONS. Each
 * Write call appends one cell record, EndWorkSheet closes the image with EOF, and SaveToFile
 * writes it in one go. Calls must come in that order, since nothing reorders or checks the
 * records.
 */
#include "export/NativeExcel.h"

#include "platform/Cp1251.h"
#include "platform/Exceptions.h"
#include "platform/FileUtils.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <cstring>

namespace {

constexpr quint16 kBof = 0x0809;
constexpr quint16 kDimensions = 0x0200;
constexpr quint16 kLabel = 0x0004;
constexpr quint16 kNumber = 0x0003;
constexpr quint16 kEof = 0x000A;

// Cell locked, font 0, general alignment, no borders or shading.
constexpr char kCellAttributes[3] = {0x40, 0x00, 0x00};

void AppendWord(QByteArray& bytes, quint16 value)
{
    char le[2];
    qToLittleEndian(value, le);
    bytes.append(le, 2);
}

} // namespace

QString ExcelFileName(const QString& fileName)
{
    // A name already ending in .xls in any letter case is kept; any other, such as 'data.csv',
    // gets '.XLS'.
    if (QFileInfo(fileName).suffix().compare(QStringLiteral("xls"), Qt::CaseInsensitive) == 0)
        return fileName;
    return ChangeFileExt(fileName, QStringLiteral(".XLS"));
}

void TNativeExcel::AppendRecord(quint16 type, const QByteArray& data)
{
    AppendWord(image_, type);
    AppendWord(image_, static_cast<quint16>(data.size()));
    image_.append(data);
}

QByteArray TNativeExcel::CellHead(int row, int column)
{
    if (row < 1 || row > kMaxRow || column < 1 || column > kMaxColumn)
        throw Exception(QStringLiteral("Ячейка (%1, %2) лежит вне листа").arg(row).arg(column));
    QByteArray head;
    // Cells are addressed from 1 here but stored from 0, so row 1, column 1 becomes 0, 0.
    AppendWord(head, static_cast<quint16>(row - 1));
    AppendWord(head, static_cast<quint16>(column - 1));
    head.append(kCellAttributes, sizeof kCellAttributes);
    return head;
}

void TNativeExcel::NewWorkSheet()
{
    image_.clear();
    QByteArray bof;
    AppendWord(bof, 0x0200);
    AppendWord(bof, 0x0010);
    AppendWord(bof, 0x0000);
    AppendRecord(kBof, bof);
    QByteArray dimensions;
    AppendWord(dimensions, 0);
    AppendWord(dimensions, 0xFFFF);
    AppendWord(dimensions, 0);
    AppendWord(dimensions, kMaxColumn);
    AppendWord(dimensions, 0);
    AppendRecord(kDimensions, dimensions);
}

void TNativeExcel::SetFileName(const QString& fileName) { fileName_ = ExcelFileName(fileName); }

void TNativeExcel::WriteString(int row, int column, const QString& text)
{
    QByteArray data = CellHead(row, column);
    // The text's length goes in a single byte, so the text is cut to kMaxTextBytes bytes before
    // that byte is written.
    const QByteArray bytes = StringToCp1251(text).left(kMaxTextBytes);
    data.append(static_cast<char>(bytes.size()));
    data.append(bytes);
    AppendRecord(kLabel, data);
}

void TNativeExcel::WriteNumber(int row, int column, double value)
{
    QByteArray data = CellHead(row, column);
    quint64 bits;
    // The double's IEEE bits are copied out and written little-endian, whatever the host's byte
    // order.
    std::memcpy(&bits, &value, sizeof bits);
    char le[8];
    qToLittleEndian(bits, le);
    data.append(le, 8);
    AppendRecord(kNumber, data);
}

void TNativeExcel::EndWorkSheet() { AppendRecord(kEof, QByteArray()); }

void TNativeExcel::SaveToFile() const
{
    QSaveFile file(fileName_);
    if (!file.open(QIODevice::WriteOnly))
        throw EInOutError(file.errorString());
    // A short write or a failed commit throws; the file under the name is replaced only by a
    // successful commit.
    if (file.write(image_) != image_.size() || !file.commit())
        throw EInOutError(file.errorString());
}
