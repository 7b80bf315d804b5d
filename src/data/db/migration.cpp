/*
 * Moves a database file from its stored schema version to the target one. settleSchema compares
 * the two and calls the strategy's create or upgrade callback. The callback from stepByStep loops
 * over migrationSteps, which gives each step a SchemaEditor and the frozen schema it leads to. The
 * stored version is the record of progress, so it has to change together with the tables.
 */
#include "data/db/migration.h"

#include "data/db/database_errors.h"
#include "data/db/expression.h"

#include <stdexcept>

namespace velu {
namespace {

std::invalid_argument unknownMigration(int version)
{
    return std::invalid_argument("Unknown migration from " + std::to_string(version));
}

}  // namespace

SchemaEditor::SchemaEditor(SqliteConnection& connection, int fromVersion, UpgradeStatementHook hook)
    : m_connection(connection), m_fromVersion(fromVersion), m_hook(std::move(hook))
{
}

void SchemaEditor::run(const QString& sql)
{
    // The hook comes first, so when it throws, this statement has not run. The first statement of
    // a step has index 0.
    if (m_hook)
        m_hook(m_fromVersion, m_statement);
    ++m_statement;
    m_connection.execute(sql);
}

void SchemaEditor::createTable(const TableShape& shape)
{
    run(shape.createStatement());
}

void SchemaEditor::addColumn(const TableShape& shape, const QString& column)
{
    // There is no IF NOT EXISTS here: adding a column twice is an error in SQLite. A NOT NULL
    // column also needs a default, as in "title" TEXT NOT NULL DEFAULT ''.
    run(QStringLiteral("ALTER TABLE ") + quoteIdentifier(shape.name()) + QStringLiteral(" ADD COLUMN ")
        + shape.column(column).definition() + QLatin1Char(';'));
}

int migrationSteps(int version, SqliteConnection& connection, const QList<MigrationStep>& steps,
                   const UpgradeStatementHook& hook)
{
    if (version < 1 || version > steps.size())
        throw unknownMigration(version);
    const std::unique_ptr<VersionedSchema> schema = versionedSchema(version + 1);
    SchemaEditor editor(connection, version, hook);
    // Steps are stored from index 0: version 1 runs steps[0] against schema 2 and gives 2.
    steps.at(version - 1)(editor, *schema);
    return version + 1;
}

UpgradeCallback stepByStep(QList<MigrationStep> steps, UpgradeStatementHook hook)
{
    return [steps = std::move(steps), hook = std::move(hook)](SqliteConnection& connection, int from, int to) {
        if (from > to) {
            // Left as it is: the newer program that wrote it reads it again.
            throw StoreError(QStringLiteral("The upgrade steps can only upgrade: the file is at schema version %1, "
                                            "newer than this application's version %2")
                                 .arg(from)
                                 .arg(to)
                                 .toStdString(),
                             StoreError::Cause::newerVersion);
        }
        int version = from;
        while (version < to) {
            // Checked before BEGIN, so an unknown version throws with no transaction left open.
            if (version < 1 || version > steps.size())
                throw unknownMigration(version);
            connection.execute(QStringLiteral("BEGIN"));
            try {
                version = migrationSteps(version, connection, steps, hook);
                connection.setUserVersion(version);
                connection.execute(QStringLiteral("COMMIT"));
            } catch (...) {
                // SQLite ends the transaction itself after some errors, and a ROLLBACK would then
                // fail.
                if (connection.inTransaction()) {
                    // A failing rollback is swallowed so that the rethrow below still reports the
                    // step's own error.
                    try {
                        connection.execute(QStringLiteral("ROLLBACK"));
                    } catch (...) {
                    }
                }
                throw;
            }
        }
    };
}

void settleSchema(SqliteConnection& connection, int target, const MigrationStrategy& strategy)
{
    const int stored = connection.userVersion();
    if (stored == target)
        return;
    // A stored version above the target is not caught here; it goes to onUpgrade, which has to
    // refuse it.
    if (stored == 0) {
        strategy.onCreate(connection);
        connection.setUserVersion(target);
        return;
    }
    strategy.onUpgrade(connection, stored, target);
    // The last step recorded the target with its own statements already.
    if (connection.userVersion() != target)
        connection.setUserVersion(target);
}

}  // namespace velu
