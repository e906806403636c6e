#include "ui/MiniMap.h"

#include "app/App.h"
#include "platform/Controls.h"

MiniMap::MiniMap(QWidget* parent) : QWidget(parent) {}

void App::toggleMap()
{
    showMap = mapChk->state() == 1;
    Defaults().setBool(QStringLiteral("map"), showMap);
    layoutAll();
}
