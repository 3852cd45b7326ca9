// Tasselgrid: type text, see its QR Code, save or print it.
#include <QApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

#include "app/FrameworkTranslations.h"
#include "app/MainForm.h"
#include "app/UserInterface.h"

namespace {

// Without a display Qt would print a stack of errors and abort; say it once.
bool DisplayAvailable()
{
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char* argv[])
{
    if (!DisplayAvailable()) {
        std::fprintf(stderr,
                     "Tasselgrid: no display found (DISPLAY is not set); run it on a desktop, or under a "
                     "virtual one: xvfb-run -a %s\n",
                     argv[0]);
        return 1;
    }
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tasselgrid"));
    TStartup startup = TStartup::ForThisProgram();
    InstallFrameworkTranslations(startup.Language);
    TDesktopUserInterface ui;
    TfrmMain form(ui, std::move(startup));
    form.show();
    return application.exec();
}
