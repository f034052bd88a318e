// Stored rows opened in the record editor, walked through and saved without an
// edit come back byte for byte: imported packets, a row at the limits of every
// field, a long outline, job numbers with letters, unknown frame types, shelf
// settings without shelf data and frame types the state timer locks.

#include "record_window_fixture.h"

#include "base/config_helpers.h"
#include "base/number_text.h"
#include "db/db_connection.h"
#include "import/edger/edger_import.h"
#include "support/test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{

struct StoredRow {
    QString name;
    qlonglong id;
};

// Every column of the row: name, type and value.
QStringList rowImage(qlonglong id)
{
    QSqlQuery q(mod_Quarn_DB::DbConnection());
    q.prepare(QStringLiteral("select * from [FrameInventory] where [ID] = ?"));
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        return {QStringLiteral("no row %1").arg(id)};
    QStringList out;
    const QSqlRecord record = q.record();
    for (int i = 0; i < record.count(); ++i) {
        const QVariant v = q.value(i);
        const QString type = v.isNull() ? QStringLiteral("NULL") : QString::fromLatin1(v.typeName());
        const QString bytes = v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                              : v.typeId() == QMetaType::Double   ? QString::number(v.toDouble(), 'g', 17)
                                                                  : v.toString();
        out << record.fieldName(i) + QStringLiteral(" ") + type + QStringLiteral(" [") + bytes + QStringLiteral("]");
    }
    return out;
}

// A closed outline of `points` radii written as the shape editor writes numbers.
QString outline(int points, double radius)
{
    QStringList radii;
    for (int i = 0; i < points; ++i)
        radii << numtext::shortest(radius + 3.123456789 * std::sin(i * 6.283185307179586 / points));
    return radii.join(QLatin1Char(';'));
}

QString angles(int points)
{
    QStringList list;
    for (int i = 0; i < points; ++i)
        list << numtext::shortest(i * 360.0 / points);
    return list.join(QLatin1Char(';'));
}

enum class Walk { Tab, Click };
enum class Road { Save, AltV, ExitYes };

} // namespace

class StoredRowsRoundTrip : public RecordWindowTest
{
protected:
    void SetUp() override
    {
        RecordWindowTest::SetUp();
        mod_Quarn_Config::InitLensMaterials();
        // A cutter (14) and a mill (9) mounted: the tool lists have entries to choose.
        testsupport::writeFile(app::ToolsIniPath, "[Installed Tools]\r\nToolID14=1\r\nToolID9=1\r\n");
    }

    // Imports a packet as the Import command does; the new row's ID.
    qlonglong import(const QString &path)
    {
        edgerimport::ImportContext context;
        context.OverwriteTraceCheck = true;
        context.CommandLineJobMode = false;
        context.readFile = [](const QString &file) { return testsupport::readFile(file); };
        const QString before = app::CurrentRecordId;
        const importing::Outcome outcome = edgerimport::ImportThisQuarnJobFile(path, path, context).outcome;
        if (outcome != importing::Outcome::Added || app::CurrentRecordId == before)
            return -1;
        return app::CurrentRecordId.toLongLong();
    }

    QList<StoredRow> storedRows()
    {
        QList<StoredRow> rows;
        const QString root = QStringLiteral(VANTREL_TEST_DATA);
        for (const char *folder : {"packets", "edger"}) {
            QDir dir(root + QLatin1Char('/') + QLatin1String(folder));
            for (const QString &name : dir.entryList({QStringLiteral("*.vca")}, QDir::Files, QDir::Name)) {
                const qlonglong id = import(dir.filePath(name));
                if (id > 0)
                    rows.append({name, id});
            }
        }
        // A job number that begins with a letter, no frame or edge type.
        const QString made = db.file(QStringLiteral("letters.oma"));
        testsupport::writeFile(made, "REQ=FIL\r\nJOB=L419413101\r\nDO=B\r\nFMFR=Public\r\nFRAM=Sample\r\n"
                                     "EYESIZ=52.5\r\nDBL=17.5\r\nTRCFMT=1;8;E;R;F\r\nR=2500;2450;2300;2450;"
                                     "2500;2450;2300;2450\r\nTRCFMT=1;8;E;L;F\r\nR=2500;2450;2300;2450;2500;2450;"
                                     "2300;2450\r\n");
        rows.append({QStringLiteral("letters.oma"), import(made)});
        EXPECT_GT(rows.back().id, 0) << "the made packet did not import";

        // Every field at its longest or at an unusual value.
        rows.append({QStringLiteral("limits"),
                     addFrame({{"JOB", "A-77-12345678"},
                               {"UPC", "ABC-5"},
                               {"Manufacturer", QString(255, QLatin1Char('M'))},
                               {"Style Name", " padded  "},
                               {"EyeSize", "52.5"},
                               {"Type", "Unknown"},
                               {"R-ETYPE", "?"},
                               {"L-ETYPE", "-"},
                               {"DBL", 55.0},
                               {"R-FCRV", 25.0},
                               {"R-EdgeAngle", 45},
                               {"R-BEVP", 99},
                               {"L-BEVP", 3},
                               {"R-BEVC", 4.123},
                               {"R-BEVM", 0.5},
                               {"R-SHLFP", 0},
                               {"R-SHLFC", 7.5},
                               {"R-SHLFM", -1.25},
                               {"R-EdgeAngleMethod", "1 fixed"},
                               {"R-RoughToolID", 9999},
                               {"R-LMatType", 77},
                               {"R-Polish", 5},
                               {"Notes", "line one\r\nline two  "},
                               {"Remarks", "?"},
                               {"R-TraceData", outline(2400, 25)},
                               {"R-TraceUnevenAngles", angles(2400)},
                               {"L-TraceData", outline(2400, 24.5)}})});
        // Shelf settings without shelf data: on both eyes, and beside a shelf on the other eye.
        const QVariantMap plastic{{"Type", "Plastic"}, {"R-ETYPE", 1}, {"L-ETYPE", 1}};
        const QVariantMap shelfSettings{{"R-SHLFP", 3}, {"R-SHLFC", "4.5"}, {"R-SHLFM", "0.25"},
                                        {"R-ShelfToolID", "9"}, {"L-SHLFP", 5}, {"L-SHLFM", "-1.5"},
                                        {"L-ShelfToolID", "9"}};
        const auto with = [](QVariantMap row, const QVariantMap &more) {
            row.insert(more);
            return row;
        };
        rows.append({QStringLiteral("shelf settings, no shelf"), addFrame(with(plastic, shelfSettings))});
        rows.append({QStringLiteral("shelf settings, left shelf only"),
                     addFrame(with(with(plastic, shelfSettings), {{"L-ShelfData", outline(400, 22)}}))});
        rows.append({QStringLiteral("shelf settings, right shelf only"),
                     addFrame(with(with(plastic, shelfSettings), {{"R-ShelfData", outline(400, 22)}}))});
        // Edge-finish segments on both eyes of a frame stored as Plastic with a Bevel shelf.
        rows.append({QStringLiteral("segments on both eyes"),
                     addFrame(with(plastic, {{"R-BevelDetail", "R;1;0;9000"},
                                             {"L-BevelDetail", "L;2;0;4500"},
                                             {"R-BEVP", 2},
                                             {"R-SHLFP", 6},
                                             {"R-SHLFM", "1.25"},
                                             {"R-ShelfData", outline(400, 22)}}))});
        rows.append({QStringLiteral("job GOODONE, no UPC"), addFrame({{"JOB", "GOODONE"}, {"Manufacturer", "Edger"}})});
        rows.append({QStringLiteral("job W3B, UPC 555"), addFrame({{"JOB", "W3B"}, {"UPC", "555"}, {"Type", "Metal"},
                                                                   {"R-ETYPE", "2"}, {"L-ETYPE", "2"}})});
        return rows;
    }

    void walk(Walk how)
    {
        // The state timer ticks while the window is open (the fixture stopped it).
        window->Timer1_Timer();
        const QList<QWidget *> order = window->tabOrder();
        if (how == Walk::Tab) {
            for (qsizetype i = 0; i < order.size() + 2; ++i) {
                QWidget *focused = QApplication::focusWidget();
                ASSERT_NE(focused, nullptr) << "no focus after " << i << " tabs";
                QTest::keyClick(focused, Qt::Key_Tab);
                QApplication::processEvents();
            }
        } else {
            for (QWidget *w : order) {
                if (!w->isVisible())
                    continue;
                if (auto *multi = qobject_cast<QPlainTextEdit *>(w))
                    QTest::mouseClick(multi->viewport(), Qt::LeftButton);
                else if (qobject_cast<QLineEdit *>(w))
                    QTest::mouseClick(w, Qt::LeftButton);
                else // a click would choose or tick: the focus as a click gives it
                    w->setFocus(Qt::MouseFocusReason);
                QApplication::processEvents();
            }
        }
        // The detail tab's boxes, the outline texts among them.
        // As the keyboard sends it: to an open list, if the walk left one open.
        QTest::keyClick(window->windowHandle(), Qt::Key_S, Qt::ControlModifier);
        window->SSTab2->setCurrentIndex(2);
        QApplication::processEvents();
        int detailBoxes = 0;
        for (QWidget *w : window->txtFields) {
            if (!w || !w->isVisible() || !window->SSTab2->widget(2)->isAncestorOf(w))
                continue;
            QTest::mouseClick(w, Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_TRUE(w->hasFocus());
            ++detailBoxes;
        }
        EXPECT_EQ(detailBoxes, 16);
        window->SSTab2->setCurrentIndex(0);
        focus(window->txtFields[records::field::Manufacturer]);
        window->Timer1_Timer();
    }

    void save(Road road, platform::ScriptedPrompt &prompt)
    {
        switch (road) {
        case Road::Save:
            QTest::mouseClick(window->cmdUpdate, Qt::LeftButton);
            break;
        case Road::AltV:
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::AltModifier);
            break;
        case Road::ExitYes:
            prompt.answers = {platform::Answer::Yes};
            QTest::mouseClick(window->Command1, Qt::LeftButton);
            EXPECT_TRUE(window->Unloaded());
            break;
        }
        QApplication::processEvents();
    }
};

TEST_F(StoredRowsRoundTrip, OpeningWalkingAndSavingChangesNoColumn)
{
    const QList<StoredRow> rows = storedRows();
    ASSERT_GE(rows.size(), 8);
    const struct {
        Walk walk;
        Road road;
        const char *name;
    } ways[] = {{Walk::Tab, Road::Save, "Tab, Save"},
                {Walk::Tab, Road::AltV, "Tab, Alt+V"},
                {Walk::Tab, Road::ExitYes, "Tab, Exit -> Yes"},
                {Walk::Click, Road::Save, "clicks, Save"}};
    for (const StoredRow &row : rows) {
        if (row.id <= 0)
            continue;
        const QStringList before = rowImage(row.id);
        for (const auto &way : ways) {
            SCOPED_TRACE(row.name.toStdString() + ": " + way.name);
            platform::ScopedScriptedPrompt prompt;
            open(QString::number(row.id));
            walk(way.walk);
            save(way.road, *prompt);
            for (const platform::MessageRequest &shown : prompt->shown)
                EXPECT_EQ(shown.title, QStringLiteral("Save Current Job")) << shown.text.toStdString();
            const QStringList after = rowImage(row.id);
            ASSERT_EQ(after.size(), before.size());
            for (qsizetype i = 0; i < before.size(); ++i)
                EXPECT_TRUE(after[i] == before[i]) << "was " << before[i].left(160).toStdString() << " ("
                                                   << before[i].size() << ")\nnow " << after[i].left(160).toStdString()
                                                   << " (" << after[i].size() << ")";
            window.reset();
        }
    }
}

// The first focus: Manufacturer on a stored row with a UPC, Job # otherwise;
// a limit holds what is typed, not what is stored.
TEST_F(StoredRowsRoundTrip, TheFirstFocusAndTheTypingLimits)
{
    const qlonglong withUpc = addFrame({{"JOB", "W3B"}, {"UPC", "555"}});
    const qlonglong longJob = addFrame({{"JOB", "A-77-12345678"}});
    const struct {
        QString id;
        int focused;
    } cases[] = {{QString::number(withUpc), records::field::Manufacturer},
                 {QString::number(longJob), records::field::Job},
                 {QStringLiteral("-1"), records::field::Job}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        open(c.id);
        EXPECT_EQ(QApplication::focusWidget(), window->txtFields[c.focused]);
        window.reset();
    }
    open(QString::number(longJob));
    auto *job = qobject_cast<QLineEdit *>(window->txtFields[records::field::Job]);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->text(), QStringLiteral("A-77-12345678"));
    job->end(false);
    QTest::keyClicks(job, QStringLiteral("9"));
    EXPECT_EQ(job->text(), QStringLiteral("A-77-12345678")); // no longer than it was
    job->selectAll();
    QTest::keyClicks(job, QStringLiteral("W3B-1234567890"));
    EXPECT_EQ(job->text(), QStringLiteral("W3B-12345678"));
    platform::ScopedScriptedPrompt prompt;
    QTest::mouseClick(window->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(stored(longJob, "JOB").toString(), QStringLiteral("W3B-12345678"));
}

// A job number with letters survives an edit elsewhere and is kept when typed.
TEST_F(StoredRowsRoundTrip, JobNumbersWithLettersSurviveEditsAndTyping)
{
    const qlonglong id = addFrame({{"JOB", "GOODONE"}, {"Manufacturer", "Edger"}});
    open(QString::number(id));
    platform::ScopedScriptedPrompt prompt;
    auto *manufacturer = qobject_cast<QLineEdit *>(window->txtFields[records::field::Manufacturer]);
    focus(manufacturer);
    QTest::keyClicks(manufacturer, QStringLiteral("Renamed"));
    walk(Walk::Tab);
    QTest::mouseClick(window->cmdUpdate, Qt::LeftButton);
    EXPECT_EQ(stored(id, "Manufacturer").toString(), QStringLiteral("Renamed"));
    EXPECT_EQ(stored(id, "JOB").toString(), QStringLiteral("GOODONE"));
    EXPECT_TRUE(stored(id, "UPC").isNull());

    auto *job = qobject_cast<QLineEdit *>(window->txtFields[records::field::Job]);
    focus(job);
    job->selectAll();
    QTest::keyClicks(job, QStringLiteral("W3B"));
    focus(manufacturer);
    QTest::keyClick(manufacturer, Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(stored(id, "JOB").toString(), QStringLiteral("W3B"));
    EXPECT_EQ(window->fieldWidgetText(records::field::Job), QStringLiteral("W3B"));
}

// The state timer's rules follow what the user changes: a shelf list picked,
// shelf data or edge-finish segments handed back by the shape editor are
// written, with what the rules then choose.
TEST_F(StoredRowsRoundTrip, TheTimersRulesStillFollowTheUsersEdits)
{
    const QString shelf = outline(400, 22);
    const QVariantMap shelves{{"Type", "Plastic"},   {"R-ETYPE", 1},        {"L-ETYPE", 1},
                              {"R-SHLFP", 6},        {"R-SHLFC", "4.5"},    {"R-SHLFM", "0.25"},
                              {"R-ShelfToolID", "9"}, {"R-ShelfData", shelf}, {"L-SHLFP", 3},
                              {"L-SHLFC", "5.5"},    {"L-SHLFM", "-1.5"},   {"L-ShelfToolID", "9"},
                              {"L-ShelfData", shelf}};
    using Column = std::pair<const char *, const char *>;
    const struct {
        const char *name;
        std::function<void()> edit;
        std::vector<Column> stored;
    } cases[] = {
        {"right placement picked",
         [&] {
             QComboBox *box = window->ComboFields[jobs::RShelfPlacementList];
             const int position = box->findText(QStringLiteral("Base"));
             box->setCurrentIndex(position);
             emit box->activated(position);
         },
         {{"R-SHLFP", "3"}, {"R-SHLFC", "4.5"}, {"L-SHLFP", "3"}}},
        {"right shelf removed",
         [&] { window->model().SetFieldText(records::exchange::RShelfData, QString()); },
         {{"R-SHLFP", "0"}, {"R-SHLFC", "4.5"}, {"R-SHLFM", "NULL"}, {"R-ShelfToolID", "0"}, {"L-SHLFP", "3"}}},
        {"left shelf removed",
         [&] { window->model().SetFieldText(records::exchange::LShelfData, QString()); },
         {{"L-SHLFP", "0"}, {"L-SHLFC", "NULL"}, {"L-SHLFM", "NULL"}, {"L-ShelfToolID", "0"}, {"R-SHLFP", "6"}}},
        {"segments on both eyes",
         [&] {
             window->model().SetFieldText(records::exchange::RBevelDetail, QStringLiteral("R;1;0;9000"));
             window->model().SetFieldText(records::exchange::LBevelDetail, QStringLiteral("L;2;0;4500"));
         },
         {{"Type", "Custom"}, {"R-ETYPE", "5"}, {"L-ETYPE", "5"}, {"R-SHLFP", "0"}, {"L-SHLFP", "3"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qlonglong id = addFrame(shelves);
        open(QString::number(id));
        window->Timer1_Timer();
        c.edit();
        QApplication::processEvents();
        window->Timer1_Timer();
        platform::ScopedScriptedPrompt prompt;
        ASSERT_TRUE(window->cmdUpdate_Click());
        for (const auto &[column, value] : c.stored) {
            const QVariant now = stored(id, QString::fromLatin1(column));
            EXPECT_EQ(now.isNull() ? std::string("NULL") : now.toString().toStdString(), value) << column;
        }
        window.reset();
    }
}
