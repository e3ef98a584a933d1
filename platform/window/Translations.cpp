/*
 * Finds the first of the user's languages that the program has a translation for and installs it
 * along with Qt's own. Languages are the outer loop and folders the inner one, so preference
 * counts before place. The translators are members, so the texts last only as long as this object.
 */
#include "platform/window/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

bool Translations::load(const QLocale &locale, const QStringList &folders)
{
    for (const QString &name : locale.uiLanguages()) {
        const QLocale language(name);
        // With de, en, fr and only a French file, the search ends at en.
        if (language.language() == QLocale::English || language.language() == QLocale::C)
            return false;
        for (const QString &folder : folders) {
            if (!m_program.load(language, QStringLiteral("ordwick"), QStringLiteral("_"), folder))
                continue;
            // Installed first, so the program's own texts win where both have one.
            if (m_qt.load(language, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
                QCoreApplication::installTranslator(&m_qt);
            QCoreApplication::installTranslator(&m_program);
            // Taken from the file, as QTranslator may settle for a broader match, such as pt for
            // pt_BR.
            m_language = m_program.language();
            return true;
        }
    }
    return false;
}

QStringList Translations::programFolders()
{
    const QString program = QCoreApplication::applicationDirPath();
    return {program + QStringLiteral("/translations"),
            program + QStringLiteral("/../share/ordwick/translations")};
}
