#pragma once

#include "editing/EditMode.h"
#include "platform/HotKeyService.h"
#include "platform/widgets/TextView.h"
#include "playback/Playback.h"
#include "storage/ScriptStore.h"
#include "storage/Settings.h"
#include "storage/SettingsTable.h"
#include "testmodes/RunPolicy.h"
#include "testmodes/TestModes.h"
#include "ui/SaveNotice.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class KeyPanel;
class ScrollView;
class LayerView;
class EffectView;
class Label;
class TextButton;
class MiniMap;
class IconButton;
class CheckBox;
class Slider;
class ColorWell;
class QTimer;
class QKeyEvent;
class QSystemTrayIcon;
class QMenuBar;
class QAction;
class QDBusConnection;
namespace platform {
class HotKeyService;
class Mpris;
class TrayWatch;
struct MprisState;
} // namespace platform

// The controller: it makes the parts, hands each what it needs at
// construction and connects them; it is the only place that knows them all.
// Parts with their own state live in their rooms and know nothing of App:
// the settings store (storage/Settings.h), the script on disk
// (storage/ScriptStore.h), the save notice (ui/SaveNotice.h), playback
// (playback/Playback.h), edit mode with the counter (editing/EditMode.h),
// the run policy and the test modes (testmodes/). The operations still
// defined as App methods next to their subsystem say so in that room's
// header (ui/Layout.h, ui/TextStyle.h, ui/MiniMap.h, input/WindowKeys.h,
// input/HotKeys.h, input/Menus.h, input/RemoteControl.h). Here in app/ are
// the construction and the launch sequence with the panel's set-up and the
// settings writes (App.cpp), and the window modes (WindowModes.cpp):
// panelClosed, toggleInvisible, toggleVisible, toggleClickThrough,
// showAndTogglePlay and present.
class App : public QObject {
    Q_OBJECT

public:
    App();
    ~App() override;

    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // --- Stored properties, in declaration (and initialisation) order ---
    // "Fixed" ones are set at construction and never replaced.
    Settings settingsStore;       // fixed: the settings database
    KeyPanel* panel = nullptr;    // the prompter window
    ScrollView* scroll = nullptr; // holds the text view
    TextView* tv = nullptr;       // shows the script
    LayerView* bg;                // background behind the text
    EffectView* bar;              // the control bar's container
    IconButton* play = nullptr;   // play/pause button
    IconButton* edit = nullptr;   // edit toggle
    double barH = 104.0;          // control bar height
    MiniMap* const mini;          // fixed: the overview strip
    CheckBox* mapChk = nullptr;   // "Mapa"
    CheckBox* invChk = nullptr;   // capture exclusion
    bool clickThrough = false;    // clicks pass to the window behind
    Label* const banner;          // fixed: click-through warning
    QList<quintptr> hotRefs;      // hot-key registrations
    QStringList hotFailed;        // labels of refused hot keys
    bool showMap;                 // from the "map" setting
    bool barVisible = true;       // whether the control bar shows
    Slider* sOpacity = nullptr;   // background opacity
    Slider* sSize = nullptr;      // text size
    Slider* sSpeed = nullptr;     // speed
    ColorWell* wText = nullptr;   // text colour
    ColorWell* wBg = nullptr;     // background colour

    // --- Application delegate ---
    // Runs the launch sequence once, with the process's options.
    void applicationDidFinishLaunching(const CommandLine& options);
    // What this run does differently, set at launch: a test run stands
    // apart from the user's prompter.
    const RunPolicy& runPolicy() const { return m_runPolicy; }
    bool applicationShouldTerminateAfterLastWindowClosed() const;

    // --- Window modes ---
    void panelClosed();
    void toggleInvisible();
    // Hides the panel (pausing first) or shows it without activating it.
    void toggleVisible();
    // Flips click-through, its banner and the panel's mouse transparency.
    void toggleClickThrough();
    // Brings the panel to the front if it is not on screen, without
    // activating it, and plays or pauses.
    void showAndTogglePlay();
    // Brings the panel back whatever state it was left in: shown, restored,
    // raised, given the keyboard, and taking clicks again. What starting
    // the prompter a second time does.
    void present();

    // --- Window keys ---
    // Offered every key press of the panel first; true when it consumed it.
    bool key(QKeyEvent* event);

    // --- Hot keys ---
    // The platform's hot-key service, made by registerHotKeys.
    std::unique_ptr<platform::HotKeyService> hotKeyService;
    // What became of each hot key, in table order: registered, with the
    // keys the desktop bound, or refused and why. Unanswered until the
    // service answers, which a desktop portal does in its own time; hotRefs
    // and hotFailed follow it, and the status line is written at its first
    // answer.
    std::vector<platform::HotKeyBinding> hotBindings;
    bool hotKeysReported = false;
    void registerHotKeys();
    void takeHotKeyBindings(const std::vector<platform::HotKeyBinding>& bindings);
    void hotKey(int id);

    // --- Menus and help ---
    void buildMenu();
    void showShortcuts();
    // F10 opens the strip's first menu, Alt with a menu's underlined letter
    // that menu, also while the click-through banner covers the strip; true
    // when the key opened one.
    bool openMenuFromKey(QKeyEvent* event);
    // Names a hot key in the banner and the Ver menu only while it is bound,
    // and otherwise the way that works instead. Called whenever the
    // bindings or the tray change.
    void showHotKeysInTexts();
    QMenuBar* menuStrip = nullptr;
    QAction* windowItem = nullptr;
    QAction* clickThroughItem = nullptr;

    // --- Tray ---
    // The tray icon and its menu, made at launch where the desktop has a
    // tray (never in test runs); null otherwise.
    QSystemTrayIcon* tray = nullptr;
    void buildTray();
    // Watches for a tray that comes or goes after launch (outside test
    // runs); null where nothing can come.
    platform::TrayWatch* trayWatch = nullptr;
    // A tray came, changed or went: the icon goes to the tray there is now.
    void trayChanged(bool newKindOfTray);

    // --- Remote control ---
    // The prompter as a media player on bus, made after launch outside test
    // runs; null when the bus refused it.
    std::unique_ptr<platform::Mpris> remote;
    bool startRemoteControl(const QDBusConnection& bus);
    platform::MprisState remoteState() const;

    // --- Settings store ---
    // The action of every style control: stores all five style values.
    void changed();

    // --- Storage ---
    // The script on disk, made at construction.
    ScriptStore& script() const { return *m_script; }
    // Shown, with the reason, from a save that failed until one succeeds;
    // the same for the settings; and lines for the rest of the session.
    SaveNotice* const saveNotice;
    // Writes settings through settingsStore and tells the notice how it went.
    void store(const QList<std::pair<QString, QVariant>>& values);
    // Shows at start the notice of a script or settings path that no write
    // can use.
    void checkStoragePaths();

    // --- Playback ---
    // Made at launch with the scroll view it moves.
    Playback& playback() const { return *m_playback; }

    // --- Control bar ---
    using Action = std::function<void()>;
    void buildBar();
    Label* label(const QString& text, double x, double y, double width = 70);
    // A slider for a number setting: its range, the stored value, and
    // changed as its action.
    Slider* slider(double x, double y, double width, const settings::Number& setting);
    IconButton* iconBtn(const QString& symbol, const QString& title, const QString& tip,
                        Action action, bool gold = false);
    void setPlayIcon(bool playing);
    // The five style values the bar's controls hold, which changed stores
    // and applyStyle shows.
    settings::StyleValues styleValues() const;

    // --- Layout ---
    void layoutAll();
    void toggleBar();

    // --- Text style ---
    void applyStyle();

    // --- Editing ---
    // Made at launch with the text view, the counter and the notice link.
    EditMode& editMode() const { return *m_editMode; }

    // --- Mini map ---
    void redrawMini();
    void toggleMap();

    // --- Test modes ---
    // Made at launch from the options; it sets up only the runs they ask
    // for.
    TestModes& testModes() const { return *m_testModes; }

signals:
    void clickThroughChanged(bool on);
    // changed() stored the style values, the speed among them.
    void styleChanged();

private:
    RunPolicy m_runPolicy;
    ScriptStore* const m_script;
    Playback* m_playback = nullptr;
    EditMode* m_editMode = nullptr;
    TestModes* m_testModes = nullptr;
    // The play button follows playback, and a start ends edit mode (the
    // edits were saved as they happened).
    void playbackChanged(bool playing);
    // Tells the text view what the background behind it looks like.
    void syncTextBackdrop();
    void configurePanel();
    // What the test modes may do to the panel.
    TestModes::Panel testModesPanel();
    void configureBackground(QWidget* root);
    void configureScrollView();
    void configureBanner();
    void configureBar();
};
