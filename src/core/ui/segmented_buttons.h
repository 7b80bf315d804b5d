#pragma once

#include <QWidget>

class QAbstractButton;
class QButtonGroup;

namespace velu {

// One choice among a few options as a row of joined pill segments: the chosen
// segment is filled with `highlight` and shows a check mark, the others are
// plain; 1 px `line` outline. Each segment is a checkable button, read as a
// radio button, named "<objectName>-<index>" once the row has an object name.
// The row is read as their group: give it an accessible name (or a buddy label).
class SegmentedButtons : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedButtons(const QStringList& labels, QWidget* parent = nullptr);
    ~SegmentedButtons() override;

    int currentIndex() const;
    // Does not emit selected.
    void setCurrentIndex(int index);
    void setLabels(const QStringList& labels);
    int count() const;
    QAbstractButton* segment(int index) const;
    // Whether the chosen segment shows its check mark (on by default).
    void setShowsCheckMark(bool on);
    bool showsCheckMark() const { return m_checkMark; }

Q_SIGNALS:
    // A user's choice of another segment.
    void selected(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void nameSegments();

    QButtonGroup* m_group;
    bool m_checkMark = true;
};

}  // namespace velu
