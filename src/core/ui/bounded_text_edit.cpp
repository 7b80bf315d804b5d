#include "core/ui/bounded_text_edit.h"

#include "core/text/text_limits.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

namespace velu {

BoundedTextEdit::BoundedTextEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    connect(document(), &QTextDocument::contentsChange, this, &BoundedTextEdit::noteChange);
}

void BoundedTextEdit::setMaxLength(int limit)
{
    m_limit = qMax(0, limit);
    if (length() > m_limit) {
        m_addedFrom = 0;
        m_addedTo = length();
        keepWithinLimit();
    }
}

int BoundedTextEdit::length() const
{
    // characterCount counts the closing paragraph separator.
    return document()->characterCount() - 1;
}

void BoundedTextEdit::insertFromMimeData(const QMimeData* source)
{
    const QString text = source->text();
    const QTextCursor cursor = textCursor();
    const int room = m_limit - (length() - (cursor.selectionEnd() - cursor.selectionStart()));
    if (text.size() <= room) {
        QPlainTextEdit::insertFromMimeData(source);
    } else {
        // What fits replaces the selection; the rest never reaches the document.
        QMimeData cut;
        cut.setText(cutToLength(text, qMax(0, room)));
        QPlainTextEdit::insertFromMimeData(&cut);
    }
    // A line break pasted as "\r\n" is one unit in the document: only ever fewer.
    keepWithinLimit();
}

void BoundedTextEdit::keyPressEvent(QKeyEvent* event)
{
    QPlainTextEdit::keyPressEvent(event);
    keepWithinLimit();
}

void BoundedTextEdit::inputMethodEvent(QInputMethodEvent* event)
{
    QPlainTextEdit::inputMethodEvent(event);
    keepWithinLimit();
}

void BoundedTextEdit::noteChange(int position, int, int added)
{
    m_addedFrom = position;
    m_addedTo = position + added;
    if (m_cutQueued || length() <= m_limit)
        return;
    // Inside the edit that made the change: cut once it has returned.
    m_cutQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_cutQueued = false;
            keepWithinLimit();
        },
        Qt::QueuedConnection);
}

void BoundedTextEdit::keepWithinLimit()
{
    const int length = this->length();
    const int excess = length - m_limit;
    if (excess <= 0)
        return;
    const QString text = toPlainText();
    // What the last change added, up to the caret when the caret is inside it
    // (a letter typed mid-text), is what is taken back; else the tail goes.
    int from = qBound(0, m_addedFrom, length);
    int to = qBound(from, m_addedTo, length);
    const int caret = textCursor().position();
    if (caret <= to && caret - excess >= from)
        to = caret;
    if (to - excess >= from) {
        from = to - excess;
    } else {
        from = int(cutToLength(text, m_limit).size());
        to = length;
    }
    // Never part a surrogate pair.
    if (from > 0 && text.at(from).isLowSurrogate() && text.at(from - 1).isHighSurrogate())
        --from;
    if (to < length && text.at(to).isLowSurrogate() && text.at(to - 1).isHighSurrogate())
        ++to;
    QTextCursor cut(document());
    // One undo step with the edit that went beyond the bound.
    cut.joinPreviousEditBlock();
    cut.setPosition(from);
    cut.setPosition(to, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
    cut.endEditBlock();
}

}  // namespace velu
