#pragma once

#include "core/state/state.h"
#include "core/ui/coalesced_refresh.h"
#include "core/ui/page_frame.h"
#include "features/quran/domain/ayah.h"
#include "features/quran/domain/ayah_ref.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QStackedLayout;

namespace velu {

class AyahList;
class NotFoundPage;
class RouteArgs;
class Scope;
class QuranActivityTracker;

// A reader's title: titleMedium, aligned to the start, scaled down (never up)
// to fit the width it is given.
class ReaderTitle : public QWidget {
    Q_OBJECT
public:
    explicit ReaderTitle(const QString& text = {}, QWidget* parent = nullptr);
    ~ReaderTitle() override;

    QString text() const { return m_text; }
    void setText(const QString& text);
    // The factor the title is drawn at for the current width (≤ 1).
    qreal scale() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

// The readers' frame: the shared top bar with the reader's own title, over a
// body without margins.
class ReaderScaffold : public PageFrame {
public:
    explicit ReaderScaffold(QWidget* parent);
    QVBoxLayout* body() const { return bodyLayout(); }
};

// The readers' overflow menu (key "reader-more"): "Go to ayah" for `surah`
// and one switch entry with the given label and icon, enabled only with an
// action.
class ReaderMenu : public QAbstractButton {
    Q_OBJECT
public:
    ReaderMenu(int surah, std::function<QString()> label, char16_t icon, std::function<void()> onSwitch,
               QWidget* parent = nullptr);
    ~ReaderMenu() override;

    QMenu* menu() const { return m_menu; }
    // Builds the entries for the current language (also before the menu opens).
    void refreshEntries();
    void setSwitch(std::function<void()> onSwitch);
    void setSurah(int surah) { m_surah = surah; }

    QSize sizeHint() const override { return {40, 40}; }
    // Where the menu opens, on the screen: below the button, inside the window.
    QPoint menuPosition() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int m_surah;
    std::function<QString()> m_label;
    char16_t m_icon;
    std::function<void()> m_onSwitch;
    QMenu* m_menu;
};

// The surah list reader ("/quran/<surah>", "/quran/<surah>/<ayah>", with an
// optional "to"): the verses in an AyahList under a toolbar with the title,
// recitation, translation and text controls and the menu; while the verses
// load or after they failed, the Quran load placeholder under an empty bar.
// Shows the not-found
// page for a verse or range outside the surah. The list is built when the page
// is first shown, so a reader that only stands below another in the stack
// costs nothing. Reads the scope it is given; does not own it.
class ReaderPage : public QWidget {
    Q_OBJECT
public:
    ReaderPage(Scope& scope, int surah, std::optional<int> ayah, std::optional<int> to, QWidget* parent = nullptr);
    ~ReaderPage() override;

    static QWidget* fromRoute(Scope& scope, const RouteArgs& args, QWidget* parent);

    int surah() const { return m_surah; }
    std::optional<int> ayah() const { return m_ayah; }
    std::optional<int> to() const { return m_to; }
    bool isNotFound() const { return m_notFound; }
    AyahList* list() const { return m_list; }
    ReaderTitle* title() const { return m_title; }
    ReaderMenu* menu() const { return m_menu; }
    // The mushaf page of the verse the list opened at; 0 before the verses load.
    int initialPage() const { return m_initialPage; }

Q_SIGNALS:
    // The reading position was recorded (at open and when a scroll rests).
    void positionSaved(const velu::AyahRef& ref);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    // The listen, translation, text and menu buttons, once the verses are there.
    void buildToolbar();
    void buildList(const QList<Ayah>& ayat);
    // The verse the page was opened at takes the focus once its tile shows,
    // unless the person reached a verse or opened a sheet meanwhile.
    void focusOpenedVerse();
    void tryFocusOpenedVerse();
    void switchToMushaf();
    void openActions(const Ayah& ayah);
    void toggleBookmark(const Ayah& ayah);
    void playFrom(AyahRef ref);
    QCoro::Task<void> toggleBookmarkOf(AyahRef ref);
    void tickReading(int surah);
    void savePosition(AyahRef ref);
    // The shown translation's entries for the verses on this page, as they load.
    void followTranslation();
    // The verse of this surah being recited, or none.

    Scope& m_scope;
    int m_surah;
    std::optional<int> m_ayah;
    std::optional<int> m_to;
    bool m_shown = false;
    CoalescedRefresh m_refresh{this, [this] { refresh(); }};
    CoalescedRefresh m_translationRefresh{this, [this] { followTranslation(); }};
    bool m_notFound = false;
    int m_initialPage = 0;
    QStackedLayout* m_stack = nullptr;
    ReaderScaffold* m_scaffold = nullptr;
    NotFoundPage* m_notFoundPage = nullptr;
    ReaderTitle* m_title = nullptr;
    ReaderMenu* m_menu = nullptr;
    QWidget* m_loadState = nullptr;
    AyahList* m_list = nullptr;
    // Held while the opened verse still waits for the focus.
    QMetaObject::Connection m_verseFocus;
    std::optional<Subscription> m_rangeSub;
    std::shared_ptr<QuranActivityTracker> m_tracker;
};

}  // namespace velu
