#pragma once
// The text of archive files: a header (title, line count, then name and
// unit of each line, one per text line) followed by one record per point.
// Windows-1251, CR LF line ends, "." as decimal separator.
//
// Records come in two forms that the reader accepts alike:
// - recording form: channel, time and value right-aligned in fields of 5,
//   16 (12 decimals) and 10 (5 decimals) characters; a number that fills
//   or overflows its field gets one blank in front of it, so the numbers
//   stay apart;
// - save form: channel, three blanks, time, three blanks, value, both in
//   23-character scientific notation.
#include "archive/ArhTypes.h"
#include "platform/Exceptions.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <array>
#include <string>
#include <string_view>
#include <vector>

// A blank or "-", one digit, ".", 14 digits, "E", the exponent's sign and
// four exponent digits: 1234.5 gives " 1.23450000000000E+0003".
QString ScientificText(double value);

// Each appends one text line with its CR LF.
void AppendHead(QByteArray& out, const TGraphMode& mode);
void AppendRecordLine(QByteArray& out, const TArhLine& point);
void AppendSavedLine(QByteArray& out, const TArhLine& point);

// Text that is not archive text: the text line (counted from 1) and what
// was wrong there, in the user's words.
class EArhTextError : public EConvertError {
public:
    EArhTextError(int line, const QString& what);
    int Line() const { return line_; }
    const QString& What() const { return what_; }

private:
    int line_;
    QString what_;
};

// Reads archive text from a device open for reading, in chunks.
// Numbers are tokens ended by a blank, a tab, a line break or the end of
// the file; a number asked for at the very end of the file reads as 0.
// A read failure raises EInOutError with the device's message; a token
// that is not a number as a whole raises EArhTextError.
class TArhTextReader {
public:
    explicit TArhTextReader(QIODevice& device);

    bool Eof();
    // The rest of the current text line, without its line end.
    QString ReadLine();
    void SkipLine();
    int ReadInteger();
    double ReadReal();

    void ReadHead(TGraphMode& mode);
    // Reads records until the end of the file; each record is an integer
    // channel (only its low 8 bits kept) and two reals, and the rest of its
    // text line is skipped. A last record that the end of the file cuts
    // before all three numbers is left out; the result is its text line,
    // or 0 when the file ends in whole records.
    int ReadPoints(std::vector<TArhLine>& points);
    // The next record as ReadPoints reads them, and with `valueText` the
    // value's text as the file writes it ("234.50000"). False at the end of
    // the file; `incompleteLine` then holds what ReadPoints returns.
    bool ReadPoint(TArhLine& point, std::string* valueText, int& incompleteLine);
    // Bytes of the device consumed so far.
    qint64 Position() const { return device_.pos() - (chunk_.size() - pos_); }
    // The text line of the number read last, counted from 1.
    int TokenLine() const { return tokenLine_; }

private:
    // Longest number token of all: reals may have 64 characters, integers 32.
    static constexpr int kTokenMax = 64;

    int Peek();   // -1 at the end of the file
    bool Fill();
    void SkipBlanks();
    // Counts the line break `c` about to be passed: CR LF, a lone CR and a
    // lone LF each end one line.
    void PassLineEnd(char c);
    // The next number, false when only blanks are left before the end.
    // `text`, where given, receives the number's text.
    template <typename T>
    bool ReadNumber(T& value, std::string* text = nullptr);
    // The token in place in the chunk, or copied out when it runs over the
    // chunk's end; valid until the next read. Empty at the end of the file.
    std::string_view ReadToken(int maxLength);

    QIODevice& device_;
    QByteArray chunk_;
    qsizetype pos_ = 0;
    bool atEnd_ = false;
    // The text line being read, counted from 1.
    int line_ = 1;
    bool afterCr_ = false;
    // The line of the token read last.
    int tokenLine_ = 1;
    std::array<char, kTokenMax> token_{};
};
