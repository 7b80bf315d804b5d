#pragma once

#include "core/router/locations.h"
#include "core/theme/theme_choice.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QPushButton;
class QStackedWidget;
class QVariantAnimation;

namespace velu {

class MosqueSkyline;
class Scope;
class ThemedLabel;

// A choice of the first-run pages: optional swatch, label, and a check-circle
// when selected; the selected row has a primary border on a highlight fill,
// the others a line border on a card fill (the fill blends over 200 ms).
class WelcomeOption : public QAbstractButton {
    Q_OBJECT
public:
    WelcomeOption(const QString& label, std::optional<ThemeChoice> swatch, QWidget* parent = nullptr);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<ThemeChoice> m_swatch;
    bool m_selected = false;
    qreal m_mix = 0;  // 0: unselected look, 1: selected
    QPointer<QVariantAnimation> m_animation;
};

// The three page dots: the current one 24 wide in primary, the others 8 in line.
class PageDots : public QWidget {
    Q_OBJECT
public:
    explicit PageDots(int count, QWidget* parent = nullptr);
    void setCurrent(int index);
    int current() const { return m_current; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_count;
    int m_current = 0;
    QList<qreal> m_widths;
    QPointer<QVariantAnimation> m_animation;
};

// "/welcome": the interface language, the look and the city, before anything else.
class WelcomePage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPages = 3;
    explicit WelcomePage(Scope& scope, QWidget* parent = nullptr);
    ~WelcomePage() override;

    int index() const { return m_index; }
    // The main button: the next page, or finishing on the last.
    void next();
    // Ends the first run and goes to `to`.
    void finish(const QString& to = location::home());

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QWidget* buildPage(int page);
    void showPage(int index, bool animate);
    void retranslate();
    void showSelection();
    void recolour();

    Scope& m_scope;
    int m_index = 0;
    QStackedWidget* m_pager = nullptr;
    PageDots* m_dots = nullptr;
    QPushButton* m_skip = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_city = nullptr;
    QList<ThemedLabel*> m_titles;
    QList<ThemedLabel*> m_bodies;
    QList<MosqueSkyline*> m_skylines;
    QList<WelcomeOption*> m_languages;  // device, en, ar, ur
    QList<WelcomeOption*> m_themes;     // beige, system, green, light, dark
    std::optional<QPoint> m_pressAt;
};

}  // namespace velu
