#pragma once

#include "core/ui/list_page.h"

#include <QList>
#include <QStringList>

namespace velu {

class SoftCard;

// "/more/about": the brand card and the four promises.
class AboutPage : public ListPage {
    Q_OBJECT
public:
    explicit AboutPage(Scope& scope, QWidget* parent = nullptr);

protected:
    void fill(QVBoxLayout* column, const AppLocalizations& l10n) override;
    void changeEvent(QEvent* event) override;

private:
    QPointer<SoftCard> m_card;
};

// "/more/terms": the terms in six sections and the two links to the full texts.
class TermsPage : public ListPage {
    Q_OBJECT
public:
    explicit TermsPage(Scope& scope, QWidget* parent = nullptr);

protected:
    void fill(QVBoxLayout* column, const AppLocalizations& l10n) override;
};

// One section of the credits: a heading and its entries.
struct CreditSection {
    QString heading;
    QStringList entries;
    // The entries with one blank line between two of them.
    QString body() const { return entries.join(QStringLiteral("\n\n")); }
};

// Every outside source the application ships or reaches, with its licence.
QList<CreditSection> creditSections(const AppLocalizations& l10n);

// "/more/credits".
class CreditsPage : public ListPage {
    Q_OBJECT
public:
    explicit CreditsPage(Scope& scope, QWidget* parent = nullptr);

protected:
    void fill(QVBoxLayout* column, const AppLocalizations& l10n) override;
};

}  // namespace velu
