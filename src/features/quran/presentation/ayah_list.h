#pragma once

#include "data/db/tables/translation_tables.h"
#include "features/quran/domain/ayah.h"
#include "features/quran/domain/ayah_ref.h"
#include "features/quran/domain/surah.h"
#include "features/translations/domain/translation_settings.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace velu {

class LazyListView;
class TranslationBlock;

// One verse of the list reader: the verse text (and, later, its translation
// block) padded by the reading gutter and 12 above and below, the bookmark
// mark at the end side, the highlight of the verse being recited, and below it
// a 4-high gap (ruled text) or a 1-high divider. A tap, or Return, Space or the
// menu key while it has the focus, asks for the actions sheet; a long press
// for the bookmark toggle.
class AyahTile : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPadding = 12;
    static constexpr int kLongPressMs = 500;
    static constexpr int kBlockGap = 8;

    AyahTile(const Ayah& ayah, const QString& text, QWidget* parent = nullptr);
    ~AyahTile() override;

    const Ayah& ayah() const { return m_ayah; }
    AyahRef ref() const { return m_ayah.ref; }
    // The text shown: the verse, without the bismillah for a surah's verse 1.
    const QString& text() const { return m_shownText; }
    void setBookmarked(bool on);
    bool isBookmarked() const { return m_bookmarked; }
    void setPlaying(bool on);
    bool isPlaying() const { return m_playing; }
    // The translation block under the verse (none without pack or entry), and
    // whether the Arabic stays above it.
    void setTranslation(const std::optional<InstalledPackRow>& pack, const std::optional<TranslationEntry>& entry,
                        bool withArabic);
    TranslationBlock* translationBlock() const { return m_block; }
    bool showsArabic() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void tapped();
    void longPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void placeChildren();
    void retranslate();
    int gutter() const;
    int separatorHeight() const;
    int contentHeight(int contentWidth) const;
    void updateName();

    Ayah m_ayah;
    QString m_shownText;
    QWidget* m_text = nullptr;
    TranslationBlock* m_block = nullptr;
    bool m_showArabic = true;
    QWidget* m_mark = nullptr;
    QWidget* m_divider = nullptr;
    bool m_bookmarked = false;
    bool m_playing = false;
    bool m_ruled = true;
    qreal m_highlight = 0;  // 0..1 of the playing highlight
    QPointer<QVariantAnimation> m_fade;
    QTimer m_longPress;
    bool m_longPressed = false;
    QPoint m_pressAt;
};

// The verses of one surah (or a range of it) in a LazyListView, with the
// surah intro and bismillah first when verse 1 is shown. Opens with the verse
// at `initialIndex` at the top edge. Records the reading position through
// `onSave`: after the first frame the verse it opened at (`opening` true),
// and after every scroll of its own list comes to rest the top verse (topVerse).
class AyahList : public QWidget {
    Q_OBJECT
public:
    using SaveHook = std::function<void(AyahRef ref, bool opening)>;

    AyahList(const Surah& surah, QList<Ayah> ayat, int initialIndex, QWidget* parent = nullptr);
    ~AyahList() override;

    void setSaveHook(SaveHook hook) { m_onSave = std::move(hook); }

    LazyListView* list() const { return m_list; }
    const QList<Ayah>& ayat() const { return m_ayat; }
    bool hasHeader() const { return m_header; }
    int initialIndex() const { return m_initialIndex; }
    // The tile of a verse once built, else null.
    AyahTile* tile(int ayah) const;
    // The list item of position i of the shown verses.
    int itemOf(int position) const { return position + (m_header ? 1 : 0); }

    // The first laid-out verse whose content starts at or below the top of the
    // list (within half a logical pixel); on equal positions the verse whose
    // tile was built first. None when no verse qualifies.
    std::optional<AyahRef> topVerse() const;

    void setBookmarks(const QSet<AyahRef>& bookmarks);
    // The shown translation's pack and its entries by verse id; none hides it.
    void setTranslation(std::optional<InstalledPackRow> pack, QHash<int, TranslationEntry> entries, bool withArabic);
    // The verse being recited in this surah, or none. With `follow`, a change
    // to a verse whose tile is laid out scrolls it to 0.2 of the view over 240 ms.
    void setRecitedAyah(std::optional<int> ayah, bool follow = true);
    std::optional<int> recitedAyah() const { return m_recited; }

Q_SIGNALS:
    void tileTapped(const velu::Ayah& ayah);
    void tileLongPressed(const velu::Ayah& ayah);
    void positionSaved(const velu::AyahRef& ref);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildItem(int index, QWidget* parent);
    void save(AyahRef ref, bool opening);
    void applyTranslation(AyahTile* tile) const;

    Surah m_surah;
    QList<Ayah> m_ayat;
    int m_initialIndex = 0;
    bool m_header = false;
    QString m_firstText;
    LazyListView* m_list = nullptr;
    QHash<int, QPointer<AyahTile>> m_tiles;
    QSet<AyahRef> m_bookmarks;
    std::optional<InstalledPackRow> m_pack;
    QHash<int, TranslationEntry> m_entries;
    bool m_withArabic = true;
    std::optional<int> m_recited;
    bool m_openSaved = false;
    SaveHook m_onSave;
};

}  // namespace velu
