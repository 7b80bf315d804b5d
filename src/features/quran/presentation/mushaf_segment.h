#pragma once

#include "core/state/state.h"
#include "features/quran/domain/ayah.h"

#include <QWidget>

#include <optional>

namespace velu {

class RuledText;

// A run of one surah's consecutive verses as they stand on one mushaf page:
// the framed bismillah when the run opens a surah that has one, then every
// verse with its marker in one justified, ruled paragraph. The verse being
// recited (same surah, recitation not idle) is painted over the ornament
// colour; a change of it repaints without laying the text out again.
class MushafSegment : public QWidget {
    Q_OBJECT
public:
    // `ayat`: non-empty, consecutive, of one surah.
    MushafSegment(Scope& scope, QList<Ayah> ayat, QWidget* parent = nullptr);
    ~MushafSegment() override;

    // The ayah that is highlighted, if any.
    std::optional<int> highlightedAyah() const { return m_highlighted; }
    RuledText* text() const { return m_text; }

    // The hint of its rows, without laying the text out at a width it is not
    // shown at (a widget's own hint asks its layout's height for the hint's
    // width, a full shaping of the paragraph).
    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;

private:
    void refresh();

    QList<Ayah> m_ayat;
    QString m_firstText;
    RuledText* m_text = nullptr;
    std::optional<int> m_highlighted;
};

}  // namespace velu
