#include "core/prefs/preference_store.h"
#include "core/prefs/stored_value.h"
#include "core/state/state.h"
#include "support/run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <qcorotask.h>

using velu::test::runTask;

using namespace velu;

namespace {

// A number kept as text; text that does not read as one is the default 7.
template <WriteOrder Order>
struct NumberSpec {
    using Value = int;
    using Stored = QString;
    static QString key() { return QStringLiteral("number"); }
    static Value decode(const std::optional<QString>& stored)
    {
        bool ok = false;
        const int n = stored ? stored->toInt(&ok) : 0;
        return ok ? n : 7;
    }
    static std::optional<QString> encode(const Value& n) { return QString::number(n); }
    static constexpr WriteOrder order = Order;
};

class PublishFirst : public StoredValue<NumberSpec<WriteOrder::publishThenWrite>> {};
class WriteFirst : public StoredValue<NumberSpec<WriteOrder::writeThenPublish>> {};

// Zero removes the key.
struct OptionalSpec {
    using Value = std::optional<QString>;
    using Stored = QString;
    static QString key() { return QStringLiteral("word"); }
    static Value decode(const std::optional<QString>& stored) { return stored; }
    static std::optional<QString> encode(const Value& word) { return word; }
    static constexpr WriteOrder order = WriteOrder::writeThenPublish;
};
class OptionalWord : public StoredValue<OptionalSpec> {};

const NotifierProvider<PublishFirst> publishFirstProvider{"publishFirstProvider"};
const NotifierProvider<WriteFirst> writeFirstProvider{"writeFirstProvider"};
const NotifierProvider<OptionalWord> optionalWordProvider{"optionalWordProvider"};

std::unique_ptr<Scope> scopeWith(const PreferenceStorePtr& prefs)
{
    return std::make_unique<Scope>(std::vector<Override>{sharedPreferencesProvider.overrideWithValue(prefs)});
}

// QCoro 0.8's waitFor never returns when the awaited task throws: the key of
// the failed write, or empty when the task succeeded.
QString failedKey(QCoro::Task<void> task)
{
    auto attempt = [](QCoro::Task<void> t) -> QCoro::Task<QString> {
        try {
            co_await std::move(t);
        } catch (const PreferenceWriteError& e) {
            co_return e.key();
        }
        co_return QString();
    };
    return runTask(attempt(std::move(task)));
}

}  // namespace

class StoredValueTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    // A missing or unreadable stored value reads as its default.
    void decodesOrDefaults_data();
    void decodesOrDefaults();
    // publishThenWrite: listeners hear the value before it is on disk.
    void publishesBeforeWriting();
    // writeThenPublish: the value is on disk when listeners hear it.
    void writesBeforePublishing();
    // A value encoded as none removes the key.
    void noneRemovesTheKey();
    // A failed write reaches the caller as PreferenceWriteError with its key,
    // and what is shown afterwards is what the file holds, in either order.
    void failedWriteIsReturned_data();
    void failedWriteIsReturned();

private:
    // Turns the store's folder into a file: no write lands any more.
    void blockWrites();

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder;
    PreferenceStorePtr m_prefs;
};

void StoredValueTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_folder = m_dir->filePath(QStringLiteral("prefs"));
    QVERIFY(QDir().mkpath(m_folder));
    m_prefs = PreferenceStore::open(m_folder + QStringLiteral("/prefs.json"));
}

void StoredValueTest::blockWrites()
{
    QVERIFY(QDir(m_folder).removeRecursively());
    QFile blocker(m_folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
}

void StoredValueTest::decodesOrDefaults_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("number") << QStringLiteral("12") << 12;
    QTest::newRow("unreadable") << QStringLiteral("twelve") << 7;
    QTest::newRow("absent") << QString() << 7;
}

void StoredValueTest::decodesOrDefaults()
{
    QFETCH(QString, stored);
    QFETCH(int, expected);
    if (!stored.isNull())
        QVERIFY(runTask(m_prefs->setString(QStringLiteral("number"), stored)));
    auto scope = scopeWith(m_prefs);
    QCOMPARE(scope->read(publishFirstProvider), expected);
}

void StoredValueTest::publishesBeforeWriting()
{
    auto scope = scopeWith(m_prefs);
    QCOMPARE(scope->read(publishFirstProvider), 7);
    QStringList seen;
    auto sub = scope->listen(publishFirstProvider, [&](int, int next) {
        seen << QString::number(next) + u'/'
                    + m_prefs->getString(QStringLiteral("number")).value_or(QStringLiteral("-"));
    });
    QCOMPARE(failedKey(scope->notifier(publishFirstProvider).set(3)), QString());
    QCOMPARE(seen, QStringList{QStringLiteral("3/-")});
    QCOMPARE(scopeWith(PreferenceStore::open(m_prefs->filePath()))->read(publishFirstProvider), 3);
}

void StoredValueTest::writesBeforePublishing()
{
    auto scope = scopeWith(m_prefs);
    QCOMPARE(scope->read(writeFirstProvider), 7);
    QStringList seen;
    auto sub = scope->listen(writeFirstProvider, [&](int, int next) {
        seen << QString::number(next) + u'/'
                    + m_prefs->getString(QStringLiteral("number")).value_or(QStringLiteral("-"));
    });
    QCOMPARE(failedKey(scope->notifier(writeFirstProvider).set(4)), QString());
    QCOMPARE(seen, QStringList{QStringLiteral("4/4")});
}

void StoredValueTest::noneRemovesTheKey()
{
    auto scope = scopeWith(m_prefs);
    QCOMPARE(failedKey(scope->notifier(optionalWordProvider).set(QStringLiteral("salam"))), QString());
    QVERIFY(m_prefs->containsKey(QStringLiteral("word")));
    QCOMPARE(failedKey(scope->notifier(optionalWordProvider).set(std::nullopt)), QString());
    QVERIFY(!m_prefs->containsKey(QStringLiteral("word")));
    QCOMPARE(scope->read(optionalWordProvider), std::optional<QString>());
}

void StoredValueTest::failedWriteIsReturned_data()
{
    QTest::addColumn<bool>("publishFirst");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("publish, then write; nothing stored") << true << QString() << 7;
    QTest::newRow("publish, then write; 12 stored") << true << QStringLiteral("12") << 12;
    QTest::newRow("write, then publish; nothing stored") << false << QString() << 7;
    QTest::newRow("write, then publish; 12 stored") << false << QStringLiteral("12") << 12;
}

void StoredValueTest::failedWriteIsReturned()
{
    QFETCH(bool, publishFirst);
    QFETCH(QString, stored);
    QFETCH(int, shown);
    if (!stored.isNull())
        QVERIFY(runTask(m_prefs->setString(QStringLiteral("number"), stored)));
    auto scope = scopeWith(m_prefs);
    auto value = [&] { return publishFirst ? scope->read(publishFirstProvider) : scope->read(writeFirstProvider); };
    QCOMPARE(value(), shown);
    QList<int> heard;
    auto sub = publishFirst ? scope->listen(publishFirstProvider, [&](int, int next) { heard << next; })
                            : scope->listen(writeFirstProvider, [&](int, int next) { heard << next; });
    blockWrites();
    const QString key = publishFirst ? failedKey(scope->notifier(publishFirstProvider).set(5))
                                     : failedKey(scope->notifier(writeFirstProvider).set(5));
    QCOMPARE(key, QStringLiteral("number"));
    QCOMPARE(value(), shown);
    // Shown first, then taken back; never shown when it is written first.
    QCOMPARE(heard, publishFirst ? (QList<int>{5, shown}) : QList<int>{});
    // The store reads as the file holds it, so a screen built afresh agrees.
    QCOMPARE(scopeWith(m_prefs)->read(publishFirstProvider), shown);
}

QTEST_GUILESS_MAIN(StoredValueTest)
#include "test_stored_value.moc"
