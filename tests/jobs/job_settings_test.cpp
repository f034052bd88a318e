/*
 * Drives the JobSettings model the way the job form would, with no widgets. The fixture mounts two
 * cutters through a written Tools.ini and LoadToolTable, then attaches an in-memory row; load()
 * seeds that row's columns and calls LoadJobSettings. The helpers pick list entries by code, read
 * back the chosen codes and entry texts, and check text-box visibility, while the DrawShape
 * callback records which eye was redrawn. The tests cover list contents and widths per frame type,
 * stored codes that no entry carries, the tool IDs written back, the left shelf rule, input
 * limits, cleaning before a save, new-record following, captions, tool pictures, hints, and a
 * round trip through a database recordset.
 */
#include "base/app_globals.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "db/recordset.h"
#include "jobs/job_settings.h"
#include "jobs/tool_info.h"
#include "support/test_database.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QVariantMap>

#include <utility>
#include <vector>

using namespace jobs;

namespace {

// A row held in memory; column names compare without case.
class MapRow : public JobRow
{
public:
    // Keys are upper-cased by both value() and setValue(), so "R-EType" and "R-ETYPE" reach the
    // same entry. A column never set returns an invalid QVariant, which the model reads as NULL.
    QVariantMap values;
    // Setting this to false makes the row report no current record, which sends LoadJobSettings
    // down its new-record path where lists take their first entries.
    bool current = true;
    bool isCurrent() const override { return current; }
    QVariant value(const QString &column) const override { return values.value(column.toUpper()); }
    // Reports success on every write, so these tests never exercise a failing write.
    bool setValue(const QString &column, const QVariant &value) override
    {
        values[column.toUpper()] = value;
        return true;
    }
};

using Columns = std::vector<std::pair<const char *, QVariant>>;

// The display names come from the tool table, so these helpers give the expected texts only after
// LoadToolTable has run in SetUp.
QString bevelCutter() { return mod_Quarn_ToolInfo::GetToolDisplayName(14); }
QString flatCutter() { return mod_Quarn_ToolInfo::GetToolDisplayName(18); }

} // namespace

class JobSettingsTest : public ::testing::Test
{
protected:
    // The order matters here: translations are unloaded so texts compare in English, Tools.ini is
    // written before LoadToolTable reads it, and the row is attached before any load() call.
    void SetUp() override
    {
        modTranslate::Unload();
        // The Caption test shows that a record id of "-1" leaves the tool sizes out of the
        // caption, so each test starts from that state.
        app::CurrentRecordId = QStringLiteral("-1");
        // Two cutters mounted: 14 (Bevel) and 18 (Flat).
        testsupport::writeFile(app::ToolsIniPath, "[Installed Tools]\r\nToolID14=1\r\nToolID18=1\r\n");
        // The table is read only here, so any test that rewrites Tools.ini calls LoadToolTable
        // again itself.
        mod_Quarn_ToolInfo::LoadToolTable();
        model.setRow(&row);
        // Each redraw appends its eye index. The click test expects 0 for the right eye and 1 for
        // the left.
        model.DrawShape = [this](int eye) { redrawn.push_back(eye); };
    }
    void TearDown() override
    {
        // Translations and the record id are global, so a test that loads english.csv or sets an
        // id would otherwise leak that state into later tests.
        modTranslate::Unload();
        app::CurrentRecordId = QStringLiteral("-1");
    }

    // Opens a record holding the given columns (every other one NULL).
    void load(const Columns &columns, const QString &leftShelf = QStringLiteral("10;10;10;10"))
    {
        // Clearing first stops columns from an earlier load() reaching this one, so every column
        // not listed reads as NULL.
        row.values.clear();
        for (const auto &[name, value] : columns)
            row.values[QString::fromLatin1(name).toUpper()] = value;
        // This is set before LoadJobSettings because loading applies the left shelf rule from this
        // text. "1;2" trips the rule, while "1;22" leaves the left shelf lists enabled.
        model.txtFields[field::LShelfData].text = leftShelf;
        model.LoadJobSettings();
    }
    // The user picks the entry with this code.
    void choose(int list, qint32 code)
    {
        // The entry is searched by its code, not its position, because entry order and count
        // change with the frame type. SetListIndex is the path a user click takes, so it also runs
        // the click handling.
        const ComboEntries &entries = model.ComboFields(list).entries;
        for (int i = 0; i < entries.size(); ++i)
            if (entries[i].itemData == code)
                return model.SetListIndex(list, i);
        // A non-fatal failure, so the rest of the test still runs after a missing code.
        ADD_FAILURE() << "no code " << code << " in list " << list;
    }
    // An empty chosenCode maps to -99, which the tests compare against to assert that no entry is
    // chosen.
    qint32 code(int list) const { return model.ComboFields(list).chosenCode().value_or(-99); }
    QStringList texts(int list) const
    {
        QStringList out;
        for (const ComboEntry &e : model.ComboFields(list).entries)
            out << e.text;
        return out;
    }
    bool shown(int box) const { return model.txtFields[box].visible; }

    // Members are built in declaration order and destroyed in reverse. The model is destroyed
    // before the row whose pointer it holds, and the folder outlives both.
    testsupport::TempAppFolder folder;
    MapRow row;
    JobSettings model;
    std::vector<int> redrawn;
};

TEST_F(JobSettingsTest, RimlessForcesStandardAndFrameTypeChangesRebuildTheLists)
{
    // 3 is the frame-type code that FrameRimless saves (see the ToolChoices test). The stored
    // bevel placements 7 and 3 must give way to the one rimless entry.
    load({{"R-EType", 3}, {"R-BEVP", 7}, {"L-BEVP", 3}});
    // Loading must clear LoadingRecord on exit. Otherwise later choices would be handled as part
    // of a load and would skip the click work.
    EXPECT_FALSE(model.LoadingRecord);
    for (int list : {RBevelPlacementList, LBevelPlacementList}) {
        EXPECT_EQ(texts(list), QStringList{"Standard"});
        EXPECT_EQ(code(list), 0);
        EXPECT_FALSE(model.ComboFields(list).enabled);
        // 2310 is the width these lists get when neither value box beside them is shown;
        // ValueBoxes checks the same figure.
        EXPECT_EQ(model.ComboFields(list).width, 2310);
    }
    for (int box : {field::RBevelCurve, field::RBevelModifier, field::LBevelCurve, field::LBevelModifier})
        EXPECT_FALSE(shown(box)) << box;
    EXPECT_EQ(texts(RShelfPlacementList).size(), 6); // no "Bevel"

    // Rimless to Metal: six entries, "Automatic", value boxes still hidden.
    choose(FrameTypeList, FrameMetal);
    EXPECT_TRUE(model.ComboFields(RBevelPlacementList).enabled);
    EXPECT_EQ(texts(RBevelPlacementList),
              (QStringList{"Automatic", "Fixed", "Percent", "Base", "Center", "Back"}));
    EXPECT_EQ(code(RBevelPlacementList), 7);
    EXPECT_FALSE(shown(field::RBevelModifier));
    EXPECT_EQ(texts(RShelfPlacementList).last(), "Bevel");

    // "Bevel" survives Plastic <-> Metal and falls back to "None" on Groove.
    choose(RShelfPlacementList, 6);
    EXPECT_TRUE(shown(field::RShelfModifier));
    choose(FrameTypeList, FramePlastic);
    EXPECT_EQ(code(RShelfPlacementList), 6);
    // Between Plastic and Metal the entry keeps both its code and its position (index 6).
    EXPECT_EQ(model.ComboFields(RShelfPlacementList).listIndex, 6);
    // Groove offers no "Bevel", so the choice falls back to code 0 "None". That hides the modifier
    // and restores the full width.
    choose(FrameTypeList, FrameGroove);
    EXPECT_EQ(code(RShelfPlacementList), 0);
    EXPECT_FALSE(shown(field::RShelfModifier));
    EXPECT_EQ(model.ComboFields(RShelfPlacementList).width, 2310);
    EXPECT_FALSE(model.LoadingRecord);
}

TEST_F(JobSettingsTest, ValueBoxesAndWidthsFollowTheChosenEntry)
{
    struct Case {
        const char *column;
        QVariant stored;
        qint32 frameType;
        int list, curve, modifier;
        bool curveShown, modifierShown;
        int width;
    };
    const int R = field::RBevelCurve, RM = field::RBevelModifier;
    const int L = field::LShelfCurve, LM = field::LShelfModifier;
    // The widths go down as value boxes appear: 2310 with none shown, 1560 with the modifier only,
    // 990 with curve and modifier. For example, R-BEVP 3 on frame type 1 shows both boxes and
    // gives 990.
    const Case cases[] = {
        {"R-BEVP", 0, 1, RBevelPlacementList, R, RM, false, false, 2310}, // not offered: no entry
        {"R-BEVP", 1, 1, RBevelPlacementList, R, RM, false, true, 1560},
        {"R-BEVP", 2, 1, RBevelPlacementList, R, RM, false, true, 1560},
        {"R-BEVP", 3, 1, RBevelPlacementList, R, RM, true, true, 990},
        {"R-BEVP", 4, 1, RBevelPlacementList, R, RM, false, false, 2310},
        {"R-BEVP", 5, 1, RBevelPlacementList, R, RM, false, false, 2310},
        {"R-BEVP", 6, 1, RBevelPlacementList, R, RM, false, false, 2310},
        {"L-SHLFP", 0, 1, LShelfPlacementList, L, LM, false, false, 2310},
        {"L-SHLFP", 1, 1, LShelfPlacementList, L, LM, false, true, 1560},
        {"L-SHLFP", 3, 1, LShelfPlacementList, L, LM, true, true, 990},
        {"L-SHLFP", 4, 1, LShelfPlacementList, L, LM, false, false, 2310},
        {"L-SHLFP", 5, 1, LShelfPlacementList, L, LM, false, true, 1560},
        {"L-SHLFP", 6, 2, LShelfPlacementList, L, LM, false, true, 1560},
        // "Bevel" on a frame that offers none shows "None" and no modifier.
        {"L-SHLFP", 6, 4, LShelfPlacementList, L, LM, false, false, 2310},
        {"L-SHLFP", -1, 1, LShelfPlacementList, L, LM, false, false, 2310},
    };
    for (const Case &c : cases) {
        // Each case reloads the row, so no choice or visibility carries over from the previous
        // case.
        load({{"R-EType", c.frameType}, {c.column, c.stored}});
        SCOPED_TRACE(std::string(c.column) + " " + c.stored.toString().toStdString());
        EXPECT_EQ(shown(c.curve), c.curveShown);
        EXPECT_EQ(shown(c.modifier), c.modifierShown);
        EXPECT_EQ(model.ComboFields(c.list).width, c.width);
    }

    // The edge angle method is stored as text; an unknown one chooses no entry.
    const std::pair<QVariant, qint32> methods[] = {{"1", 1}, {"0", 0}, {"2", -99}, {QVariant(), -99}};
    for (const auto &[stored, method] : methods) {
        load({{"R-EType", 1}, {"L-EdgeAngleMethod", stored}});
        EXPECT_EQ(code(LEdgeAngleMethodList), method);
        EXPECT_EQ(shown(field::LEdgeAngle), method == 1);
        EXPECT_EQ(model.ComboFields(LEdgeAngleMethodList).width, method == 1 ? 1245 : 1845);
    }
}

// A stored row shows what it holds: a code no entry carries, or none at all,
// chooses no entry, and re-applying the settings after a choice elsewhere
// keeps it so. A new record (no row yet) takes the first entries.
TEST_F(JobSettingsTest, StoredCodesOutsideTheListsChooseNoEntry)
{
    struct Case {
        const char *column;
        QVariant stored;
        int list;
    } cases[] = {
        {"R-EType", 0, FrameTypeList},
        {"R-EType", 6, FrameTypeList},
        {"R-EType", "?", FrameTypeList},
        {"R-EType", "Metal", FrameTypeList},
        {"R-LMatType", 4, RLensMaterialList},
        {"L-LMatType", 3, LLensMaterialList},
        {"R-LMatType", 11, RLensMaterialList},
        {"R-LMatType", QVariant(), RLensMaterialList},
        {"R-BEVP", -1, RBevelPlacementList},
        {"L-SHLFP", 7, LShelfPlacementList},
        {"R-EdgeAngleMethod", "5", REdgeAngleMethodList},
        {"R-EdgeAngleMethod", "?", REdgeAngleMethodList},
        {"R-BEVP", QVariant(), RBevelPlacementList},
        {"R-LMatType", qlonglong(1) << 32 | 2, RLensMaterialList},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.stored.toString().toStdString());
        // The columns before carry codes the failing column must not inherit.
        load({{"R-EType", 2},
              {"R-BEVP", 2},
              {"R-SHLFP", 2},
              {"R-FinishToolID", 2},
              {"R-LMatType", 9},
              {c.column, c.stored}});
        // Index -1 means no entry is shown. ListChanged stays false because the model made no
        // choice of its own.
        EXPECT_EQ(model.ComboFields(c.list).listIndex, -1);
        EXPECT_FALSE(model.ListChanged(c.list));
        // A choice in another list re-applies every setting: the unknown stays.
        choose(c.list == LLensMaterialList ? RLensMaterialList : LLensMaterialList, 6);
        EXPECT_EQ(model.ComboFields(c.list).listIndex, -1);
        EXPECT_FALSE(model.ListChanged(c.list));
    }
    // Stored code 10 is offered, so its entry text is shown.
    load({{"R-EType", 1}, {"R-LMatType", 10}});
    EXPECT_EQ(model.ComboFields(RLensMaterialList).text(), "AR CR-39");
    // Rimless offers one bevel placement, whatever was stored.
    load({{"R-EType", 3}, {"R-BEVP", QVariant()}});
    EXPECT_EQ(code(RBevelPlacementList), 0);

    // Without a row every list takes code 0, or its first entry.
    row.current = false;
    // With no current row, the loaded columns are ignored and every list falls to its default.
    load({});
    EXPECT_EQ(code(FrameTypeList), FramePlastic);
    EXPECT_EQ(code(RBevelPlacementList), 7);
    EXPECT_EQ(code(REdgeAngleMethodList), 0);
    EXPECT_EQ(code(RShelfPlacementList), 0);
    EXPECT_EQ(code(RLensMaterialList), 1);
}

TEST(JobSettingsRead, ColumnValuesAsCodes)
{
    // The cases trace how StoredCode reads a column. NULL, empty, "abc" and "?" give no code. Text
    // is trimmed (" 3 " gives 3). The text "2.5" gives 2, but the double 3.5 gives 4. 2147483647
    // fits in qint32 and is kept, while 2147483648 and "1E10" give no code.
    const std::optional<qint32> none;
    const std::pair<QVariant, std::optional<qint32>> cases[] = {
        {QVariant(), none},
        {QString(), none},
        {QStringLiteral("abc"), none},
        {QStringLiteral("?"), none},
        {QStringLiteral(" 3 "), 3},
        {QStringLiteral("2.5"), 2},
        {3.5, 4},
        {qlonglong(2147483647), 2147483647},
        {qlonglong(2147483648LL), none},
        {QStringLiteral("1E10"), none},
        {-7, -7},
    };
    // The bool argument is false here; the calls that follow pass true.
    for (const auto &[value, expected] : cases)
        EXPECT_EQ(StoredCode(value, false), expected) << value.toString().toStdString();
    // With true, a leading number is taken from the text: "1 Fixed" gives 1 and "0.6" gives 1.
    // Text with no number, such as "Fixed" or "?", gives no code.
    EXPECT_EQ(StoredCode(QStringLiteral("1 Fixed"), true), 1);
    EXPECT_EQ(StoredCode(QStringLiteral("Fixed"), true), none);
    EXPECT_EQ(StoredCode(QStringLiteral("?"), true), none);
    EXPECT_EQ(StoredCode(QStringLiteral("0.6"), true), 1);
}

TEST_F(JobSettingsTest, LeftShelfRule)
{
    // The left shelf data "1;2" trips the rule, so the stored placement 3 and tool 14 are
    // overridden by "None" and both lists are disabled.
    load({{"R-EType", 1}, {"L-SHLFP", 3}, {"L-ShelfToolID", 14}}, QStringLiteral("1;2"));
    EXPECT_FALSE(model.ComboFields(LShelfPlacementList).enabled);
    EXPECT_EQ(code(LShelfPlacementList), 0);
    EXPECT_FALSE(shown(field::LShelfCurve));
    EXPECT_FALSE(shown(field::LShelfModifier));
    EXPECT_FALSE(model.ComboFields(LShelfToolList).enabled);
    EXPECT_EQ(model.ComboFields(LShelfToolList).text(), "None");
    EXPECT_EQ(code(LShelfToolList), 0);

    // The stored choices stay under the rule: a save without an edit keeps
    // them, one after an edit stores "None"; a shelf shows them again.
    EXPECT_EQ(model.OwnChoice(LShelfPlacementList), 3);
    EXPECT_FALSE(model.ListChanged(LShelfPlacementList));
    // true is the save after an edit: it marks both rule-governed lists as changed, so the forced
    // "None" is stored.
    model.StoreRuleChoices(true);
    EXPECT_TRUE(model.ListChanged(LShelfPlacementList));
    EXPECT_TRUE(model.ListChanged(LShelfToolList));
    // The rule's own choices are stored back so that the re-application below can show them again.
    model.StoreRuleChoices(false);
    model.txtFields[field::LShelfData].text = QStringLiteral("1;22");
    // ResetJobSettings re-applies every list. With "1;22" the rule no longer holds, so the stored
    // 3 and 14 return.
    model.ResetJobSettings();
    EXPECT_TRUE(model.ComboFields(LShelfPlacementList).enabled);
    EXPECT_EQ(code(LShelfPlacementList), 3);
    EXPECT_EQ(code(LShelfToolList), 14);
    EXPECT_TRUE(shown(field::LShelfCurve));

    load({{"R-EType", 1}, {"L-SHLFP", 3}, {"L-ShelfToolID", 14}}, QStringLiteral("1;22"));
    EXPECT_TRUE(model.ComboFields(LShelfPlacementList).enabled);
    EXPECT_EQ(code(LShelfPlacementList), 3);
    EXPECT_TRUE(shown(field::LShelfCurve));
    EXPECT_TRUE(model.ComboFields(LShelfToolList).enabled);
    // The shelf tool list shows the mounted tool 14 as "Cutter", the same text that RShelfToolList
    // offers.
    EXPECT_EQ(model.ComboFields(LShelfToolList).text(), "Cutter");

    // The right eye has no such rule: its lists keep their state.
    load({{"R-EType", 1}, {"R-SHLFP", 3}}, QString());
    EXPECT_TRUE(model.ComboFields(RShelfPlacementList).enabled);
    EXPECT_EQ(code(RShelfPlacementList), 3);
}

TEST_F(JobSettingsTest, ToolChoicesAndTheSavedIds)
{
    // 33 is not in Tools.ini. The finishing list offers both mounted cutters by display name.
    load({{"R-EType", 1}, {"R-FinishToolID", 18}, {"R-RoughToolID", 33}, {"L-FinishToolID", 14}});
    EXPECT_EQ(texts(RFinishToolList), (QStringList{bevelCutter(), flatCutter()}));
    EXPECT_EQ(code(RFinishToolList), 18);
    // The rough list gets the unmounted stored ID 33 appended by number, so it stays chosen.
    EXPECT_EQ(texts(RRoughToolList), (QStringList{"Cutter", "Tool 33 (not mounted)"}));
    EXPECT_EQ(code(RRoughToolList), 33);
    EXPECT_EQ(texts(RShelfToolList), (QStringList{"None", "Cutter"}));

    // Rimless merges the finishing cutters; 18 is gone, so the record saves 14.
    // The lists whose choice stayed keep their columns (33, not mounted; NULL).
    choose(FrameTypeList, FrameRimless);
    EXPECT_EQ(texts(RFinishToolList), QStringList{"Cutter"});
    // Only lists whose choice changed are written. The finishing choice moved from 18 to 14, so it
    // is saved as the text "14"; the rough column keeps its loaded integer, and the shelf column
    // is never written.
    model.ComputeToolIDs();
    EXPECT_EQ(row.values["R-FINISHTOOLID"], QVariant(QStringLiteral("14")));
    EXPECT_EQ(row.values["R-ROUGHTOOLID"], QVariant(33));
    EXPECT_FALSE(row.values.contains("R-SHELFTOOLID"));
    // The single frame type is written to both eyes' columns.
    EXPECT_EQ(row.values["R-ETYPE"], QVariant(3));
    EXPECT_EQ(row.values["L-ETYPE"], QVariant(3));

    choose(FrameTypeList, FramePlastic);
    EXPECT_EQ(model.ComboFields(RFinishToolList).text(), bevelCutter());

    // Without a frame type every tool list holds only "None" and saves 0;
    // a list with no choice saves the empty text.
    JobSettings bare;
    MapRow saved;
    bare.setRow(&saved);
    bare.ComputeToolIDs();
    EXPECT_EQ(saved.values["L-FINISHTOOLID"], QVariant(QString()));
    EXPECT_EQ(saved.values["R-ETYPE"], QVariant(0));
    // 14 is not among the entries of a list that holds only "None", so the save writes "0" for
    // this list and for the left shelf tool list.
    bare.SetRRoughTool(14, true);
    bare.ComputeToolIDs();
    EXPECT_EQ(bare.ComboFields(RRoughToolList).entries, (ComboEntries{{"None", 0}}));
    EXPECT_EQ(bare.ComboFields(LShelfToolList).entries, (ComboEntries{{"None", 0}}));
    EXPECT_EQ(saved.values["R-ROUGHTOOLID"], QVariant(QStringLiteral("0")));
    EXPECT_EQ(saved.values["L-SHELFTOOLID"], QVariant(QStringLiteral("0")));
}

// A stored tool that is not mounted (no Tools.ini, a cleared or damaged
// flag, an ID no tool has) is offered by its number and stays chosen through
// every re-application until the user picks another tool.
TEST_F(JobSettingsTest, AStoredToolThatIsNotMountedIsOfferedByItsNumber)
{
    // Each case leaves the tool unmounted in a different way: no file, a flag of 0, "01", a key
    // with no value, or an ID absent from the file.
    const struct {
        const char *toolsIni; // nullptr: no file
        qint32 id;
    } cases[] = {{nullptr, 18},
                 {"[Installed Tools]\r\nToolID14=1\r\nToolID18=0\r\n", 18},
                 {"[Installed Tools]\r\nToolID14=1\r\nToolID18=01\r\n", 18},
                 {"[Installed Tools]\r\nToolID14=1\r\nToolID18\r\n", 18},
                 {"[Installed Tools]\r\nToolID14=1\r\n", 7}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.toolsIni ? c.toolsIni : "no Tools.ini") + " " + std::to_string(c.id));
        // The file is removed first so that the nullptr case really has no Tools.ini when the
        // table is reloaded.
        QFile::remove(app::ToolsIniPath);
        if (c.toolsIni)
            testsupport::writeFile(app::ToolsIniPath, c.toolsIni);
        mod_Quarn_ToolInfo::LoadToolTable();
        load({{"R-EType", 1}, {"R-FinishToolID", c.id}, {"L-RoughToolID", c.id}, {"R-ShelfToolID", c.id}});
        const QString name = QStringLiteral("Tool %1 (not mounted)").arg(c.id);
        for (int list : {RFinishToolList, LRoughToolList, RShelfToolList}) {
            EXPECT_EQ(model.ComboFields(list).text(), name) << list;
            // The number entry appears exactly once, even though three lists hold the same ID.
            EXPECT_EQ(texts(list).count(name), 1) << list;
            EXPECT_FALSE(model.ListChanged(list)) << list;
        }
        // Other choices re-apply every list, a frame type refills the finishing list.
        choose(RLensMaterialList, 6);
        choose(FrameTypeList, FrameRimless);
        EXPECT_EQ(model.ComboFields(RFinishToolList).text(), name);
        // Clearing the row first means any column present afterwards was written by
        // ComputeToolIDs. None should be, because the user picked no tool; that includes the name
        // column R-FINISHTOOL.
        row.values.clear();
        model.ComputeToolIDs();
        for (const char *column : {"R-FINISHTOOLID", "L-ROUGHTOOLID", "R-SHELFTOOLID", "R-FINISHTOOL"})
            EXPECT_FALSE(row.values.contains(column)) << column;
        // Another tool picked is stored with its name.
        choose(RShelfToolList, 0);
        model.ComputeToolIDs();
        EXPECT_EQ(row.values["R-SHELFTOOLID"], QVariant(QStringLiteral("0")));
        EXPECT_EQ(row.values["R-SHELFTOOL"], QVariant(QString()));
    }
    // A mounted tool no list of the frame type offers keeps the lists' own rule.
    testsupport::writeFile(app::ToolsIniPath, "[Installed Tools]\r\nToolID14=1\r\nToolID18=1\r\n");
    mod_Quarn_ToolInfo::LoadToolTable();
    // 18 is mounted but the Rimless finishing list does not offer it. It is not appended as a
    // number entry, so no entry is chosen.
    load({{"R-EType", 3}, {"R-FinishToolID", 18}});
    EXPECT_EQ(model.ComboFields(RFinishToolList).listIndex, -1);
    EXPECT_EQ(texts(RFinishToolList), QStringList{"Cutter"});
}

TEST_F(JobSettingsTest, SettersKeepTheirListAndTheFrameTypeIsRefilled)
{
    load({{"R-EType", 2}, {"R-BEVP", 2}});
    // With LoadingRecord set, the setter below leaves the bevel list's entries and index as they
    // were, even though it is passed code 0.
    model.LoadingRecord = true;
    const ComboList before = model.ComboFields(RBevelPlacementList);
    model.SetRBevP(0, false);
    EXPECT_EQ(model.ComboFields(RBevelPlacementList).entries, before.entries);
    EXPECT_EQ(model.ComboFields(RBevelPlacementList).listIndex, before.listIndex);
    // The frame list is filled with all five types, while the chosen code 2 stays.
    model.SetFrameType(0, false);
    EXPECT_EQ(code(FrameTypeList), 2);
    EXPECT_EQ(texts(FrameTypeList), (QStringList{"Plastic", "Metal", "Rimless", "Groove", "Custom"}));
    model.LoadingRecord = false;

    // Texts are translated afresh on every call; the codes stay.
    testsupport::writeFile(folder.file(QStringLiteral("english.csv")), "Fixed,Fixe\r\nMetal,Metallique\r\n");
    modTranslate::LoadTranslations();
    // The lists are rebuilt from translated texts, but the codes are unchanged: "Fixed" still
    // carries code 2.
    model.ResetJobSettings();
    EXPECT_EQ(texts(RBevelPlacementList)[1], "Fixe");
    EXPECT_EQ(code(RBevelPlacementList), 2);
    // The same word is translated in every list that uses it.
    EXPECT_EQ(texts(REdgeAngleMethodList)[1], "Fixe");
    load({{"R-EType", 2}});
    EXPECT_EQ(model.ComboFields(FrameTypeList).text(), "Metallique");
}

TEST_F(JobSettingsTest, ClicksReapplyRedrawAndShowThePictureButNotWhileLoading)
{
    // Loading makes choices in both shelf tool lists, yet nothing is redrawn while the record
    // loads.
    load({{"R-EType", 1}, {"R-ShelfToolID", 14}, {"L-ShelfToolID", 14}});
    EXPECT_TRUE(redrawn.empty());
    choose(RShelfToolList, 0);
    choose(LShelfToolList, 0);
    // Each click redraws only its own eye, right (0) first and then left (1).
    EXPECT_EQ(redrawn, (std::vector<int>{0, 1}));

    // A choice the model makes outside loading runs the click as well.
    choose(LShelfToolList, 14);
    redrawn.clear();
    // Clearing the left shelf data makes the left shelf rule apply to the setter's choice.
    model.txtFields[field::LShelfData].text.clear();
    // A setter call with false runs outside loading, so it performs the click and redraws the left
    // eye (1).
    model.SetLShelfTool(0, false);
    EXPECT_EQ(code(LShelfToolList), 0);
    EXPECT_EQ(redrawn, std::vector<int>{1});
    EXPECT_FALSE(model.LoadingRecord);
}

TEST_F(JobSettingsTest, FieldInputLimits)
{
    struct Case {
        int box;
        // The same placement code is stored for both eyes and for both bevel and shelf, so every
        // modifier reads it.
        qint32 placement; // code chosen in the box's placement list (both eyes)
        const char *text, *expected;
    } cases[] = {
        {field::RBevelModifier, 1, "12.345", "12.34"}, {field::RBevelModifier, 2, "12.345", "12.3"},
        {field::LBevelModifier, 1, "1.5", "1.50"},     {field::LBevelModifier, 2, "1.5", "1.5"},
        {field::RBevelModifier, 2, "150", "99.9"},     {field::LBevelModifier, 3, "150", "20"},
        {field::RShelfModifier, 1, "-25", "-20"},      {field::LShelfModifier, 2, "-25", "0"},
        {field::REdgeAngle, 0, "45", "30"},            {field::LEdgeAngle, 0, "-45", "-30"},
        {field::REdgeAngle, 0, "12.7", "12"},          {field::RFrameCurve, 0, "-3", "0"},
        {field::RFrameCurve, 0, "4.5", "4.5"},         {field::DBL, 0, "18.25", "18.2"},
        {field::DBL, 0, "60", "50"},                   {field::EyeSize, 0, "5a2.3.", "52.3"},
        {field::RShelfCurve, 0, "13", "12"},           {field::LBevelCurve, 0, "4", "4"},
        {field::Manufacturer, 0, " A  b ", " A  b "},
    };
    for (const Case &c : cases) {
        load({{"R-EType", 1},
              {"R-BEVP", c.placement},
              {"L-BEVP", c.placement},
              {"R-SHLFP", c.placement},
              {"L-SHLFP", c.placement}});
        model.txtFields[c.box].text = QString::fromLatin1(c.text);
        // The limit is applied to the box's current text in place; the case then checks the
        // result.
        model.SetFieldInputLimits(c.box);
        EXPECT_EQ(model.txtFields[c.box].text, QString::fromLatin1(c.expected))
            << c.box << " " << c.text << " placement " << c.placement;
    }

    // Each modifier reads its own eye's placement.
    load({{"R-EType", 1}, {"R-BEVP", 2}, {"L-BEVP", 1}, {"R-SHLFP", 1}, {"L-SHLFP", 2}});
    for (int box : {field::RBevelModifier, field::LBevelModifier, field::RShelfModifier, field::LShelfModifier})
        model.txtFields[box].text = QStringLiteral("7.25");
    for (int box : {field::RBevelModifier, field::LBevelModifier, field::RShelfModifier, field::LShelfModifier})
        model.SetFieldInputLimits(box);
    EXPECT_EQ(model.txtFields[field::RBevelModifier].text, "7.2");
    EXPECT_EQ(model.txtFields[field::LBevelModifier].text, "7.25");
    EXPECT_EQ(model.txtFields[field::RShelfModifier].text, "7.25");
    EXPECT_EQ(model.txtFields[field::LShelfModifier].text, "7.2");
}

TEST_F(JobSettingsTest, CleaningBeforeSaving)
{
    struct Case {
        const char *upc, *job, *savedUpc, *savedJob;
    } cases[] = {
        {" 12345 ", "", "12345", "12345"},
        {"", "", "", ""},
        {"?", "77", "", "77"},
        {"A;B", " J1 ", "A;B", "J1"},
    };
    for (const Case &c : cases) {
        // The braces fill all of TextField's members. Only the StyleName case below passes false
        // as the last one, and that text stays untrimmed.
        model.txtFields[field::UPC] = {QString::fromLatin1(c.upc), 0, 0, true, true};
        model.txtFields[field::Job] = {QString::fromLatin1(c.job), 0, 0, true, true};
        model.CleanDataBeforeSaving();
        EXPECT_EQ(model.txtFields[field::UPC].text, QString::fromLatin1(c.savedUpc)) << c.upc;
        EXPECT_EQ(model.txtFields[field::Job].text, QString::fromLatin1(c.savedJob)) << c.upc;
    }

    // "Automatic" hides the bevel modifier, "Fixed" shows it.
    load({{"R-EType", 1}, {"R-BEVP", 7}, {"L-BEVP", 1}, {"R-EdgeAngleMethod", "1"}});
    for (int box : {field::RBevelModifier, field::LBevelModifier, field::REdgeAngle, field::LEdgeAngle})
        model.txtFields[box].text = QStringLiteral("5.00");
    model.txtFields[field::Manufacturer] = {QStringLiteral("  Acme "), 0, 0, true, true};
    model.txtFields[field::StyleName] = {QStringLiteral(" as stored "), 0, 0, true, false};
    // The text "?" in DBL is cleared by the save.
    model.txtFields[field::DBL].text = QStringLiteral("?");
    model.CleanDataBeforeSaving();
    EXPECT_EQ(model.txtFields[field::RBevelModifier].text, QString());
    EXPECT_EQ(model.txtFields[field::LBevelModifier].text, "5.00");
    EXPECT_EQ(model.txtFields[field::REdgeAngle].text, "5.00");
    EXPECT_EQ(model.txtFields[field::LEdgeAngle].text, QString());
    EXPECT_EQ(model.txtFields[field::Manufacturer].text, "Acme"); // typed text is trimmed
    EXPECT_EQ(model.txtFields[field::StyleName].text, " as stored ");
    EXPECT_EQ(model.txtFields[field::DBL].text, QString());
    EXPECT_FALSE(row.values.contains("R-ROUGHTOOLID")); // a tool list left as loaded writes nothing
    choose(FrameTypeList, FrameMetal);
    model.CleanDataBeforeSaving();
    // A changed frame type is written out by CleanDataBeforeSaving, as code 2 for Metal.
    EXPECT_EQ(row.values["R-ETYPE"], QVariant(2));
}

TEST_F(JobSettingsTest, NewRecordDefaultsAndTheLeftEyeFollowingTheRight)
{
    // A new record: no row yet, then the defaults.
    model.setRow(nullptr);
    // Every check box is set first so that the defaults visibly clear them. Box 6 is not asserted.
    for (Qt::CheckState &box : model.Checkfields)
        box = Qt::Checked;
    model.txtFields[field::LShelfData].text.clear();
    model.LoadJobSettings();
    // Following must be enabled before the defaults are applied, so the left lists copy the right
    // ones from the start.
    model.NewRecordFollowsRight = true;
    model.SetDefaultsForNewJob();
    for (int box : {0, 1, 2, 3, 4, 5, 7})
        EXPECT_EQ(model.Checkfields[box], Qt::Unchecked) << box;
    EXPECT_EQ(code(FrameTypeList), FramePlastic);
    EXPECT_EQ(code(RLensMaterialList), 2);
    EXPECT_EQ(code(LLensMaterialList), 2);
    EXPECT_EQ(model.txtFields[field::REdgeAngle].text, "0.0");
    EXPECT_EQ(model.ComboFields(LRoughToolList).entries, model.ComboFields(RRoughToolList).entries);
    // Plastic keeps "Bevel" as a seventh shelf entry, and the left shelf list still starts at code
    // 0.
    EXPECT_EQ(texts(LShelfPlacementList).size(), 7);
    EXPECT_EQ(code(LShelfPlacementList), 0);

    // Following: the left list repeats the right list and its choice.
    choose(RBevelPlacementList, 2);
    EXPECT_EQ(model.ComboFields(LBevelPlacementList).entries, model.ComboFields(RBevelPlacementList).entries);
    EXPECT_EQ(code(LBevelPlacementList), 2);
    EXPECT_TRUE(shown(field::LBevelModifier));
    choose(RFinishToolList, 18);
    EXPECT_EQ(code(LFinishToolList), 18);
    // ... except where the left shelf rule forces "None".
    model.txtFields[field::RShelfData].text = QStringLiteral("10;10;10");
    choose(RShelfPlacementList, 1);
    EXPECT_EQ(code(LShelfPlacementList), 0);

    // Focusing the left material list or a right control does not end it.
    model.ComboFields_GotFocus(LLensMaterialList);
    model.ComboFields_GotFocus(RBevelPlacementList);
    model.Checkfields_GotFocus(2);
    EXPECT_TRUE(model.NewRecordFollowsRight);
    choose(RBevelPlacementList, 3);
    EXPECT_EQ(code(LBevelPlacementList), 3);
}

TEST_F(JobSettingsTest, FocusOnALeftControlEndsTheFollowing)
{
    // These six list indexes and three check boxes each end the following when focused.
    const std::pair<bool, int> focus[] = {{true, 6},  {true, 7},  {true, 8}, {true, 10}, {true, 13},
                                          {true, 14}, {false, 3}, {false, 4}, {false, 5}};
    for (const auto &[isList, index] : focus) {
        load({{"R-EType", 1}});
        model.NewRecordFollowsRight = true;
        choose(RBevelPlacementList, 1);
        // After focus the flag must be false, so the right choice of 3 is no longer copied and the
        // left keeps 1.
        isList ? model.ComboFields_GotFocus(index) : model.Checkfields_GotFocus(index);
        EXPECT_FALSE(model.NewRecordFollowsRight) << index;
        choose(RBevelPlacementList, 3);
        EXPECT_EQ(code(LBevelPlacementList), 1) << index;
        // Copying does nothing once the following has ended.
        model.CopyComboList(RBevelPlacementList, LBevelPlacementList);
        EXPECT_EQ(code(LBevelPlacementList), 1) << index;
    }
}

TEST_F(JobSettingsTest, Caption)
{
    // 36 points of 25 mm with one dent of 21.1125 mm: a 12.5 mm tool fits.
    QStringList dent;
    for (int i = 0; i < 36; ++i)
        dent << (i == 9 ? QStringLiteral("21.1125") : QStringLiteral("25"));
    QStringList circle;
    for (int i = 0; i < 36; ++i)
        circle << QStringLiteral("25");
    auto &t = model.txtFields;
    t[field::Manufacturer].text = QStringLiteral("Acme");
    t[field::StyleName].text = QStringLiteral("Nova");
    t[field::EyeSize].text = QStringLiteral("52");
    t[field::RTraceData].text = dent.join(QLatin1Char(';'));

    struct Case {
        const char *id, *style, *leftTrace, *expected;
    } cases[] = {
        {"-1", "Nova", "", "Acme Nova 52 eye"},
        {"abc", "Nova", "", "Acme Nova 52 eye"},
        {"7", "Nova", "", "Acme Nova 52 eye (12.5/0)"},
        {"7", "", "", "Acme  (12.5/0)"},
        {"0", "Nova", "circle", "Acme Nova 52 eye (20/0)"},
    };
    for (const Case &c : cases) {
        app::CurrentRecordId = QString::fromLatin1(c.id);
        t[field::StyleName].text = QString::fromLatin1(c.style);
        t[field::LTraceData].text = QString::fromLatin1(c.leftTrace) == "circle" ? circle.join(QLatin1Char(';')) : QString();
        model.UpdateCaption();
        EXPECT_EQ(model.Caption, QString::fromLatin1(c.expected));
    }
    // With shelf data filled in, the second size changes from 0 to 20.
    t[field::LShelfData].text = circle.join(QLatin1Char(';'));
    model.UpdateCaption();
    EXPECT_EQ(model.Caption, "Acme Nova 52 eye (20/20)");
}

TEST_F(JobSettingsTest, ToolPictures)
{
    // A 40 by 200 image is written for one tool, plus a file that is not an image. Tools 14, 27
    // and 9 are mounted.
    QDir().mkpath(app::joinPath(app::AppPath, QStringLiteral("Images/Tools")));
    QImage(40, 200, QImage::Format_RGB32).save(app::joinPath(app::AppPath, "Images/Tools/cutter_20mm.png"));
    testsupport::writeFile(app::joinPath(app::AppPath, QStringLiteral("Images/Tools/mill_half_4fl.png")),
                           "not a picture");
    testsupport::writeFile(app::ToolsIniPath, "[Installed Tools]\r\nToolID14=1\r\nToolID27=1\r\nToolID9=1\r\n");
    mod_Quarn_ToolInfo::LoadToolTable();
    load({{"R-EType", 1}, {"R-FinishToolID", 14}, {"L-FinishToolID", 27}, {"L-ShelfToolID", 9}});
    // The box height is fixed at 331, so the width scales by 331/200 = 1.655 and comes to 40 ×
    // 1.655 = 66.2.
    for (ToolPicture &p : model.ThisToolImage)
        p.height = 331;

    model.ShowToolImage(RFinishToolList);
    const ToolPicture &right = model.ThisToolImage[0];
    EXPECT_TRUE(right.visible);
    EXPECT_EQ(right.picture, app::joinPath(app::AppPath, "Images/Tools/cutter_20mm.png"));
    EXPECT_DOUBLE_EQ(right.width, 40 * numtext::roundTo(331.0 / 200, 12));
    EXPECT_DOUBLE_EQ(right.height, 331);

    // The left box shows its own picture and leaves the right one alone;
    // a file that is no picture shows an empty box.
    model.ShowToolImage(LFinishToolList);
    // A file that cannot be read as an image still shows the box, but with an empty picture path.
    EXPECT_TRUE(model.ThisToolImage[1].visible);
    EXPECT_TRUE(model.ThisToolImage[1].picture.isEmpty());
    EXPECT_TRUE(right.visible);

    // "None", a missing file and a list that is no tool list hide both.
    const std::pair<int, const char *> hiding[] = {{RShelfToolList, "None"}, {LShelfToolList, "missing file"},
                                                   {RBevelPlacementList, "no tool list"}};
    for (const auto &[list, why] : hiding) {
        // The right picture is shown again before each case, so a case proves it hides both boxes
        // and clears the right path.
        model.ShowToolImage(RFinishToolList);
        model.ShowToolImage(list);
        EXPECT_FALSE(model.ThisToolImage[0].visible) << why;
        EXPECT_FALSE(model.ThisToolImage[1].visible) << why;
        EXPECT_TRUE(model.ThisToolImage[0].picture.isEmpty()) << why;
    }

    // Focus shows a tool list's picture; leaving hides it.
    model.ComboFields_GotFocus(RFinishToolList);
    EXPECT_TRUE(right.visible);
    model.ComboFields_LostFocus();
    EXPECT_FALSE(right.visible);
}

TEST_F(JobSettingsTest, HintsAndHighlights)
{
    struct Case {
        char kind; // c check box, l list, t text box
        int index;
        const char *hint;
    } cases[] = {
        {'c', 3, "Check box to polish lens edge"},
        {'c', 7, "Check to allow entry of lens specific information for this job"},
        {'c', 6, ""},
        {'l', 0, "Select type of frame for these lenses."},
        {'l', 5, "Select type of material being edged."},
        {'l', 14, "Select the shelving option for this lens."},
        {'l', 15, ""},
        {'l', -1, ""},
        {'t', 1, "Optional - Enter frame UPC code(s) separating each one with a semi-colon (;)."},
        {'t', 16, "Enter the desired base curve bevel to edge."},
        {'t', 26, "Enter job number via keypad or barcode."},
        {'t', 28, ""},
        {'t', 31, ""},
    };
    for (const Case &c : cases) {
        model.Helptxt = QStringLiteral("old");
        c.kind == 'c' ? model.ShowHelpCheck(c.index)
                      : c.kind == 'l' ? model.ShowHelpCombo(c.index) : model.ShowHelpText(c.index);
        EXPECT_EQ(model.Helptxt, QString::fromLatin1(c.hint)) << c.kind << c.index;
    }
    // Only the text before " (;)." is a translation key. The suffix is appended untranslated,
    // which gives "Codes (;).".
    testsupport::writeFile(folder.file(QStringLiteral("english.csv")),
                           "\"Optional - Enter frame UPC code(s) separating each one with a semi-colon\",Codes\r\n");
    modTranslate::LoadTranslations();
    model.ShowHelpText(field::UPC);
    EXPECT_EQ(model.Helptxt, "Codes (;).");

    // Focusing one list does not clear the highlight on another; both rough lists are yellow
    // afterwards.
    model.ComboFields_GotFocus(RRoughToolList);
    model.ComboFields_GotFocus(LRoughToolList);
    EXPECT_EQ(model.ComboFields(RRoughToolList).backColor, Yellow);
    // Every list except the one passed is set back to white, and -1 keeps none yellow.
    model.ResetComboHighlights(LRoughToolList);
    EXPECT_EQ(model.ComboFields(RRoughToolList).backColor, White);
    EXPECT_EQ(model.ComboFields(LRoughToolList).backColor, Yellow);
    model.ResetComboHighlights(-1);
    for (int i = 0; i < ComboCount; ++i)
        EXPECT_EQ(model.ComboFields(i).backColor, White) << i;
}

TEST(JobSettingsRecord, LoadsAndSavesAFrameInventoryRow)
{
    testsupport::TestDatabase database;
    ASSERT_TRUE(database.isOpen());
    testsupport::writeFile(app::ToolsIniPath, "[Installed Tools]\r\nToolID14=1\r\nToolID18=1\r\n");
    mod_Quarn_ToolInfo::LoadToolTable();
    // The frame type and edge method are stored as text, material 4 is not offered, and finishing
    // tool 99 is not mounted.
    ASSERT_EQ(db::Execute(QStringLiteral("insert into FrameInventory ([R-ETYPE], [R-EdgeAngleMethod], "
                                         "[R-RoughToolID], [R-FinishToolID], [L-LMatType], [L-FinishToolID]) "
                                         "values ('3', '1', 18, 99, 4, 18)")),
              1);
    db::Recordset rs;
    ASSERT_TRUE(rs.open(QStringLiteral("select * from [FrameInventory]")));
    RecordsetJobRow row(rs);
    JobSettings model;
    model.setRow(&row);
    model.LoadJobSettings();
    EXPECT_EQ(model.ComboFields(FrameTypeList).text(), "Rimless");
    EXPECT_EQ(model.ComboFields(REdgeAngleMethodList).chosenCode(), 1);
    EXPECT_EQ(model.ComboFields(LLensMaterialList).chosenCode(), std::nullopt); // 4: not offered
    EXPECT_EQ(model.ComboFields(RFinishToolList).text(), "Tool 99 (not mounted)");

    // Lists left as loaded keep their columns, tools not mounted included.
    model.CleanDataBeforeSaving();
    ASSERT_TRUE(rs.update()) << rs.lastError().toStdString();
    ASSERT_TRUE(rs.open(QStringLiteral("select * from [FrameInventory]")));
    EXPECT_EQ(rs.value(QStringLiteral("R-RoughToolID")), QVariant(qlonglong(18)));
    EXPECT_EQ(rs.value(QStringLiteral("R-FinishToolID")), QVariant(qlonglong(99)));
    EXPECT_EQ(rs.value(QStringLiteral("L-FinishToolID")), QVariant(qlonglong(18)));
    EXPECT_TRUE(rs.isNull(QStringLiteral("R-ShelfToolID")));
    EXPECT_EQ(rs.text(QStringLiteral("R-ETYPE")), "3");
    EXPECT_TRUE(rs.isNull(QStringLiteral("L-ETYPE")));

    // A changed frame type rewrites the tool lists it refills.
    model.SetListIndex(FrameTypeList, 1); // Metal
    model.CleanDataBeforeSaving();
    ASSERT_TRUE(rs.update()) << rs.lastError().toStdString();
    ASSERT_TRUE(rs.open(QStringLiteral("select * from [FrameInventory]")));
    EXPECT_EQ(rs.text(QStringLiteral("R-ETYPE")), "2");
    EXPECT_EQ(rs.text(QStringLiteral("L-ETYPE")), "2");
}
