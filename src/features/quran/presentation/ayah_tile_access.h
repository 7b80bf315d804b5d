#pragma once

namespace velu {

// Installs (once) the accessible interface of the list reader's verse tiles:
// a list item named by its verse (text and marker, the number in Arabic-Indic
// digits) or, with the Arabic hidden, by its translation, which otherwise is
// its description; its actions open the actions sheet and toggle the bookmark.
void ayahTileAccessSupport();

}  // namespace velu
