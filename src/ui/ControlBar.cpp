// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/App.h"
#include "app/Globals.h"
#include "app/KeyPanel.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/Geometry.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Views.h"
#include "platform/x11/Capture.h"
#include "ui/MiniMap.h"

namespace {

const QColor kDarkGreen = QColor::fromRgbF(0.08f, 0.14f, 0.11f, 1.0f);
// Secondary text on the dark bar.
const QColor kSecondaryLabel = QColor::fromRgbF(1, 1, 1, 0.55f);

const QString kPlayTip = QStringLiteral("Empezar o pausar");
QString captureTip()
{
    if (platform::canExcludeFromCapture()) {
        return QStringLiteral("La ventana se ve en tu pantalla pero OBS y las capturas no la "
                              "graban. Probado solo con OBS en macOS 27.");
    }
    return QStringLiteral("En este sistema las grabaciones y las capturas muestran la ventana "
                          "como cualquier otra: esta casilla solo guarda tu preferencia.");
}

} // namespace

IconButton* App::iconBtn(const QString& symbol, const QString& title, const QString& tip,
                         Action action, bool gold)
{
    auto* button = new IconButton(title);
    connect(button, &QAbstractButton::clicked, this, action);
    button->setSymbol(symbol, tip);
    button->setSymbolPointSize(16);
    button->setFont(platform::systemFont(10, QFont::DemiBold));
    button->setCornerRadius(12);
    button->setTileColor(gold ? GOLD : QColor::fromRgbF(1, 1, 1, 0.1f));
    button->setContentTintColor(gold ? kDarkGreen : QColor::fromRgbF(0.96f, 0.96f, 0.96f, 1));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    return button;
}

Label* App::label(const QString& text, double x, double y, double width)
{
    auto* caption = new Label(text);
    caption->setFont(platform::systemFont(11));
    caption->setTextColor(kSecondaryLabel);
    platform::setFrame(caption, QRectF(x, y, width, 16), barH);
    return caption;
}

Slider* App::slider(double x, double y, double width, const settings::Number& setting)
{
    // Starts at the stored value, which the slider clamps into its range.
    auto* control = new Slider(settings::read(d, setting), setting.minimum, setting.maximum);
    connect(control, &Slider::activated, this, &App::changed);
    platform::setFrame(control, QRectF(x, y, width, 18), barH);
    return control;
}

void App::buildBar()
{
    // Frames are in the bar's unflipped coordinates; the bar is always barH
    // high, so converting once against it keeps every control in place.
    auto place = [this](QWidget* control, QRectF frame) {
        platform::setFrame(control, frame, barH);
    };
    auto add = [this](QWidget* control) { control->setParent(bar); };

    play = iconBtn(QStringLiteral("play.fill"), QStringLiteral("Play"), kPlayTip, &App::togglePlay,
                   true);
    place(play, {76, 52, 58, 46});
    IconButton* toStartButton =
        iconBtn(QStringLiteral("backward.end.fill"), QStringLiteral("Inicio"),
                QStringLiteral("Volver al principio"), &App::toStart);
    place(toStartButton, {12, 52, 58, 46});
    edit = iconBtn(QStringLiteral("pencil"), QStringLiteral("Guion"),
                   QStringLiteral("Editar guion"), &App::toggleEdit);
    edit->setCheckable(true);
    place(edit, {140, 52, 58, 46});

    add(label(QStringLiteral("Velocidad"), 222, 80));
    sSpeed = slider(222, 60, 140, settings::kSpeed);
    add(label(QStringLiteral("Tamaño del texto"), 380, 80, 110));
    sSize = slider(380, 60, 140, settings::kSize);
    add(label(QStringLiteral("Opacidad del fondo"), 538, 80, 120));
    sOpacity = slider(538, 60, 130, settings::kOpacity);

    wText = new ColorWell;
    place(wText, {14, 8, 44, 24});
    wText->setColor(settings::read(d, settings::kTextColor));
    wText->setDialogTitle(QStringLiteral("Color texto"));
    connect(wText, &ColorWell::activated, this, &App::changed);
    wBg = new ColorWell;
    place(wBg, {150, 8, 44, 24});
    wBg->setColor(settings::read(d, settings::kBgColor));
    wBg->setDialogTitle(QStringLiteral("Color fondo"));
    // With no room beside the panel the dialog goes over the text's left
    // part: never over the bar (the wells, the opacity slider) or the map.
    for (ColorWell* well : {wText, wBg}) {
        well->setDialogCover([this] {
            const auto inWindow = [](const QWidget* view) {
                return QRect(view->mapTo(view->window(), QPoint(0, 0)), view->size());
            };
            const QRect text = inWindow(scroll);
            const int mapLeft = mini->isHidden() ? text.right() + 1 : inWindow(mini).left();
            QRect area(text.topLeft(), QPoint(mapLeft - 9, text.bottom()));
            if (!bar->isHidden())
                area.setBottom(qMin(area.bottom(), inWindow(bar).top() - 1));
            return area;
        });
    }
    connect(wBg, &ColorWell::activated, this, &App::changed);
    add(label(QStringLiteral("Color texto"), 64, 12, 80));
    add(label(QStringLiteral("Color fondo"), 200, 12, 80));

    mapChk = new CheckBox(QStringLiteral("Mapa"));
    connect(mapChk, &QAbstractButton::clicked, this, &App::toggleMap);
    mapChk->setChecked(showMap);
    place(mapChk, {684, 62, 70, 22});
    add(mapChk);

    invChk = new CheckBox(platform::captureControlLabel());
    connect(invChk, &QAbstractButton::clicked, this, &App::toggleInvisible);
    // Where the platform cannot leave the panel out of captures the box
    // says so and takes no clicks; the stored choice stays for a platform
    // that can.
    invChk->setChecked(settings::read(d, settings::kInvisible));
    invChk->setEnabled(platform::canExcludeFromCapture());
    invChk->setToolTip(captureTip());
    place(invChk, {290, 10, 300, 22});
    platform::shrinkFontToFit(invChk, 300);

    Label* hint = label(QStringLiteral("Atajos: menú Ayuda"), 600, 12, 150);

    add(invChk);
    for (QWidget* control : std::initializer_list<QWidget*>{play, toStartButton, edit, sSpeed,
                                                            sSize, sOpacity, wText, wBg, hint})
        add(control);
}

settings::StyleValues App::styleValues() const
{
    // A control that is not built yet stands at its setting's default.
    settings::StyleValues values;
    if (sSpeed)
        values.speed = sSpeed->doubleValue();
    if (sSize)
        values.size = sSize->doubleValue();
    if (sOpacity)
        values.opacity = sOpacity->doubleValue();
    if (wText)
        values.textColor = wText->color();
    if (wBg)
        values.backgroundColor = wBg->color();
    return values;
}

void App::setPlayIcon(bool isPlaying)
{
    play->setSymbol(isPlaying ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"),
                    kPlayTip);
    play->setSymbolPointSize(16);
    play->setText(isPlaying ? QStringLiteral("Pausa") : QStringLiteral("Play"));
}
