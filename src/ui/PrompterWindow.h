// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <functional>

class Settings;
class QKeyEvent;
class WindowButtons;

// The prompter window: a frameless, translucent panel that floats above
// ordinary windows on every workspace and offers every key press to onKey
// before anything else sees it.
class PrompterWindow : public QWidget {
    Q_OBJECT

public:
    // What the panel draws in place of a window manager's frame, which a
    // frameless window does without.
    enum Decoration : unsigned {
        // Close, minimise and maximise buttons in the top strip.
        FrameButtons = 0x1,
        // A press near an edge resizes the panel through the window manager.
        ResizableEdges = 0x2,
    };
    Q_DECLARE_FLAGS(Decorations, Decoration)

    // Opens at screenRect, in Qt screen coordinates, unless a stored frame
    // says otherwise (setFrameSettingKey). The frame is kept in settings,
    // which must outlive the window.
    PrompterWindow(Settings& settings, const QRect& screenRect, Decorations decorations);
    ~PrompterWindow() override;

    // Offered every key press first; true means handled, and nothing else
    // sees the key. Holds the controller weakly.
    std::function<bool(QKeyEvent*)> onKey;

    // Fills the panel with the colour where it is opaque; a translucent
    // colour leaves the panel to whatever its views paint.
    void setBackgroundColor(const QColor& color);
    // A press on the background (one no view takes) that becomes a drag
    // moves the panel through the window manager.
    void setMovableByBackground(bool movable) { m_movableByBackground = movable; }
    // Asks the window manager to keep the panel on every workspace from the
    // next time it is shown.
    void setOnAllWorkspaces(bool onAll) { m_onAllWorkspaces = onAll; }
    // Restores the frame stored under the name, and from now on stores the
    // frame there whenever it changes.
    void setFrameSettingKey(const QString& key);

    void setCentralWidget(QWidget* view);
    QWidget* centralWidget() const { return m_centralWidget; }

    // Whether the user can see the panel: shown and not minimised.
    bool isOnScreen() const { return isVisible() && !isMinimized(); }
    // Shows the panel in front without activating it, restored if it was
    // minimised.
    void showWithoutActivating();
    // The same, and gives it the keyboard.
    void showAndActivate();

    // Moves and resizes a panel already shown, in Qt screen coordinates:
    // from now on this is where it is to be.
    void place(const QRect& screenRect);

    // Writes a pending frame change now instead of when its timer fires.
    void saveFrameNow();
    // From now on the frame is no longer written (it was still restored).
    void stopSavingFrame();

    WindowButtons* windowButtons() const { return m_buttons; }

signals:
    // The panel is asked to close (its close button, the window manager,
    // close()). It stays on screen: whoever listens ends the run.
    void aboutToClose();
    // The panel's size changed.
    void resized();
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
    void scheduleFrameSave();
    // Puts a panel just shown back where it asked to be, if the window
    // manager left it elsewhere.
    void keepPlacement();

    Settings& m_settings;
    Decorations m_decorations;
    bool m_movableByBackground = false;
    bool m_onAllWorkspaces = false;
    QString m_frameKey;
    bool m_savesFrame = true;
    QTimer m_frameSaveTimer;
    QRect m_savedFrame;
    QPointer<QWidget> m_centralWidget;
    WindowButtons* m_buttons = nullptr;
    bool m_watchingNativeWindow = false;
    bool m_showingResizeCursor = false;
    // A press that will move or resize the panel once the pointer drags.
    bool m_pendingMove = false;
    Qt::Edges m_pendingResize;
    QPointF m_pressPosition;
    QPoint m_placement;
    bool m_checkingPlacement = false;
    // Putting the panel back from where the window manager left it.
    bool m_correcting = false;
    QPoint m_misplacement;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(PrompterWindow::Decorations)
