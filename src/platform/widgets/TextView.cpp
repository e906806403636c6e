// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/TextView.h"

#include "platform/widgets/Painting.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <cmath>
#include <limits>

TextView::TextView(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setFrameStyle(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    document()->setDocumentMargin(0);
    // Qt's own caret inverts pixels; paintEvent draws one in the text colour.
    setCursorWidth(0);
    connect(&m_caretBlink, &QTimer::timeout, this, &TextView::blinkCaret);
    connect(this, &QTextEdit::cursorPositionChanged, this, &TextView::restartCaretBlink);

    connect(document(), &QTextDocument::contentsChange, this,
            &TextView::moveKeptParagraphSeparators);
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int, int charsRemoved, int charsAdded) {
                m_documentHeight.reset();
                if (charsRemoved != 0 || charsAdded != 0)
                    m_gate.noteTextChanged();
            });
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] {
                m_documentHeight.reset();
                noteContentSizeMaybeChanged();
            });
    // Whatever changes what the text looks like redraws its layers.
    connect(document(), &QTextDocument::contentsChanged, this, &TextView::invalidateTextLayer);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::update, this, [this] {
        m_documentHeight.reset();
        ++m_layoutRevision;
        invalidateTextLayer();
    });
    connect(this, &QTextEdit::selectionChanged, this, &TextView::invalidateTextLayer);
    // Emitted before the scroll bar bounds its value to the new range.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &TextView::followScrollBarRange);
}

QString TextView::toPlainText() const
{
    // QTextEdit's toPlainText() would turn a line separator (U+2028) into a line break
    // and a no-break space into a space: the script must come back as it
    // went in. The separators between blocks are line breaks, but for those
    // set as paragraph separators, which stay so.
    QString text = document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
    for (const int position : m_keptParagraphSeparators) {
        if (position < text.size())
            text[position] = QChar::ParagraphSeparator;
    }
    return text;
}

void TextView::moveKeptParagraphSeparators(int position, int removed, int added)
{
    // A change of formats only reports its range as removed and added
    // again; a separator still there is the same one. One that went is
    // gone for good: the block break a later undo brings back is new.
    std::vector<int> kept;
    kept.reserve(m_keptParagraphSeparators.size());
    for (const int at : m_keptParagraphSeparators) {
        if (at < position)
            kept.push_back(at);
        else if (at >= position + removed)
            kept.push_back(at + added - removed);
        else if (removed == added && document()->characterAt(at) == QChar::ParagraphSeparator)
            kept.push_back(at);
    }
    m_keptParagraphSeparators = std::move(kept);
}

qsizetype TextView::length() const
{
    // The document counts one more: the separator that ends its last block.
    return document()->characterCount() - 1;
}

void TextView::setPlainText(const QString& text)
{
    EditGate::CodeChange change(m_gate);
    QTextEdit::setPlainText(text);
    m_keptParagraphSeparators.clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QChar::ParagraphSeparator)
            m_keptParagraphSeparators.push_back(int(i));
    }
    applyInset();
}

void TextView::replaceText(TextRange range, const QString& replacement)
{
    EditGate::CodeChange change(m_gate);
    QTextCursor cursor(document());
    cursor.setPosition(int(range.start));
    cursor.setPosition(int(range.start + range.length), QTextCursor::KeepAnchor);
    cursor.insertText(replacement);
}

void TextView::announceTextEdited()
{
    m_gate.reportChange();
}

bool TextView::isChangeAllowed(TextRange range, const QString& replacement)
{
    return m_policy->allowsChange(this, range, replacement);
}

void TextView::changeMade()
{
    emit textEdited();
}

void TextView::setReadOnly(bool readOnly)
{
    if (readOnly == isReadOnly())
        return;
    syncScrollBar(); // editing scrolls by it
    const bool editable = !readOnly;
    QTextEdit::setReadOnly(readOnly);
    setTextInteractionFlags(editable ? Qt::TextEditorInteraction : Qt::TextSelectableByMouse);
    invalidateTextLayer();
    updateOpaqueness();
    if (editable)
        releaseLayers(); // editing paints directly; give the memory back
    // Editing paints through Qt at whole pixels: start it from a whole pixel
    // so the text does not jump by a fraction when the caret first moves.
    if (editable && m_offset != std::round(m_offset))
        setScrollOffset(std::round(m_offset));
    restartCaretBlink();
    viewport()->update();
}

void TextView::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    restartCaretBlink();
}

void TextView::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    restartCaretBlink();
}

QRect TextView::caretRect() const
{
    const QRect at = cursorRect();
    const int width = qMax(1, style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this));
    return QRect(at.left(), at.top(), width, at.height());
}

bool TextView::caretShown() const
{
    return m_caretOn && !isReadOnly() && hasFocus() && !textCursor().hasSelection();
}

void TextView::restartCaretBlink()
{
    // Solid while the user types or moves, blinking when left alone.
    m_caretOn = true;
    const int flash = QApplication::cursorFlashTime();
    if (!isReadOnly() && hasFocus() && flash > 0)
        m_caretBlink.start(flash / 2);
    else
        m_caretBlink.stop();
    updateCaret();
}

void TextView::blinkCaret()
{
    m_caretOn = !m_caretOn;
    updateCaret();
}

void TextView::updateCaret()
{
    const QRect now = caretShown() ? caretRect() : QRect();
    if (now == m_caretPainted && now.isNull())
        return;
    viewport()->update(m_caretPainted.united(now).adjusted(-1, 0, 1, 0));
    m_caretPainted = now;
}

void TextView::setBackgroundVisible(bool visible)
{
    m_backgroundVisible = visible;
    viewport()->setAutoFillBackground(visible);
    QPalette p = palette();
    if (!visible)
        p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
    setAttribute(Qt::WA_TranslucentBackground, !visible);
    updateOpaqueness();
    viewport()->update();
}

void TextView::setUndoRedoEnabled(bool enabled)
{
    m_undoRedoEnabled = enabled;
    QTextEdit::setUndoRedoEnabled(enabled);
}

void TextView::setTextMargins(QSizeF margins)
{
    m_inset = margins;
    applyInset();
}

void TextView::applyInset()
{
    QTextFrameFormat format = document()->rootFrame()->frameFormat();
    format.setLeftMargin(m_inset.width());
    format.setRightMargin(m_inset.width());
    format.setTopMargin(m_inset.height());
    format.setBottomMargin(m_inset.height());
    // A frame format change is an undoable edit in Qt; the inset is not the
    // user's, so keep it out of the history (which is empty at this point:
    // both callers run on a fresh document).
    withoutHistory([&] { document()->rootFrame()->setFrameFormat(format); });
}

void TextView::withoutHistory(const std::function<void()>& change)
{
    // Qt can keep a change out of the undo history only by clearing it.
    EditGate::CodeChange programmatic(m_gate);
    document()->setUndoRedoEnabled(false);
    change();
    document()->setUndoRedoEnabled(m_undoRedoEnabled);
}

void TextView::setTextStyle(const QFont& font, const QColor& color, double lineSpacing,
                            Qt::Alignment alignment)
{
    // Each of these lays the whole text out again, so only real changes.
    if (font != document()->defaultFont())
        setFont(font); // the document takes the view's font
    if (color != textColor()) {
        QPalette p = palette();
        p.setColor(QPalette::Text, color); // paintEvent draws the caret in it too
        setPalette(p);
    }
    if (document()->defaultTextOption().alignment() != alignment) {
        QTextOption option = document()->defaultTextOption();
        option.setAlignment(alignment);
        document()->setDefaultTextOption(option);
    }

    // The spacing lives in each block's format; new blocks inherit it from
    // the block they split from. Changing formats is an undoable edit in Qt
    // and can only be kept out of the history by clearing it, so that only
    // happens when some block really changes.
    bool needsChange = false;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        if (format.lineHeightType() != QTextBlockFormat::LineDistanceHeight ||
            format.lineHeight() != lineSpacing || format.alignment() != alignment) {
            needsChange = true;
            break;
        }
    }
    if (needsChange) {
        QTextBlockFormat format;
        format.setLineHeight(lineSpacing, QTextBlockFormat::LineDistanceHeight);
        format.setAlignment(alignment);
        withoutHistory([&] {
            QTextCursor cursor(document());
            cursor.select(QTextCursor::Document);
            cursor.mergeBlockFormat(format);
        });
    }
    viewport()->update();
}

QColor TextView::textColor() const
{
    return palette().color(QPalette::Text);
}

Qt::Alignment TextView::alignment() const
{
    return document()->defaultTextOption().alignment();
}

double TextView::lineSpacingAt(qsizetype position) const
{
    const QTextBlockFormat format = document()->findBlock(int(position)).blockFormat();
    return format.lineHeightType() == QTextBlockFormat::LineDistanceHeight ? format.lineHeight()
                                                                           : 0.0;
}

QFont TextView::fontAt(qsizetype position) const
{
    QTextCursor cursor(document());
    cursor.setPosition(int(position));
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    return cursor.charFormat().font().resolve(document()->defaultFont());
}

double TextView::contentHeight() const
{
    if (!m_documentHeight)
        m_documentHeight = document()->documentLayout()->documentSize().height();
    return qMax(*m_documentHeight, visibleHeight());
}

double TextView::visibleHeight() const
{
    return viewport()->height();
}

double TextView::contentWidth() const
{
    return viewport()->width();
}

void TextView::setScrollOffset(double offset)
{
    const double previous = m_offset;
    const TextLayerCache::Viewport area = layerViewport();
    const int phases = m_layers.phasesFor(area);
    // A slow scroll moves less than a phase on some frames; the layers
    // would draw the same picture, so nothing is repainted.
    const bool looksMoved =
        phases == 0 || TextLayerCache::stepsOf(offset, area.ratio, phases) !=
                           TextLayerCache::stepsOf(previous, area.ratio, phases);
    m_offset = offset;
    updateScrollBar();
    if (offset == previous)
        return;
    if (isReadOnly() && looksMoved) {
        const TextLayerCache::Position to = m_layers.positionAt(offset, area);
        // Where the window system keeps the layers, the step draws the ones
        // it lacks straight into it, rather than have Qt paint the frame.
        if (m_compositor.presentsOnWindow(area))
            streamLayers(to, area);
        // Between the lines and beside them only the fill shows, at every
        // offset: a step repaints the rows that hold text, no more.
        const std::optional<QRegion> changed =
            m_layers.inkRowsMovedBetween(m_layers.positionAt(previous, area), to, area);
        const QRegion pixels = changed ? *changed : QRegion(0, 0, area.columns(), int(area.rows()));
        if (!presentStep(pixels, area)) {
            if (changed)
                viewport()->update(TextLayerCache::pointsOf(*changed, area.ratio));
            else
                viewport()->update();
        }
        // Once the frame is out: the glyphs of the layers' next move, a line
        // or so at a step, cut between lines, so that no step draws many.
        m_layers.drawAhead(
            area, m_compositor.layerFill(),
            [this](QPainter& layer, const QRectF& clip) { drawDocument(layer, clip); },
            int(std::ceil(std::abs(offset - previous) * area.ratio)),
            [this](double after, double before) { return spaceBetweenLines(after, before); });
    }
    emit scrollOffsetChanged();
}

std::optional<TextLayerCache::LineGap> TextView::spaceBetweenLines(double after,
                                                                   double before) const
{
    // The lines are measured from the text's origin, the layers' rows from
    // the document's top.
    const double origin = textOrigin().y();
    std::optional<double> aboveBottom; // the lowest bottom of the lines so far
    for (const LaidOutLine& line : laidOutLines(after - origin, before - origin)) {
        const double top = line.lineRect.top() + origin;
        if (aboveBottom && top > *aboveBottom && top > after) {
            if (*aboveBottom >= before)
                break;
            return TextLayerCache::LineGap{*aboveBottom, top};
        }
        aboveBottom = qMax(aboveBottom.value_or(top), line.lineRect.bottom() + origin);
    }
    return std::nullopt;
}

void TextView::updateScrollBar()
{
    if (m_scrollBarDeferred && isReadOnly()) {
        const QScrollBar* bar = verticalScrollBar();
        m_deferredScrollValue = qBound(bar->minimum(), int(std::lround(m_offset)), bar->maximum());
        m_scrollBarStale = true;
        return;
    }
    m_scrollBarStale = false;
    m_syncingScrollBar = true;
    verticalScrollBar()->setValue(int(std::lround(m_offset)));
    m_syncingScrollBar = false;
}

void TextView::setScrollBarDeferred(bool deferred)
{
    m_scrollBarDeferred = deferred;
    if (!deferred)
        syncScrollBar();
}

void TextView::syncScrollBar()
{
    if (!m_scrollBarStale)
        return;
    m_scrollBarStale = false;
    m_syncingScrollBar = true;
    verticalScrollBar()->setValue(m_deferredScrollValue);
    m_syncingScrollBar = false;
}

void TextView::followScrollBarRange()
{
    // An in-line scroll bar would now bound its value to the new range and
    // move the offset with it (scrollContentsBy): so does a deferred one.
    if (!m_scrollBarStale)
        return;
    syncScrollBar();
    if (verticalScrollBar()->value() == m_deferredScrollValue)
        return;
    m_offset = verticalScrollBar()->value();
    viewport()->update();
    emit scrollOffsetChanged();
}

void TextView::scrollContentsBy(int dx, int dy)
{
    if (m_syncingScrollBar) {
        // Our own offset: read mode paints it exactly in paintEvent.
        if (!isReadOnly())
            QTextEdit::scrollContentsBy(dx, dy);
        return;
    }
    // The scroll bar moved by itself (the caret followed, a resize clamped it).
    m_offset = verticalScrollBar()->value();
    if (!isReadOnly())
        QTextEdit::scrollContentsBy(dx, dy);
    else
        viewport()->update();
    emit scrollOffsetChanged();
}

void TextView::mousePressEvent(QMouseEvent* event)
{
    QTextEdit::mousePressEvent(event);
    // A press on the text is the text's (it selects), never the window's:
    // it must not reach the panel and start moving it.
    event->accept();
}

void TextView::wheelEvent(QWheelEvent* event)
{
    if (!isReadOnly()) {
        QTextEdit::wheelEvent(event);
        return;
    }
    double dy = 0;
    if (!event->pixelDelta().isNull()) {
        dy = -event->pixelDelta().y();
    } else {
        const double line = QFontMetricsF(document()->defaultFont()).lineSpacing();
        dy = -event->angleDelta().y() / 120.0 * QApplication::wheelScrollLines() * line;
    }
    const double maximum = qMax(contentHeight() - visibleHeight(), 0.0);
    setScrollOffset(qBound(0.0, m_offset + dy, maximum));
    event->accept();
}

void TextView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        invalidateTextLayer();
    QTextEdit::changeEvent(event);
}

void TextView::resizeEvent(QResizeEvent* event)
{
    m_documentHeight.reset();
    QTextEdit::resizeEvent(event);
    invalidateTextLayer();
    updateOpaqueness();
    noteContentSizeMaybeChanged();
}

void TextView::noteContentSizeMaybeChanged()
{
    const double height = contentHeight();
    const double width = contentWidth();
    if (height == m_lastContentHeight && width == m_lastContentWidth)
        return;
    m_lastContentHeight = height;
    m_lastContentWidth = width;
    emit contentSizeChanged();
}

QList<LaidOutLine> TextView::laidOutLines() const
{
    return laidOutLines(-std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::infinity());
}

QList<LaidOutLine> TextView::laidOutLines(double top, double bottom) const
{
    QList<LaidOutLine> laidOut;
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    layout->documentSize(); // completes the layout of the whole text
    const QPointF origin = textOrigin();
    const double containerWidth = qMax(0.0, document()->textWidth() - 2 * m_inset.width());
    // The document layout places each block's layout at its position in the
    // document; reading it is far cheaper than blockBoundingRect(). Blocks
    // run down the page in order, so the last one starting above the range
    // is found by halving.
    const auto blockTop = [&](int number) {
        const QTextLayout* lines = document()->findBlockByNumber(number).layout();
        return lines ? lines->position().y() - origin.y() : 0.0;
    };
    int first = 0;
    for (int last = document()->blockCount() - 1; first < last;) {
        const int middle = first + (last - first + 1) / 2;
        if (blockTop(middle) <= top)
            first = middle;
        else
            last = middle - 1;
    }
    for (QTextBlock block = document()->findBlockByNumber(first); block.isValid();
         block = block.next()) {
        const QTextLayout* lines = block.layout();
        if (!lines)
            continue;
        const QPointF blockTopLeft = lines->position() - origin;
        if (blockTopLeft.y() > bottom)
            break;
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const QRectF rect = line.rect().translated(blockTopLeft);
            if (rect.bottom() < top || rect.top() > bottom)
                continue;
            const QRectF used = line.naturalTextRect().translated(blockTopLeft);
            laidOut.append({QRectF(0, rect.top(), containerWidth, rect.height()), used});
        }
    }
    return laidOut;
}

TextRange TextView::selectedRange() const
{
    const QTextCursor cursor = textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

bool TextView::event(QEvent* event)
{
    syncScrollBar(); // Qt's handlers read it for clicks and the caret
    EditGate::UserEdit edit(m_gate);
    return QTextEdit::event(event);
}

bool TextView::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::Paint)
        syncScrollBar(); // Qt's handlers read it for clicks and the caret
    EditGate::UserEdit edit(m_gate);
    return QTextEdit::viewportEvent(event);
}

void TextView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        stepHistory(event->matches(QKeySequence::Undo));
        event->accept();
        return;
    }
    if (!isReadOnly()) {
        // What Qt will insert for this key, if anything. With Control or
        // Meta held a key is a command (Ctrl+Z, Ctrl+V), whatever its text.
        QString insertion;
        const bool command = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
        if (command) {
        } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            insertion = QStringLiteral("\n");
            // Qt makes Shift+Return a line separator (U+2028) inside the
            // block: for a plain text that is a line break like Return.
            if (event->modifiers() & Qt::ShiftModifier) {
                if (!m_gate.offer(selectedRange(), insertion)) {
                    event->accept();
                    return;
                }
                QKeyEvent plain(event->type(), event->key(),
                                event->modifiers() & ~Qt::ShiftModifier, event->text(),
                                event->isAutoRepeat(), ushort(event->count()));
                QTextEdit::keyPressEvent(&plain);
                event->setAccepted(plain.isAccepted());
                return;
            }
        } else if (const QString text = event->text();
                   !text.isEmpty() && (text.front().isPrint() || text.front() == u'\t')) {
            insertion = text;
        }
        if (!insertion.isEmpty() && !m_gate.offer(selectedRange(), insertion)) {
            event->accept();
            return;
        }
    }
    QTextEdit::keyPressEvent(event);
}

void TextView::inputMethodEvent(QInputMethodEvent* event)
{
    if (!isReadOnly() && !event->commitString().isEmpty()) {
        TextRange range = selectedRange();
        if (event->replacementLength() > 0)
            range = {textCursor().position() + event->replacementStart(),
                     event->replacementLength()};
        if (!m_gate.offer(range, event->commitString())) {
            // Refused: end the composition without inserting anything.
            QInputMethodEvent cleared;
            QTextEdit::inputMethodEvent(&cleared);
            event->accept();
            return;
        }
    }
    QTextEdit::inputMethodEvent(event);
}

void TextView::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText() || isReadOnly()) {
        m_gate.refuseInsertion();
        return;
    }
    const QString text = EditGate::asInserted(source->text());
    if (m_gate.offerInsertion(selectedRange(), text) != EditGate::Insertion::Whole)
        return;
    // Inserted as typing would, not as a pasted fragment with formats of its
    // own: each new paragraph takes the format of the one it splits from, so
    // the script's spacing and alignment carry on and need no repair later.
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void TextView::dragMoveEvent(QDragMoveEvent* event)
{
    QTextEdit::dragMoveEvent(event);
    // Many sources, Qt's among them, act on the answer to the last move
    // rather than on the drop's: say here already what the drop will be.
    // A drag inside the script moves its own text (Qt's source is the
    // viewport): the length stays, so it always fits.
    const bool ours = event->source() == this || event->source() == viewport();
    if (!event->isAccepted() || !m_policy || ours || !event->mimeData()->hasText())
        return;
    const TextRange at{cursorForPosition(event->position().toPoint()).position(), 0};
    const QString text = EditGate::asInserted(event->mimeData()->text());
    const qsizetype accepted = m_policy->acceptedLength(this, at, text);
    if (accepted <= 0) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    } else if (accepted < text.size()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void TextView::dropEvent(QDropEvent* event)
{
    m_gate.beginDrop();
    QTextEdit::dropEvent(event);
    // Qt accepts the proposed action, a move as a rule, whatever was
    // inserted; the source would then delete all it sent.
    if (m_gate.lastInsertion() == EditGate::Insertion::Refused) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    } else if (m_gate.lastInsertion() == EditGate::Insertion::Shortened) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void TextView::stepHistory(bool backwards)
{
    if (isReadOnly())
        return;
    EditGate::UserEdit edit(m_gate);
    // Find out what the step would do by taking it and taking it back
    // unseen, so the policy can be asked before the text really changes.
    const QString before = toPlainText();
    QString after;
    {
        EditGate::CodeChange probe(m_gate);
        backwards ? document()->undo() : document()->redo();
        after = toPlainText();
        if (after != before)
            backwards ? document()->redo() : document()->undo();
    }
    if (after == before)
        return;
    if (!m_gate.offerStep(before, after))
        return;
    backwards ? undo() : redo();
}

void TextView::userUndo()
{
    stepHistory(true);
}

void TextView::userRedo()
{
    stepHistory(false);
}

void TextView::userCut()
{
    EditGate::UserEdit edit(m_gate);
    cut();
}

void TextView::userPaste()
{
    EditGate::UserEdit edit(m_gate);
    paste();
}

void TextView::userDelete()
{
    EditGate::UserEdit edit(m_gate);
    if (!isReadOnly())
        textCursor().removeSelectedText();
}

void TextView::contextMenuEvent(QContextMenuEvent* event)
{
    std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    // The standard undo and redo act on the document directly; route them
    // through the history step that asks first.
    for (QAction* action : menu->actions()) {
        const QString name = action->objectName();
        if (name != QLatin1String("edit-undo") && name != QLatin1String("edit-redo"))
            continue;
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        const bool backwards = name == QLatin1String("edit-undo");
        connect(action, &QAction::triggered, this, [this, backwards] { stepHistory(backwards); });
    }
    menu->exec(event->globalPos());
}

void TextView::paintEvent(QPaintEvent* event)
{
    if (!isReadOnly()) {
        QTextEdit::paintEvent(event);
        if (caretShown()) {
            QPainter painter(viewport());
            painter.fillRect(caretRect(), textColor());
        }
        return;
    }
    paintAtExactOffset(event);
}

void TextView::setTextLayerEnabled(bool enabled)
{
    m_layers.setEnabled(enabled);
    updateOpaqueness();
    viewport()->update();
}

void TextView::invalidateTextLayer()
{
    m_layers.invalidate();
}

TextLayerCache::Viewport TextView::layerViewport() const
{
    return {viewport()->size(), m_ratio->value()};
}

void TextView::releaseLayers()
{
    m_layers.release();
    m_compositor.release();
}

void TextView::setLayerPresenter(std::unique_ptr<TextLayerPresenter> presenter)
{
    m_compositor.setPresenter(std::move(presenter));
}

bool TextView::presentStep(const QRegion& changed, const TextLayerCache::Viewport& area)
{
    return m_compositor.presentStep(m_layers.positionAt(m_offset, area), changed, area);
}

bool TextView::usesTextLayers() const
{
    return m_layers.isUsable(layerViewport());
}

void TextView::setBackdrop(const QColor& fill, const QRectF& rect, double radius)
{
    if (!m_compositor.setBackdrop(fill, rect, radius))
        return;
    invalidateTextLayer();
    updateOpaqueness();
    viewport()->update();
}

void TextView::updateOpaqueness()
{
    // An opaque viewport tells Qt not to paint what lies beneath it.
    const bool carry = usesTextLayers() && isReadOnly() && !m_backgroundVisible &&
                       m_compositor.backdropCovers(QRectF(viewport()->rect()));
    if (carry == m_compositor.layersCarryBackdrop())
        return;
    invalidateTextLayer();
    m_compositor.setLayersCarryBackdrop(carry);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, carry);
    setAttribute(Qt::WA_OpaquePaintEvent, carry); // the viewport covers the whole view
    emit opaquenessChanged(carry);
}

void TextView::drawDocument(QPainter& painter, const QRectF& documentClip) const
{
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = documentClip;
    context.palette = palette();
    context.cursorPosition = -1;
    if (const QTextCursor cursor = textCursor(); cursor.hasSelection()) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = cursor;
        selection.format.setBackground(palette().brush(QPalette::Highlight));
        selection.format.setForeground(palette().brush(QPalette::HighlightedText));
        context.selections.append(selection);
    }
    document()->documentLayout()->draw(&painter, context);
}

void TextView::paintAtExactOffset(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    if (m_backgroundVisible)
        painter.fillRect(dirty, palette().base());

    const TextLayerCache::Viewport area = layerViewport();
    if (!m_layers.isUsable(area)) {
        releaseLayers(); // a view grown past the budget gives their memory back
        drawGlyphsAt(painter, dirty, m_offset);
        return;
    }

    const TextLayerCache::Position position = m_layers.positionAt(m_offset, area);
    // The window system holds the layers and the app does not: a paint of
    // Qt's own (an exposure, a widget above the text) draws the glyphs
    // where the layers would show them.
    if (m_compositor.presentsOnWindow(area) && streamLayers(position, area) &&
        !m_layers.holdsImages()) {
        const int phases = m_layers.phases();
        drawGlyphsAt(painter, dirty,
                     (double(position.row) + double(position.phase) / phases) / area.ratio);
        return;
    }
    const bool drawn = m_layers.prepare(
        position, area, m_compositor.layerFill(),
        [this](QPainter& layer, const QRectF& clip) { drawDocument(layer, clip); });
    if (drawn)
        m_compositor.uploadLayersSoon();
    // With the backdrop in the layer, a copy replaces a blend.
    if (m_compositor.layersCarryBackdrop())
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    platform::drawImageInBands(painter, event->region(), m_layers.layer(position.phase),
                               m_layers.sourceOffset(position));
}

void TextView::drawGlyphsAt(QPainter& painter, const QRect& dirty, double offset)
{
    // What the layers carry, the backdrop, is the view's to fill here too.
    if (m_compositor.layersCarryBackdrop()) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(dirty, m_compositor.backdrop());
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    // Without this the raster engine rounds every glyph to a whole pixel
    // and slow scrolling moves the text in visible one-pixel jerks.
    painter.setRenderHint(QPainter::VerticalSubpixelPositioning);
    painter.setClipRect(dirty);
    painter.translate(0, -offset);
    drawDocument(painter, QRectF(dirty).translated(0, offset));
}
