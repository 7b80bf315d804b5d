#pragma once

#include "core/state/state.h"
#include "core/ui/coalesced_refresh.h"

#include <QWidget>

namespace velu {

class HomeHeader;
class HomeNextPrayer;
class QuickAccess;
class QuranCard;
class SectionTitle;
class ZikrSection;

// The first tab's root ("/", key "page-home"): the day at a glance and the way
// to every feature. Holds no state; each section follows its providers.
// Does not own the scope.
class HomePage : public QWidget {
    Q_OBJECT
public:
    explicit HomePage(Scope& scope, QWidget* parent = nullptr);
    ~HomePage() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    Scope& m_scope;
    CoalescedRefresh m_refresh{this, [this] { refresh(); }};
    HomeHeader* m_header = nullptr;
    HomeNextPrayer* m_next = nullptr;
    QuickAccess* m_quick = nullptr;
    QuranCard* m_quran = nullptr;
    ZikrSection* m_zikr = nullptr;
    SectionTitle* m_verseTitle = nullptr;
};

}  // namespace velu
