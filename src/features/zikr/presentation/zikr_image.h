#pragma once

#include "core/ui/picture_view.h"

namespace velu {

class Scope;

// A stored picture of a zikr or dua item, named by its path relative to the
// documents folder ("zikr_images/…" or "dua_images/…"): the file comes from
// the zikr picture store, which resolves the paths of either folder. Shows
// nothing until the file is read, the broken-picture icon when it cannot be.
class ZikrImage : public PictureView {
    Q_OBJECT
public:
    ZikrImage(Scope& scope, const QString& path, PictureFit fit = PictureFit::contain, QWidget* parent = nullptr);
    ~ZikrImage() override;

    QString path() const { return m_path; }

private:
    QString m_path;
};

}  // namespace velu
