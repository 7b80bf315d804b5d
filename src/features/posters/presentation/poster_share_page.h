#pragma once

#include "core/state/state.h"
#include "core/ui/page_frame.h"
#include "features/posters/domain/poster_design.h"

#include <QAbstractButton>
#include <QPointer>

#include <functional>
#include <optional>

class QGraphicsProxyWidget;
class QGraphicsScene;
class QGraphicsView;
class QPushButton;

namespace velu {

class AppLocalizations;
class Chip;
class Poster;
class SegmentedButtons;

// Makes the poster for a choice of design, aspect and translation. The page
// owns what it returns.
using PosterBuilder = std::function<Poster*(const PosterOptions& options)>;

// A design's shown name in the interface language.
QString posterDesignLabel(const AppLocalizations& l10n, PosterDesign design);

// One design to choose: a 48 × 60 preview (the scene picture, or the design's
// gradient) with "ع" in its ink, the name under it. Accessible as one button.
class DesignSwatch : public QAbstractButton {
    Q_OBJECT
public:
    DesignSwatch(PosterDesign design, QWidget* parent = nullptr);
    ~DesignSwatch() override;

    PosterDesign design() const { return m_design; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void nextCheckState() override;

private:
    void retranslate();

    PosterDesign m_design;
    bool m_selected = false;
    double m_border = 1;  // animated between 1 and 2
};

// The share screen of every poster: the poster of the chosen design, aspect
// and translation, scaled to fit the preview area; the design swatches, the
// aspect choice, the translation chip (when offered) and "Share". Sharing
// captures the poster itself, 360 pixels wide at one pixel per logical pixel,
// as a PNG, 120 ms after the last change, and hands it to the share facility.
// A failed share shows a notice; the page stays usable.
class PosterSharePage : public PageFrame {
    Q_OBJECT
public:
    struct Config {
        QString key;       // put on the poster: "ayah-poster", "dua-poster", "zikr-poster"
        QString fileName;  // the shared file's name
        PosterBuilder builder;
        bool canTranslate = false;
    };

    PosterSharePage(Scope& scope, Config config, QWidget* parent = nullptr);
    ~PosterSharePage() override;

    const PosterOptions& options() const { return m_options; }
    bool isBusy() const { return m_busy; }
    // The poster on show (the capture boundary).
    Poster* poster() const { return m_poster; }
    // Whether the translation chip is offered; the caller may follow a change
    // (an ayah poster's pack appearing or going).
    void setCanTranslate(bool canTranslate);
    bool canTranslate() const { return m_config.canTranslate; }
    // The poster's PNG as the share action makes it.
    QByteArray capturePng();
    // The share action; also what "Share" starts.
    QCoro::Task<void> share();
    // The scale of the preview (poster to screen).
    double previewScale() const;
    QGraphicsView* previewView() const { return m_view; }

    // Builds the poster again from the same options (its content changed).
    void rebuildPoster();

Q_SIGNALS:
    void busyChanged(bool busy);
    // The share action ended, whatever its outcome.
    void shareFinished();

protected:
    void retranslate() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void setOptions(const PosterOptions& options);
    void setBusy(bool busy);
    void fitPreview();
    void syncControls();
    void holdShare();

    Scope& m_scope;
    Config m_config;
    PosterOptions m_options;
    bool m_busy = false;
    QPointer<Poster> m_poster;
    QGraphicsView* m_view = nullptr;
    QGraphicsScene* m_scene = nullptr;
    QGraphicsProxyWidget* m_proxy = nullptr;
    QList<DesignSwatch*> m_swatches;
    SegmentedButtons* m_aspect = nullptr;
    Chip* m_translation = nullptr;
    QPushButton* m_share = nullptr;
};

}  // namespace velu
