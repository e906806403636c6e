#pragma once

#include "editing/EditMode.h"
#include "input/HotKeys.h"
#include "input/Menus.h"
#include "input/Tray.h"
#include "platform/HotKeyService.h"
#include "platform/widgets/TextView.h"
#include "playback/Playback.h"
#include "storage/ScriptStore.h"
#include "storage/Settings.h"
#include "storage/SettingsTable.h"
#include "testmodes/RunPolicy.h"
#include "testmodes/TestModes.h"
#include "ui/ControlBar.h"
#include "ui/SaveNotice.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

class PrompterWindow;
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

// The one controller: every piece of the prompter's state, as named members
// in a fixed order. Its operations are defined next to the subsystem they
// belong to, and each room's header says which it defines there
// (storage/Settings.h, storage/ScriptFile.h, playback/ScrollEngine.h,
// ui/Layout.h, ui/TextStyle.h, ui/MiniMap.h, editing/Counter.h,
// input/WindowKeys.h, input/HotKeys.h, input/Menus.h,
// input/RemoteControl.h, testmodes/TestModes.h). Here in app/ are the
// construction and the launch sequence with the panel's set-up and the save
// notice (App.cpp), and the window modes (WindowModes.cpp): panelClosed,
// toggleInvisible, toggleVisible, toggleClickThrough, showAndTogglePlay and
// present.
class App : public QObject {
    Q_OBJECT

public:
    App();
    ~App() override;

    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // --- Stored properties, in declaration (and initialisation) order ---
    // "Fixed" ones are set at construction and never replaced.
    Settings settingsStore;          // fixed: the settings database
    PrompterWindow* panel = nullptr; // the prompter window
    ScrollView* scroll = nullptr;    // holds the text view
    TextView* tv = nullptr;          // shows the script
    LayerView* bg;                   // background behind the text
    MiniMap* const mini;             // fixed: the overview strip
    bool clickThrough = false;       // clicks pass to the window behind
    Label* const banner;             // fixed: click-through warning
    bool showMap;                    // from the "map" setting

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
    HotKeys& hotKeys() const { return *m_hotKeys; }
    // What a press of the hot key with this id does.
    void hotKey(int id);

    // --- Menus and help ---
    // Made at launch.
    Menus& menus() const { return *m_menus; }
    // The bindings or the tray changed: the texts that name the hot keys
    // follow.
    void showHotKeysInTexts();

    // --- Tray ---
    // Made at launch; its icon only where the desktop has a tray (never in
    // test runs).
    Tray& tray() const { return *m_tray; }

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
    ControlBar& controlBar() const { return *m_controlBar; }

    // --- Layout ---
    void layoutAll();

    // --- Text style ---
    void applyStyle();

    // --- Editing ---
    // Made at launch with the text view, the counter and the notice link.
    EditMode& editMode() const { return *m_editMode; }

    // --- Mini map ---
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

    ControlBar* const m_controlBar; // fixed: the bar and its controls
    HotKeys* const m_hotKeys;       // fixed: the system-wide combinations
    Menus* m_menus = nullptr;       // the menus, made at launch
    Tray* m_tray = nullptr;         // the tray icon, made at launch
};
