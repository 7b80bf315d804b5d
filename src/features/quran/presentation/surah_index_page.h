#pragma once

#include "core/ui/page_frame.h"

#include <QPointer>

#include <array>

class QAbstractButton;
class QStackedWidget;

namespace velu {

class Scope;
class SurahList;
class DivisionList;

// The root of the Quran tab ("/quran"): four tabs (surahs with the filter,
// juz, hizb, ruku) and the actions to recitation plans, bookmarks, search and
// the go-to sheet. The division tabs are built when first shown. Reads the
// scope it is given; does not own it.
class SurahIndexPage : public PageFrame {
    Q_OBJECT
public:
    enum Tab { surahs, juz, hizb, ruku };

    explicit SurahIndexPage(Scope& scope, QWidget* parent = nullptr);
    ~SurahIndexPage() override;

    void setCurrentTab(int tab);
    SurahList* surahList() const { return m_surahList; }

protected:
    void retranslate() override;

private:
    void go(const QString& location);

    Scope& m_scope;
    QStackedWidget* m_stack = nullptr;
    SurahList* m_surahList = nullptr;
    std::array<QPointer<QWidget>, 4> m_bodies{};
    std::array<QAbstractButton*, 4> m_tabs{};
    std::array<QAbstractButton*, 4> m_actions{};
};

}  // namespace velu
