#pragma once

#include "platform/HotKeyService.h"
#include "platform/widgets/TextView.h"
#include "storage/Defaults.h"
#include "storage/ScriptFile.h"
#include "storage/Settings.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QStringList>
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
class App : public QObject, public TextViewDelegate {
    Q_OBJECT

public:
    App();
    ~App() override;

    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // --- Stored properties, in declaration (and initialisation) order ---
    // "Fixed" ones are set at construction and never replaced.
    Defaults d;                    // fixed: the settings database
    KeyPanel* panel = nullptr;     // the prompter window
    ScrollView* scroll = nullptr;  // holds the text view
    TextView* tv = nullptr;        // shows the script
    LayerView* bg;                 // background behind the text
    EffectView* bar;               // the control bar's container
    IconButton* play = nullptr;    // play/pause button
    IconButton* edit = nullptr;    // edit toggle
    QTimer* timer = nullptr;       // present while the script plays
    bool playing = false;          // whether the script is scrolling
    double speed;                  // points per second
    double barH = 104.0;           // control bar height
    MiniMap* const mini;           // fixed: the overview strip
    CheckBox* mapChk = nullptr;    // "Mapa"
    Label* counter;                // character counter
    TextButton* moreBtn = nullptr; // notice link at the limit
    CheckBox* invChk = nullptr;    // capture exclusion
    bool testMode = false;         // a --test-magenta or --snapshot run
    bool clickThrough = false;     // clicks pass to the window behind
    Label* const banner;           // fixed: click-through warning
    QList<quintptr> hotRefs;       // hot-key registrations
    QStringList hotFailed;         // labels of refused hot keys
    bool showMap;                  // from the "map" setting
    const QString file;            // fixed: the script file
    bool barVisible = true;        // whether the control bar shows
    Slider* sOpacity = nullptr;    // background opacity
    Slider* sSize = nullptr;       // text size
    Slider* sSpeed = nullptr;      // speed
    ColorWell* wText = nullptr;    // text colour
    ColorWell* wBg = nullptr;      // background colour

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
    // Whether a StatusNotifier host was there when the icon was made: a
    // watcher that comes later then needs no new icon.
    bool trayOnStatusNotifier = false;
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
    using Action = void (App::*)();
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
    void toggleEdit();
    bool textViewShouldChangeTextInRange(TextView* view, TextRange range,
                                         const std::optional<QString>& replacement) override;
    void textDidChange(TextView* view) override;
    qsizetype acceptedLength(TextView* view, TextRange range, const QString& replacement) override;
    void updateCounter();
    void openFicha();

    // --- Mini map ---
    void redrawMini();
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
    void configureBar();
};
