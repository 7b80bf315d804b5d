#pragma once

#include <QWidget>

class QButtonGroup;

namespace velu {

// A plain row of the five tab buttons ("nav-home" ... "nav-more"); stands in
// for the navigation bar and rail until they exist.
class TabSwitcher : public QWidget {
    Q_OBJECT
public:
    explicit TabSwitcher(QWidget* parent = nullptr);
    ~TabSwitcher() override;

    void setCurrentIndex(int index);
    int currentIndex() const;

Q_SIGNALS:
    // Every tap, also on the current tab.
    void selected(int index);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QButtonGroup* m_group = nullptr;
};

}  // namespace velu
