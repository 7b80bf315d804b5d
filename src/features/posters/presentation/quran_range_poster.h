#pragma once

#include "core/state/state.h"
#include "core/ui/coalesced_refresh.h"
#include "features/posters/presentation/poster.h"
#include "features/quran/domain/ayah.h"
#include "features/quran/domain/ayah_ref.h"
#include "features/quran/presentation/quran_text_style.h"

#include <optional>

namespace velu {

// The verses of a range as one paragraph in the poster's Quran style
// ("AmiriQuran", line height 2.0, `ink`): each verse's text followed by its
// end-of-verse mark in `accent`. `firstText` stands for the first verse's text
// (what is left of it after the bismillah).
QuranSpan posterVerseSpan(const QList<Ayah>& verses, const PosterColours& colours, double size,
                          const std::optional<QString>& firstText = std::nullopt);

// The poster of a verse range within one surah: the bismillah line when the
// range opens a surah that has one, the verses with their end-of-verse marks,
// the active pack's translation when chosen, and the reference footer (the
// surah's name and the verse numbers, the pack's title under it).
class QuranRangePoster : public Poster {
    Q_OBJECT
public:
    QuranRangePoster(Scope& scope, AyahRef from, AyahRef to, const PosterOptions& options,
                     std::optional<QString> label = std::nullopt, QWidget* parent = nullptr);
    ~QuranRangePoster() override;

    AyahRef from() const { return m_from; }
    AyahRef to() const { return m_to; }
    // What the body shows now, for tests and the bench.
    bool hasVerses() const { return m_hasVerses; }
    QString bismillahText() const { return m_bismillah; }
    QString translationText() const { return m_translation; }

    // "2:255", "2:285–286" in the digits of `language`.
    static QString referenceOf(AyahRef from, AyahRef to, const QString& language);

Q_SIGNALS:
    // The verses (and translation, when asked for) are on the poster.
    void contentChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void followTranslation(int first, int last);

    Scope& m_scope;
    CoalescedRefresh m_refresh;
    AyahRef m_from;
    AyahRef m_to;
    Subscription m_translationWatch;
    std::optional<std::pair<int, int>> m_translationIds;
    bool m_hasVerses = false;
    QString m_bismillah;
    QString m_translation;
};

}  // namespace velu
