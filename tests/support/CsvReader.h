#pragma once
// A text table as Python's csv module reads it: the rows of the file, each a
// list of fields. The file is decoded as UTF-8 (a byte order mark is
// skipped). A file that Python cannot read fails the test.
#include <QChar>
#include <QString>
#include <QStringList>
#include <vector>

std::vector<QStringList> ReadCsvRows(const QString& path, QChar delimiter);
