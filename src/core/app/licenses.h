#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace velu {

struct LicenseEntry {
    QStringList packages;
    QString text;
    friend bool operator==(const LicenseEntry&, const LicenseEntry&) = default;
};

// Hands entries one by one to the sink; stops when the sink returns false.
using LicenseCollector = std::function<void(const std::function<bool(const LicenseEntry&)>& sink)>;

// The registry behind the licence page: collectors added at start-up, run on each collection.
class LicenseRegistry {
public:
    static void addCollector(LicenseCollector collector);
    // Every entry of every collector in order; a collector that fails throws at its entry.
    static void collect(const std::function<bool(const LicenseEntry&)>& sink);
    static QList<LicenseEntry> collectAll();
    static void reset();  // tests
};

// Adds the application's own collector: the licences of the fonts and of the
// libraries the program links, in the order of assets/licenses/index.json.
void registerVeluLicenses();

// A licence text as paragraphs that flow: the hard line breaks inside a paragraph
// joined, paragraphs one blank line apart; list items, copyright lines and short
// lines (headings) keep a line of their own; rules of dashes are left out.
QString flowedLicenseText(const QString& text);

}  // namespace velu
