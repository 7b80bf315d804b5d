#pragma once

#include "core/prefs/preference_store.h"
#include "core/theme/palette.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

namespace velu::test {

// The process-wide set-up of a screen test, for initTestCase(): standard
// paths in test mode, `locale` (the interface language) as the default, the
// application's fonts and one palette's theme.
void setUpScreens(const QLocale& locale = QLocale(QLocale::English), PaletteKind palette = PaletteKind::light);

// One test's own folders: a temporary directory that the standard folders
// point into, and a fresh preference store in it. Make one in init().
struct ScreenFolders {
    QTemporaryDir dir;
    PreferenceStorePtr prefs;

    ScreenFolders();
    QString path(const QString& name) const { return dir.filePath(name); }
};

// Thrown by findOrFail after it has recorded the failure, so the test stops
// there instead of using a null pointer.
class MissingWidget : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The child of `root` of type T named `name`; fails the running test with the
// name and type it looked for when there is none.
template <class T = QObject>
T* findOrFail(const QObject* root, const QString& name, const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    if (root) {
        if (T* found = root->findChild<T*>(name))
            return found;
    }
    const QString message = QStringLiteral("no %1 named \"%2\" under %3")
                                .arg(QString::fromLatin1(T::staticMetaObject.className()), name,
                                     root ? root->objectName() : QStringLiteral("(null)"));
    QTest::qFail(qPrintable(message), file, line);
    throw MissingWidget(message.toStdString());
}

}  // namespace velu::test
