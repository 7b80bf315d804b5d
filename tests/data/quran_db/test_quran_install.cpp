#include "core/platform/assets.h"
#include "data/quran_db/quran_install.h"
#include "support/env.h"
#include "support/small_disk.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace velu;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

}  // namespace

class QuranInstallTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        setAssetRoot(test::sourcePath(QString()));
        m_root.reset(new QTemporaryDir);
        QVERIFY(m_root->isValid());
        m_folder = m_root->filePath(QStringLiteral("support/quran"));
        m_target = m_folder + u'/' + kQuranCopyName;
    }

    // First start: the folder is made and the asset arrives whole under the target name.
    void firstStartInstallsTheCopy()
    {
        QCOMPARE(ensureQuranCopy(m_folder), m_target);
        QCOMPARE(readAll(m_target), readAll(assetPath(kQuranAsset)));
        QCOMPARE(QDir(m_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{kQuranCopyName});
    }

    // Second start: an existing copy is used as it is, never compared or rewritten.
    void secondStartCopiesNothing()
    {
        ensureQuranCopy(m_folder);
        writeFile(m_target, "kept as it is");
        QCOMPARE(ensureQuranCopy(m_folder), m_target);
        QCOMPARE(readAll(m_target), QByteArray("kept as it is"));
    }

    // The name follows the asset's content, so a changed asset never meets a copy of the old one.
    void copyNameFollowsTheAssetsContent()
    {
        const QByteArray digest =
            QCryptographicHash::hash(readAll(assetPath(kQuranAsset)), QCryptographicHash::Sha256).toHex();
        QCOMPARE(kQuranCopyName, QStringLiteral("quran-%1-s1.db").arg(QString::fromLatin1(digest.left(12))));
    }

    // An installation of the earlier text (its copy under the name it shipped with) gets the
    // current asset, and the old copy goes.
    void copyOfTheEarlierTextIsReplaced()
    {
        QVERIFY(QDir().mkpath(m_folder));
        const QString old = m_folder + QStringLiteral("/quran-9a9349338381-s1.db");
        writeFile(old, "the earlier text");
        QCOMPARE(ensureQuranCopy(m_folder), m_target);
        QVERIFY(!QFile::exists(old));
        QCOMPARE(readAll(m_target), readAll(assetPath(kQuranAsset)));
    }

    // Only files named like an earlier copy go; temporary files, other names and folders stay.
    void earlierCopiesAreDeleted()
    {
        QDir dir(m_folder);
        QVERIFY(dir.mkpath(QStringLiteral("quran-folder.db")));
        writeFile(dir.filePath(QStringLiteral("quran-1234-s0.db")), "old");
        writeFile(dir.filePath(QStringLiteral("quran-.db")), "old");
        writeFile(dir.filePath(QStringLiteral("quran-other.db.tmp")), "partial");
        writeFile(dir.filePath(QStringLiteral("notes.db")), "other");
        writeFile(dir.filePath(QStringLiteral("quran-notes.txt")), "other");
        ensureQuranCopy(m_folder);
        QStringList left = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
        QCOMPARE(left,
                 (QStringList{"notes.db", kQuranCopyName, "quran-folder.db", "quran-notes.txt", "quran-other.db.tmp"}));
    }

    // A leftover temporary file of an interrupted copy is overwritten and then takes the target name.
    void leftoverTemporaryFileIsOverwritten()
    {
        QVERIFY(QDir().mkpath(m_folder));
        writeFile(m_target + QStringLiteral(".tmp"), QByteArray(10, 'x'));
        ensureQuranCopy(m_folder);
        QCOMPARE(readAll(m_target), readAll(assetPath(kQuranAsset)));
        QVERIFY(!QFile::exists(m_target + QStringLiteral(".tmp")));
    }

    // An earlier copy that cannot be deleted (held open on Windows) is logged and skipped.
    void undeletableEarlierCopyDoesNotBlock()
    {
        QVERIFY(QDir().mkpath(m_folder));
        const QString old = m_folder + QStringLiteral("/quran-old-s0.db");
        writeFile(old, "old");
        if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), old}) != 0)
            QSKIP("cannot make a file undeletable here");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not delete the earlier copy")));
        const QString path = ensureQuranCopy(m_folder);
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), old});
        QCOMPARE(path, m_target);
        QCOMPARE(readAll(m_target), readAll(assetPath(kQuranAsset)));
        QVERIFY(QFile::exists(old));
    }

    // A missing asset fails the installation and leaves no target behind.
    void missingAssetFails()
    {
        setAssetRoot(m_root->filePath(QStringLiteral("no-assets")));
        QVERIFY_THROWS_EXCEPTION(QuranInstallError, ensureQuranCopy(m_folder));
        QVERIFY(!QFile::exists(m_target));
    }

    // A disk too small for the copy: the installation fails as a full disk and
    // leaves neither the temporary file nor a target, so the space comes back.
    void fullDiskLeavesNoTemporaryFile()
    {
        test::SmallDisk disk(1024);
        if (!disk.isMounted())
            QSKIP("no small file system can be mounted here");
        const QString folder = disk.filePath(QStringLiteral("quran"));
        try {
            ensureQuranCopy(folder);
            QFAIL("the copy was installed on a disk too small for it");
        } catch (const QuranInstallError& error) {
            QCOMPARE(error.cause(), StoreError::Cause::noSpace);
        }
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
    }

    void uncreatableFolderFails()
    {
        writeFile(m_root->filePath(QStringLiteral("file")), "in the way");
        QVERIFY_THROWS_EXCEPTION(QuranInstallError, ensureQuranCopy(m_root->filePath(QStringLiteral("file/quran"))));
        QVERIFY_THROWS_EXCEPTION(QuranInstallError, ensureQuranCopy(QString()));
    }

private:
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_folder;
    QString m_target;
};

QTEST_GUILESS_MAIN(QuranInstallTest)
#include "test_quran_install.moc"
