#pragma once

#include <QWidget>

namespace velu {

// The small label above an item's content on the counting screen
// ("zikrBadge"): its text on an accent-tinted pill.
class ZikrBadge : public QWidget {
    Q_OBJECT
public:
    explicit ZikrBadge(QString text, QWidget* parent = nullptr);
    ~ZikrBadge() override;

    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

}  // namespace velu
