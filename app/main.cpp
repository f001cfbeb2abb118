#include "qenm5.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Without a display the command line (usage, plug-ins' own options)
    // still works: Qt then runs without a screen, and the window is refused
    // below if processing did not end the program.
    const bool noDisplay = qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
            && qEnvironmentVariableIsEmpty("DISPLAY")
            && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (noDisplay)
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvo Studio"));
    QApplication::setOrganizationName(QStringLiteral("Quillon Semiconductor"));

    bool defaultSettingsMode = false;
    bool bleSupport = false;
    const QStringList arguments = QCoreApplication::arguments();
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("-defaultsettings"))
            defaultSettingsMode = true;
        else if (argument == QLatin1String("-qenb7support") || argument == QLatin1String("-qenbsupport")
                 || argument == QLatin1String("-enablevireo"))
            bleSupport = true;
    }

    // Ends the process itself when "-h" or a plug-in ends command-line
    // processing.
    QenM5 window(defaultSettingsMode);
    if (noDisplay) {
        std::fprintf(stderr, "corvostudio: no display found (DISPLAY is not set). "
                             "Run it under a virtual X server: xvfb-run -a corvostudio\n");
        return 1;
    }
    window.setBleSupport(bleSupport);
    window.show();
    return app.exec();
}
