#include "platform/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>

namespace {

// Texts of Qt's that its Russian catalogue lacks: the file type column of
// the file dialogs names folders, drives and broken links from a context
// that Qt 6 renamed and the catalogue still has under its old name.
class TMissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        if (!context || !sourceText || std::strcmp(context, "QAbstractFileIconProvider") != 0)
            return QString();
        static const struct {
            const char* english;
            const char* russian;
        } texts[] = {{"Folder", "Папка"}, {"Drive", "Диск"}, {"Shortcut", "Ярлык"}, {"Alias", "Псевдоним"}};
        for (const auto& text : texts)
            if (std::strcmp(sourceText, text.english) == 0)
                return QString::fromUtf8(text.russian);
        return QString();
    }
};

} // namespace

bool UseRussianLanguage()
{
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QLocale::setDefault(russian);
    auto* app = QCoreApplication::instance();
    QCoreApplication::installTranslator(new TMissingQtTexts(app));
    auto* translator = new QTranslator(app);
    if (!translator->load(russian, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}
