#pragma once

#include <QObject>
#include <QString>
#include <QTest>

#include <memory>

namespace velu::test {

// What a find searches under: an object itself, or the root a fixture names
// with its searchRoot() (a mounted application, a routed screen).
inline const QObject* searchRoot(const QObject* root)
{
    return root;
}
inline const QObject* searchRoot(const QObject& root)
{
    return &root;
}
template <class Fixture>
auto searchRoot(const Fixture& fixture) -> decltype(fixture.searchRoot())
{
    return fixture.searchRoot();
}
template <class Fixture>
auto searchRoot(const std::unique_ptr<Fixture>& fixture) -> decltype(searchRoot(*fixture))
{
    return searchRoot(*fixture);
}

// The message a failed find records: the type and name it looked for, and where.
QString missingMessage(const char* type, const QString& name, const QObject* root);

// The child of `root` of type T named `name`, or null after failing the
// running test with the type and name it looked for. It never throws: Qt Test
// (6.4) ends the whole program on an exception, so later cases and cleanup()
// would not run. VELU_FIND returns from the test function on the miss.
template <class T = QObject>
T* findIn(const QObject* root, const QString& name, const char* file, int line)
{
    if (root) {
        if (T* found = root->findChild<T*>(name))
            return found;
    }
    QTest::qFail(qPrintable(missingMessage(T::staticMetaObject.className(), name, root)), file, line);
    return nullptr;
}

// The text shown by the label, line or button named `name` under `root`;
// empty after failing the test (as findIn does) when there is none.
QString textIn(const QObject* root, const QString& name, const char* file = __builtin_FILE(),
               int line = __builtin_LINE());

}  // namespace velu::test

// The value of `pointer`, returning from the (void) test function when it is
// null: the helper that made it has already failed the test with the reason.
// An expression, so it chains: VELU_FOUND(dialog())->accept().
#define VELU_FOUND(pointer)            \
    (__extension__({                   \
        auto* velu_found_ = (pointer); \
        if (!velu_found_)              \
            return;                    \
        velu_found_;                   \
    }))

// The child of type T named `name` under `where` (an object or a fixture);
// when there is none, fails the test with the type and name and returns from
// the test function, as QVERIFY does.
#define VELU_FIND(T, where, name) \
    VELU_FOUND(::velu::test::findIn<T>(::velu::test::searchRoot(where), name, __FILE__, __LINE__))

// Runs a helper that may fail the test (a click on a control that never
// shows, a dialog that never opens) and returns from the test function when it did.
#define VELU_CHECKED(call)              \
    do {                                \
        call;                           \
        if (QTest::currentTestFailed()) \
            return;                     \
    } while (false)
