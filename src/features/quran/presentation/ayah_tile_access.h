#pragma once

namespace velu {

// Installs (once) the accessible interface of the list reader's verse tiles:
// a list item named by its verse (text and marker, the number in Arabic-Indic
// digits) or, with the Arabic hidden, by its translation; its description is
// its own (the long-press hint), the translation when both show, and whether it
// is bookmarked; its actions open the actions sheet and toggle the bookmark.
void ayahTileAccessSupport();

}  // namespace velu
