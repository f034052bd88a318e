#pragma once
// A fresh database with users added as the user details window would store
// them (password as its hash), and ways to read their rows back.

#include "base/app_globals.h"
#include "db/recordset.h"
#include "platform/prompt.h"
#include "support/test_database.h"
#include "users/password_hash.h"

#include <QVariant>

#include <gtest/gtest.h>

class UsersTest : public ::testing::Test
{
protected:
    void TearDown() override { app::resetToDefaults(); }

    // An invalid `online` or `computer` stores NULL.
    static qlonglong addUser(const QString &login, const QString &password,
                             const QVariant &online = QVariant(), const QVariant &computer = QVariant())
    {
        db::Recordset rs;
        rs.open(QStringLiteral("select * from [Users] where [ID] = -1"));
        rs.addNew();
        rs.setValue(QStringLiteral("Login Name"), login);
        rs.setValue(QStringLiteral("Password"), *mod_Security::HashPassword(password));
        rs.setValue(QStringLiteral("OnLine Now"), online);
        rs.setValue(QStringLiteral("Computer Name"), computer);
        rs.setValue(QStringLiteral("Last Date Out"), QStringLiteral("01/02/2020"));
        EXPECT_TRUE(rs.update()) << rs.lastError().toStdString();
        return rs.value(QStringLiteral("ID")).toLongLong();
    }

    // The row with this ID, every column.
    static QVariantMap row(qlonglong id)
    {
        db::Recordset rs;
        rs.open(QStringLiteral("select * from [Users] where [ID] = ?"), {id});
        QVariantMap values;
        for (int i = 0; i < rs.fieldCount(); ++i)
            values.insert(rs.fieldName(i), rs.value(i));
        return values;
    }

    static int userCount()
    {
        db::Recordset rs;
        rs.open(QStringLiteral("select * from [Users]"));
        return rs.recordCount();
    }

    // Makes every write to Users fail.
    static void lockUsers()
    {
        ASSERT_GE(db::Execute(QStringLiteral("create trigger lock_users before update on [Users] "
                                             "begin select raise(abort, 'Users is locked'); end")),
                  0);
        ASSERT_GE(db::Execute(QStringLiteral("create trigger lock_new_users before insert on [Users] "
                                             "begin select raise(abort, 'Users is locked'); end")),
                  0);
    }

    testsupport::FreshSettings settings;
    testsupport::TestDatabase database;
    platform::ScopedScriptedPrompt prompt;
};
