#pragma once

#include <QPointer>
#include <QWidget>

class App;

// The overview strip beside the script.
class MiniMap : public QWidget {
    Q_OBJECT

public:
    explicit MiniMap(QWidget* parent = nullptr);

    // The controller whose script is shown; never owned.
    QPointer<App> app;
};
