#pragma once

#include <QList>
#include <QWidget>

namespace velu {

// Its children side by side with a spacing, in reading order, wrapping onto
// further lines where the width runs out.
class WrapRow : public QWidget {
    Q_OBJECT
public:
    explicit WrapRow(int spacing, QWidget* parent = nullptr);
    ~WrapRow() override;
    void addWidget(QWidget* widget);
    // The gap between wrapped lines; 4 unless set.
    void setLineSpacing(int spacing);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    int place(int width, bool apply);
    // The size hints of the items shown, in order.
    QList<QSize> hints() const;

    int m_spacing;
    int m_lineSpacing = 4;
    QList<QWidget*> m_items;
    // What the items were last placed from: showing the row again with the
    // same width and hints leaves its layout (and its parent's) alone.
    int m_placedWidth = -1;
    QList<QSize> m_placedHints;
};

}  // namespace velu
