#pragma once

#include "core/state/state.h"
#include "core/ui/coalesced_refresh.h"
#include "core/ui/soft_card.h"
#include "features/duas/domain/quranic_duas.h"
#include "features/translations/domain/translation_settings.h"

#include <QAbstractButton>
#include <QHash>
#include <QList>

#include <optional>
#include <utility>

class QVBoxLayout;

namespace velu {

class FavouriteHeart;
class PillLabel;
class RoundIconButton;
class ThemedLabel;
class WrapRow;
struct RecitationState;

// The reference link of a dua card: an open-book glyph and the label,
// underlined in the ornament colour. Painted; one button.
class DuaReferenceLink : public QAbstractButton {
    Q_OBJECT
public:
    explicit DuaReferenceLink(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// One Quranic dua (key "qdua-" and the dua key): reference link, listen /
// share / favourite buttons, its topics, the verses and, with a pack active,
// their translation. A 120-high empty box until the verses and the surah list
// are in. Follows the verses, the surahs, the favourites, the recitation and
// the active pack itself, so the page and the home card only place it.
class QuranicDuaCard : public SoftCard {
    Q_OBJECT
public:
    static constexpr int kPlaceholderHeight = 120;

    QuranicDuaCard(Scope& scope, const QuranicRange& range, QWidget* parent = nullptr);
    ~QuranicDuaCard() override;

    const QuranicRange& range() const { return m_range; }
    QString key() const { return m_key; }
    bool isLoaded() const { return m_loaded; }

    // The recitation is of this dua: not idle, same surah, and the same last
    // ayah to recite (the first is not compared, so 2:286 and 2:285-286 both are).
    static bool isBeingRecited(const RecitationState& state, const QuranicRange& range);
    // "Al-Baqara 2:127" / "البقرة ٢:١٢٧-١٢٩" in the widget's language.
    static QString referenceLabel(const QWidget* widget, const QString& surahName, const QuranicRange& range);

protected:
    void changeEvent(QEvent* event) override;

private:
    // Of this dua's recitation: none, loading or heard (the button stops it), or failed.
    enum class ListenState { none, underWay, failed };
    ListenState listenState() const;
    void refresh();
    void build();
    void retranslate();
    void showActions();
    void showTranslation();

    Scope& m_scope;
    QuranicRange m_range;
    QString m_key;
    CoalescedRefresh m_refresh;
    bool m_loaded = false;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_column = nullptr;
    DuaReferenceLink* m_reference = nullptr;
    RoundIconButton* m_listen = nullptr;
    RoundIconButton* m_share = nullptr;
    FavouriteHeart* m_favourite = nullptr;
    ThemedLabel* m_recitationFailed = nullptr;
    ThemedLabel* m_for = nullptr;  // none without a topic
    QList<PillLabel*> m_topics;
    QWidget* m_translation = nullptr;
    std::optional<std::pair<int, int>> m_span;
    std::optional<Subscription> m_translationSub;
    // The pack (key, direction, language) and entries on screen.
    std::optional<std::pair<QString, QHash<int, TranslationEntry>>> m_shownTranslation;
};

}  // namespace velu
