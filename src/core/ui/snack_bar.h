#pragma once

#include <QFrame>

class QLabel;

namespace velu {

// A short message floating at the bottom of a window over its content. Showing
// one first hides the one the window shows; it goes by itself after a while.
// Owned by the window.
class SnackBar : public QFrame {
    Q_OBJECT
public:
    static constexpr int kShownMs = 4000;

    static SnackBar* show(QWidget* anchor, const QString& text);
    // The snack bar a window shows, or null.
    static SnackBar* current(QWidget* anchor);

    QString text() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    explicit SnackBar(QWidget* window, const QString& text);
    void place();

    QLabel* m_label;
};

}  // namespace velu
