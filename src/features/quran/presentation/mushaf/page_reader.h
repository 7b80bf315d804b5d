#pragma once

#include "core/state/state.h"
#include "core/ui/coalesced_refresh.h"
#include "features/quran/domain/ayah.h"

#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;

namespace velu {

class ListenButton;
class PageTurnView;
class QuranActivityTracker;
class ReaderMenu;
class ReaderScaffold;
class ReaderTitle;
class RouteArgs;
class SlidePager;

// The mushaf page reader ("/quran/page/<n>"): the 604 pages one at a time,
// turned like paper or slid, as the reading settings say; the app bar offers
// recitation from the page, translations, the text settings and a menu with
// the go-to sheet and the switch to the surah list reader. Keeps the verses of
// the current page and its neighbours loaded, and reports each page shown to
// the reading-time meter. Reads the scope it is given; does not own it.
class PageReader : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPageCount = 604;

    PageReader(Scope& scope, int page, QWidget* parent = nullptr);
    ~PageReader() override;

    static QWidget* fromRoute(Scope& scope, const RouteArgs& args, QWidget* parent);

    int currentPage() const { return m_current; }
    // A new page from outside: shown at once unless it is the one opened or
    // the one shown.
    void setPage(int page);

    // The body in force (one of the two is null).
    PageTurnView* paperView() const { return m_paper; }
    SlidePager* slideView() const { return m_slide; }
    ReaderTitle* title() const { return m_title; }
    ReaderMenu* menu() const { return m_menu; }
    ListenButton* listenButton() const { return m_listen; }
    // The first verse of the current page, once loaded.
    std::optional<Ayah> firstVerse() const;

Q_SIGNALS:
    // The reading-time meter was told that `surah` is being read.
    void readingTicked(int surah);

protected:
    void changeEvent(QEvent* event) override;

private:
    void watchPages();
    void refresh();
    void showBody();
    void turnSound();
    void pageShown(int page);
    void readBySurah();

    Scope& m_scope;
    // Read once: the reader reports to the tracker it opened with.
    std::shared_ptr<QuranActivityTracker> m_tracker;
    int m_openedPage;
    int m_current;
    std::optional<int> m_lastTicked;
    CoalescedRefresh m_refresh{this, [this] { refresh(); }};
    bool m_paperMode = true;
    std::vector<Subscription> m_pageSubs;
    int m_watchedPage = 0;
    ReaderScaffold* m_scaffold = nullptr;
    ReaderTitle* m_title = nullptr;
    ReaderMenu* m_menu = nullptr;
    QWidget* m_listenHolder = nullptr;
    ListenButton* m_listen = nullptr;
    std::optional<AyahRef> m_listenFrom;
    QWidget* m_bodyHolder = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    PageTurnView* m_paper = nullptr;
    SlidePager* m_slide = nullptr;
};

}  // namespace velu
