#pragma once

#include <QPlainTextEdit>

#include <limits>

namespace velu {

// A plain text field that keeps its text within a number of UTF-16 code units,
// as QLineEdit's maxLength does. A paste or a drop is cut before it goes in; a
// key or an input method's text beyond the bound is taken back once its edit has
// returned, in the same undo step; text set any other way (setPlainText, an
// on-screen keyboard) is cut on the next turn of the event loop. The document
// is never changed from inside one of its own edits: a cut made from its change
// signals while a large paste was still being laid out tore the widget down.
class BoundedTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit BoundedTextEdit(QWidget* parent = nullptr);

    void setMaxLength(int limit);
    int maxLength() const { return m_limit; }
    // The text's length in code units, a line break counting one.
    int length() const;

protected:
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void noteChange(int position, int removed, int added);
    void keepWithinLimit();

    int m_limit = std::numeric_limits<int>::max();
    // Where the last change put text, to take back what it added beyond the bound.
    int m_addedFrom = 0;
    int m_addedTo = 0;
    bool m_cutQueued = false;
};

}  // namespace velu
