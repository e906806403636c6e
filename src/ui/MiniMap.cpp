#include "ui/MiniMap.h"

MiniMap::MiniMap(QWidget* parent) : QWidget(parent) {}
