#pragma once

#include <QString>
#include <QStringList>

namespace velu {

// How much room a separator leaves on either side: one space ("1 item · 33
// counts") or two, between longer parts ("Evening  ·  Ayah 5").
enum class SeparatorRoom { narrow, wide };

// The mark between the parts of one line, spaced, for a language code.
// English takes a middle dot; Arabic and Urdu an en dash, since beside
// Arabic-Indic digits a dot reads as their zero ("۱ آئٹم · ۱۰۰ بار" as 1000)
// and a bar or slash as their one.
QString partSeparator(const QString& language, SeparatorRoom room = SeparatorRoom::narrow);

// The parts that have a text, joined by `partSeparator`.
QString joinParts(const QStringList& parts, const QString& language, SeparatorRoom room = SeparatorRoom::narrow);

// The comma between the items of a list ("M, F"; "پیر، جمعہ").
QString listSeparator(const QString& language);

}  // namespace velu
