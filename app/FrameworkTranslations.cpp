/*
 * Loads Qt's base translation for Simplified Chinese and installs it on the application, which
 * owns it; English needs none.
 */
#include "app/FrameworkTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QTranslator* InstallFrameworkTranslations(TLanguage Language)
{
    if (Language != TLanguage::Chinese)
        return nullptr;
    // Simplified Chinese whatever the zh locale, as the program's own texts are.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // A translator that fails to load or install is deleted, so the caller gets null rather
        // than an inactive one.
        delete translator;
        return nullptr;
    }
    return translator;
}
