#pragma once
// A fresh frame database for a test: a temporary program folder holding a
// copy of the template (Master.bdm) and Frames.mdb made from it, opened as the
// one connection. The connection is closed and AppPath restored afterwards.
//
//     testsupport::TestDatabase db;     // open; ASSERT_TRUE(db.isOpen())
//     db::Recordset rs; rs.open("select * from [FrameInventory]");

#include "support/test_support.h"

#include <QString>
#include <QVariantMap>

namespace testsupport
{

// The template database the build made from data/schema.sql.
QString templateDatabasePath();

class TestDatabase
{
public:
    // open = false: the files are in place but the connection stays closed.
    explicit TestDatabase(bool open = true);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    bool isOpen() const;
    QString folder() const { return m_folder.path(); }
    QString databasePath() const;
    QString file(const QString &name) const { return m_folder.file(name); }

private:
    TempAppFolder m_folder;
};

// Stores a FrameInventory row with these columns (a refused value or save
// fails the test); returns its ID.
qlonglong addFrame(const QVariantMap &values);

} // namespace testsupport
