// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/ControlBar.h"

#include "platform/widgets/Controls.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/Geometry.h"
#include "platform/widgets/Views.h"
#include "platform/x11/Capture.h"
#include "storage/Settings.h"
#include "ui/Palette.h"

namespace {

const QColor kDarkGreen = QColor::fromRgbF(0.08f, 0.14f, 0.11f, 1.0f);
// Secondary text on the dark bar.
const QColor kSecondaryLabel = QColor::fromRgbF(1, 1, 1, 0.55f);

const QString kPlayTip = QStringLiteral("Empezar o pausar");
// No backend here leaves the panel out of captures, and the box says so.
const QString kCaptureTip =
    QStringLiteral("En este sistema las grabaciones y las capturas muestran la ventana "
                   "como cualquier otra: esta casilla solo guarda tu preferencia.");

} // namespace

ControlBar::ControlBar(Settings& settings, QObject* parent)
    : QObject(parent), m_settings(settings), m_view(new TranslucentFillView)
{
    // The HUD material, always active and blended within the window, is the
    // TranslucentFillView's own fill: Qt has no material, state or blending mode to
    // set.
    // A dark green tint over the material.
    m_view->setFillColor(QColor::fromRgbF(0.08f, 0.14f, 0.11f, 0.5f));
}

ControlBar::~ControlBar()
{
    // Once added to the panel the container is the panel's.
    if (m_view && !m_view->parent())
        delete m_view.data();
}

IconButton* ControlBar::iconButton(const QString& symbol, const QString& title, const QString& tip,
                                   Signal action, bool gold)
{
    auto* button = new IconButton(title);
    connect(button, &QAbstractButton::clicked, this, action);
    button->setSymbol(symbol);
    button->setSymbolSize(16);
    button->setFont(platform::systemFont(10, QFont::DemiBold));
    button->setCornerRadius(12);
    button->setBackgroundColor(gold ? GOLD : QColor::fromRgbF(1, 1, 1, 0.1f));
    button->setSymbolColor(gold ? kDarkGreen : QColor::fromRgbF(0.96f, 0.96f, 0.96f, 1));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    return button;
}

Label* ControlBar::label(const QString& text, double x, double y, double width)
{
    auto* caption = new Label(text);
    caption->setFont(platform::systemFont(11));
    caption->setTextColor(kSecondaryLabel);
    platform::setGeometry(caption, QRectF(x, y, width, 16));
    return caption;
}

Slider* ControlBar::slider(double x, double y, double width, const settings::Number& setting)
{
    // Starts at the stored value, which the slider clamps into its range.
    auto* control =
        new Slider(settings::read(m_settings, setting), setting.minimum, setting.maximum);
    connect(control, &Slider::activated, this, &ControlBar::styleEdited);
    platform::setGeometry(control, QRectF(x, y, width, 18));
    return control;
}

void ControlBar::build(const QWidget* scrollView, const QWidget* miniMap)
{
    // Rectangles are in the bar's own coordinates. They are set once: the
    // bar is always m_height high and nothing in it follows a resize, so a
    // bar narrower than the controls cuts off those on the right.
    auto place = [](QWidget* control, QRectF rect) { platform::setGeometry(control, rect); };
    auto add = [this](QWidget* control) { control->setParent(m_view); };

    m_playButton = iconButton(QStringLiteral("play"), QStringLiteral("Play"), kPlayTip,
                              &ControlBar::playClicked, true);
    place(m_playButton, {76, 6, 58, 46});
    IconButton* toStartButton =
        iconButton(QStringLiteral("to-start"), QStringLiteral("Inicio"),
                   QStringLiteral("Volver al principio"), &ControlBar::toStartClicked);
    place(toStartButton, {12, 6, 58, 46});
    m_editButton = iconButton(QStringLiteral("pencil"), QStringLiteral("Guion"),
                              QStringLiteral("Editar guion"), &ControlBar::editClicked);
    m_editButton->setCheckable(true);
    place(m_editButton, {140, 6, 58, 46});

    add(label(QStringLiteral("Velocidad"), 222, 8));
    m_speedSlider = slider(222, 26, 140, settings::kSpeed);
    add(label(QStringLiteral("Tamaño del texto"), 380, 8, 110));
    m_sizeSlider = slider(380, 26, 140, settings::kSize);
    add(label(QStringLiteral("Opacidad del fondo"), 538, 8, 120));
    m_opacitySlider = slider(538, 26, 130, settings::kOpacity);

    m_textColorButton = new ColorButton;
    place(m_textColorButton, {14, 72, 44, 24});
    m_textColorButton->setColor(settings::read(m_settings, settings::kTextColor));
    m_textColorButton->setDialogTitle(QStringLiteral("Color texto"));
    connect(m_textColorButton, &ColorButton::activated, this, &ControlBar::styleEdited);
    m_backgroundColorButton = new ColorButton;
    place(m_backgroundColorButton, {150, 72, 44, 24});
    m_backgroundColorButton->setColor(settings::read(m_settings, settings::kBgColor));
    m_backgroundColorButton->setDialogTitle(QStringLiteral("Color fondo"));
    // With no room beside the panel the dialog goes over the text's left
    // part: never over the bar (the wells, the opacity slider) or the map.
    for (ColorButton* well : {m_textColorButton, m_backgroundColorButton}) {
        well->setDialogCover([this, scrollView, miniMap] {
            const auto inWindow = [](const QWidget* view) {
                return QRect(view->mapTo(view->window(), QPoint(0, 0)), view->size());
            };
            const QRect text = inWindow(scrollView);
            const int mapLeft = miniMap->isHidden() ? text.right() + 1 : inWindow(miniMap).left();
            QRect area(text.topLeft(), QPoint(mapLeft - 9, text.bottom()));
            if (!m_view->isHidden())
                area.setBottom(qMin(area.bottom(), inWindow(m_view).top() - 1));
            return area;
        });
    }
    connect(m_backgroundColorButton, &ColorButton::activated, this, &ControlBar::styleEdited);
    add(label(QStringLiteral("Color texto"), 64, 76, 80));
    add(label(QStringLiteral("Color fondo"), 200, 76, 80));

    m_mapCheckBox = new CheckBox(QStringLiteral("Mapa"));
    connect(m_mapCheckBox, &QAbstractButton::clicked, this, &ControlBar::mapClicked);
    m_mapCheckBox->setChecked(settings::read(m_settings, settings::kMap));
    place(m_mapCheckBox, {684, 20, 70, 22});
    add(m_mapCheckBox);

    m_captureCheckBox = new CheckBox(platform::captureControlLabel());
    connect(m_captureCheckBox, &QAbstractButton::clicked, this, &ControlBar::captureClicked);
    // Where the platform cannot leave the panel out of captures the box
    // says so and takes no clicks; the stored choice stays for a platform
    // that can.
    m_captureCheckBox->setChecked(settings::read(m_settings, settings::kInvisible));
    m_captureCheckBox->setEnabled(platform::canExcludeFromCapture());
    m_captureCheckBox->setToolTip(kCaptureTip);
    place(m_captureCheckBox, {290, 72, 300, 22});
    platform::shrinkFontToFit(m_captureCheckBox, 300);

    Label* hint = label(QStringLiteral("Atajos: menú Ayuda"), 600, 76, 150);

    add(m_captureCheckBox);
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_playButton, toStartButton, m_editButton, m_speedSlider, m_sizeSlider,
             m_opacitySlider, m_textColorButton, m_backgroundColorButton, hint})
        add(control);
}

settings::StyleValues ControlBar::styleValues() const
{
    // A control that is not built yet stands at its setting's default.
    settings::StyleValues values;
    if (m_speedSlider)
        values.speed = m_speedSlider->value();
    if (m_sizeSlider)
        values.size = m_sizeSlider->value();
    if (m_opacitySlider)
        values.opacity = m_opacitySlider->value();
    if (m_textColorButton)
        values.textColor = m_textColorButton->color();
    if (m_backgroundColorButton)
        values.backgroundColor = m_backgroundColorButton->color();
    return values;
}

void ControlBar::setPlayIcon(bool isPlaying)
{
    m_playButton->setSymbol(isPlaying ? QStringLiteral("pause") : QStringLiteral("play"));
    m_playButton->setSymbolSize(16);
    m_playButton->setText(isPlaying ? QStringLiteral("Pausa") : QStringLiteral("Play"));
}

void ControlBar::toggleBar()
{
    m_shown = !m_shown;
    emit shownChanged(m_shown);
}
