#pragma once

#include <QSet>
#include <QStringList>

class QAccessibleInterface;
class QObject;
class QWidget;

namespace velu::test {

// Every interface reachable from `root`'s through child(), as a screen
// reader walks the tree (invisible ones and their children left out).
QList<QAccessibleInterface*> accessibleTree(QWidget* root);

// What a screen reader user would find wrong under `root`, shown in
// `language` ("en", "ar", "ur"), one line per fault naming the widget:
// - "unnamed": an interactive element (button, check box, radio button, link,
//   field, list item, …) with no name, or named by a sign alone ("␣", an icon
//   glyph);
// - "not in the interface language": a name (or a menu's entry) of Latin
//   letters only in the Arabic or Urdu interface (but for the names in
//   `latinNames`);
// - "not in the tree": a visible, enabled widget that Tab reaches but no walk
//   of the tree finds;
// - "single choice read as …": an option of a single choice (a button of an
//   exclusive group, or one whose object name starts with one of
//   `choicePrefixes`) that is not a radio button with its checked state;
// - "Tab stop without a name and a role": a widget Tab stops at that a reader
//   would call by nothing, or by a panel's role;
// - "radio button in a group without a name": an option labelled by nothing
//   whose nearest container beyond unnamed fillers is no named group or list;
//   "… group whose name is not in the interface language": that group's name,
//   or the text of what labels the option, in Latin letters only in the
//   Arabic or Urdu interface (but for `latinNames`);
// - "section title read as …", "title read as no heading": a section title,
//   or the title of a page, sheet, dialog or section, that is not a heading.
QStringList accessFaults(QWidget* root, const QString& language, const QStringList& choicePrefixes = {},
                         const QStringList& latinNames = {});

}  // namespace velu::test
