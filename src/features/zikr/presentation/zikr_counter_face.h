#pragma once

#include <QString>
#include <QWidget>

namespace velu {

// The middle of the counting screen's ring ("zikrCounter"): the count,
// "of {target}" and the round, scaled as one column to fill its box; or, once
// complete, the check mark. Named for assistive technology by what it shows.
class ZikrCounterFace : public QWidget {
    Q_OBJECT
public:
    explicit ZikrCounterFace(QWidget* parent = nullptr);
    ~ZikrCounterFace() override;

    // `round` empty: no round line.
    void setCounting(const QString& count, const QString& of, const QString& round);
    void setComplete(const QString& label);
    QString countText() const { return m_complete ? QString() : m_count; }
    bool isComplete() const { return m_complete; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_complete = false;
    QString m_count;
    QString m_of;
    QString m_round;
};

}  // namespace velu
