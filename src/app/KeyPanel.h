#pragma once

#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <QWidget>
#include <functional>

class QKeyEvent;
class WindowButtons;

// The prompter window: a frameless, translucent panel that floats above
// ordinary windows on every workspace and offers every key press to onKey
// before anything else sees it.
class KeyPanel : public QWidget {
    Q_OBJECT

public:
    // Creation arguments of a classic panel. The style bits kept here are
    // the ones that mean something on this platform.
    enum StyleMask : unsigned {
        Titled = 1,
        Closable = 2,
        Miniaturizable = 4,
        Resizable = 8,
        FullSizeContentView = 32768,
    };
    enum class Backing { Buffered = 2 };
    enum class Level { Normal = 0, Floating = 3 };
    enum CollectionBehavior : unsigned { CanJoinAllSpaces = 1, FullScreenAuxiliary = 256 };

    // contentRect is a screen frame, unflipped against the primary screen.
    KeyPanel(const QRectF& contentRect, unsigned styleMask, Backing backing, bool defer);
    ~KeyPanel() override;

    // Offered every key press first; true means handled, and nothing else
    // sees the key. Holds the controller weakly.
    std::function<bool(QKeyEvent*)> onKey;

    bool canBecomeKeyWindow() const { return true; }

    void setTitle(const QString& title) { setWindowTitle(title); }
    void setTitlebarAppearsTransparent(bool) {} // no title bar is drawn at all
    void setTitleVisibility(bool) {}
    void setOpaque(bool opaque);
    void setBackgroundColor(const QColor& color);
    void setHasShadow(bool hasShadow);
    void setLevel(Level level);
    void setHidesOnDeactivate(bool) {} // X11 windows never hide on deactivation
    void setMovableByWindowBackground(bool movable) { m_movableByBackground = movable; }
    void setCollectionBehavior(unsigned behavior) { m_collectionBehavior = behavior; }
    // Restores the frame stored under the name, and from now on stores the
    // frame there whenever it changes.
    void setFrameAutosaveName(const QString& name);

    void setContentView(QWidget* view);
    QWidget* contentView() const { return m_contentView; }

    // Whether the user can see the panel: shown and not minimised.
    bool isOnScreen() const { return isVisible() && !isMinimized(); }
    // Shows the panel in front without activating it, restored if it was
    // minimised.
    void orderFrontRegardless();
    void orderOut();
    // The same, and gives it the keyboard.
    void makeKeyAndOrderFront();

    // The frame on screen, unflipped against the primary screen.
    QRectF frame() const;
    void setFrame(const QRectF& frame);

    // Writes a pending frame change now instead of when its timer fires.
    void saveFrameNow();
    // From now on the frame is no longer written (it was still restored).
    void stopSavingFrame();

    WindowButtons* windowButtons() const { return m_buttons; }

signals:
    // The panel is closing (its close button, the window manager, close()).
    void willClose();
    // The panel's size changed.
    void didResize();
    // A frame change was written to the settings, or could not be.
    void frameSaved(bool saved, const QString& reason);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    Qt::Edges resizeEdgesAt(QPoint position) const;
    void watchNativeWindow();
    void restoreAndRaise();
    void frameChanged();

    unsigned m_styleMask;
    bool m_movableByBackground = false;
    unsigned m_collectionBehavior = 0;
    QString m_autosaveName;
    bool m_savesFrame = true;
    QTimer m_frameSaveTimer;
    QRect m_savedFrame;
    QPointer<QWidget> m_contentView;
    WindowButtons* m_buttons = nullptr;
    bool m_watchingNativeWindow = false;
    bool m_showingResizeCursor = false;
    // A press that will move or resize the panel once the pointer drags.
    bool m_pendingMove = false;
    Qt::Edges m_pendingResize;
    QPointF m_pressPosition;
};
