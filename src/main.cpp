#include "app/App.h"
#include "app/Globals.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    // On a Wayland session the panel runs through XWayland: only X11 lets a
    // window float above others, join every workspace and grab hot keys.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    appRef = nullptr;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillora"));
    QApplication::setOrganizationName(QStringLiteral("Quillora"));

    App delegate;
    QApplication::setQuitOnLastWindowClosed(delegate.applicationShouldTerminateAfterLastWindowClosed());
    QTimer::singleShot(0, &delegate,
                       [&delegate] { delegate.applicationDidFinishLaunching(QApplication::arguments()); });
    application.exec();
    return 0;
}
