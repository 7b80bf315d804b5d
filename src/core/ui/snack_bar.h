#pragma once

#include <QFrame>

#include <functional>

class QLabel;
class QPushButton;

namespace velu {

// A short message floating at the bottom of a window over its content. Showing
// one first hides the one the window shows; it goes by itself after a while.
// Owned by the window.
class SnackBar : public QFrame {
    Q_OBJECT
public:
    static constexpr int kShownMs = 4000;

    static SnackBar* show(QWidget* anchor, const QString& text);
    // With one text button at the end ("snackBarAction"): a tap hides the bar
    // and calls `onAction`.
    static SnackBar* show(QWidget* anchor, const QString& text, const QString& action, std::function<void()> onAction);
    // The snack bar a window shows, or null.
    static SnackBar* current(QWidget* anchor);

    QString text() const;
    // Hides it and lets it go; the window shows none afterwards.
    void dismiss();
    // The action button, or null.
    QPushButton* action() const { return m_action; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    SnackBar(QWidget* window, const QString& text, const QString& action, std::function<void()> onAction);
    void place();

    QLabel* m_label;
    QPushButton* m_action = nullptr;
};

}  // namespace velu
