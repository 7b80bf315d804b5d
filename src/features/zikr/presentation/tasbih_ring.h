#pragma once

#include <QPointer>
#include <QWidget>

namespace velu {

// The bead-ring counter: min(max(target, 1), 33) beads on a circle. Complete
// lights every bead; otherwise none below 1 and count mod beads (a whole
// multiple lights all). The child sits in the centre at 46 % of the side.
class TasbihRing : public QWidget {
    Q_OBJECT
public:
    TasbihRing(int count, int target, bool complete, QWidget* child = nullptr, QWidget* parent = nullptr);
    ~TasbihRing() override;

    void setProgress(int count, int target, bool complete);
    int beadCount() const;
    int litBeads() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_count;
    int m_target;
    bool m_complete;
    QPointer<QWidget> m_child;
};

}  // namespace velu
