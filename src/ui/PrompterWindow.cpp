// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/PrompterWindow.h"

#include "platform/widgets/Geometry.h"
#include "platform/widgets/WindowButtons.h"
#include "platform/x11/WindowSystem.h"
#include "storage/FrameText.h"
#include "storage/Settings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

namespace {

// How close to an edge a press starts resizing instead of reaching the view.
constexpr int kResizeMargin = 5;
// A move or a resize sends many frame changes; they are written together
// once the frame has been still this long.
constexpr int kFrameSaveDelayMs = 250;

// The top strip that holds the window buttons and the menus: whatever else
// of the panel is off screen, this must not be.
constexpr int kTopStripHeight = 22;

QList<QRect> availableScreenAreas()
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return areas;
}

} // namespace

PrompterWindow::PrompterWindow(Settings& settings, const QRect& screenRect, Decorations decorations)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_settings(settings),
      m_decorations(decorations)
{
    setGeometry(screenRect);
    m_frameSaveTimer.setSingleShot(true);
    m_frameSaveTimer.setInterval(kFrameSaveDelayMs);
    connect(&m_frameSaveTimer, &QTimer::timeout, this, &PrompterWindow::saveFrameNow);

    if (m_decorations & FrameButtons) {
        m_buttons = new WindowButtons(this);
        m_buttons->move(4, 0);
        connect(m_buttons, &WindowButtons::closeClicked, this, &QWidget::close);
        connect(m_buttons, &WindowButtons::minimiseClicked, this, &QWidget::showMinimized);
        connect(m_buttons, &WindowButtons::maximiseClicked, this,
                [this] { isMaximized() ? showNormal() : showMaximized(); });
    }
}

PrompterWindow::~PrompterWindow()
{
    // The last move is written as the panel goes, with nobody left to tell,
    // also one the X server made that Qt has not heard of yet.
    blockSignals(true);
    saveFrameNow();
}

void PrompterWindow::setBackgroundColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
    setAutoFillBackground(color.alpha() == 255);
}

void PrompterWindow::setFrameSettingKey(const QString& key)
{
    m_frameKey = key;
    if (key.isEmpty())
        return;
    if (const auto stored = m_settings.text(key)) {
        // A frame left on a screen that is gone, or half off one, would
        // open the panel out of reach: it comes back on screen, and is
        // written only when the user moves or resizes it.
        const auto rect = frame_text::parse(*stored);
        const auto reachable =
            rect ? platform::reachableFrame(*rect, availableScreenAreas(), kTopStripHeight)
                 : std::nullopt;
        if (reachable)
            setGeometry(*reachable);
    }
    m_savedFrame = geometry();
}

void PrompterWindow::saveFrameNow()
{
    m_frameSaveTimer.stop();
    if (m_frameKey.isEmpty() || !m_savesFrame)
        return;
    // Only a real change is written: showing the panel where it already was
    // leaves the settings file alone. The frame is the one the X server has
    // now: a move it made just before a quit may not have reached Qt yet.
    const QRect frame = platform::serverGeometry(this).value_or(geometry());
    if (m_correcting) {
        // Where the window manager left it, or on the way back, it has not
        // been moved by the user.
        if (frame.topLeft() == m_placement || frame.topLeft() == m_misplacement)
            return;
        m_correcting = false;
    }
    if (frame == m_savedFrame)
        return;
    QString reason;
    const bool saved = m_settings.setValues({{m_frameKey, frame_text::format(frame)}}, &reason);
    if (saved)
        m_savedFrame = frame;
    emit frameSaved(saved, reason);
}

void PrompterWindow::stopSavingFrame()
{
    m_savesFrame = false;
    m_frameSaveTimer.stop();
}

void PrompterWindow::scheduleFrameSave()
{
    if (!m_frameKey.isEmpty())
        m_frameSaveTimer.start();
}

void PrompterWindow::setCentralWidget(QWidget* view)
{
    m_centralWidget = view;
    view->setParent(this);
    view->setGeometry(rect());
    view->show();
    if (m_buttons)
        m_buttons->raise(); // the buttons sit in the content's top strip
}

void PrompterWindow::restoreAndRaise()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    if (!isVisible()) {
        m_placement = geometry().topLeft();
        m_checkingPlacement = true;
    }
    show();
    // The offscreen platform has no stacking order and warns about every
    // raise.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    raise();
    if (m_onAllWorkspaces)
        platform::keepOnAllWorkspaces(this);
    // The panel's own dialogs (the help, the colour pickers) stay above it
    // while they are open.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() && child->isVisible())
            child->raise();
    }
}

void PrompterWindow::showWithoutActivating()
{
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    // The widget attribute alone reaches the native window only when Qt
    // creates it; a window shown again asks the window system through this.
    if (windowHandle())
        windowHandle()->setProperty("_q_showWithoutActivating", true);
    platform::showWithoutFocus(this, [this] { restoreAndRaise(); });
    if (windowHandle())
        windowHandle()->setProperty("_q_showWithoutActivating", QVariant());
    setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void PrompterWindow::showAndActivate()
{
    platform::acceptFocus(this);
    restoreAndRaise();
    activateWindow();
}

void PrompterWindow::place(const QRect& screenRect)
{
    setGeometry(screenRect);
    // Asked for after the show: this is where the panel is to be.
    m_placement = geometry().topLeft();
}

void PrompterWindow::keepPlacement()
{
    m_checkingPlacement = false;
    // A window manager that would frame a window places the frame where the
    // window asked to be, and the window inside it; one that then leaves the
    // frame out (i3, for a window that asks for no decoration) leaves the
    // window off by the frame's size, and each show would add it again. The
    // server says where the window really is.
    const auto placed = platform::serverGeometry(this);
    if (placed && placed->topLeft() != m_placement && !isMaximized() && !isFullScreen()) {
        // Neither where the manager left it nor the way back is the user's
        // move: nothing is stored until the panel is back, or moves on.
        m_correcting = true;
        m_misplacement = placed->topLeft();
        m_frameSaveTimer.stop();
        platform::requestPosition(this, m_placement);
    }
}

void PrompterWindow::watchNativeWindow()
{
    if (m_watchingNativeWindow || !windowHandle())
        return;
    // Watching the native window sees every key before Qt hands it to the
    // focused child, and every press before a child can take it.
    windowHandle()->installEventFilter(this);
    m_watchingNativeWindow = true;
}

void PrompterWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    watchNativeWindow();
    // Qt sends the show event before it maps the window: the moment to ask
    // for every workspace, and to be a window that floats.
    if (m_onAllWorkspaces)
        platform::setOnAllWorkspaces(this);
    platform::setFloatingUtilityWindow(this);
}

Qt::Edges PrompterWindow::resizeEdgesAt(QPoint position) const
{
    Qt::Edges edges;
    if (!(m_decorations & ResizableEdges) || isMaximized())
        return edges;
    if (position.x() < kResizeMargin)
        edges |= Qt::LeftEdge;
    if (position.x() >= width() - kResizeMargin)
        edges |= Qt::RightEdge;
    if (position.y() < kResizeMargin)
        edges |= Qt::TopEdge;
    if (position.y() >= height() - kResizeMargin)
        edges |= Qt::BottomEdge;
    return edges;
}

bool PrompterWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != windowHandle())
        return QWidget::eventFilter(watched, event);

    // The keyboard comes back to the panel when one of its dialogs closes,
    // and a window manager (mutter) may have taken every workspace away
    // with the dialog.
    if (event->type() == QEvent::FocusIn && m_onAllWorkspaces)
        platform::keepOnAllWorkspaces(this);
    if (event->type() == QEvent::Expose && m_checkingPlacement && windowHandle()->isExposed())
        keepPlacement();

    switch (event->type()) {
    case QEvent::KeyPress:
        if (onKey && onKey(static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const Qt::Edges edges = resizeEdgesAt(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && edges) {
            m_pendingResize = edges;
            m_pressPosition = mouse->globalPosition();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        // A click that never became a drag moves and resizes nothing.
        m_pendingResize = {};
        m_pendingMove = false;
        break;
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->buttons() & Qt::LeftButton) {
            // The window manager takes over only once the pointer really
            // drags: started on the press itself, a plain click leaves some
            // window managers moving the panel until the next click.
            const bool dragging = (mouse->globalPosition() - m_pressPosition).manhattanLength() >=
                                  QApplication::startDragDistance();
            if (dragging && m_pendingResize) {
                windowHandle()->startSystemResize(m_pendingResize);
                m_pendingResize = {};
                return true;
            }
            if (dragging && m_pendingMove) {
                windowHandle()->startSystemMove();
                m_pendingMove = false;
                return true;
            }
        }
        if (mouse->buttons() != Qt::NoButton)
            break;
        const Qt::Edges edges = resizeEdgesAt(mouse->position().toPoint());
        if (edges) {
            const bool diagonal = (edges & (Qt::LeftEdge | Qt::RightEdge)) &&
                                  (edges & (Qt::TopEdge | Qt::BottomEdge));
            Qt::CursorShape shape = Qt::SizeHorCursor;
            if (diagonal)
                shape = (edges == (Qt::LeftEdge | Qt::TopEdge) ||
                         edges == (Qt::RightEdge | Qt::BottomEdge))
                            ? Qt::SizeFDiagCursor
                            : Qt::SizeBDiagCursor;
            else if (edges & (Qt::TopEdge | Qt::BottomEdge))
                shape = Qt::SizeVerCursor;
            windowHandle()->setCursor(shape);
            m_showingResizeCursor = true;
        } else if (m_showingResizeCursor) {
            const QWidget* under = childAt(mouse->position().toPoint());
            windowHandle()->setCursor(under ? under->cursor() : cursor());
            m_showingResizeCursor = false;
        }
        break;
    }
    default: break;
    }
    return false;
}

void PrompterWindow::mousePressEvent(QMouseEvent* event)
{
    // A press that no view took landed on the background: a drag from here
    // moves the panel.
    if (m_movableByBackground && event->button() == Qt::LeftButton && windowHandle()) {
        m_pendingMove = true;
        m_pressPosition = event->globalPosition();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void PrompterWindow::closeEvent(QCloseEvent* event)
{
    // Closing ends the run; the window stays until the process tears it
    // down, after the last writes, so that nothing is left to wait for
    // once it has gone from the screen.
    event->ignore();
    emit aboutToClose();
}

void PrompterWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_centralWidget)
        m_centralWidget->setGeometry(rect());
    scheduleFrameSave();
    emit resized();
}

void PrompterWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (m_correcting) {
        const QPoint at = geometry().topLeft();
        if (at == m_placement)
            m_correcting = false;
        if (at == m_placement || at == m_misplacement)
            return;
        m_correcting = false;
    }
    scheduleFrameSave();
}
