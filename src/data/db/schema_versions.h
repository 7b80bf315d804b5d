#pragma once

// The user database's schema as it stood at each earlier version. Upgrade
// steps work against these frozen shapes, never against the current table
// definitions, so that every start version ends with the same tables.
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace velu {

struct ShapeColumn {
    QString name;
    QString type;
    QString constraints;
    // "name" TYPE constraints
    QString definition() const;
};

// A frozen table definition: name, columns in order, table constraints.
class TableShape {
public:
    TableShape(QString name, QList<ShapeColumn> columns, QStringList tableConstraints = {});

    QString name() const { return m_name; }
    const QList<ShapeColumn>& columns() const { return m_columns; }
    const QStringList& tableConstraints() const { return m_constraints; }
    // The column of that SQL name; throws std::out_of_range when there is none.
    const ShapeColumn& column(const QString& name) const;
    // CREATE TABLE IF NOT EXISTS "name" (columns, constraints);
    QString createStatement() const;

private:
    QString m_name;
    QList<ShapeColumn> m_columns;
    QStringList m_constraints;
};

// clang-format off
class Shape0 : public TableShape { public: Shape0(); };    // bookmarks
class Shape1 : public TableShape { public: Shape1(); };    // reading_progress
class Shape2 : public TableShape { public: Shape2(); };    // installed_packs
class Shape3 : public TableShape { public: Shape3(); };    // translation_ayat
class Shape4 : public TableShape { public: Shape4(); };    // zikrs, version 4
class Shape5 : public TableShape { public: Shape5(); };    // zikr_items
class Shape6 : public TableShape { public: Shape6(); };    // zikr_completions
class Shape7 : public TableShape { public: Shape7(); };    // user_duas, version 5
class Shape8 : public TableShape { public: Shape8(); };    // favorite_duas
class Shape9 : public TableShape { public: Shape9(); };    // zikrs, version 6 (repeat rule)
class Shape10 : public TableShape { public: Shape10(); };  // zikrs, version 7 (prayer reminders)
class Shape11 : public TableShape { public: Shape11(); };  // user_duas, version 8 (title)
class Shape12 : public TableShape { public: Shape12(); };  // quran_activity
class Shape13 : public TableShape { public: Shape13(); };  // user_duas, version 10 (images)
// clang-format on

// The schema at one version: its tables' shapes, in schema order.
class VersionedSchema {
public:
    VersionedSchema(int version, QList<TableShape> entities);
    virtual ~VersionedSchema() = default;

    int version() const { return m_version; }
    const QList<TableShape>& entities() const { return m_entities; }
    // The shape of that table at this version; throws std::out_of_range when absent.
    const TableShape& table(const QString& name) const;

private:
    int m_version;
    QList<TableShape> m_entities;
};

// clang-format off
class Schema2 : public VersionedSchema { public: Schema2(); };
class Schema3 : public VersionedSchema { public: Schema3(); };
class Schema4 : public VersionedSchema { public: Schema4(); };
class Schema5 : public VersionedSchema { public: Schema5(); };
class Schema6 : public VersionedSchema { public: Schema6(); };
class Schema7 : public VersionedSchema { public: Schema7(); };
class Schema8 : public VersionedSchema { public: Schema8(); };
class Schema9 : public VersionedSchema { public: Schema9(); };
class Schema10 : public VersionedSchema { public: Schema10(); };
// clang-format on

// The schema of a version from 2 to 10 (there is none for version 1); other
// versions throw std::out_of_range.
std::unique_ptr<VersionedSchema> versionedSchema(int version);

}  // namespace velu
