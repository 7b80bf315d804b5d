#pragma once

#include "core/router/route_args.h"
#include "core/state/state.h"
#include "core/ui/coalesced_refresh.h"

#include <QPointer>
#include <QWidget>

namespace velu {

class PosterSharePage;

// A routed page that shows one of its states in its place: nothing while its
// data loads, NotFoundPage for an address that names nothing, or the share
// page. The share routes of verses, duas and zikr build on it.
class PosterRoutePage : public QWidget {
    Q_OBJECT
public:
    explicit PosterRoutePage(QWidget* parent = nullptr);
    ~PosterRoutePage() override;

    QWidget* content() const { return m_content; }
    bool isNotFound() const;
    // The share page on show, or null.
    PosterSharePage* sharePage() const;

protected:
    // Replaces the content; the page owns it.
    void setContent(QWidget* content);
    // An empty page without an app bar (data still loading).
    void showEmpty();
    void showNotFound();

private:
    QPointer<QWidget> m_content;
};

// "/quran/:surah/:ayah/share": the verse as a poster. A surah or verse that
// does not exist shows NotFoundPage; the translation chip follows whether a
// pack is active. Shared as "zelvaro-ayah-<surah>-<ayah>.png".
class AyahSharePage : public PosterRoutePage {
    Q_OBJECT
public:
    AyahSharePage(Scope& scope, int surah, int ayah, QWidget* parent = nullptr);
    ~AyahSharePage() override;

    static QWidget* fromRoute(Scope& scope, const RouteArgs& args, QWidget* parent);
    static QString fileNameFor(int surah, int ayah);

private:
    void refresh();

    Scope& m_scope;
    CoalescedRefresh m_refresh;
    int m_surah;
    int m_ayah;
    bool m_decided = false;
};

}  // namespace velu
