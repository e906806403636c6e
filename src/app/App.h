// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "editing/EditMode.h"
#include "input/HotKeys.h"
#include "input/Menus.h"
#include "input/RemoteControl.h"
#include "input/Tray.h"
#include "input/WindowKeys.h"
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
class FillView;
class TranslucentFillView;
class Label;
class TextButton;
class MiniMap;
class IconButton;
class CheckBox;
class Slider;
class ColorButton;
class QTimer;
class QKeyEvent;
class QDBusConnection;

// The controller: it creates the prompter's parts, connects them, and is
// the only place that knows them all. The parts are classes of their rooms,
// each given what it needs: the script store and the settings store
// (storage/ScriptStore.h, storage/Settings.h), playback
// (playback/Playback.h), edit mode (editing/EditMode.h), the test modes and
// the run policy (testmodes/TestModes.h, testmodes/RunPolicy.h), the save
// notice, the window, the control bar and the mini map (ui/SaveNotice.h,
// ui/PrompterWindow.h, ui/ControlBar.h, ui/MiniMap.h), and the input parts
// (input/HotKeys.h, input/Menus.h, input/Tray.h, input/RemoteControl.h,
// input/WindowKeys.h). Here in app/ are the construction and the launch
// sequence with the panel's set-up and the start of the remote control
// (App.cpp), the layout pass and the map box (Layout.cpp), the text style
// (Style.cpp), and the window modes with the hot keys' actions
// (WindowModes.cpp). The views it lays out itself (the fill behind the
// text, the scroll view with the text view, the click-through banner) are
// its own; it has no public data, and whoever needs a part asks its
// accessor, a view through the part that holds it.
class App : public QObject {
    Q_OBJECT

public:
    App();
    ~App() override;

    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // --- Launch ---
    // Runs the launch sequence once, with the process's options.
    void launch(const CommandLine& options);
    // What this run does differently, set at launch: a test run stands
    // apart from the user's prompter.
    const RunPolicy& runPolicy() const { return m_runPolicy; }
    // False: closing the panel quits through panelClosed, and a hidden
    // panel is no reason to quit.
    bool quitOnLastWindowClosed() const;

    // --- The window and the views the controller lays out ---
    // The panel, made at launch.
    PrompterWindow* window() const { return m_window; }
    // The fill behind the text, in the style's background colour.
    FillView* background() const { return m_background; }
    MiniMap* miniMap() const { return m_miniMap; }
    // The text view is the scroll view's, which playback moves:
    // playback().scrollView()->textView().

    // --- Window modes ---
    // Ends the run with the panel still on screen: what the quit writes
    // goes before the window does (see writeBeforeQuit).
    void quit();
    // Writes what is still pending (the panel's last move) while the panel
    // is on screen. The process calls it once the event loop has ended,
    // before the window goes: once it has gone nothing waits on the disk,
    // which on a busy machine can take seconds.
    void writeBeforeQuit();
    void toggleInvisible();
    // Hides the panel (pausing first) or shows it without activating it.
    void toggleVisible();
    // Flips click-through, its banner and the panel's mouse transparency.
    void toggleClickThroughMode();
    bool isClickThrough() const { return m_clickThrough; }
    // Shown over the text while clicks pass through.
    Label* clickThroughBanner() const { return m_banner; }
    // Brings the panel to the front if it is not on screen, without
    // activating it, and plays or pauses.
    void showAndPlayOrPause();
    // Brings the panel back whatever state it was left in: shown, restored,
    // raised, given the keyboard, and taking clicks again. What starting
    // the prompter a second time does.
    void bringBack();

    // --- Window keys ---
    // Offered every key press of the panel first; made at launch.
    WindowKeys& windowKeys() const { return *m_windowKeys; }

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
    // The prompter as a media player on bus, started after launch outside
    // test runs; false, and no remote control, when the bus refused it.
    bool startRemoteControl(const QDBusConnection& bus);
    // Null until started, and when the bus refused it.
    RemoteControl* remoteControl() const { return m_remote; }

    // --- Settings store ---
    const Settings& settings() const { return m_settings; }
    // The action of every style control: stores all five style values.
    void storeStyleValues();

    // --- Storage ---
    // The script on disk, made at construction.
    ScriptStore& script() const { return *m_script; }
    // Shown, with the reason, from a save that failed until one succeeds;
    // the same for the settings; and lines for the rest of the session.
    SaveNotice* saveNotice() const { return m_saveNotice; }
    // Writes settings to the store and tells the notice how it went.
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
    // Whether the map shows, from the "map" setting and its check box.
    bool showsMap() const { return m_showsMap; }

    // --- Test modes ---
    // Made at launch from the options; it sets up only the runs they ask
    // for.
    TestModes& testModes() const { return *m_testModes; }

signals:
    void clickThroughChanged(bool on);
    // storeStyleValues() stored the style values, the speed among them.
    void styleChanged();

private:
    // In declaration (and initialisation) order. "Fixed" ones are set at
    // construction and never replaced.
    Settings m_settings;                // fixed: the settings database
    PrompterWindow* m_window = nullptr; // the prompter window
    ScrollView* m_scrollView = nullptr; // holds the text view
    TextView* m_textView = nullptr;     // shows the script
    FillView* m_background;             // background behind the text
    MiniMap* const m_miniMap;           // fixed: the overview strip
    bool m_clickThrough = false;        // clicks pass to the window behind
    Label* const m_banner;              // fixed: click-through warning
    bool m_showsMap;                    // from the "map" setting
    SaveNotice* const m_saveNotice;     // fixed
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

    ControlBar* const m_controlBar;     // fixed: the bar and its controls
    HotKeys* const m_hotKeys;           // fixed: the system-wide combinations
    Menus* m_menus = nullptr;           // the menus, made at launch
    WindowKeys* m_windowKeys = nullptr; // the panel's own keys, made at launch
    RemoteControl* m_remote = nullptr;  // the media player on the bus
    Tray* m_tray = nullptr;             // the tray icon, made at launch
};
