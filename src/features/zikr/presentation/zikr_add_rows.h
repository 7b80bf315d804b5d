#pragma once

#include <QWidget>

namespace velu {

// The editor's five ways to add an item, as rows with an icon, a title and a
// subtitle: Quran ayat ("add-quran"), your own text ("add-own"), a picture
// ("add-image"), from my duas ("add-my-dua"), and the dua library
// ("add-library"), disabled until that library exists. A row asks; the page
// opens the dialog.
class ZikrAddRows : public QWidget {
    Q_OBJECT
public:
    explicit ZikrAddRows(QWidget* parent = nullptr);
    ~ZikrAddRows() override;

Q_SIGNALS:
    void quranRangeRequested();
    void ownTextRequested();
    void pictureRequested();
    void myDuasRequested();
};

}  // namespace velu
