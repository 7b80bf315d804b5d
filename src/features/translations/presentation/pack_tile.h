#pragma once

#include "data/db/tables/translation_tables.h"
#include "features/translations/application/pack_ops.h"
#include "features/translations/domain/pack_manifest.h"

#include <QWidget>

#include <optional>

class QAbstractButton;
class QPushButton;
class QTimer;

namespace velu {

class ProgressRing;
class ThemedLabel;

// One pack in the translations list: title, version line, size (in the
// manifest, not installed), the failure line, and one control at the end:
// progress ring, "Update", the download button or the installed mark. A long
// press (or the context menu) on an installed pack asks to delete it; while it
// downloads, a snack bar says why it cannot be deleted yet.
class PackTile : public QWidget {
    Q_OBJECT
public:
    PackTile(std::optional<PackInfo> info, std::optional<InstalledPackRow> installed, QWidget* parent = nullptr);
    ~PackTile() override;

    QString key() const;
    bool isUpdatable() const;
    // The pack's operation changed: only the failure line and the control follow.
    void setOperation(std::optional<PackOp> op);

Q_SIGNALS:
    // Download or update with the manifest entry.
    void installRequested(const velu::PackInfo& info);
    // A long press on an installed pack, not while it downloads.
    void deleteRequested(const QString& key, const QString& title);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void build();
    void retranslate();
    void requestDelete();

    std::optional<PackInfo> m_info;
    std::optional<InstalledPackRow> m_installed;
    std::optional<PackOp> m_op;
    ThemedLabel* m_title = nullptr;
    ThemedLabel* m_version = nullptr;
    ThemedLabel* m_failure = nullptr;
    ProgressRing* m_ring = nullptr;
    QPushButton* m_update = nullptr;
    QAbstractButton* m_download = nullptr;
    QWidget* m_installedMark = nullptr;
    QTimer* m_longPress = nullptr;
};

}  // namespace velu
