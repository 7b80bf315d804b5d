#pragma once

#include "data/db/schema_versions.h"
#include "data/db/sqlite_connection.h"

#include <functional>

namespace velu {

// Called before each statement of an upgrade step (the step's start version,
// the statement's index within the step). A seam for tests that interrupt an
// upgrade part-way; it may throw.
using UpgradeStatementHook = std::function<void(int fromVersion, int statementIndex)>;

// The schema operations an upgrade step may use, bound to one connection.
// Each statement runs after the previous one has finished.
class SchemaEditor {
public:
    SchemaEditor(SqliteConnection& connection, int fromVersion, UpgradeStatementHook hook = {});

    // CREATE TABLE IF NOT EXISTS from the shape: harmless when the table exists.
    void createTable(const TableShape& shape);
    // ALTER TABLE ... ADD COLUMN with the shape's definition of `column`.
    void addColumn(const TableShape& shape, const QString& column);

private:
    void run(const QString& sql);

    SqliteConnection& m_connection;
    int m_fromVersion;
    UpgradeStatementHook m_hook;
    int m_statement = 0;
};

// One step, from version v to v + 1, against the schema of v + 1.
using MigrationStep = std::function<void(SchemaEditor& editor, const VersionedSchema& schema)>;
// Brings a file from `from` to `to`.
using UpgradeCallback = std::function<void(SqliteConnection& connection, int from, int to)>;

// The open-time strategy: what a new file gets, and how an older one is upgraded.
struct MigrationStrategy {
    std::function<void(SqliteConnection& connection)> onCreate;
    UpgradeCallback onUpgrade;
};

// Runs the step for `version` (1 to steps.size()) with the schema of
// version + 1 and an editor bound to it; gives version + 1. Any other version
// fails with std::invalid_argument "Unknown migration from " and the version.
int migrationSteps(int version, SqliteConnection& connection, const QList<MigrationStep>& steps,
                   const UpgradeStatementHook& hook = {});

// The upgrade callback over `steps`, one version at a time. Each step and the
// write of its target version run in one transaction, so a step interrupted
// part-way leaves the file at the version before it and the next open runs
// it again from the start. A target below the file's version (a file of a
// newer application) fails before anything is written.
UpgradeCallback stepByStep(QList<MigrationStep> steps, UpgradeStatementHook hook = {});

// Settles the schema at open: 0 (a new file) creates, another version than
// `target` upgrades, and then `target` is recorded; `target` itself does nothing.
void settleSchema(SqliteConnection& connection, int target, const MigrationStrategy& strategy);

}  // namespace velu
