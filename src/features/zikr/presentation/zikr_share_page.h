#pragma once

#include "core/router/route_args.h"
#include "core/state/state.h"
#include "core/ui/coalesced_refresh.h"
#include "features/posters/presentation/ayah_share_page.h"
#include "features/posters/presentation/poster.h"
#include "features/zikr/domain/zikr.h"

namespace velu {

// A zikr as a poster: its name as the title and, under the divider, every
// item in order with its repeat count in a pill. An item shows its phrase or
// own text in Arabic, its picture, or its Quran range with the reference; an
// item from the dua library shows only the pill. No label, no footer, and no
// translation. Built in the interface language it is shown in.
class ZikrPoster : public Poster {
    Q_OBJECT
public:
    static constexpr int kItemGap = 16;
    static constexpr int kMaxPictureHeight = 280;

    ZikrPoster(Scope& scope, Zikr zikr, const PosterOptions& options, QWidget* parent = nullptr);
    ~ZikrPoster() override;

    const Zikr& zikr() const { return m_zikr; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildItems();

    Scope& m_scope;
    Zikr m_zikr;
    QString m_language;  // the one the items were built in
};

// "/zikr/:id/share": the zikr's poster on the share page, keyed "zikr-poster"
// and shared as "zelvaro-zikr.png". Empty while the zikr is read; an id that
// names no zikr, or a failed read, shows NotFoundPage.
class ZikrSharePage : public PosterRoutePage {
    Q_OBJECT
public:
    static constexpr auto kFileName = "zelvaro-zikr.png";

    ZikrSharePage(Scope& scope, qint64 id, QWidget* parent = nullptr);
    ~ZikrSharePage() override;

    static QWidget* fromRoute(Scope& scope, const RouteArgs& args, QWidget* parent);

private:
    void refresh();

    Scope& m_scope;
    CoalescedRefresh m_refresh;
    qint64 m_id;
    bool m_decided = false;
};

}  // namespace velu
