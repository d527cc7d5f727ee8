#pragma once
// The print service's PDF printer for tests: the queue on the cups-pdf
// printer (scripts/print-queue.sh adds one), the folder cups-pdf writes this
// user's files into ("Out" in /etc/cups/cups-pdf.conf), and a printed PDF
// rasterised with poppler-utils.
#include <QImage>
#include <QRectF>
#include <QString>

// The name of a queue whose device is cups-pdf, or empty when there is none.
QString PdfQueueName();
// The folder cups-pdf writes the PDFs of this user into.
QString CupsPdfOutDir();
// A document name that no earlier print used.
QString UniqueDocName(const QString& prefix);
// Waits up to `ms` for a finished PDF whose file name starts with `docName`;
// empty when none came.
QString WaitForPdf(const QString& docName, int ms);
// The first page of a PDF as a greyscale picture at `dpi`.
QImage RasterisePdf(const QString& pdf, int dpi);
// The box around the pixels darker than light grey, in fractions of the
// picture's width and height; empty for a blank picture.
QRectF InkBox(const QImage& image);
