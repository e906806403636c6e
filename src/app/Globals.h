#pragma once

#include "editing/EditMode.h"
#include "ui/Palette.h"

#include <QColor>
#include <QPointer>
#include <QUrl>

class App;

// The controller, for code that cannot carry a context (the hot-key
// dispatch). Set as the first step of the launch sequence.
extern QPointer<App> appRef;

// The reverse-DNS application id, which names the prompter on the session
// bus.
extern const QString APP_ID;
