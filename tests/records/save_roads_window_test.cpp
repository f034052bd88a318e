// Every way the record editor saves (the Save button, Alt+V, Esc and Alt+X
// answered Yes) runs the same field checks, names and focuses the field a
// failed save refused, and keeps the window as it is while another
// workstation holds the database.

#include "records/frm_frame_edit_high_res.h"

#include "db/db_connection.h"
#include "record_window_fixture.h"
#include "support/fault_injection.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <functional>
#include <memory>

namespace
{

enum class Road { SaveButton, AltV, EscYes, AltXYes };
constexpr Road Roads[] = {Road::SaveButton, Road::AltV, Road::EscYes, Road::AltXYes};

const char *roadName(Road road)
{
    switch (road) {
    case Road::SaveButton:
        return "Save button";
    case Road::AltV:
        return "Alt+V";
    case Road::EscYes:
        return "Esc, Yes";
    case Road::AltXYes:
        return "Alt+X, Yes";
    }
    return "";
}

bool closesOnSuccess(Road road) { return road == Road::EscYes || road == Road::AltXYes; }

const QString Unable = QStringLiteral("Unable to save! Required data is missing or invalid.");

} // namespace

class SaveRoadsTest : public RecordWindowTest
{
protected:
    // Saves by `road`, answering Yes to Exit's question.
    void take(Road road)
    {
        if (closesOnSuccess(road))
            prompt->answers.push_back(platform::Answer::Yes);
        switch (road) {
        case Road::SaveButton:
            QTest::mouseClick(window->cmdUpdate, Qt::LeftButton);
            break;
        case Road::AltV:
            QTest::keyClick(keyboard(), Qt::Key_V, Qt::AltModifier);
            break;
        case Road::EscYes:
            QTest::keyClick(keyboard(), Qt::Key_Escape);
            break;
        case Road::AltXYes:
            QTest::keyClick(keyboard(), Qt::Key_X, Qt::AltModifier);
            break;
        }
        QApplication::processEvents();
    }
    // Types into a field as the user does: the focus in it, its text replaced.
    void type(int field, const QString &text)
    {
        QWidget *box = window->txtFields[field];
        focus(box);
        if (auto *line = qobject_cast<QLineEdit *>(box))
            line->selectAll();
        else
            static_cast<QPlainTextEdit *>(box)->selectAll();
        QTest::keyClicks(box, text);
        QApplication::processEvents();
    }
    QStringList shownTexts() const
    {
        QStringList texts;
        for (int i = 0; i < records::TextFieldCount; ++i)
            texts << window->fieldWidgetText(i);
        return texts;
    }
    // The messages shown, Exit's question left out.
    QList<platform::MessageRequest> messages()
    {
        QList<platform::MessageRequest> shown;
        for (const platform::MessageRequest &m : prompt->shown) {
            if (m.title != QLatin1String("Save Current Job"))
                shown << m;
        }
        return shown;
    }
    QWidget *focused() const { return QApplication::focusWidget(); }

    platform::ScopedScriptedPrompt prompt;
};

TEST_F(SaveRoadsTest, EveryRoadChecksTheFieldBeingEdited)
{
    const struct {
        int field;
        const char *typed; // nullptr: passed through as stored
        const char *column;
        const char *stored;
    } cases[] = {
        {28, "55", "DBL", "50"},
        {10, "25", "R-FCRV", "20"},
        {records::field::Job, "W3B", "JOB", "W3B"},      // letters make a job number
        {records::field::Job, nullptr, "JOB", "L419413101"}, // the check leaves a stored text as it is
    };
    for (const Road road : Roads) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(roadName(road)) + " " + c.column + " " + (c.typed ? c.typed : "as stored"));
            const qlonglong id =
                addFrame({{"JOB", "L419413101"}, {"UPC", "4711"}, {"Manufacturer", "Acme"}, {"DBL", 52}});
            open(QString::number(id));
            prompt->shown.clear();
            if (c.typed)
                type(c.field, QString::fromLatin1(c.typed));
            else
                focus(window->txtFields[c.field]);
            take(road);
            EXPECT_TRUE(messages().isEmpty());
            EXPECT_EQ(window->Unloaded(), closesOnSuccess(road));
            EXPECT_EQ(stored(id, QString::fromLatin1(c.column)).toString(), QString::fromLatin1(c.stored));
            window.reset();
        }
    }

    // A UPC another row carries is refused on a new row: the window stays open on it.
    addFrame({{"UPC", "555"}, {"JOB", "J0"}});
    for (const Road road : Roads) {
        SCOPED_TRACE(roadName(road));
        open(QStringLiteral("-1"));
        type(records::field::Job, QStringLiteral("J2"));
        type(records::field::UPC, QStringLiteral("555"));
        prompt->shown.clear();
        take(road);
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages()[0].text.startsWith(QStringLiteral("An item in the")));
        EXPECT_FALSE(window->Unloaded());
        EXPECT_TRUE(window->isEnabled());
        EXPECT_EQ(focused(), window->txtFields[records::field::UPC]);
        EXPECT_EQ(app::CurrentRecordId, QStringLiteral("-1"));
        EXPECT_EQ(count(QStringLiteral("select * from [FrameInventory] where [UPC] = '555'")), 1);
        window.reset();
    }
}

TEST_F(SaveRoadsTest, AFailedSaveNamesTheFieldAndFocusesIt)
{
    for (const Road road : Roads) {
        SCOPED_TRACE(roadName(road));
        const qlonglong id = addFrame({{"JOB", "J1"}, {"UPC", "4711"}, {"Style Name", "Round"}});
        open(QString::number(id));
        // Longer than its column takes; the focus then moves on.
        type(3, QString(256, QLatin1Char('n')));
        type(2, QStringLiteral("Acme"));
        prompt->shown.clear();
        take(road);
        ASSERT_EQ(messages().size(), 1);
        EXPECT_EQ(messages()[0].text, Unable + QStringLiteral("\n\nName"));
        EXPECT_EQ(messages()[0].title, QStringLiteral("Missing Data"));
        EXPECT_FALSE(window->Unloaded());
        EXPECT_TRUE(window->isEnabled());
        EXPECT_EQ(focused(), window->txtFields[3]);
        EXPECT_EQ(window->fieldWidgetText(3), QString(256, QLatin1Char('n')));
        EXPECT_EQ(stored(id, "Style Name").toString(), QStringLiteral("Round"));
        // The window stays usable: the corrected field saves by the same road.
        QTest::keyClicks(window->txtFields[3], QStringLiteral("Oval"));
        prompt->shown.clear();
        take(road);
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_EQ(stored(id, "Style Name").toString(), QStringLiteral("Oval"));
        EXPECT_EQ(stored(id, "Manufacturer").toString(), QStringLiteral("Acme"));
        EXPECT_EQ(window->Unloaded(), closesOnSuccess(road));
        window.reset();
    }
}

TEST_F(SaveRoadsTest, ABusyDatabaseSaysSoAndKeepsTheWindowAsItIs)
{
    struct KeepTimeout {
        int milliseconds = mod_Quarn_DB::BusyTimeout();
        ~KeepTimeout() { mod_Quarn_DB::SetBusyTimeout(milliseconds); }
    } keep;
    mod_Quarn_DB::SetBusyTimeout(50);
    ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
    const struct {
        const char *name;
        testsupport::LockKind kind;
    } locks[] = {{"another writer", testsupport::LockKind::Write}, {"a reader", testsupport::LockKind::Read}};
    for (const Road road : Roads) {
        for (const auto &lock : locks) {
            SCOPED_TRACE(std::string(roadName(road)) + ", " + lock.name);
            open(QStringLiteral("-1"));
            type(records::field::Job, QStringLiteral("J9"));
            type(2, QStringLiteral("Acme"));
            const QStringList before = shownTexts();
            auto holder = std::make_unique<testsupport::LockHolder>(db.databasePath(), lock.kind);
            ASSERT_TRUE(holder->isHeld());
            prompt->shown.clear();
            take(road);
            ASSERT_EQ(messages().size(), 1);
            EXPECT_EQ(messages()[0].title, QStringLiteral("Database Busy"));
            EXPECT_TRUE(messages()[0].text.contains(QStringLiteral("another workstation is saving")));
            EXPECT_FALSE(window->Unloaded());
            EXPECT_TRUE(window->isEnabled());
            EXPECT_EQ(shownTexts(), before);
            if (road != Road::SaveButton) {
                EXPECT_EQ(focused(), window->txtFields[2]);
            }
            EXPECT_EQ(app::CurrentRecordId, QStringLiteral("-1"));
            // Once the lock has gone the same road stores the row.
            holder.reset();
            prompt->shown.clear();
            take(road);
            EXPECT_TRUE(messages().isEmpty());
            EXPECT_EQ(window->Unloaded(), closesOnSuccess(road));
            EXPECT_EQ(count(QStringLiteral("select * from [FrameInventory] where [Manufacturer] = 'Acme'")), 1);
            db::Execute(QStringLiteral("delete from [FrameInventory]"));
            window.reset();
        }
    }
}

// Exit on a new record whose Job # is empty or the "?" of a visit closes
// without the question and stores nothing; a job named there or by the UPC
// is asked about.
TEST_F(SaveRoadsTest, ExitOnANewRecordAsksOnlyWhenAJobIsNamed)
{
    const struct {
        const char *name;
        const char *job; // typed into Job #; null: left as the focus made it
        const char *upc; // typed into the UPC; null: never visited
        bool asks;
    } cases[] = {
        {"untouched", nullptr, nullptr, false},
        {"Job # emptied", "", nullptr, false},
        {"UPC visited, nothing typed", nullptr, "", false},
        {"Job # typed", "J7", nullptr, true},
        {"UPC typed", nullptr, "12345", true},
    };
    const struct {
        const char *name;
        std::function<void()> exit;
    } roads[] = {
        {"Exit button", [this] { QTest::mouseClick(window->Command1, Qt::LeftButton); }},
        {"Esc", [this] { QTest::keyClick(keyboard(), Qt::Key_Escape); }},
        {"Alt+X", [this] { QTest::keyClick(keyboard(), Qt::Key_X, Qt::AltModifier); }},
    };
    for (const auto &road : roads) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(road.name) + ": " + c.name);
            open(QStringLiteral("-1"));
            ASSERT_EQ(focused(), window->txtFields[records::field::Job]);
            if (c.upc)
                type(records::field::UPC, QString::fromLatin1(c.upc));
            if (c.job)
                type(records::field::Job, QString::fromLatin1(c.job));
            focus(window->txtFields[records::field::Manufacturer]);
            prompt->shown.clear();
            prompt->answers = {platform::Answer::No};
            road.exit();
            QApplication::processEvents();
            EXPECT_EQ(prompt->shown.size(), c.asks ? 1u : 0u);
            EXPECT_TRUE(window->Unloaded());
            EXPECT_EQ(count(QStringLiteral("select * from [FrameInventory]")), 0);
            window.reset();
        }
    }
}
