#pragma once

#include "core/shell/placeholder_scaffold.h"
#include "core/theme/palette.h"

#include <QPointer>
#include <QScrollArea>

class QVBoxLayout;

namespace velu {

class Scope;

// A plain page under "/more": the title bar and one scrolling list with 16 of
// padding on every side, filled again whenever the interface language changes.
class SettingsPage : public PlaceholderScaffold {
    Q_OBJECT
public:
    ~SettingsPage() override;

    QScrollArea* list() const { return m_list; }

protected:
    SettingsPage(Scope& scope, Title title, QString listKey, QWidget* parent);
    Scope& scope() const { return *m_scope; }
    // Fills the list's column; call rebuild() once at the end of the constructor.
    virtual void fill(QVBoxLayout* column, const AppLocalizations& l10n) = 0;
    void rebuild();
    void retranslate() override;
    void changeEvent(QEvent* event) override;

private:
    Scope* m_scope;
    QString m_listKey;
    QPointer<QScrollArea> m_list;
    bool m_built = false;
};

// One icon glyph of the standard set at a size, in a palette role.
class IconView : public QWidget {
    Q_OBJECT
public:
    IconView(char16_t glyph, int size, PaletteRole role, QWidget* parent = nullptr);
    char16_t glyph() const { return m_glyph; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    char16_t m_glyph;
    int m_size;
    PaletteRole m_role;
};

// A glyph as a button icon, drawn in `color`.
QIcon glyphIcon(char16_t glyph, int size, const QColor& color);

}  // namespace velu
