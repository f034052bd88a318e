/*
 * Gives each test a fresh settings store and test database, resets the program's globals and
 * unloads translations around it, and clears the eye-choice and shape-editor hooks afterwards.
 * Helpers add a frame, read one column of a frame by its ID, and count a query's rows.
 */
#pragma once
// A fresh frame database with frames stored column by column, read back by ID.

#include "base/app_globals.h"
#include "base/translate.h"
#include "db/recordset.h"
#include "platform/prompt.h"
#include "platform/settings_store.h"
#include "records/record_model.h"
#include "support/test_database.h"

#include <QVariantMap>

#include <gtest/gtest.h>

class RecordsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test database made the program folder; the rest starts afresh.
        modTranslate::Unload();
        app::CurrentRecordId = QStringLiteral("-1");
        app::CommandLineJobMode = false;
        app::ShapeEditorResult = 3;
        app::EyeEditMode = 3;
    }
    void TearDown() override
    {
        modTranslate::Unload();
        app::resetToDefaults();
        // Hooks a test set are cleared here, so the next test starts without them.
        records::OpenEyeChoice = nullptr;
        records::OpenShapeEditor = nullptr;
    }

    static qlonglong addFrame(const QVariantMap &values)
    {
        return testsupport::addFrame(values);
    }

    static QVariant stored(qlonglong id, const QString &column)
    {
        db::Recordset rs;
        rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = ?"), {id});
        return rs.value(column);
    }

    static int count(const QString &sql, const QVariantList &values = {})
    {
        db::Recordset rs;
        // A query that fails to open yields -1, so it is never mistaken for zero rows.
        return rs.open(sql, values) ? rs.recordCount() : -1;
    }

    testsupport::FreshSettings settings;
    testsupport::TestDatabase db;
};
