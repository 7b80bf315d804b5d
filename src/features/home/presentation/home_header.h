#pragma once

#include "core/state/state.h"
#include "core/ui/coalesced_refresh.h"

#include <QWidget>

#include <vector>

namespace velu {

class PillButton;
class ThemedLabel;

// The Hijri and Gregorian dates of now, and the place chip (key "home-place")
// that leads to the city chooser.
class HomeHeader : public QWidget {
    Q_OBJECT
public:
    HomeHeader(Scope& scope, QWidget* parent = nullptr);
    ~HomeHeader() override;
    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // One line, the font scaled down until the date fits.
    void fitHijri();

    Scope& m_scope;
    QString m_hijriText;
    ThemedLabel* m_hijri;
    ThemedLabel* m_gregorian;
    PillButton* m_chip;
    std::vector<Subscription> m_subs;
    CoalescedRefresh m_refresh{this, [this] { refresh(); }};
};

}  // namespace velu
