#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

namespace velu {

class TextEditingController;

// The on-screen Arabic keyboard: four rows of eleven letter and mark keys and
// a row with space (three quarters) and backspace, laid out right to left on
// a `tint` panel. Keys are "ak-" followed by their id (the letter, " " for
// space, "backspace"); they never take the focus from the field. Does not own
// the controller; the host page decides when it shows.
class ArabicKeyboard : public QWidget {
    Q_OBJECT
public:
    explicit ArabicKeyboard(TextEditingController* controller, QWidget* parent = nullptr);
    ~ArabicKeyboard() override;

    // The key texts of rows 1..4, each from its right-hand end.
    static QList<QStringList> letterRows();
    // The label a key shows: a mark (U+064B..U+0652) on a tatweel carrier.
    static QString keyLabel(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void insert(const QString& text);
    void backspace();
    void nameKeys();

    QPointer<TextEditingController> m_controller;
};

// One key: `card` surface of radius 8, 44 high, label at 20 px.
class KeyboardKey : public QAbstractButton {
    Q_OBJECT
public:
    KeyboardKey(const QString& label, const QString& id, QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(32, 48); }
    QSize minimumSizeHint() const override { return QSize(16, 48); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace velu
