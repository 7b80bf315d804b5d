#pragma once

#include <QWidget>

namespace velu {

class ThemedLabel;

// One line of inline feedback under a control or at the top of a page: an
// icon and a short text on a `tint` band with radius 12. info uses `primary`,
// success `tertiary`, error `error` for icon and text. Accessible as a status
// line whose name is the text.
class NoticeLine : public QWidget {
    Q_OBJECT
public:
    enum class Kind { info, success, error };

    NoticeLine(Kind kind, const QString& text, QWidget* parent = nullptr);
    ~NoticeLine() override;

    void setNotice(Kind kind, const QString& text);
    Kind kind() const { return m_kind; }
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void placeText();

    Kind m_kind;
    ThemedLabel* m_label;
};

}  // namespace velu
