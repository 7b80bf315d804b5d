#include "core/app/licenses.h"

#include "core/json/json.h"
#include "core/platform/assets.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <stdexcept>

namespace velu {
namespace {

QList<LicenseCollector>& collectors()
{
    static QList<LicenseCollector> list;
    return list;
}

// A string's text; any other value reads as empty.
QString stringOf(const nlohmann::json& value)
{
    return value.is_string() ? json::text(value.get<std::string>()) : QString();
}

// The first collection reads each file; later ones reuse the text.
QString cachedAssetText(const QString& name)
{
    static QHash<QString, QString> cache;
    const QString path = assetPath(name);
    auto it = cache.constFind(path);
    if (it != cache.cend())
        return *it;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Unable to load asset: " + name.toStdString());
    // A licence text is a few pages; anything far larger is not one.
    constexpr qint64 kLargest = 1 << 20;
    if (file.size() > kLargest)
        throw std::runtime_error("Not a licence text: " + name.toStdString());
    const QString text = QString::fromUtf8(file.readAll());
    cache.insert(path, text);
    return text;
}

const QString kIndex = QStringLiteral("assets/licenses/index.json");

// Joins the lines of a paragraph of `block` where the text runs on: not before a
// list item or a copyright or licence line, nor after a rule or a line that ends well
// short of the others (a heading, the last line of a paragraph set close to the next).
QStringList flowedLines(const QStringList& block)
{
    static const QRegularExpression listItem(
        QStringLiteral(R"(^([-*•·]|\(?([0-9]{1,3}|[a-zA-Z]|[ivxIVX]{1,4})[.)])\s+\S)"));
    static const QRegularExpression field(QStringLiteral(R"(^(Copyright\s+(\([cC]\)|©|[0-9])|©|Licen[cs]e:\s))"));
    static const QRegularExpression wordy(QStringLiteral(R"([\p{L}\p{N}])"));
    qsizetype widest = 0;
    for (const QString& line : block)
        widest = std::max(widest, line.trimmed().size());
    QStringList out;
    bool open = false;  // the last line out may take the next one
    for (const QString& raw : block) {
        const QString line = raw.trimmed();
        const bool rule = !line.contains(wordy);
        if (rule) {
            // A rule of dashes is decoration that would not wrap in a narrow window.
            open = false;
            continue;
        }
        const bool starts = line.contains(listItem) || line.contains(field);
        if (open && !starts)
            out.last() += QLatin1Char(' ') + line;
        else
            out.append(line);
        const bool shortLine = line.size() < 40 && line.size() * 10 < widest * 6;
        open = !shortLine;
    }
    return out;
}

}  // namespace

void LicenseRegistry::addCollector(LicenseCollector collector)
{
    collectors().append(std::move(collector));
}

void LicenseRegistry::collect(const std::function<bool(const LicenseEntry&)>& sink)
{
    bool go = true;
    auto guarded = [&](const LicenseEntry& e) {
        if (go)
            go = sink(e);
        return go;
    };
    for (const auto& c : collectors()) {
        if (!go)
            return;
        c(guarded);
    }
}

QList<LicenseEntry> LicenseRegistry::collectAll()
{
    QList<LicenseEntry> all;
    collect([&](const LicenseEntry& e) {
        all.append(e);
        return true;
    });
    return all;
}

void LicenseRegistry::reset()
{
    collectors().clear();
}

QString flowedLicenseText(const QString& text)
{
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    plain.replace(QLatin1Char('\f'), QLatin1Char('\n'));
    QStringList paragraphs;
    QStringList block;
    const auto close = [&] {
        if (!block.isEmpty())
            paragraphs.append(flowedLines(block).join(QLatin1Char('\n')));
        block.clear();
    };
    for (const QString& line : plain.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty())
            close();
        else
            block.append(line);
    }
    close();
    return paragraphs.join(QStringLiteral("\n\n"));
}

void registerVeluLicenses()
{
    // The list (tools/gather_licenses.py) names each entry's packages and the asset of
    // its text; an entry whose text cannot be read ends the collection there.
    LicenseRegistry::addCollector([](const std::function<bool(const LicenseEntry&)>& sink) {
        const std::optional<nlohmann::json> index = json::parse(cachedAssetText(kIndex));
        if (!index || !index->is_object() || !index->contains("entries") || !(*index)["entries"].is_array())
            throw std::runtime_error("Unreadable licence list: " + kIndex.toStdString());
        for (const nlohmann::json& entry : (*index)["entries"]) {
            QStringList packages;
            if (entry.is_object() && entry.contains("packages") && entry["packages"].is_array()) {
                for (const nlohmann::json& package : entry["packages"])
                    packages.append(stringOf(package));
            }
            const QString text = entry.is_object() && entry.contains("text") ? stringOf(entry["text"]) : QString();
            if (packages.isEmpty() || text.isEmpty())
                throw std::runtime_error("Unreadable licence list: " + kIndex.toStdString());
            if (!sink(LicenseEntry{packages, cachedAssetText(QStringLiteral("assets/") + text)}))
                return;
        }
    });
}

}  // namespace velu
