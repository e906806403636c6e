// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/widgets/Views.h"
#include "storage/SettingsTable.h"

#include <QObject>
#include <QPointer>
#include <QString>

class CheckBox;
class ColorButton;
class Settings;
class IconButton;
class Label;
class Slider;
class QWidget;

// The control bar along the panel's bottom: play, back to the start, edit; the
// speed, size and opacity sliders; the two colour buttons; the map and capture
// boxes. It owns its container view and the controls in it, and whether the
// bar shows; what a control asks for it says with a signal.
class ControlBar : public QObject {
    Q_OBJECT

public:
    // The sliders, colour buttons and boxes start at what settings holds.
    explicit ControlBar(Settings& settings, QObject* parent = nullptr);
    ~ControlBar() override;

    ControlBar(const ControlBar&) = delete;
    ControlBar& operator=(const ControlBar&) = delete;

    // Makes the controls in the container. The colour dialogs keep clear
    // of the bar and of the map beside the script's scroll view.
    void build(const QWidget* scrollView, const QWidget* miniMap);

    // The container: the panel's once it is added to it, until then the
    // bar's.
    TranslucentFillView* view() const { return m_view; }
    // Always this high, whether it shows or not.
    double height() const { return m_height; }
    bool isShown() const { return m_shown; }
    // Shows a hidden bar, hides a shown one.
    void toggleBar();

    IconButton* playButton() const { return m_playButton; }
    IconButton* editButton() const { return m_editButton; }
    Slider* speedSlider() const { return m_speedSlider; }
    Slider* sizeSlider() const { return m_sizeSlider; }
    Slider* opacitySlider() const { return m_opacitySlider; }
    ColorButton* textColorButton() const { return m_textColorButton; }
    ColorButton* backgroundColorButton() const { return m_backgroundColorButton; }
    CheckBox* mapCheckBox() const { return m_mapCheckBox; }
    CheckBox* captureCheckBox() const { return m_captureCheckBox; }

    void setPlayIcon(bool playing);
    // The five style values the bar's controls hold: what is stored and
    // shown as the script's style.
    settings::StyleValues styleValues() const;

signals:
    void playClicked();
    void toStartClicked();
    void editClicked();
    // A slider or colour button was set by the user.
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
    IconButton* iconButton(const QString& symbol, const QString& title, const QString& tip,
                           Signal action, bool gold = false);

    Settings& m_settings;
    const QPointer<TranslucentFillView> m_view;     // the container, owned until it has a parent
    IconButton* m_playButton = nullptr;             // play/pause button
    IconButton* m_editButton = nullptr;             // edit toggle
    const double m_height = 104.0;                  // bar height
    bool m_shown = true;                            // whether the bar shows
    CheckBox* m_mapCheckBox = nullptr;              // "Mapa"
    CheckBox* m_captureCheckBox = nullptr;          // capture exclusion
    Slider* m_opacitySlider = nullptr;              // background opacity
    Slider* m_sizeSlider = nullptr;                 // text size
    Slider* m_speedSlider = nullptr;                // speed
    ColorButton* m_textColorButton = nullptr;       // text colour
    ColorButton* m_backgroundColorButton = nullptr; // background colour
};
