/*
 * Turns the manifest text into a checked PackManifest. parse handles the JSON syntax and the outer
 * object, PackManifest::fromJson checks the schema and the list, and PackInfo::fromJson reads each
 * entry through the member helpers. Bad input surfaces as PackFormatError, and one bad entry fails
 * the whole manifest, since nothing here catches it and goes on.
 */
#include "features/translations/domain/pack_manifest.h"

#include "features/translations/domain/pack_manifest_json.h"

#include <QSet>

namespace velu {

namespace {

[[noreturn]] void badMember(const char* name)
{
    throw PackFormatError(std::string("pack: bad \"") + name + '"');
}

QString stringMember(const nlohmann::json& object, const char* name)
{
    // A null value counts as mistyped. An empty string passes here, so members that need content
    // are checked again by the caller.
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string())
        badMember(name);
    return QString::fromStdString(it->get<std::string>());
}

qint64 integerMember(const nlohmann::json& object, const char* name)
{
    const auto it = object.find(name);
    // JSON integers only: 1024.5 and "1024" are refused alike.
    if (it == object.end() || !it->is_number_integer())
        badMember(name);
    // Values above 9223372036854775807 parse as unsigned integers; without this check
    // 9223372036854775808 would turn negative in the conversion below.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
        badMember(name);
    return it->get<qint64>();
}

}  // namespace

bool isSafePackName(const QString& name)
{
    // Two dots are refused anywhere in the name: "en.a" passes, "en..a" does not. With 64
    // characters each, a key and version joined by a hyphen give at most 129.
    if (name.isEmpty() || name.size() > 64 || name == u"." || name == u".." || name.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : name) {
        // Explicit ASCII ranges, because QChar's letter tests also accept other scripts. Slashes,
        // backslashes and colons fall outside the set.
        const bool ok = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.'
                        || c == u'_' || c == u'-';
        if (!ok)
            return false;
    }
    return true;
}

QUrl PackInfo::url(const QUrl& manifestUrl) const
{
    // The manifest's own file name is dropped first: "packs/x.gz" against a manifest at
    // "a/manifest.json" gives "a/packs/x.gz".
    return manifestUrl.resolved(QUrl(path));
}

template <>
PackInfo PackInfo::fromJson(const nlohmann::json& object)
{
    PackInfo info;
    info.direction = stringMember(object, "direction");
    if (info.direction != u"rtl" && info.direction != u"ltr")
        throw PackFormatError("pack: bad direction \"" + info.direction.toStdString() + '"');
    info.key = stringMember(object, "key");
    // Key and version name the partial file: nothing may reach outside the packs folder.
    if (!isSafePackName(info.key))
        badMember("key");
    info.lang = stringMember(object, "lang");
    info.title = stringMember(object, "title");
    info.description = stringMember(object, "description");
    info.version = stringMember(object, "version");
    if (!isSafePackName(info.version))
        badMember("version");
    info.lastUpdate = integerMember(object, "lastUpdate");
    // Any text: a digest that is not lower-case hexadecimal can match no file,
    // so that pack alone fails its download as a checksum failure.
    info.sha256 = stringMember(object, "sha256");
    info.bytes = integerMember(object, "bytes");
    if (info.bytes <= 0)
        badMember("bytes");
    info.path = stringMember(object, "path");
    return info;
}

template <>
PackManifest PackManifest::fromJson(const nlohmann::json& object)
{
    const auto schema = object.find("schema");
    // Compared as a double, so 1 and 1.0 both pass, while "1" and true are not numbers and fail.
    const bool schemaOk = schema != object.end() && schema->is_number() && schema->get<double>() == 1.0;
    if (!schemaOk) {
        const std::string shown = schema == object.end() ? std::string("null") : schema->dump();
        throw PackFormatError("manifest: unsupported schema " + shown);
    }
    const auto packs = object.find("packs");
    if (packs == object.end() || !packs->is_array())
        throw PackFormatError("manifest: no packs");
    PackManifest manifest;
    // Optional: when missing or not a string it stays empty instead of failing the manifest.
    const auto generated = object.find("generated");
    if (generated != object.end() && generated->is_string())
        manifest.generated = QString::fromStdString(generated->get<std::string>());
    QSet<QString> seen;
    for (const auto& element : *packs) {
        if (!element.is_object())
            throw PackFormatError("manifest: bad pack entry");
        // Converted before the duplicate check, so a malformed entry fails the manifest even if
        // its key was already seen.
        PackInfo info = PackInfo::fromJson(element);
        // A key listed twice would give two tiles and two downloads into one file.
        if (seen.contains(info.key))
            continue;
        seen.insert(info.key);
        manifest.packs.append(std::move(info));
    }
    return manifest;
}

PackManifest PackManifest::parse(const QString& text)
{
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text.toStdString());
    } catch (const nlohmann::json::exception& e) {
        throw PackFormatError(std::string("manifest: ") + e.what());
    }
    // Valid JSON such as [] gets this far; without the check it would be reported as an
    // unsupported schema instead.
    if (!json.is_object())
        throw PackFormatError("manifest: not an object");
    return fromJson(json);
}

}  // namespace velu
