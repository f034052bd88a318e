#pragma once
// A fresh frame database with frames added column by column, and ways to read
// the listed rows back.

#include "base/app_globals.h"
#include "base/translate.h"
#include "db/recordset.h"
#include "platform/prompt.h"
#include "support/test_database.h"

#include <QVariantMap>

#include <gtest/gtest.h>

class InventoryTest : public ::testing::Test
{
public:
    // One column of every row of a recordset, in its order, as text.
    static QStringList column(const db::Recordset &rs, const QString &name)
    {
        QStringList values;
        const int field = rs.fieldIndex(name);
        for (int row = 0; row < rs.recordCount(); ++row)
            values << rs.textAt(row, field);
        return values;
    }

protected:
    void SetUp() override { modTranslate::Unload(); }
    void TearDown() override
    {
        modTranslate::Unload();
        app::resetToDefaults();
    }

    // Stores a frame with these columns; returns its ID.
    static qlonglong addFrame(const QVariantMap &values)
    {
        return testsupport::addFrame(values);
    }

    // Stores a drill row of a frame's side with these columns.
    static void addDrill(qlonglong frameId, const char *side, const QVariantMap &values = {})
    {
        db::Recordset rs;
        rs.open(QStringLiteral("select * from [VCADrillData] where [ID] = -1"));
        rs.addNew();
        rs.setValue(QStringLiteral("FrameID"), frameId);
        rs.setValue(QStringLiteral("Side"), QLatin1String(side));
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            EXPECT_TRUE(rs.setValue(it.key(), it.value())) << it.key().toStdString();
        EXPECT_TRUE(rs.update()) << rs.lastError().toStdString();
    }

    // `count` frames whose UPC is "F" and their number, from 1.
    static void addNumberedFrames(int count)
    {
        for (int i = 1; i <= count; ++i)
            addFrame({{QStringLiteral("UPC"), QStringLiteral("F%1").arg(i)}});
    }

    // A column of the stored row with this ID, as text.
    static QString stored(qlonglong id, const QString &name)
    {
        db::Recordset rs;
        rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = ?"), {id});
        return rs.text(name);
    }

    testsupport::FreshSettings settings;
    testsupport::TestDatabase database;
    platform::ScopedScriptedPrompt prompt;
};
