// The framework's own dialogs and buttons in the program's language.
#pragma once

#include "app/QtTexts.h"

class QTranslator;

// Installs Qt's own translation for Chinese (none is needed for English) and
// returns it, owned by the application; null when none is installed.
QTranslator* InstallFrameworkTranslations(TLanguage Language);
