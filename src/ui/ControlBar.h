#pragma once

#include "platform/widgets/Views.h"
#include "storage/SettingsTable.h"

#include <QObject>
#include <QPointer>
#include <QString>

class CheckBox;
class ColorWell;
class Settings;
class IconButton;
class Label;
class Slider;
class QWidget;

// The control bar along the panel's top: play, back to the start, edit; the
// speed, size and opacity sliders; the two colour wells; the map and capture
// boxes. It owns its container view and the controls in it, and whether the
// bar shows; what a control asks for it says with a signal.
class ControlBar : public QObject {
    Q_OBJECT

public:
    // The sliders, wells and boxes start at what settings holds.
    explicit ControlBar(Settings& settings, QObject* parent = nullptr);
    ~ControlBar() override;

    ControlBar(const ControlBar&) = delete;
    ControlBar& operator=(const ControlBar&) = delete;

    // Makes the controls in the container. The colour dialogs keep clear
    // of the bar and of the map beside the script's scroll view.
    void build(const QWidget* scroll, const QWidget* mini);

    // The container: the panel's once it is added to it, until then the
    // bar's.
    EffectView* view() const { return bar; }
    // Always this high, whether it shows or not.
    double height() const { return barH; }
    bool isShown() const { return barVisible; }
    // Shows a hidden bar, hides a shown one.
    void toggleBar();

    IconButton* playButton() const { return play; }
    IconButton* editButton() const { return edit; }
    Slider* speedSlider() const { return sSpeed; }
    Slider* sizeSlider() const { return sSize; }
    Slider* opacitySlider() const { return sOpacity; }
    ColorWell* textColorWell() const { return wText; }
    ColorWell* backgroundColorWell() const { return wBg; }
    CheckBox* mapCheckBox() const { return mapChk; }
    CheckBox* captureCheckBox() const { return invChk; }

    void setPlayIcon(bool playing);
    // The five style values the bar's controls hold, which changed stores
    // and applyStyle shows.
    settings::StyleValues styleValues() const;

signals:
    void playClicked();
    void toStartClicked();
    void editClicked();
    // A slider or colour well was set by the user.
    void styleEdited();
    void mapClicked();
    void captureClicked();
    // toggleBar showed or hid the bar.
    void shownChanged(bool shown);

private:
    using Signal = void (ControlBar::*)();
    Label* label(const QString& text, double x, double y, double width = 70);
    // A slider for a number setting: its range, the stored value, and
    // styleEdited as its action.
    Slider* slider(double x, double y, double width, const settings::Number& setting);
    IconButton* iconBtn(const QString& symbol, const QString& title, const QString& tip,
                        Signal action, bool gold = false);

    Settings& d;
    const QPointer<EffectView> bar; // the container, owned until it has a parent
    IconButton* play = nullptr;     // play/pause button
    IconButton* edit = nullptr;     // edit toggle
    const double barH = 104.0;      // bar height
    bool barVisible = true;         // whether the bar shows
    CheckBox* mapChk = nullptr;     // "Mapa"
    CheckBox* invChk = nullptr;     // capture exclusion
    Slider* sOpacity = nullptr;     // background opacity
    Slider* sSize = nullptr;        // text size
    Slider* sSpeed = nullptr;       // speed
    ColorWell* wText = nullptr;     // text colour
    ColorWell* wBg = nullptr;       // background colour
};
