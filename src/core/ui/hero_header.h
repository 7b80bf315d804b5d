#pragma once

#include <QWidget>

namespace velu {

// The page header: its child column inset by 24 left, 16 top, 24 right and
// 24 bottom. The window's top system inset is 0 on the desktop, and the title
// bar (not a status bar) follows the system, so nothing is added for either.
class HeroHeader : public QWidget {
    Q_OBJECT
public:
    explicit HeroHeader(QWidget* child, QWidget* parent = nullptr);
    ~HeroHeader() override;

    QWidget* child() const { return m_child; }

private:
    QWidget* m_child;
};

}  // namespace velu
