/*
 * Supplies the fixed item lists of the preset zikrs and builds the text that identifies such a
 * list. defaultZikrItems picks the phrases with their targets, and presetSignature joins them in
 * order, so a changed letter, target or position gives a different signature.
 */
#include "features/zikr/domain/zikr_presets.h"

namespace velu {

namespace {

QList<ZikrItem> onePhrase(const char16_t* text)
{
    // No length is passed, so fromUtf16 reads up to the terminating zero; the text must have one,
    // as u"" literals do.
    return {ZikrItem{PhraseSource{QString::fromUtf16(text)}, 100}};
}

}  // namespace

QList<ZikrItem> tasbihItems()
{
    // The three targets add up to 100.
    return {ZikrItem{PhraseSource{QStringLiteral("سُبْحَانَ اللَّهِ")}, 33},
            ZikrItem{PhraseSource{QStringLiteral("الْحَمْدُ لِلَّهِ")}, 33},
            ZikrItem{PhraseSource{QStringLiteral("اللَّهُ أَكْبَرُ")}, 34}};
}

QList<ZikrItem> defaultZikrItems(DefaultZikr preset)
{
    switch (preset) {
    case DefaultZikr::tasbih:
        return tasbihItems();
    case DefaultZikr::hamd:
        return onePhrase(u"سُبْحَانَ اللَّهِ وَبِحَمْدِهِ");
    case DefaultZikr::istighfar:
        return onePhrase(u"أَسْتَغْفِرُ اللَّهَ");
    case DefaultZikr::tahlil:
        return onePhrase(u"لَا إِلَٰهَ إِلَّا اللَّهُ");
    case DefaultZikr::salawat:
        return onePhrase(u"اللَّهُمَّ صَلِّ عَلَى مُحَمَّدٍ");
    case DefaultZikr::hawqala:
        return onePhrase(u"لَا حَوْلَ وَلَا قُوَّةَ إِلَّا بِاللَّهِ");
    }
    return {};
}

QString presetSignature(const QList<ZikrItem>& items)
{
    QStringList parts;
    for (const ZikrItem& item : items)
        parts << item.source.signature() + QChar(0x00D7) + QString::number(item.repeat);
    return parts.join(u'|');
}

}  // namespace velu
