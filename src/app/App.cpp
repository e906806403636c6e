// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/App.h"

#include "app/Globals.h"
#include "input/Menus.h"
#include "platform/HotKeyService.h"
#include "platform/TrayWatch.h"
#include "platform/dbus/SessionBus.h"
#include "platform/system/StdErr.h"
#include "platform/system/Translations.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/Geometry.h"
#include "platform/widgets/Keys.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Views.h"
#include "platform/x11/ServerTextLayers.h"
#include "platform/x11/WindowSystem.h"
#include "storage/ScriptFile.h"
#include "testmodes/TestModes.h"
#include "ui/ControlBar.h"
#include "ui/MiniMap.h"
#include "ui/PrompterWindow.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

// Without a stored frame the panel opens 760 × 460, its bottom-left corner
// 400 right of and 300 above the primary screen's.
constexpr QPoint kFirstOffset(400, 300);
constexpr QSize kFirstSize(760, 460);

// The platform's orange for warnings.
const QColor kSystemOrange = QColor(255, 149, 0);

} // namespace

App::App()
    : m_background(new FillView), m_miniMap(new MiniMap), m_banner(new Label),
      m_showsMap(settings::read(m_settings, settings::kMap)),
      m_saveNotice(new SaveNotice(platform::systemFont(13, QFont::Bold))),
      m_script(new ScriptStore(script_file::locate(), this)),
      m_controlBar(new ControlBar(m_settings, this)), m_hotKeys(new HotKeys(this))
{
    connect(m_script, &ScriptStore::saveFinished, m_saveNotice, &SaveNotice::noteScriptSave);
    connect(m_script, &ScriptStore::standingNotice, m_saveNotice, &SaveNotice::addStandingNotice);
    connect(m_saveNotice, &SaveNotice::linesChanged, this, &App::layoutAll);
    // Playback and edit mode are made at launch, before the bar can be
    // clicked.
    connect(m_controlBar, &ControlBar::playClicked, this, [this] { playback().toggle(); });
    connect(m_controlBar, &ControlBar::toStartClicked, this, [this] { playback().toStart(); });
    connect(m_controlBar, &ControlBar::editClicked, this,
            [this] { editMode().setEditing(controlBar().editButton()->isChecked()); });
    connect(m_controlBar, &ControlBar::styleEdited, this, &App::storeStyleValues);
    connect(m_controlBar, &ControlBar::mapClicked, this, &App::toggleMap);
    connect(m_controlBar, &ControlBar::captureClicked, this, &App::toggleInvisible);
    connect(m_controlBar, &ControlBar::shownChanged, this, &App::layoutAll);
    connect(m_hotKeys, &HotKeys::pressed, this, &App::hotKey);
    connect(m_hotKeys, &HotKeys::bindingsChanged, this, &App::showHotKeysInTexts);
}

App::~App()
{
    // Its requests reach into the views deleted below.
    delete m_remote;
    m_remote = nullptr;
    // Views made at construction belong to the panel once launch has added
    // them; before that they are ours alone.
    for (QWidget* view :
         std::initializer_list<QWidget*>{m_background, m_miniMap, m_banner, m_saveNotice}) {
        if (!view->parent())
            delete view;
    }
    delete m_window;
}

bool App::quitOnLastWindowClosed() const
{
    return false;
}

void App::storeStyleValues()
{
    // A test run's look (magenta, opaque) is in the controls: storing them
    // would hand it to the next normal start.
    if (!m_runPolicy.storesChoices()) {
        applyStyle();
        return;
    }
    const settings::StyleValues values = controlBar().styleValues();
    playback().setSpeed(values.speed);
    // The five values go to disk in one write: a slider drag sends many
    // actions, and one atomic, synced file per action is enough.
    store(settings::entries(values));
    applyStyle();
    emit styleChanged();
}

void App::store(const QList<std::pair<QString, QVariant>>& values)
{
    // The value stays in use either way; the notice says it is not kept.
    QString reason;
    m_saveNotice->noteSettingsWrite(m_settings.setValues(values, &reason), reason);
}

void App::checkStoragePaths()
{
    // Said at start, not at the first change that cannot be kept.
    m_script->checkPath();
    if (const QString reason = m_settings.unusableReason(); !reason.isEmpty())
        m_saveNotice->noteSettingsWrite(false, reason);
    if (const QString aside = m_settings.setAsidePath(); !aside.isEmpty()) {
        platform::writeErrorLine(
            QStringLiteral("ajustes demasiado grandes: el archivo se aparta como %1").arg(aside));
        m_saveNotice->addStandingNotice(
            QStringLiteral("\u26A0\uFE0E El archivo de ajustes era demasiado "
                           "grande: se ha apartado como %1 y se usan los valores "
                           "por defecto")
                .arg(aside));
    }
}

void App::launch(const CommandLine& options)
{
    // Qt's own dialogs speak Spanish like the rest.
    platform::loadToolkitTranslations();

    // Whether this is a test run
    m_runPolicy = RunPolicy(options);

    // The panel and its close notification
    m_window = new PrompterWindow(
        m_settings,
        platform::placeFromBottomLeft(platform::primaryScreenGeometry(), kFirstOffset, kFirstSize),
        PrompterWindow::FrameButtons | PrompterWindow::ResizableEdges);
    configurePanel();
    m_window->onKey = [app = QPointer<App>(this)](QKeyEvent* event) {
        return app && app->m_windowKeys && app->m_windowKeys->key(event);
    };
    connect(m_window, &PrompterWindow::aboutToClose, this, &App::quit);
    connect(m_window, &PrompterWindow::frameSaved, m_saveNotice, &SaveNotice::noteSettingsWrite);

    // The root view and the background
    auto* root = new QWidget;
    root->setGeometry(QRect(QPoint(0, 0), kFirstSize));
    m_window->setCentralWidget(root);
    configureBackground(root);
    m_background->setParent(root);

    // The scroll view with its text view, holding the loaded script
    m_scrollView = new ScrollView();
    m_textView = m_scrollView->textView();
    // On X11 the text layers are kept on the server and a step is copied
    // there; elsewhere, and without RENDER, Qt paints every frame.
    m_textView->setLayerPresenter(platform::serverTextLayers());
    configureScrollView();
    m_textView->setPlainText(m_script->load());
    m_scrollView->setParent(root);
    m_playback = new Playback(*m_scrollView, this);
    connect(m_playback, &Playback::playingChanged, this, &App::playbackChanged);

    // The click-through banner and the save notice
    configureBanner();
    m_banner->setParent(root);
    m_saveNotice->setParent(root);

    // Capture exclusion from the stored setting
    platform::setExcludedFromCapture(m_window, settings::read(m_settings, settings::kInvisible));

    // Editing, with the counter and the notice link
    m_editMode =
        new EditMode(*m_textView, *m_script, *m_playback, *root, m_runPolicy.savesScript(), this);
    connect(m_editMode, &EditMode::editingEnded, this, &App::applyStyle);
    connect(m_editMode, &EditMode::textEdited, m_miniMap, [this] { m_miniMap->update(); });

    // The mini map, what makes it redraw, and where it scrolls to
    m_miniMap->showScript(m_textView, m_scrollView, [this] {
        const ColorButton* well = controlBar().textColorButton();
        return well ? well->color() : QColor();
    });
    m_miniMap->setParent(root);
    connect(m_scrollView, &ScrollView::visibleRectChanged, m_miniMap, &MiniMap::redraw);
    connect(m_textView, &TextView::contentSizeChanged, m_miniMap, &MiniMap::redraw);
    // scrollTo clamps; playback goes on from there.
    connect(m_miniMap, &MiniMap::scrollRequested, m_playback, &Playback::scrollTo);

    // The control bar's container
    controlBar().view()->setParent(root);

    // The bar's controls, the layout, which follows every resize
    // from now on, and the text style
    controlBar().build(m_scrollView, m_miniMap);
    layoutAll();
    connect(m_window, &PrompterWindow::resized, this, &App::layoutAll);
    applyStyle();
    // A script or settings path that no write can use is said at once.
    checkStoragePaths();

    // The menus and the global hot keys
    m_menus =
        new Menus(*m_window, *m_textView, *m_banner, hotKeys(), m_runPolicy.writesTrace(), this);
    connect(m_menus, &Menus::toggleBarChosen, m_controlBar, &ControlBar::toggleBar);
    connect(m_menus, &Menus::toggleVisibleChosen, this, &App::toggleVisible);
    connect(m_menus, &Menus::clickThroughChosen, this, &App::toggleClickThroughMode);
    connect(m_menus, &Menus::quitChosen, this, &App::quit);
    connect(m_menus, &Menus::bannerChanged, this, &App::layoutAll);
    m_menus->buildMenu();
    WindowKeys::Prompter keys{
        .openMenu = [this](QKeyEvent* event) { return m_menus->openMenuFromKey(event); },
        .clickThrough = [this] { return m_clickThrough; },
        .toggleClickThrough = [this] { toggleClickThroughMode(); },
        .togglePlay = [this] { playback().toggle(); },
        .toStart = [this] { playback().toStart(); },
        .jump =
            [this](double distance) {
                playback().move(distance);
                emit playback().jumped();
            },
        .storeStyle = [this] { storeStyleValues(); },
    };
    m_windowKeys = new WindowKeys(*m_window, *m_textView, controlBar(), std::move(keys), this);
    hotKeys().registerHotKeys();
    // The way back to a hidden panel, where the desktop has a tray or may
    // have one later (at login the tray may start after the prompter). Test
    // runs stand apart from the user's prompter and show none.
    m_tray = new Tray(*m_window, this);
    connect(m_tray, &Tray::toggleVisibleChosen, this, &App::toggleVisible);
    connect(m_tray, &Tray::togglePlayChosen, this, &App::showAndPlayOrPause);
    connect(m_tray, &Tray::clickThroughChosen, this, &App::toggleClickThroughMode);
    connect(m_tray, &Tray::quitChosen, this, &App::quit);
    connect(m_tray, &Tray::changed, this, &App::showHotKeysInTexts);
    connect(this, &App::clickThroughChanged, m_tray, &Tray::setClickThrough);
    if (m_runPolicy.joinsSession())
        m_tray->follow(*new platform::TrayWatch(platform::sessionBus(), this));

    // On screen, with the keyboard
    m_window->showAndActivate();

    // The command-line test and snapshot runs
    m_testModes = new TestModes(options, *m_playback, testModesPanel(), this);
    m_testModes->start();
}

TestModes::Panel App::testModesPanel()
{
    return {
        .showTestLook =
            [this] {
                // Set from code, so no action is sent and nothing reaches the
                // settings.
                controlBar().backgroundColorButton()->setColor(QColor::fromRgbF(1, 0, 1, 1));
                controlBar().opacitySlider()->setValue(1.0);
                applyStyle();
            },
        .place =
            [this](const QRect& screenRect) {
                m_window->place(screenRect);
                m_window->update();
            },
        .setExcludedFromCapture =
            [this](bool on) { platform::setExcludedFromCapture(m_window, on); },
        .stopSavingFrame = [this] { m_window->stopSavingFrame(); },
        .showText =
            [this](const QString& text) {
                m_textView->setPlainText(text);
                applyStyle();
            },
        .content = [this] { return m_window->centralWidget(); },
    };
}

void App::playbackChanged(bool playing)
{
    controlBar().setPlayIcon(playing);
    if (!playing)
        return;
    m_textView->setReadOnly(true);
    controlBar().editButton()->setChecked(false);
}

bool App::startRemoteControl(const QDBusConnection& bus)
{
    RemoteControl::Prompter prompter{
        .playing = [this] { return playback().isPlaying(); },
        .speed = [this] { return playback().speed(); },
        .maximumPosition = [this] { return playback().maximumPosition(); },
        .present = [this] { bringBack(); },
        .quit = [this] { quit(); },
        .togglePlay = [this] { playback().toggle(); },
        .pause = [this] { playback().pause(); },
        .showAndTogglePlay = [this] { showAndPlayOrPause(); },
        .toStart = [this] { playback().toStart(); },
        .scrollTo = [this](double position) { playback().scrollTo(position); },
        .jump =
            [this](double distance) {
                playback().move(distance);
                emit playback().jumped();
            },
        .storeStyle = [this] { storeStyleValues(); },
    };
    auto* remote = new RemoteControl(*m_window, *m_scrollView, *m_textView,
                                     *controlBar().speedSlider(), std::move(prompter), this);
    if (!remote->start(bus)) {
        delete remote;
        return false;
    }
    delete m_remote;
    m_remote = remote;
    connect(m_playback, &Playback::playingChanged, m_remote, &RemoteControl::stateChanged);
    connect(this, &App::styleChanged, m_remote, &RemoteControl::stateChanged);
    connect(m_playback, &Playback::jumped, m_remote, &RemoteControl::jumped);
    return true;
}

void App::showHotKeysInTexts()
{
    if (m_menus)
        m_menus->showHotKeysInTexts(m_tray && m_tray->isShown());
}

void App::configurePanel()
{
    // The panel's window settings, and what gives each on X11:
    // - titled, transparent title bar, hidden title: the panel is frameless
    //   (Qt::FramelessWindowHint), so no title bar is drawn; the title only
    //   names the window to the window manager and the task bar (_NET_WM_NAME);
    // - closable, minimisable, resizable, full-size content: the panel's own
    //   window buttons and resizable edges (QWindow::startSystemResize), with
    //   the central widget filling the whole window;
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
    m_window->setWindowTitle(QStringLiteral("Quillora"));
    m_window->setAttribute(Qt::WA_TranslucentBackground);
    m_window->setBackgroundColor(Qt::transparent);
    m_window->setWindowFlag(Qt::NoDropShadowWindowHint);
    m_window->setWindowFlag(Qt::WindowStaysOnTopHint);
    m_window->setMovableByBackground(true);
    m_window->setOnAllWorkspaces(true);
    m_window->setFrameSettingKey(settings::key(settings::kPanelFrame));
}

void App::configureBackground(QWidget* root)
{
    // Views paint into Qt's backing store: no layer to ask for.
    m_background->setGeometry(root->rect());
}

void App::configureScrollView()
{
    m_scrollView->setBackgroundVisible(false);
    m_scrollView->setVerticalScrollBarVisible(false);

    m_textView->setBackgroundVisible(false);
    m_textView->setAcceptRichText(false);
    m_textView->setReadOnly(true);
    m_textView->setUndoRedoEnabled(true);
    m_textView->setTextMargins(QSizeF(28, 40));
}

void App::configureBanner()
{
    // Until the hot keys are answered for, it names only the way out that
    // always works (showHotKeysInTexts keeps it current).
    m_banner->setText(help_text::clickThroughBanner({}, false));
    m_banner->setFont(platform::systemFont(13, QFont::Bold));
    m_banner->setTextColor(Qt::black);
    m_banner->setBackgroundVisible(true);
    m_banner->setBackgroundColor(kSystemOrange);
    m_banner->setHidden(true);
}
