#pragma once

#include "input/HotKeys.h"
#include "input/Menus.h"
#include "input/RemoteControl.h"
#include "input/Tray.h"
#include "input/WindowKeys.h"
#include "platform/HotKeyService.h"
#include "platform/widgets/TextView.h"
#include "storage/Defaults.h"
#include "storage/ScriptFile.h"
#include "storage/Settings.h"
#include "ui/ControlBar.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QStringList>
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
class QDBusConnection;

// The controller: it creates the prompter's parts, connects them, and is
// the only place that knows them all. The view and input parts are classes
// of their rooms, each given what it needs (ui/PrompterWindow.h,
// ui/ControlBar.h, ui/MiniMap.h, input/HotKeys.h, input/Menus.h,
// input/Tray.h, input/RemoteControl.h, input/WindowKeys.h); the rest of the
// state is still held here as named members, with its operations defined next
// to the subsystem they belong to (storage/Settings.h, storage/ScriptFile.h,
// playback/ScrollEngine.h, editing/Counter.h, testmodes/TestModes.h). Here
// in app/ are the construction and the launch sequence with the panel's
// set-up, the save notice and the start of the remote control (App.cpp), the
// layout pass and the map box (Layout.cpp), the text style (Style.cpp), and
// the window modes with the hot keys' actions (WindowModes.cpp).
class App : public QObject, public TextViewDelegate {
    Q_OBJECT

public:
    App();
    ~App() override;

    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // --- Stored properties, in declaration (and initialisation) order ---
    // "Fixed" ones are set at construction and never replaced.
    Defaults d;                      // fixed: the settings database
    PrompterWindow* panel = nullptr; // the prompter window
    ScrollView* scroll = nullptr;    // holds the text view
    TextView* tv = nullptr;          // shows the script
    LayerView* bg;                   // background behind the text
    QTimer* timer = nullptr;         // present while the script plays
    bool playing = false;            // whether the script is scrolling
    double speed;                    // points per second
    MiniMap* const mini;             // fixed: the overview strip
    Label* counter;                  // character counter
    TextButton* moreBtn = nullptr;   // notice link at the limit
    bool testMode = false;           // a --test-magenta or --snapshot run
    bool clickThrough = false;       // clicks pass to the window behind
    Label* const banner;             // fixed: click-through warning
    bool showMap;                    // from the "map" setting
    const QString file;              // fixed: the script file

    // --- Application delegate ---
    // Runs the launch sequence once, with the process's arguments.
    void applicationDidFinishLaunching(const QStringList& arguments);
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
    // The colour stored under key, or fallback when nothing readable is.
    QColor color(const QString& key, const QColor& fallback) const;
    void save(const QColor& color, const QString& key);
    // The action of every style control: stores all five style values.
    void changed();

    // --- Script file ---
    // True from a start that found a script file it could not read until a
    // copy of that file is kept: the first save must not replace it unseen.
    bool scriptUnreadable = false;
    // The same for a start that found more in the file than the limit let
    // into the view: the first save would shorten it.
    bool scriptLonger = false;
    // The text the file holds as the view writes it: what was loaded, then
    // what was last saved. Leaving edit mode writes only a text that differs.
    QString scriptOnDisk;
    // How the script file breaks its lines; saves write them back so.
    script_file::LineEnding scriptLineEnding = script_file::LineEnding::Lf;
    // Shown, with the reason, from a save that failed until one succeeds;
    // the same for the settings.
    Label* const saveNotice;
    QString scriptSaveFailure;
    QString settingsSaveFailure;
    // Lines the notice shows for the rest of the session, under the
    // failures: where a script's whole text was kept, and the like.
    QStringList standingNotices;
    void addStandingNotice(const QString& line);
    // Writes settings through d and tells the notice how it went.
    void store(const QList<std::pair<QString, QVariant>>& values);
    void noteSettingsWrite(bool written, const QString& reason);
    QString loadScript();
    void saveScript();
    // Shows at start the notice of a script or settings path that no write
    // can use.
    void checkStoragePaths();
    // Keeps the file beside the script where a save would lose some of it;
    // false when that was needed and failed (then nothing may be saved).
    bool keepScriptBeforeSave();

    // --- Scroll engine ---
    void togglePlay();
    void move(double distance);
    void scrollTo(double position);
    void toStart();
    // The largest scroll position the text has now.
    double maximumPosition() const;

    // --- Control bar ---
    ControlBar& controlBar() const { return *m_controlBar; }

    // --- Layout ---
    void layoutAll();

    // --- Text style ---
    void applyStyle();

    // --- Editing ---
    void toggleEdit();
    bool textViewShouldChangeTextInRange(TextView* view, TextRange range,
                                         const std::optional<QString>& replacement) override;
    void textDidChange(TextView* view) override;
    qsizetype acceptedLength(TextView* view, TextRange range, const QString& replacement) override;
    void updateCounter();
    void openFicha();

    // --- Mini map ---
    void toggleMap();

    // --- Test modes ---
    // The "--test-magenta" set-up: an opaque magenta background and a fixed
    // frame, the capture state from "--invisible", and a quit 16 s later.
    void setUpTestMode(const QStringList& arguments);
    // The snapshot set-up: the demo text when "--demo" is given, and the
    // scroll step a second later.
    void setUpSnapshot(const QStringList& arguments, const QString& path);
    // The delayed steps of a snapshot run. The scroll step schedules the
    // capture step; the capture step writes the image and then quits.
    void runSnapshotScroll(const QString& path);
    void runSnapshotCapture(const QString& path);
    // Saves the content view as a PNG at path (relative to the current
    // folder), replacing a file there; false when nothing was written.
    bool captureSnapshot(const QString& path) const;

signals:
    void clickThroughChanged(bool on);
    void playingChanged(bool playing);
    // The position was set rather than played on: scrollTo, toStart, the
    // arrow keys, a remote seek.
    void jumped();
    // changed() stored the style values, the speed among them.
    void styleChanged();

private:
    // Tells the text view what the background behind it looks like.
    void syncTextBackdrop();
    void configurePanel();
    void configureBackground(QWidget* root);
    void configureScrollView();
    void configureBanner();
    void configureSaveNotice();
    // Keep the save notice in step with the last write of the script and
    // of the settings: a line, with the reason, for each that failed.
    void noteScriptSave(bool saved, const QString& reason);
    void showSaveNotice();
    void configureCounter();
    void createMoreButton();

    ControlBar* const m_controlBar;     // fixed: the bar and its controls
    HotKeys* const m_hotKeys;           // fixed: the system-wide combinations
    Menus* m_menus = nullptr;           // the menus, made at launch
    WindowKeys* m_windowKeys = nullptr; // the panel's own keys, made at launch
    RemoteControl* m_remote = nullptr;  // the media player on the bus
    Tray* m_tray = nullptr;             // the tray icon, made at launch
};
