// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/App.h"

#include "app/Globals.h"
#include "app/KeyPanel.h"
#include "input/Menus.h"
#include "platform/HotKeyService.h"
#include "platform/TrayWatch.h"
#include "platform/dbus/Mpris.h"
#include "platform/dbus/SessionBus.h"
#include "platform/system/StdErr.h"
#include "platform/system/Translations.h"
#include "platform/widgets/Anchors.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/Geometry.h"
#include "platform/widgets/Keys.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Views.h"
#include "platform/x11/ServerTextLayers.h"
#include "platform/x11/WindowSystem.h"
#include "storage/ScriptFile.h"
#include "testmodes/TestModes.h"
#include "ui/MiniMap.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSystemTrayIcon>

namespace {

constexpr QRectF kContentRect(400, 300, 760, 460);

// The platform's orange for warnings.
const QColor kSystemOrange = QColor(255, 149, 0);

const QString kScriptNoticePrefix = QStringLiteral("\u26A0\uFE0E No se puede guardar el guion: ");
const QString kSettingsNoticePrefix =
    QStringLiteral("\u26A0\uFE0E No se pueden guardar los ajustes: ");
const QString kMoreTitle = QStringLiteral("¿Necesitas más? Cuéntanos qué echas de menos");

} // namespace

App::App()
    : bg(new LayerView), bar(new EffectView), speed(settings::kSpeed.fallback), mini(new MiniMap),
      counter(new Label), banner(new Label), showMap(settings::read(d, settings::kMap)),
      file(script_file::locate()), saveNotice(new Label)
{
}

App::~App()
{
    // Its requests reach into the views deleted below.
    remote.reset();
    // Views made at construction belong to the panel once launch has added
    // them; before that they are ours alone.
    for (QWidget* view :
         std::initializer_list<QWidget*>{bg, bar, mini, counter, banner, saveNotice}) {
        if (!view->parent())
            delete view;
    }
    delete panel;
    if (appRef == this)
        appRef = nullptr;
}

bool App::applicationShouldTerminateAfterLastWindowClosed() const
{
    return false;
}

namespace {

// Keeps a write's failure in step with its last try: one line on standard
// error when failures begin (or their reason changes) and one when they end,
// not one for every keystroke.
void track(QString& failure, bool written, const QString& reason, const QString& failedLine,
           const QString& recoveredLine)
{
    if (!written && reason != failure)
        platform::writeErrorLine(failedLine + reason);
    else if (written && !failure.isEmpty())
        platform::writeErrorLine(recoveredLine);
    failure = written ? QString() : reason;
}

} // namespace

void App::noteScriptSave(bool saved, const QString& reason)
{
    track(scriptSaveFailure, saved, reason, QStringLiteral("no se puede guardar el guion: "),
          QStringLiteral("guion guardado de nuevo"));
    showSaveNotice();
}

void App::noteSettingsWrite(bool written, const QString& reason)
{
    track(settingsSaveFailure, written, reason,
          QStringLiteral("no se pueden guardar los ajustes: "),
          QStringLiteral("ajustes guardados de nuevo"));
    showSaveNotice();
}

void App::showSaveNotice()
{
    // One line for each write that is failing, the script's first (its text
    // matters more than a setting), then what stays true for the session.
    QStringList lines;
    if (!scriptSaveFailure.isEmpty())
        lines << kScriptNoticePrefix + scriptSaveFailure;
    if (!settingsSaveFailure.isEmpty())
        lines << kSettingsNoticePrefix + settingsSaveFailure;
    lines += standingNotices;
    if (lines.isEmpty()) {
        saveNotice->setHidden(true);
        return;
    }
    const QString text = lines.join(u'\n');
    if (text != saveNotice->text()) {
        saveNotice->setText(text);
        layoutAll();
    }
    saveNotice->setHidden(false);
}

void App::addStandingNotice(const QString& line)
{
    if (!standingNotices.contains(line))
        standingNotices << line;
    showSaveNotice();
}

void App::applicationDidFinishLaunching(const QStringList& arguments)
{
    // Qt's own dialogs speak Spanish like the rest.
    platform::loadToolkitTranslations();

    // The controller, for the hot keys, and whether this is a test run
    appRef = this;
    testMode = test_modes::isTestRun(arguments);

    // The panel and its close notification
    panel = new KeyPanel(kContentRect, KeyPanel::FrameButtons | KeyPanel::ResizableEdges);
    configurePanel();
    panel->onKey = [app = QPointer<App>(this)](QKeyEvent* event) { return app && app->key(event); };
    connect(panel, &KeyPanel::willClose, this, &App::panelClosed);
    connect(panel, &KeyPanel::frameSaved, this, &App::noteSettingsWrite);

    // The root view and the background
    auto* root = new RootView;
    root->setGeometry(QRect(QPoint(0, 0), platform::screenRectFromFrame(kContentRect).size()));
    panel->setContentView(root);
    configureBackground(root);
    bg->setParent(root);

    // The scroll view with its text view, holding the loaded script
    scroll = ScrollView::scrollableTextView();
    tv = scroll->documentView();
    // On X11 the text layers are kept on the server and a step is copied
    // there; elsewhere, and without RENDER, Qt paints every frame.
    tv->setLayerPresenter(platform::serverTextLayers());
    configureScrollView();
    tv->setString(loadScript());
    scroll->setParent(root);

    // The click-through banner and the save notice
    configureBanner();
    banner->setParent(root);
    configureSaveNotice();
    saveNotice->setParent(root);

    // Capture exclusion from the stored setting
    platform::setExcludedFromCapture(panel, settings::read(d, settings::kInvisible));

    // The counter and the notice link
    configureCounter();
    counter->setParent(root);
    createMoreButton();
    moreBtn->setParent(root);

    // The mini map and what makes it redraw
    mini->app = this;
    mini->setParent(root);
    connect(scroll, &ScrollView::boundsChanged, this, &App::redrawMini);
    connect(tv, &TextView::frameChanged, this, &App::redrawMini);

    // The control bar's container
    configureBar();
    bar->setParent(root);

    // The bar's controls, the layout, which follows every resize
    // from now on, and the text style
    buildBar();
    layoutAll();
    connect(panel, &KeyPanel::didResize, this, &App::layoutAll);
    applyStyle();
    // A script or settings path that no write can use is said at once.
    checkStoragePaths();

    // The menus and the global hot keys
    buildMenu();
    registerHotKeys();
    // The way back to a hidden panel, where the desktop has a tray or may
    // have one later (at login the tray may start after the prompter). Test
    // runs stand apart from the user's prompter and show none.
    if (!testMode) {
        trayWatch = new platform::TrayWatch(platform::sessionBus(), this);
        connect(trayWatch, &platform::TrayWatch::xembedTrayChanged, this,
                [this] { trayChanged(false); });
        connect(trayWatch, &platform::TrayWatch::statusNotifierWatcherAppeared, this,
                [this] { trayChanged(true); });
        if (QSystemTrayIcon::isSystemTrayAvailable() || trayWatch->watching())
            buildTray();
    }

    // On screen, with the keyboard
    panel->showAndActivate();

    // The command-line test and snapshot runs
    if (arguments.contains(QStringLiteral("--test-magenta")))
        setUpTestMode(arguments);
    else if (arguments.contains(QStringLiteral("--snapshot")))
        // A snapshot for a bug report changes nothing of the user's, not
        // even the frame where the window manager placed the panel. (The
        // test run's own frame is remembered like any move.)
        panel->stopSavingFrame();
    if (const auto path = test_modes::snapshotPath(arguments))
        setUpSnapshot(arguments, *path);
}

void App::configurePanel()
{
    // The panel's window settings, and what gives each on X11:
    // - titled, transparent title bar, hidden title: the panel is frameless
    //   (Qt::FramelessWindowHint), so no title bar is drawn; the title only
    //   names the window to the window manager and the task bar (_NET_WM_NAME);
    // - closable, minimisable, resizable, full-size content: the panel's own
    //   window buttons and resizable edges (QWindow::startSystemResize), with
    //   the content view filling the whole window;
    // - not opaque: Qt::WA_TranslucentBackground, decided before the native
    //   window exists as it picks an ARGB visual; clear background: the
    //   palette;
    // - no shadow: Qt::NoDropShadowWindowHint;
    // - floating level: Qt::WindowStaysOnTopHint (_NET_WM_STATE_ABOVE);
    // - on every workspace: _NET_WM_STATE_STICKY and _NET_WM_DESKTOP;
    // - movable by its background: QWindow::startSystemMove;
    // - frame autosave: the frame kept in the settings under a key.
    // With no meaning here: the backing store and deferred creation (Qt
    // buffers every widget and makes the native window when it is first
    // shown); hiding on deactivation (no X11 window does); beside full-screen
    // windows (the window manager decides where "above" windows stack).
    panel->setWindowTitle(QStringLiteral("Quillora"));
    panel->setAttribute(Qt::WA_TranslucentBackground);
    panel->setBackgroundColor(Qt::transparent);
    panel->setWindowFlag(Qt::NoDropShadowWindowHint);
    panel->setWindowFlag(Qt::WindowStaysOnTopHint);
    panel->setMovableByBackground(true);
    panel->setOnAllWorkspaces(true);
    panel->setFrameSettingKey(settings::key(settings::kPanelFrame));
}

void App::configureBackground(QWidget* root)
{
    // Views paint into Qt's backing store: no layer to ask for.
    platform::setAnchors(bg, platform::kAllEdges);
    bg->setGeometry(root->rect());
}

void App::configureScrollView()
{
    scroll->setDrawsBackground(false);
    scroll->setHasVerticalScroller(false);
    platform::setAnchors(scroll, platform::kAllEdges);

    tv->setDrawsBackground(false);
    tv->setDelegate(this);
    tv->setAcceptRichText(false);
    tv->setEditable(false);
    tv->setAllowsUndo(true);
    tv->setTextContainerInset(QSizeF(28, 40));
}

void App::configureBanner()
{
    // Until the hot keys are answered for, it names only the way out that
    // always works (showHotKeysInTexts keeps it current).
    banner->setText(help_text::clickThroughBanner({}, false));
    banner->setFont(platform::systemFont(13, QFont::Bold));
    banner->setTextColor(Qt::black);
    banner->setDrawsBackground(true);
    banner->setBackgroundColor(kSystemOrange);
    banner->setBordered(false);
    banner->setHidden(true);
}

void App::configureSaveNotice()
{
    // The click-through banner's look: both warn of something the user
    // must not miss.
    saveNotice->setFont(banner->font());
    saveNotice->setTextColor(Qt::black);
    saveNotice->setDrawsBackground(true);
    saveNotice->setBackgroundColor(kSystemOrange);
    saveNotice->setBordered(false);
    // Each line wraps within the text area rather than running under the map.
    saveNotice->setWordWrap(true);
    saveNotice->setContentsMargins(8, 3, 8, 3);
    saveNotice->setHidden(true);
}

void App::configureCounter()
{
    // DejaVu and the other common system fonts have tabular digits already,
    // so the counter's width stays steady as it counts.
    counter->setFont(platform::systemFont(12, QFont::DemiBold));
    counter->setDrawsBackground(true);
    counter->setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.6f));
    counter->setBordered(false);
}

void App::createMoreButton()
{
    moreBtn = new TextButton(kMoreTitle);
    connect(moreBtn, &QAbstractButton::clicked, this, &App::openFicha);
    moreBtn->setTitleColor(GOLD);
    moreBtn->setFont(platform::systemFont(12, QFont::DemiBold));
    moreBtn->setUnderlined(true);
    // The counter's backdrop: the link floats over the script too.
    moreBtn->setBackdropColor(QColor::fromRgbF(0, 0, 0, 0.6f));
    moreBtn->setHidden(true);
}

void App::configureBar()
{
    // The HUD material, always active and blended within the window, is the
    // EffectView's own fill: Qt has no material, state or blending mode to
    // set.
    platform::setAnchors(bar, Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);
    // A dark green tint over the material.
    bar->setLayerBackgroundColor(QColor::fromRgbF(0.08f, 0.14f, 0.11f, 0.5f));
}
