#include "platform/FileDialogDates.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QTreeView>

namespace {

// The column of QFileSystemModel that holds the modification time.
constexpr int kDateColumn = 3;

class TProgramLocaleDates : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole && index.column() == kDateColumn) {
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel()))
                return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

void UseProgramLocaleDates(QFileDialog& dialog)
{
    // The dialog takes ownership of the model.
    dialog.setProxyModel(new TProgramLocaleDates(&dialog));
    // Wide enough for a whole date and time, which Qt's default width cuts.
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        const QString widest = QLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(20, 58)), QLocale::ShortFormat);
        const int wanted = details->fontMetrics().horizontalAdvance(widest) + 2 * details->fontMetrics().averageCharWidth();
        if (header->count() > kDateColumn && header->sectionSize(kDateColumn) < wanted)
            header->resizeSection(kDateColumn, wanted);
    }
}
