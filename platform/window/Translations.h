#pragma once

#include <QLocale>
#include <QStringList>
#include <QTranslator>

// The window's texts and Qt's own (a message box's buttons, a text box's menu) in the
// user's language. English is the language the texts are written in: it needs no file,
// and a user who puts English first gets it even when a later language has one. The log
// is not translated: it is the program's record and reads the same in every language.
class Translations
{
public:
    // Installs on the application the translations of the first of locale's languages
    // that the program has, looked for in folders (the program's own, then Qt's), unless
    // English comes first. False when the window stays in English.
    bool load(const QLocale &locale, const QStringList &folders = programFolders());
    // The language loaded, as "de" or "pt_BR"; empty for English.
    QString language() const { return m_language; }

    // Beside the program in a build folder, then where an installed program keeps them.
    static QStringList programFolders();

private:
    QTranslator m_program;
    QTranslator m_qt;
    QString m_language;
};
