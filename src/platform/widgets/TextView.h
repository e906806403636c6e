// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "platform/widgets/DeviceRatio.h"
#include "platform/widgets/EditGate.h"
#include "platform/widgets/LayerCompositor.h"
#include "platform/widgets/TextLayerCache.h"
#include "platform/widgets/TextLayerPresenter.h"

#include <QList>
#include <QRectF>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TextView;

// Judges the changes the user makes to a text view (typing, input-method
// commits, paste, drop, cut, delete, undo, redo) before they happen; setting
// the text from code asks nothing. A policy that does not override these
// allows every change. What was changed is told by TextView::textEdited.
class TextEditPolicy {
public:
    virtual ~TextEditPolicy() = default;
    // Asked before a change: the range to be replaced and its replacement
    // (none for a change of attributes only). False refuses the change; the
    // policy may make a change of its own instead, as the user would.
    virtual bool allowsChange(TextView*, TextRange, const std::optional<QString>&) { return true; }
    // How many UTF-16 units of a replacement allowsChange would let in,
    // asked without changing anything (a drag passing over the view).
    virtual qsizetype acceptedLength(TextView*, TextRange, const QString& replacement)
    {
        return replacement.size();
    }
};

// One laid-out line, in text container coordinates: the line rectangle spans
// the container's whole width, the natural text rectangle (QTextLine's) only the
// glyphs.
struct LaidOutLine {
    QRectF lineRect;
    QRectF naturalTextRect;
};

// The script's text view: plain text only, with a scroll position of its own
// that is a double, not the integer scroll bar. While the view is not
// editable it paints the document at that exact offset; while editing, Qt's
// own painting is used and the offset follows the scroll bar. Every change
// the user makes passes an edit gate that asks the edit policy first and
// tells textEdited after; the frames while reading are copied from a cache
// of text layers, which a layer compositor can show on the window itself.
class TextView : public QTextEdit, private EditGate::Host, private LayerCompositor::Host {
    Q_OBJECT

public:
    explicit TextView(QWidget* parent = nullptr);

    // The judge of the user's changes (none: every change passes); the
    // view does not own it.
    void setEditPolicy(TextEditPolicy* policy) { m_policy = policy; }

    // The whole text, and replacing it from code (the policy is not asked,
    // textEdited is not sent; the undo history starts afresh). Line breaks
    // are "\n" (a typed one too), except that each paragraph separator
    // (U+2029) of a text set here comes back as one for as long as it is
    // there. They hide QTextEdit's own, which would turn a line separator
    // (U+2028) into a line break and a no-break space into a space.
    QString toPlainText() const;
    void setPlainText(const QString& text);
    // The text's length in UTF-16 units, without copying it out.
    qsizetype length() const;
    // Replaces a range from code, as a direct change of the text storage:
    // the policy is not asked, textEdited is not sent.
    void replaceText(TextRange range, const QString& replacement) override;
    // Sends textEdited for a change made from code, as for the user's.
    void announceTextEdited();

    // Read-only is reading: the text is painted at the exact offset, from
    // the layers. Hides QTextEdit's, which knows nothing of them.
    void setReadOnly(bool readOnly);
    void setBackgroundVisible(bool visible);
    // Hides QTextEdit's, so that code's own changes of formats keep it.
    void setUndoRedoEnabled(bool enabled);

    // Space left and right (width) and above and below (height) the text.
    void setTextMargins(QSizeF margins);
    // Where the laid-out text starts inside the view.
    QPointF textOrigin() const { return {m_inset.width(), m_inset.height()}; }

    // The height of the view's content: the laid-out text including the insets, and
    // never less than the visible height, as a scrollable text view behaves.
    double contentHeight() const;
    double visibleHeight() const;
    double contentWidth() const;

    // The look of the whole text: font, text and caret colour, the space
    // between lines, and the alignment, for the text there is and the text
    // still to come.
    void setTextStyle(const QFont& font, const QColor& color, double lineSpacing,
                      Qt::Alignment alignment);
    QColor textColor() const;
    QColor cursorColor() const { return textColor(); }
    Qt::Alignment alignment() const;
    // The space between lines of the block holding a position.
    double lineSpacingAt(qsizetype position) const;
    // The font a character is drawn with.
    QFont fontAt(qsizetype position) const;

    // The vertical offset of the visible area from the top of the text.
    double scrollOffset() const { return m_offset; }
    // Sets the offset exactly (callers clamp) and repaints the visible area.
    void setScrollOffset(double offset);
    // Brings the integer scroll bar in line with the offset.
    void updateScrollBar();
    // While deferred (the script playing in read mode), the scroll bar is
    // brought in line only when something may read it: an event reaching the
    // view (a click, a key, the wheel, focus), a change of its range, the
    // start of editing, or the end of the deferral. A step then costs no
    // scroll bar update, signal or accessibility event per pixel moved.
    void setScrollBarDeferred(bool deferred);

    // While reading, the text is drawn once into four layers, one per
    // quarter-pixel phase (in device pixels), each a little taller than the
    // visible area, and every frame blits the layer of the offset's phase:
    // the same picture as drawing the glyphs at the offset (Qt places them
    // to a quarter pixel), for a fraction of the work. A view too large for
    // four in the memory budget gets two or one, moving in half or whole
    // device pixels. A frame repaints only the rows where text is, at the
    // old offset or the new one. Off, every frame draws the glyphs; so does
    // a view so large that even one layer would pass the budget.
    void setTextLayerEnabled(bool enabled);
    // Whether frames are copied from the layers now.
    bool usesTextLayers() const;
    // The fill of the view behind this one, as a rounded rectangle in the
    // viewport's coordinates. While it covers the whole visible area, away
    // from its corners, the layers carry the fill too and every frame
    // copies them, so the view behind need not repaint under the text.
    void setBackdrop(const QColor& fill, const QRectF& rect, double radius);
    // How often the layers were drawn (tests and benchmarks read it).
    int textLayerRenders() const { return m_layers.renders(); }
    // Where the window system can show the layers itself, a step sends it
    // no pixels and Qt paints nothing: the presenter copies the layer into
    // the window (or blends it over the backdrop, where the layers cannot
    // carry it) and blends the widgets above the text (the counter, the
    // link), drawn once each, over it. The layers are then drawn straight
    // into the window system, strip by strip, and the app keeps none of
    // them. That takes a known backdrop and a viewport at whole device
    // pixels (any integral ratio); otherwise, and while editing, Qt paints.
    void setLayerPresenter(std::unique_ptr<TextLayerPresenter> presenter);
    TextLayerPresenter* layerPresenter() const { return m_compositor.presenter(); }
    // Whether a step would now go to the presenter.
    bool presentsLayersOnWindow() const { return m_compositor.presentsOnWindow(); }

    // Every line of the laid-out text, laying it out first if needed; or
    // only the lines that reach into [top, bottom] of the text container.
    QList<LaidOutLine> laidOutLines() const;
    QList<LaidOutLine> laidOutLines(double top, double bottom) const;
    // The first space between two lines of the text that ends after one
    // point and starts before another (in the document's points, from its
    // top): where the layers' rows drawn ahead are cut.
    std::optional<TextLayerCache::LineGap> spaceBetweenLines(double after, double before) const;
    // Changes whenever the laid-out lines may have changed: their text,
    // their look or the width they are laid out in.
    quint64 layoutRevision() const { return m_layoutRevision; }

    // The user's editing commands, for menus: each goes through the policy.
    void userUndo();
    void userRedo();
    void userCut();
    void userPaste();
    void userDelete();

signals:
    // The user changed the text (after the policy allowed it), or code
    // announced a change as one.
    void textEdited();
    // The scroll offset changed (any scroll: code, wheel, caret following).
    void scrollOffsetChanged();
    // The content height or width changed.
    void contentSizeChanged();
    // Whether the view now paints every one of its pixels itself.
    void opaquenessChanged(bool opaque);

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The edit gate's host: the text, and the policy as its judge.
    QString currentText() const override { return toPlainText(); }
    bool hasJudge() const override { return m_policy != nullptr; }
    bool isChangeAllowed(TextRange range, const QString& replacement) override;
    void changeMade() override;

    // The compositor's host: the view shows its layers while it is read.
    bool showsLayers() const override { return isReadOnly(); }
    bool fillsBackground() const override { return m_backgroundVisible; }
    void drawLayerContent(QPainter& painter, const QRectF& clip) const override
    {
        drawDocument(painter, clip);
    }
    TextLayerCache::Viewport layerViewport() const override;

    // The caret, drawn by the view itself in the text colour: Qt inverts the
    // pixels under it, which on a mid-grey background shows nothing.
    QRect caretRect() const;
    bool caretShown() const;
    void restartCaretBlink();
    void blinkCaret();
    void updateCaret();
    TextRange selectedRange() const;
    void applyInset();
    // Makes a change of code's own (formats, insets) that the user cannot undo.
    void withoutHistory(const std::function<void()>& change);
    void noteContentSizeMaybeChanged();
    // Follows a change of the document with the positions of the paragraph
    // separators that toPlainText() gives back as they were set.
    void moveKeptParagraphSeparators(int position, int removed, int added);
    void stepHistory(bool backwards);
    void paintAtExactOffset(QPaintEvent* event);
    // Brings a deferred scroll bar in line with the offset.
    void syncScrollBar();
    void followScrollBarRange();
    // Draws the glyphs into the dirty rectangle at an offset (points).
    void drawGlyphsAt(QPainter& painter, const QRect& dirty, double offset);
    // Has the presenter hold layers covering the position, drawing them
    // into it if they do not: whether it holds them.
    bool streamLayers(TextLayerCache::Position position, const TextLayerCache::Viewport& area)
    {
        return m_compositor.streamLayers(position, area);
    }
    void drawDocument(QPainter& painter, const QRectF& documentClip) const;
    void invalidateTextLayer();
    // Shows the change of a step (in the viewport's device pixels) through
    // the presenter, where it can.
    bool presentStep(const QRegion& changed, const TextLayerCache::Viewport& area);
    void releaseLayers();
    void updateOpaqueness();

    TextEditPolicy* m_policy = nullptr;
    quint64 m_layoutRevision = 0;
    std::vector<int> m_keptParagraphSeparators; // ascending document positions
    QSizeF m_inset;
    double m_offset = 0;
    double m_lastContentHeight = -1;
    // The laid-out text's height, asked for in every step of playback; any
    // change of the text or of its layout forgets it.
    mutable std::optional<double> m_documentHeight;
    double m_lastContentWidth = -1;
    bool m_syncingScrollBar = false;
    bool m_scrollBarDeferred = false;
    bool m_scrollBarStale = false; // deferred and not in line with the offset
    int m_deferredScrollValue = 0; // the value the scroll bar would have had
    bool m_backgroundVisible = true;
    bool m_undoRedoEnabled = true;
    QTimer m_caretBlink;
    bool m_caretOn = false;
    QRect m_caretPainted; // where the caret was last asked to be painted

    EditGate m_gate{*this};

    TextLayerCache m_layers;
    // Shows the layers on the window; made after the base classes, so the
    // viewport it shows them in exists.
    LayerCompositor m_compositor{*this, *viewport(), m_layers};
    // The viewport's, read in every step.
    KnownDeviceRatio* m_ratio = new KnownDeviceRatio(*viewport());
};
