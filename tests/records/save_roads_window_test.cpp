// Every way the record editor saves (the Save button, Alt+V, Esc, Alt+X and
// Exit answered Yes) runs the same field checks, names and focuses the field a
// failed save refused, and keeps the window as it is while another
// workstation holds the database, changed the row or deleted it.

#include "records/frm_frame_edit_high_res.h"

#include "db/db_connection.h"
#include "drill/drill_row.h"
#include "record_window_fixture.h"
#include "support/fault_injection.h"
#include "support/test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QWheelEvent>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace
{

enum class Road { SaveButton, AltV, EscYes, AltXYes, ExitYes };
// The keyboard's roads; the Exit button takes the focus from the field being edited.
constexpr Road Roads[] = {Road::SaveButton, Road::AltV, Road::EscYes, Road::AltXYes};
constexpr Road RoadsAndExit[] = {Road::SaveButton, Road::AltV, Road::EscYes, Road::AltXYes, Road::ExitYes};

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
    case Road::ExitYes:
        return "Exit, Yes";
    }
    return "";
}

bool closesOnSuccess(Road road) { return road == Road::EscYes || road == Road::AltXYes || road == Road::ExitYes; }

const QString Unable = QStringLiteral("Unable to save! Required data is missing or invalid.");

// Another workstation's lock is waited for briefly while the object lives.
struct ShortBusyTimeout {
    int milliseconds = mod_Quarn_DB::BusyTimeout();
    ShortBusyTimeout() { mod_Quarn_DB::SetBusyTimeout(50); }
    ~ShortBusyTimeout() { mod_Quarn_DB::SetBusyTimeout(milliseconds); }
};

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
        case Road::ExitYes:
            QTest::mouseClick(window->Command1, Qt::LeftButton);
            break;
        }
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
    // Save New, answered Yes, on a frame another workstation deleted: what
    // the window shows is stored as a new frame, and the window shows that
    // frame. Its ID.
    qlonglong storeAnew()
    {
        prompt->shown.clear();
        prompt->answers = {platform::Answer::Yes};
        QTest::mouseClick(window->Command8, Qt::LeftButton);
        const qlonglong copy = app::CurrentRecordId.toLongLong();
        EXPECT_EQ(prompt->shown.size(), 2u);
        if (prompt->shown.size() == 2) {
            EXPECT_EQ(prompt->shown[1].title, QStringLiteral("Frame Stored"));
            EXPECT_TRUE(prompt->shown[1].text.endsWith(QStringLiteral(": ") + QString::number(copy)));
        }
        EXPECT_EQ(window->fieldWidgetText(records::field::ID), QString::number(copy));
        return copy;
    }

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

TEST_F(SaveRoadsTest, ACommaTypedIntoANumberBoxIsTheDecimalPoint)
{
    const struct {
        int field;
        const char *typed;
        const char *shown; // after leaving the box
        const char *column;
        double stored;
    } cases[] = {
        {jobs::field::DBL, "18,5", "18.5", "DBL", 18.5},
        {jobs::field::RFrameCurve, "4,75", "4.75", "R-FCRV", 4.75},
        {jobs::field::RBevelModifier, "0,75", "0.75", "R-BEVM", 0.75},
        {jobs::field::RShelfModifier, "0,3", "0.30", "R-SHLFM", 0.3},
        {jobs::field::RShelfModifier, "-1,25", "-1.25", "R-SHLFM", -1.25},
        {jobs::field::REdgeAngle, "12,7", "12", "R-EdgeAngle", 12},
        {jobs::field::DBL, "50,5", "50", "DBL", 50}, // still limited
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const qlonglong id = addFrame({{"JOB", "J1"},
                                       {"UPC", "4711"},
                                       {"R-BEVP", 1},
                                       {"R-SHLFP", 1},
                                       {"R-EdgeAngleMethod", 1},
                                       {"R-ShelfData", "1700;1700;1700;1700;1700;1700;1700;1700"}});
        open(QString::number(id));
        type(c.field, QString::fromLatin1(c.typed));
        QTest::keyClick(keyboard(), Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(window->fieldWidgetText(c.field), QString::fromLatin1(c.shown));
        take(Road::SaveButton);
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_DOUBLE_EQ(stored(id, QString::fromLatin1(c.column)).toDouble(), c.stored);
        window.reset();
    }
}


// A paste into a number box is read as the same keys typed.
TEST_F(SaveRoadsTest, ACommaPastedIntoANumberBoxIsTheDecimalPoint)
{
    const struct {
        int field;
        const char *pasted;
        const char *shown; // after leaving the box
        const char *column;
        double stored;
    } cases[] = {
        {jobs::field::DBL, "18,5", "18.5", "DBL", 18.5},
        {jobs::field::RShelfModifier, "-1,25", "-1.25", "R-SHLFM", -1.25},
        {jobs::field::RFrameCurve, "4,75 D", "4.75", "R-FCRV", 4.75},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pasted);
        const qlonglong id = addFrame({{"JOB", "J1"}, {"UPC", "4711"}, {"R-SHLFP", 1}});
        open(QString::number(id));
        auto *box = qobject_cast<QLineEdit *>(window->txtFields[c.field]);
        ASSERT_NE(box, nullptr);
        focus(box);
        box->selectAll();
        QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(keyboard(), Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(window->fieldWidgetText(c.field), QString::fromLatin1(c.shown));
        take(Road::SaveButton);
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_DOUBLE_EQ(stored(id, QString::fromLatin1(c.column)).toDouble(), c.stored);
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

// After Alt+V the control being edited has the keyboard as it was: its text,
// selection and cursor, no list dropped open, and it was neither left nor
// entered meanwhile (only another window's turn, as a question would take).
TEST_F(SaveRoadsTest, AfterASaveTheControlBeingEditedHasTheKeyboardAsItWas)
{
    // The focus changes a control sees, but for the keyboard going to another window or a list's popup and back.
    struct OwnFocusMoves : QObject {
        explicit OwnFocusMoves(QWidget *control) { control->installEventFilter(this); }
        int moves = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
                return false;
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                ++moves;
            return false;
        }
    };
    const auto typeKeys = [this](const char *text) {
        for (const char *c = text; *c; ++c)
            QTest::keyClick(keyboard(), *c);
    };
    const auto clickEnd = [this](QWidget *box, Qt::KeyboardModifiers endKey) {
        QTest::mouseClick(box, Qt::LeftButton);
        QApplication::processEvents();
        QTest::keyClick(keyboard(), Qt::Key_End, endKey);
    };
    // What a text box shows of the keyboard: text, selection, cursor.
    const auto textState = [](QWidget *box) {
        if (auto *line = qobject_cast<QLineEdit *>(box))
            return QStringLiteral("%1|%2|%3").arg(line->text(), line->selectedText()).arg(line->cursorPosition());
        const QTextCursor cursor = static_cast<QPlainTextEdit *>(box)->textCursor();
        return QStringLiteral("%1|%2|%3")
            .arg(static_cast<QPlainTextEdit *>(box)->toPlainText(), cursor.selectedText())
            .arg(cursor.position());
    };
    const struct {
        const char *name;
        int field;         // a text box, else -1
        int list;          // else a list
        std::function<void(QWidget *)> keys; // the user's keys there before Alt+V
        const char *column;
        const char *stored;
        const char *next;  // typed after the save
        const char *shown; // the box's text then
    } cases[] = {
        {"Name: a click, End, \" Two\"", records::field::StyleName, -1,
         [&](QWidget *box) {
             clickEnd(box, Qt::NoModifier);
             typeKeys(" Two");
         },
         "Style Name", "Boots Two", "Z", "Boots TwoZ"},
        {"Name: \"Two\" typed and selected", records::field::StyleName, -1,
         [&](QWidget *box) {
             clickEnd(box, Qt::NoModifier);
             typeKeys(" Two");
             for (int i = 0; i < 3; ++i)
                 QTest::keyClick(keyboard(), Qt::Key_Left, Qt::ShiftModifier);
         },
         "Style Name", "Boots Two", "Z", "Boots Z"},
        {"Remarks: a click, Ctrl+End, \" fine\"", records::exchange::Remarks, -1,
         [&](QWidget *box) {
             clickEnd(box, Qt::ControlModifier);
             typeKeys(" fine");
         },
         "Remarks", "Sturdy fine", "Z", "Sturdy fineZ"},
        {"Bevel list: entered by Tab, dropped open", -1, jobs::RBevelPlacementList,
         [&](QWidget *list) {
             focus(list);
             ASSERT_NE(QApplication::activePopupWidget(), nullptr);
         },
         nullptr, nullptr, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qlonglong id =
            addFrame({{"JOB", "J1"}, {"UPC", "4711"}, {"Style Name", "Boots"}, {"Remarks", "Sturdy"}});
        open(QString::number(id));
        QWidget *control = c.field >= 0 ? window->txtFields[c.field] : window->ComboFields[c.list];
        c.keys(control);
        prompt->shown.clear();
        const QString before = c.field >= 0 ? textState(control) : QString();
        const int choice = c.field >= 0 ? -1 : window->ComboFields[c.list]->currentIndex();
        const OwnFocusMoves moves(control);

        QTest::keyClick(keyboard(), Qt::Key_V, Qt::AltModifier);
        QApplication::processEvents();

        EXPECT_TRUE(messages().isEmpty());
        if (c.column) {
            EXPECT_EQ(stored(id, c.column).toString(), QString::fromLatin1(c.stored));
        }
        EXPECT_EQ(focused(), control);
        EXPECT_EQ(moves.moves, 0);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        if (c.field < 0) {
            EXPECT_EQ(window->ComboFields[c.list]->currentIndex(), choice);
        } else {
            EXPECT_EQ(textState(control).toStdString(), before.toStdString());
            typeKeys(c.next);
            EXPECT_EQ(window->fieldWidgetText(c.field).toStdString(), c.shown);
        }
        window.reset();
        db::Execute(QStringLiteral("delete from FrameInventory"));
    }
}

// A value typed into a right-eye box and the copy its left twin shows are
// both stored by the next save, whatever road saves: the Save button (for
// which the focus leaves the box), Alt+V (which leaves the box as it is) and
// the shape editor's Save Job reached by Alt+E. Leaving the box after the
// save and saving again keeps both, and the frame opened again shows both. A
// twin the user did not change stays as stored.
TEST_F(SaveRoadsTest, EverySaveStoresTheTwinsCopyOfATypedValue)
{
    platform::SaveSetting(QStringLiteral("AutoDropDown"), QStringLiteral("0"));
    const struct {
        int right, left;
        const char *rightColumn, *leftColumn;
        int list;          // the right list whose entry shows the box
        const char *entry; // that entry, and its code
        int code;
        const char *typed;
        double stored;
    } twins[] = {
        {15, 16, "R-BEVC", "L-BEVC", jobs::RBevelPlacementList, "Base", 3, "5.5", 5.5},
        {8, 12, "R-BEVM", "L-BEVM", jobs::RBevelPlacementList, "Fixed", 1, "7.5", 7.5},
        {9, 13, "R-EdgeAngle", "L-EdgeAngle", jobs::REdgeAngleMethodList, "Fixed", 1, "12", 12},
        {5, 7, "R-SHLFC", "L-SHLFC", jobs::RShelfPlacementList, "Base", 3, "4.5", 4.5},
        {6, 11, "R-SHLFM", "L-SHLFM", jobs::RShelfPlacementList, "Fixed", 1, "-1.25", -1.25},
    };
    enum class Via { SaveButton, AltV, JobSave };
    const char *viaNames[] = {"Save button", "Alt+V", "Alt+E, Save Job"};
    int jobSaves = 0;
    records::OpenEyeChoice = [&](records::RecordEditorLink &link) {
        ++jobSaves;
        EXPECT_EQ(link.StoreJob(QStringLiteral("Save Job")), records::JobSave::Stored);
    };
    const auto save = [&](Via via) {
        prompt->shown.clear();
        if (via == Via::JobSave)
            QTest::keyClick(keyboard(), Qt::Key_E, Qt::AltModifier);
        else
            take(via == Via::SaveButton ? Road::SaveButton : Road::AltV);
        EXPECT_TRUE(messages().isEmpty());
    };
    // A stored frame's lists show every value box; the left ones are empty.
    const QVariantMap frame{{"JOB", "J7"},           {"Type", "Plastic"},      {"R-EType", 1},
                            {"L-EType", 1},          {"R-BEVP", 3},            {"L-BEVP", 3},
                            {"R-SHLFP", 3},          {"L-SHLFP", 3},           {"R-EdgeAngleMethod", 1},
                            {"L-EdgeAngleMethod", 1}, {"R-ShelfData", "1;2;3;4"}, {"L-ShelfData", "1;2;3;4"},
                            {"R-TraceData", "10000;10000;10000;10000"}};
    for (const bool newRecord : {true, false}) {
        for (const Via via : {Via::SaveButton, Via::AltV, Via::JobSave}) {
            for (const auto &twin : twins) {
                SCOPED_TRACE(std::string(newRecord ? "new " : "stored ") + viaNames[int(via)] + " " +
                             twin.rightColumn);
                qlonglong id = -1;
                // The job's save and a new record, on the Edge Angle boxes; a new record
                // without a shape stores its circle on Edit Shape's own save.
                const bool edgeAngle = twin.right == records::field::REdgeAngle;
                if ((via == Via::JobSave || newRecord) && (!edgeAngle || (via == Via::JobSave && newRecord)))
                    continue;
                if (newRecord) {
                    open(QStringLiteral("-1"));
                    type(records::field::Job, QStringLiteral("J7"));
                    QComboBox *list = window->ComboFields[twin.list];
                    focus(list);
                    for (int step = 0; step < list->count() && list->currentText() != QLatin1String(twin.entry);
                         ++step)
                        QTest::keyClick(keyboard(), Qt::Key_Right);
                    ASSERT_EQ(list->currentText(), QLatin1String(twin.entry));
                } else {
                    id = addFrame(frame);
                    open(QString::number(id));
                }
                ASSERT_TRUE(window->txtFields[twin.left]->isVisible());
                type(twin.right, QString::fromLatin1(twin.typed));
                jobSaves = 0;
                save(via);
                EXPECT_EQ(jobSaves, via == Via::JobSave ? 1 : 0);
                id = app::CurrentRecordId.toLongLong();
                ASSERT_GT(id, 0);
                const auto bothStored = [&] {
                    EXPECT_EQ(stored(id, twin.rightColumn).toDouble(), twin.stored);
                    EXPECT_EQ(stored(id, twin.leftColumn).toDouble(), twin.stored);
                    EXPECT_FALSE(stored(id, twin.leftColumn).isNull());
                    EXPECT_EQ(window->fieldWidgetText(twin.left), window->fieldWidgetText(twin.right));
                };
                bothStored();
                // The box left after the save, and another save.
                if (via != Via::SaveButton)
                    QTest::keyClick(keyboard(), Qt::Key_Tab);
                QApplication::processEvents();
                save(via);
                bothStored();
                const QString shown = window->fieldWidgetText(twin.right);
                window.reset();
                open(QString::number(id));
                EXPECT_EQ(window->fieldWidgetText(twin.right), shown);
                EXPECT_EQ(window->fieldWidgetText(twin.left), shown);
                window.reset();
                db::Execute(QStringLiteral("delete from FrameInventory"));
            }
        }
    }

    // A twin the user did not change is not filled from a stored value.
    for (const Via via : {Via::AltV, Via::JobSave}) {
        SCOPED_TRACE(viaNames[int(via)]);
        QVariantMap withRight = frame;
        withRight.insert(QStringLiteral("R-EdgeAngle"), 12);
        const qlonglong id = addFrame(withRight);
        open(QString::number(id));
        focus(window->txtFields[9]);
        save(via);
        QTest::keyClick(keyboard(), Qt::Key_Tab);
        save(via);
        EXPECT_EQ(stored(id, QStringLiteral("R-EdgeAngle")).toDouble(), 12);
        EXPECT_TRUE(stored(id, QStringLiteral("L-EdgeAngle")).isNull());
        window.reset();
        db::Execute(QStringLiteral("delete from FrameInventory"));
    }
}

TEST_F(SaveRoadsTest, ABusyDatabaseSaysSoAndKeepsTheWindowAsItIs)
{
    const ShortBusyTimeout shortWait;
    ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
    const struct {
        const char *name;
        testsupport::LockKind kind;
    } locks[] = {{"another writer", testsupport::LockKind::Write}, {"a reader", testsupport::LockKind::Read}};
    for (const Road road : Roads) {
        for (const auto &lock : locks) {
            for (const bool storedRow : {false, true}) {
                SCOPED_TRACE(std::string(roadName(road)) + ", " + lock.name +
                             (storedRow ? ", stored row" : ", new row"));
                const QString id = storedRow
                                       ? QString::number(addFrame({{"JOB", "J9"}, {"Manufacturer", "Old"}}))
                                       : QStringLiteral("-1");
                open(id);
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
                EXPECT_EQ(app::CurrentRecordId, id);
                EXPECT_EQ(
                    count(QStringLiteral("select * from [FrameInventory] where [Manufacturer] = 'Acme'")), 0);
                // Once the lock has gone the same road stores the row.
                holder.reset();
                prompt->shown.clear();
                take(road);
                EXPECT_TRUE(messages().isEmpty());
                EXPECT_EQ(window->Unloaded(), closesOnSuccess(road));
                EXPECT_EQ(
                    count(QStringLiteral("select * from [FrameInventory] where [Manufacturer] = 'Acme'")), 1);
                EXPECT_EQ(count(QStringLiteral("select * from [FrameInventory]")), 1);
                if (!window->Unloaded()) {
                    EXPECT_EQ(window->fieldWidgetText(2), QStringLiteral("Acme"));
                }
                db::Execute(QStringLiteral("delete from [FrameInventory]"));
                window.reset();
            }
        }
    }
}

// Exit on a new record whose Job # is empty or the "?" of a visit, and that
// holds no typed text, closes without the question and stores nothing; a job
// named there or by the UPC, or a typed text, is asked about.
TEST_F(SaveRoadsTest, ExitOnANewRecordAsksWhenAJobIsNamedOrATextTyped)
{
    const struct {
        const char *name;
        const char *job; // typed into Job #; null: left as the focus made it
        const char *upc; // typed into the UPC; null: never visited
        const char *manufacturer; // typed; null: never visited
        bool asks;
    } cases[] = {
        {"untouched", nullptr, nullptr, nullptr, false},
        {"Job # emptied", "", nullptr, nullptr, false},
        {"UPC visited, nothing typed", nullptr, "", nullptr, false},
        {"Manufacturer visited, nothing typed", nullptr, nullptr, "", false},
        {"Job # typed", "J7", nullptr, nullptr, true},
        {"UPC typed", nullptr, "12345", nullptr, true},
        {"Manufacturer typed", nullptr, nullptr, "Acme", true},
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
            if (c.manufacturer)
                type(records::field::Manufacturer, QString::fromLatin1(c.manufacturer));
            focus(window->txtFields[records::field::StyleName]);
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

// Another workstation (a connection of its own on the file) changes the open
// row; every save road, Save New included, says so and does what the user
// answers: Cancel keeps the edit unsaved, No shows the row as stored, Yes
// stores the edit over the other change.
TEST_F(SaveRoadsTest, AChangeAtAnotherWorkstationIsNamedAndTheAnswerDecides)
{
    using platform::Answer;
    const Road SaveNew = Road(-1);
    for (const Road road : {Road::SaveButton, Road::AltV, Road::EscYes, Road::AltXYes, Road::ExitYes, SaveNew}) {
        SCOPED_TRACE(road == SaveNew ? "Save New" : roadName(road));
        const qlonglong id =
            addFrame({{"JOB", "J1"}, {"UPC", "4711"}, {"Manufacturer", "Acme"}, {"Style Name", "Round"}});
        open(QString::number(id));
        // Theirs in the column the user types into and in one the user leaves.
        const auto theyChange = [&](const char *manufacturer, const char *style) {
            ASSERT_EQ(testsupport::DumpRows(db.databasePath(),
                                            QStringLiteral("update FrameInventory set Manufacturer = '%1', "
                                                           "[Style Name] = '%2' where ID = %3")
                                                .arg(QLatin1String(manufacturer), QLatin1String(style))
                                                .arg(id)),
                      QStringList());
        };
        // Saves by the road with `reply` to the question; the titles of what was shown.
        const auto save = [&](Answer reply) {
            prompt->shown.clear();
            prompt->answers = {reply};
            if (road == SaveNew) {
                prompt->answers.push_front(Answer::Yes); // create the duplicate
                QTest::mouseClick(window->Command8, Qt::LeftButton);
                QApplication::processEvents();
            } else {
                if (closesOnSuccess(road))
                    prompt->answers.push_front(Answer::Yes); // "Do you want to save changes?"
                take(road);
            }
            prompt->answers.clear(); // the Yes take() adds, left when the save asked otherwise
            QStringList titles;
            for (const platform::MessageRequest &m : prompt->shown)
                titles << m.title;
            return titles;
        };
        const QString first = road == SaveNew           ? QStringLiteral("Create Duplicate Frame")
                              : closesOnSuccess(road) ? QStringLiteral("Save Current Job")
                                                        : QString();
        const auto asked = [&](const QStringList &after = {}) {
            QStringList titles = after;
            titles.prepend(QStringLiteral("Frame Changed"));
            if (!first.isEmpty())
                titles.prepend(first);
            return titles;
        };

        type(2, QStringLiteral("Mine"));
        theyChange("Theirs", "Oval");
        // Cancel, twice: nothing stored, the edit still on screen, the question asked again.
        for (int time = 0; time < 2; ++time) {
            EXPECT_EQ(save(Answer::Cancel), asked());
            EXPECT_FALSE(window->Unloaded());
            EXPECT_EQ(stored(id, "Manufacturer").toString(), QStringLiteral("Theirs"));
            EXPECT_EQ(window->fieldWidgetText(2), QStringLiteral("Mine"));
            EXPECT_EQ(window->fieldWidgetText(3), QStringLiteral("Round"));
        }
        const platform::MessageRequest &question = prompt->shown.back();
        EXPECT_TRUE(question.text.startsWith(
            QStringLiteral("This frame was changed at another workstation since you opened it.")));
        EXPECT_EQ(question.buttons, platform::Buttons::YesNoCancel);

        // No: the row as stored now, in the open window.
        EXPECT_EQ(save(Answer::No), asked());
        EXPECT_FALSE(window->Unloaded());
        EXPECT_EQ(stored(id, "Manufacturer").toString(), QStringLiteral("Theirs"));
        EXPECT_EQ(window->fieldWidgetText(2), QStringLiteral("Theirs"));
        EXPECT_EQ(window->fieldWidgetText(3), QStringLiteral("Oval"));
        EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Theirs Oval"))) << window->windowTitle().toStdString();

        // Yes: the edit over theirs; the column the user left keeps theirs.
        type(2, QStringLiteral("Mine"));
        theyChange("Theirs again", "Square");
        EXPECT_EQ(save(Answer::Yes),
                  asked(road == SaveNew ? QStringList{QStringLiteral("Duplicate Frame Created")} : QStringList()));
        const qlonglong shown = app::CurrentRecordId.toLongLong();
        EXPECT_EQ(shown != id, road == SaveNew);
        for (const qlonglong row : {id, shown}) {
            EXPECT_EQ(stored(row, "Manufacturer").toString(), QStringLiteral("Mine"));
            EXPECT_EQ(stored(row, "Style Name").toString(), QStringLiteral("Square"));
        }
        EXPECT_EQ(window->Unloaded(), closesOnSuccess(road));
        if (!window->Unloaded()) {
            EXPECT_EQ(window->fieldWidgetText(2), QStringLiteral("Mine"));
            EXPECT_EQ(window->fieldWidgetText(3), QStringLiteral("Square"));
            // What the window shows is the row as stored: the next save asks nothing.
            type(4, QStringLiteral("52"));
            prompt->shown.clear();
            QTest::mouseClick(window->cmdUpdate, Qt::LeftButton);
            EXPECT_TRUE(prompt->shown.empty());
            EXPECT_EQ(stored(shown, "EyeSize").toString(), QStringLiteral("52"));
            EXPECT_EQ(stored(shown, "Style Name").toString(), QStringLiteral("Square"));
        }
        window.reset();
    }
}

// Another workstation deletes the open row (as the list's Delete does): every
// save road says so and keeps the edits on screen; Save New stores them as a
// new frame with the row's other columns and drill rows as they were read.
TEST_F(SaveRoadsTest, AFrameDeletedAtAnotherWorkstationKeepsTheEditsForSaveNew)
{
    using platform::Answer;
    for (const Road road : RoadsAndExit) {
        SCOPED_TRACE(roadName(road));
        // A code no list carries and columns the window does not show.
        const qlonglong id = addFrame({{"JOB", "J1"},
                                       {"UPC", "4711"},
                                       {"Manufacturer", "Acme"},
                                       {"Style Name", "Round"},
                                       {"R-EdgeAngleMethod", 77},
                                       {"Data1", "kept"},
                                       {"R-GDEPTH", 0.6}});
        for (const char *side : {"R", "L"})
            ASSERT_EQ(db::Execute(QStringLiteral("insert into VCADrillData (FrameID, Side, [Hole Diam]) values (?, ?, 2)"),
                                  {id, QLatin1String(side)}),
                      1);
        open(QString::number(id));
        type(2, QStringLiteral("Mine"));
        ASSERT_EQ(testsupport::DumpRows(db.databasePath(),
                                        QStringLiteral("delete from FrameInventory where ID = %1").arg(id)),
                  QStringList());
        ASSERT_EQ(count(QStringLiteral("select * from FrameInventory")), 0);

        prompt->shown.clear();
        take(road);
        ASSERT_EQ(messages().size(), 1);
        EXPECT_EQ(messages()[0].title, QStringLiteral("Frame Deleted"));
        EXPECT_TRUE(messages()[0].text.startsWith(
            QStringLiteral("This frame was deleted at another workstation since you opened it.")));
        EXPECT_TRUE(messages()[0].text.contains(QStringLiteral("\"Save New\"")));
        EXPECT_FALSE(window->Unloaded());
        EXPECT_TRUE(window->isEnabled());
        EXPECT_EQ(window->fieldWidgetText(2), QStringLiteral("Mine"));
        EXPECT_EQ(count(QStringLiteral("select * from FrameInventory")), 0);

        // Save New asks first; No stores nothing.
        prompt->shown.clear();
        prompt->answers = {Answer::No};
        QTest::mouseClick(window->Command8, Qt::LeftButton);
        ASSERT_EQ(prompt->shown.size(), 1u);
        EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Frame Deleted"));
        EXPECT_EQ(prompt->shown[0].buttons, platform::Buttons::YesNo);
        EXPECT_EQ(count(QStringLiteral("select * from FrameInventory")), 0);
        EXPECT_EQ(window->fieldWidgetText(2), QStringLiteral("Mine"));

        const qlonglong copy = storeAnew();
        EXPECT_GT(copy, id);
        EXPECT_EQ(count(QStringLiteral("select * from FrameInventory")), 1);
        EXPECT_EQ(stored(copy, "Manufacturer").toString(), QStringLiteral("Mine"));
        // Every other column as it was read, NULL included.
        EXPECT_EQ(testsupport::DumpRows(db.databasePath(),
                                        QStringLiteral("select JOB, UPC, [Style Name], [R-EdgeAngleMethod], Data1, "
                                                       "[R-GDEPTH], Bridge from FrameInventory where ID = %1")
                                            .arg(copy)),
                  QStringList{QStringLiteral("J1|4711|Round|77|kept|0.6|NULL")});
        EXPECT_EQ(count(QStringLiteral("select * from VCADrillData where FrameID = ?"), {copy}), 2);
        // From then on the window edits the new frame.
        type(3, QStringLiteral("Oval"));
        take(road);
        EXPECT_EQ(messages().size(), 2u); // the two of Save New, nothing more
        EXPECT_EQ(stored(copy, "Style Name").toString(), QStringLiteral("Oval"));
        db::Execute(QStringLiteral("delete from FrameInventory"));
        window.reset();
    }
}

// A save without an edit, by every road that saves (the exports included),
// of a frame another workstation deleted says so instead of reporting it
// stored, exports nothing, and leaves Save New to store it anew. The same
// roads on a frame still stored change no byte of the database and ask
// nothing but Exit's question.
TEST_F(SaveRoadsTest, ASaveWithoutAnEditFindsAFrameDeletedAtAnotherWorkstation)
{
    const auto click = [](QWidget *button) { QTest::mouseClick(button, Qt::LeftButton); };
    const struct {
        const char *name;
        std::function<void()> press; // Exit's question answered Yes
        bool closes;
        bool exports;
    } roads[] = {
        {"Save button", [this] { take(Road::SaveButton); }, false, false},
        {"Alt+V", [this] { take(Road::AltV); }, false, false},
        {"Esc, Yes", [this] { take(Road::EscYes); }, true, false},
        {"Alt+X, Yes", [this] { take(Road::AltXYes); }, true, false},
        {"Exit, Yes", [this] { take(Road::ExitYes); }, true, false},
        {"Frame Export", [&] { click(window->FrameExportCommand); }, false, true},
        {"Job Export", [&] { click(window->JobExportCommand); }, false, true},
        {"VCA Export", [this] { window->VCAExportCommand_Click(); }, false, true},
    };
    for (const auto &road : roads) {
        for (const bool deleted : {true, false}) {
            SCOPED_TRACE(std::string(road.name) + (deleted ? ", deleted there" : ", still stored"));
            const qlonglong id = addFrame({{"JOB", "J1"}, {"UPC", "4711"}, {"Manufacturer", "Acme"}});
            open(QString::number(id));
            int exports = 0;
            window->FindEditID = [] {};
            window->ExportFrameData = [&](short, int) { ++exports; };
            const QString theirs = QStringLiteral("delete from FrameInventory where ID = %1").arg(id);
            if (deleted) {
                ASSERT_EQ(testsupport::DumpRows(db.databasePath(), theirs), QStringList());
            }
            const QByteArray before = testsupport::readFile(db.databasePath());
            prompt->shown.clear();
            road.press();
            QApplication::processEvents();
            prompt->answers.clear();
            EXPECT_EQ(testsupport::readFile(db.databasePath()), before);
            if (!deleted) {
                EXPECT_EQ(prompt->shown.size(), road.closes ? 1u : 0u); // Exit's question
                EXPECT_TRUE(messages().isEmpty());
                EXPECT_EQ(window->Unloaded(), road.closes);
                EXPECT_EQ(exports, road.exports ? 1 : 0);
                window.reset();
                db::Execute(QStringLiteral("delete from FrameInventory"));
                continue;
            }
            ASSERT_EQ(messages().size(), 1);
            EXPECT_EQ(messages()[0].title, QStringLiteral("Frame Deleted"));
            EXPECT_TRUE(messages()[0].text.contains(QStringLiteral("\"Save New\"")));
            EXPECT_FALSE(window->Unloaded());
            EXPECT_TRUE(window->isEnabled());
            EXPECT_EQ(exports, 0);
            EXPECT_EQ(window->fieldWidgetText(records::field::Manufacturer), QStringLiteral("Acme"));

            const qlonglong copy = storeAnew();
            EXPECT_GT(copy, id);
            EXPECT_EQ(stored(copy, "Manufacturer").toString(), QStringLiteral("Acme"));
            EXPECT_EQ(count(QStringLiteral("select * from FrameInventory")), 1);
            window.reset();
            db::Execute(QStringLiteral("delete from FrameInventory"));
        }
    }
}

// A key held down (or pressed again) on a command that saves delivers its next
// presses while the save lets pending events through: none of them starts a
// command inside the running one. A save the database refuses ends its
// command, and the next press runs it once.
TEST_F(SaveRoadsTest, APressWhileACommandRunsIsNotActedOnInsideIt)
{
    using platform::Answer;
    const ShortBusyTimeout shortWait;
    ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
    const auto held = [](int key) {
        return [key](QWidget *target) {
            for (int press = 0; press < 3; ++press)
                QCoreApplication::postEvent(
                    target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(), press > 0));
            QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
        };
    };
    const auto twice = [](int letter) {
        return [letter](QWidget *target) {
            for (int press = 0; press < 2; ++press) {
                QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, letter, Qt::AltModifier));
                QCoreApplication::postEvent(target,
                                            new QKeyEvent(QEvent::KeyRelease, letter, Qt::AltModifier));
            }
        };
    };
    // What a command does once its save stored the row.
    enum Then { Nothing, Exports, Duplicates, OpensEyeChoice };
    const struct {
        const char *name;
        std::function<QWidget *()> focused; // where the keys go
        std::function<void(QWidget *)> keys;
        const char *question; // asked before the save, answered Yes
        Then then;
    } roads[] = {
        {"Enter on Save", [this] { return window->cmdUpdate; }, held(Qt::Key_Return), nullptr, Nothing},
        {"Enter on Frame Export", [this] { return window->FrameExportCommand; }, held(Qt::Key_Return),
         nullptr, Exports},
        {"Enter on Job Export", [this] { return window->JobExportCommand; }, held(Qt::Key_Enter), nullptr,
         Exports},
        {"Enter on Save New", [this] { return window->Command8; }, held(Qt::Key_Return),
         "Create Duplicate Frame", Duplicates},
        {"Enter on Edit Shape", [this] { return window->Command9; }, held(Qt::Key_Return), "Edit Shape",
         OpensEyeChoice},
        {"Enter on Exit", [this] { return window->Command1; }, held(Qt::Key_Return), "Save Current Job",
         Nothing},
        {"Esc", [this] { return window->txtFields[3]; }, held(Qt::Key_Escape), "Save Current Job", Nothing},
        {"Alt+V", [this] { return window->txtFields[3]; }, twice(Qt::Key_V), nullptr, Nothing},
        {"Alt+E", [this] { return window->txtFields[3]; }, twice(Qt::Key_E), "Edit Shape", OpensEyeChoice},
        {"Alt+X", [this] { return window->txtFields[3]; }, twice(Qt::Key_X), "Save Current Job", Nothing},
    };
    // The export and the eye choice let the keys waiting now through, as their windows do.
    int running = 0, deepest = 0, exported = 0, choices = 0;
    const auto letEventsThrough = [&](int &runs) {
        deepest = std::max(deepest, ++running);
        QCoreApplication::sendPostedEvents();
        ++runs;
        --running;
    };
    records::OpenEyeChoice = [&](records::RecordEditorLink &) { letEventsThrough(choices); };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.name);
        const qlonglong id = addFrame({{"JOB", "J1"}, {"UPC", "4711"}, {"Manufacturer", "Acme"}});
        open(QString::number(id));
        window->ExportFrameData = [&](short, int) { letEventsThrough(exported); };
        deepest = exported = choices = 0;
        type(2, QStringLiteral("Mine"));
        const auto press = [&] {
            QWidget *target = road.focused();
            focus(target);
            prompt->shown.clear();
            prompt->answers.clear();
            if (road.question)
                prompt->answers.push_back(Answer::Yes);
            road.keys(target);
            for (int round = 0; round < 3; ++round)
                QApplication::processEvents();
            QStringList titles;
            for (const platform::MessageRequest &m : prompt->shown)
                titles << m.title;
            return titles;
        };
        const QStringList question =
            road.question ? QStringList{QString::fromLatin1(road.question)} : QStringList();

        auto holder =
            std::make_unique<testsupport::LockHolder>(db.databasePath(), testsupport::LockKind::Write);
        ASSERT_TRUE(holder->isHeld());
        EXPECT_EQ(press(), question + QStringList{QStringLiteral("Database Busy")});
        EXPECT_EQ(exported + choices, 0);
        ASSERT_FALSE(window->Unloaded());
        EXPECT_TRUE(window->isEnabled());
        EXPECT_EQ(stored(id, "Manufacturer").toString(), QStringLiteral("Acme"));

        holder.reset();
        const QStringList titles = press();
        // The circle the refused save left on screen is a shape: Edit Shape
        // opens the eye choice on it without a question or a save.
        const bool onCircle = road.then == OpensEyeChoice;
        EXPECT_EQ(titles.count(QString::fromLatin1(road.question)), road.question && !onCircle ? 1 : 0);
        EXPECT_FALSE(titles.contains(QStringLiteral("Database Busy")));
        EXPECT_EQ(stored(id, "Manufacturer").toString(),
                  onCircle ? QStringLiteral("Acme") : QStringLiteral("Mine"));
        EXPECT_EQ(count(QStringLiteral("select * from FrameInventory")), road.then == Duplicates ? 2 : 1);
        EXPECT_EQ(exported, road.then == Exports ? 1 : 0);
        EXPECT_EQ(choices, onCircle ? 1 : 0);
        EXPECT_EQ(deepest, exported + choices);
        db::Execute(QStringLiteral("delete from FrameInventory"));
        window.reset();
    }
}

// The user types on while a save works (the disk slow to take it): "Z1",
// Alt+V, "K1" and a wheel turn over the right Edge Angle list given before
// the save ends. The window takes none of them, the typed keys and the turn
// as little as the second Alt+V, so it shows what it stored, and the keys
// and the turn given after the save act as ever.
TEST_F(SaveRoadsTest, KeysGivenWhileASaveWorksAreTakenWithTheirCommandOrNotAtAll)
{
    const qlonglong id = addFrame({{"JOB", "J1"}, {"UPC", "4711"}, {"Style Name", "Boots"}});
    open(QString::number(id));
    type(records::field::StyleName, QStringLiteral("C1"));
    QWindow *keys = keyboard();
    const auto post = [keys](QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString &text) {
        QCoreApplication::postEvent(keys, new QKeyEvent(type, key, modifiers, text));
    };
    const auto postTyped = [&](const char *text) {
        for (const char *c = text; *c; ++c) {
            const QString letter = QString(QLatin1Char(*c));
            post(QEvent::KeyPress, QChar::fromLatin1(*c).toUpper().unicode(), Qt::NoModifier, letter);
            post(QEvent::KeyRelease, QChar::fromLatin1(*c).toUpper().unicode(), Qt::NoModifier, letter);
        }
    };
    QComboBox *edgeAngle = window->ComboFields[jobs::REdgeAngleMethodList];
    const auto postWheel = [&] {
        const QPointF at = edgeAngle->mapTo(window.get(), edgeAngle->rect().center());
        QCoreApplication::postEvent(keys, new QWheelEvent(at, window->mapToGlobal(at), QPoint(), QPoint(0, -120),
                                                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
    };
    const QString edgeAngleShown = edgeAngle->currentText();
    const QVariant edgeAngleStored = stored(id, QStringLiteral("R-EdgeAngleMethod"));
    // The save is held at its first change of the database's files until the keys are given.
    bool given = false;
    testsupport::FileCallFaults faults({QFileInfo(db.databasePath()).absolutePath()});
    testsupport::FileFault hold;
    hold.before = [&] {
        given = true;
        EXPECT_FALSE(window->isEnabled());
        postTyped("Z1");
        post(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier, QString());
        post(QEvent::KeyPress, Qt::Key_V, Qt::AltModifier, QStringLiteral("v"));
        post(QEvent::KeyRelease, Qt::Key_V, Qt::AltModifier, QStringLiteral("v"));
        post(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier, QString());
        postTyped("K1");
        postWheel();
    };
    faults.arm(hold);
    QTest::keyClick(keyboard(), Qt::Key_V, Qt::AltModifier);
    faults.disarm();
    for (int round = 0; round < 3; ++round)
        QApplication::processEvents();
    ASSERT_TRUE(given);
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(stored(id, QStringLiteral("Style Name")).toString(), QStringLiteral("C1"));
    EXPECT_EQ(window->fieldWidgetText(records::field::StyleName), QStringLiteral("C1"));
    EXPECT_EQ(edgeAngle->currentText(), edgeAngleShown);
    EXPECT_EQ(stored(id, QStringLiteral("R-EdgeAngleMethod")), edgeAngleStored);
    EXPECT_EQ(focused(), window->txtFields[records::field::StyleName]);

    // Given after the save, the same keys and turn act.
    QTest::keyClick(keyboard(), Qt::Key_End);
    QTest::keyClicks(focused(), QStringLiteral("Z1"));
    QTest::keyClick(keyboard(), Qt::Key_V, Qt::AltModifier);
    QTest::keyClicks(focused(), QStringLiteral("K1"));
    postWheel();
    QApplication::processEvents();
    EXPECT_EQ(stored(id, QStringLiteral("Style Name")).toString(), QStringLiteral("C1Z1"));
    EXPECT_EQ(window->fieldWidgetText(records::field::StyleName), QStringLiteral("C1Z1K1"));
    EXPECT_NE(edgeAngle->currentText(), edgeAngleShown);
}

// Edit Shape on a frame without a shape stores the new circle first: when
// that save stores nothing (another workstation's change answered No or
// Cancel, a busy database, a refused field) no eye choice or editor opens.
TEST_F(SaveRoadsTest, EditShapeOpensNothingWhenItsSaveDoesNotStore)
{
    using platform::Answer;
    const ShortBusyTimeout shortWait;
    ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
    int opened = 0;
    records::OpenEyeChoice = [&](records::RecordEditorLink &) { ++opened; };
    std::unique_ptr<testsupport::LockHolder> holder;
    const auto theyChange = [this](qlonglong id) {
        ASSERT_EQ(
            testsupport::DumpRows(
                db.databasePath(),
                QStringLiteral("update FrameInventory set Manufacturer = 'Theirs' where ID = %1").arg(id)),
            QStringList());
    };
    const struct {
        const char *name;
        std::function<void(qlonglong)> meanwhile;
        std::optional<Answer> toChange; // the answer to "Frame Changed"
        const char *message;            // after the question; null: stored
        const char *shown;              // Manufacturer after it
    } cases[] = {
        {"No to Frame Changed", theyChange, Answer::No, "Frame Changed", "Theirs"},
        {"Cancel to Frame Changed", theyChange, Answer::Cancel, "Frame Changed", "Mine"},
        {"busy",
         [&](qlonglong) {
             holder =
                 std::make_unique<testsupport::LockHolder>(db.databasePath(), testsupport::LockKind::Write);
         },
         std::nullopt, "Database Busy", "Mine"},
        {"refused", [this](qlonglong) { type(3, QString(256, QLatin1Char('n'))); }, std::nullopt,
         "Missing Data", "Mine"},
        {"stored", [](qlonglong) {}, std::nullopt, nullptr, "Mine"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qlonglong id = addFrame({{"JOB", "J1"}, {"UPC", "4711"}, {"Manufacturer", "Acme"}});
        open(QString::number(id));
        opened = 0;
        type(2, QStringLiteral("Mine"));
        c.meanwhile(id);
        prompt->shown.clear();
        prompt->answers = {Answer::Yes};
        if (c.toChange)
            prompt->answers.push_back(*c.toChange);
        QTest::mouseClick(window->Command9, Qt::LeftButton);
        QApplication::processEvents();
        holder.reset();
        QStringList titles;
        for (const platform::MessageRequest &m : prompt->shown)
            titles << m.title;
        EXPECT_EQ(titles, QStringList{QStringLiteral("Edit Shape")} +
                              (c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList()));
        EXPECT_EQ(opened, c.message ? 0 : 1);
        EXPECT_EQ(stored(id, "R-TraceData").toString().isEmpty(), c.message != nullptr);
        EXPECT_EQ(window->fieldWidgetText(2), QString::fromLatin1(c.shown));
        if (c.toChange == Answer::No) {
            EXPECT_TRUE(window->model().FieldText(records::exchange::RTraceData).isEmpty());
        }
        EXPECT_FALSE(window->Unloaded());
        EXPECT_TRUE(window->isEnabled());
        db::Execute(QStringLiteral("delete from FrameInventory"));
        window.reset();
    }
}

// Exit on a new frame that names no job asks before an edit is lost: a typed
// text, holes the shape editor handed (Import Image or .DXF File), a list
// entry or a tick the user changed. No closes
// and stores nothing, Cancel keeps the edit on screen, Yes stores it.
TEST_F(SaveRoadsTest, ExitAsksBeforeAnEditIsLost)
{
    using platform::Answer;
    VCADrillDataRow hole;
    hole.Sets[0] = {3.0, 1.0, 3.0, 1.0};
    records::OpenShapeEditor = [&](records::RecordEditorLink &record) {
        record.ChangeDrillRows(QStringLiteral("R"), {hole}, true);
    };
    const struct {
        const char *name;
        std::function<void()> edit; // opens a new frame and edits it
        std::function<bool()> kept; // the edit is on screen
        QString sql;                // counts the edit as stored
    } edits[] = {
        {"typed", [this] { type(records::field::Manufacturer, QStringLiteral("Acme")); },
         [this] { return window->fieldWidgetText(records::field::Manufacturer) == QLatin1String("Acme"); },
         QStringLiteral("select * from FrameInventory where Manufacturer = 'Acme'")},
        {"holes handed by the shape editor",
         [this] { QTest::keyClick(keyboard(), Qt::Key_I, Qt::AltModifier); },
         [this] { return window->model().PendingDrillRows(QStringLiteral("R")).has_value(); },
         QStringLiteral("select * from VCADrillData")},
        {"frame type chosen",
         [this] {
             focus(window->ComboFields[jobs::FrameTypeList]);
             QTest::keyClick(keyboard(), Qt::Key_Right);
         },
         [this] { return window->ComboFields[jobs::FrameTypeList]->currentIndex() > 0; },
         QStringLiteral("select * from FrameInventory")},
        {"lens information ticked", [this] { QTest::mouseClick(window->Checkfields[7], Qt::LeftButton); },
         [this] { return window->Checkfields[7]->isChecked(); }, QStringLiteral("select * from FrameInventory")},
    };
    for (const auto &edit : edits) {
        for (const Answer answer : {Answer::No, Answer::Cancel, Answer::Yes}) {
            SCOPED_TRACE(std::string(edit.name) + (answer == Answer::No    ? ", No"
                                                   : answer == Answer::Yes ? ", Yes"
                                                                           : ", Cancel"));
            open(QStringLiteral("-1"));
            edit.edit();
            ASSERT_TRUE(edit.kept());
            prompt->shown.clear();
            prompt->answers = {answer};
            QTest::keyClick(keyboard(), Qt::Key_X, Qt::AltModifier);
            QApplication::processEvents();
            ASSERT_EQ(prompt->shown.size(), 1u);
            EXPECT_EQ(prompt->shown[0].text, QStringLiteral("Do you want to save changes?"));
            EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Save Current Job"));
            EXPECT_EQ(prompt->shown[0].buttons, platform::Buttons::YesNoCancel);
            EXPECT_EQ(window->Unloaded(), answer != Answer::Cancel);
            EXPECT_EQ(count(edit.sql), answer == Answer::Yes ? 1 : 0);
            if (answer == Answer::Cancel) {
                EXPECT_TRUE(edit.kept());
            }
            window.reset();
            db::Execute(QStringLiteral("delete from FrameInventory"));
            db::Execute(QStringLiteral("delete from VCADrillData"));
        }
    }
}

// Exit on a stored frame that names no job (no Job #, no UPC) asks only before
// an edit would be lost: the "?" the focus shows in its empty Job # names no
// job. A list entry or a tick the user changed is such an edit, as a typed
// text is; a "?" the row holds names a job.
TEST_F(SaveRoadsTest, ExitOnAStoredFrameWithoutAJobAsksOnlyBeforeAnEditIsLost)
{
    const struct {
        const char *name;
        const char *job; // stored JOB; null: none
        std::function<void()> edit;
        bool asks;
    } cases[] = {
        {"untouched", nullptr, [] {}, false},
        {"frame type chosen", nullptr,
         [this] {
             focus(window->ComboFields[jobs::FrameTypeList]);
             QTest::keyClick(keyboard(), Qt::Key_Right);
         },
         true},
        {"lens information ticked", nullptr,
         [this] { QTest::mouseClick(window->Checkfields[7], Qt::LeftButton); }, true},
        {"manufacturer typed", nullptr, [this] { type(records::field::Manufacturer, QStringLiteral("Acme")); },
         true},
        {"a stored \"?\"", "?", [] {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap values{{"Type", "Plastic"}, {"R-ETYPE", "1"}, {"L-ETYPE", "1"}};
        if (c.job)
            values.insert(QStringLiteral("JOB"), QString::fromLatin1(c.job));
        const qlonglong id = addFrame(values);
        const auto row = [&] {
            return testsupport::DumpRows(db.databasePath(),
                                         QStringLiteral("select * from FrameInventory where ID = %1").arg(id));
        };
        const QStringList stored = row();
        open(QString::number(id));
        ASSERT_EQ(focused(), window->txtFields[records::field::Job]);
        ASSERT_EQ(window->fieldWidgetText(records::field::Job), QStringLiteral("?"));
        c.edit();
        focus(window->txtFields[records::field::StyleName]);
        prompt->shown.clear();
        prompt->answers = {platform::Answer::No};
        QTest::keyClick(keyboard(), Qt::Key_X, Qt::AltModifier);
        QApplication::processEvents();
        ASSERT_EQ(prompt->shown.size(), c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_EQ(prompt->shown[0].title, QStringLiteral("Save Current Job"));
        }
        EXPECT_TRUE(window->Unloaded());
        window.reset();
        EXPECT_EQ(row(), stored);
    }
}

namespace
{

// Answers from a script, each message in a window of its own that takes the
// keyboard, as a message box does. Once answered, the keyboard stays where a
// window system leaves it until it is given back: nowhere (the question gone,
// no window active yet), or with the question's window still closing.
class QuestionWindows : public platform::ScriptedPrompt
{
public:
    enum class After { Nowhere, InTheQuestion };
    explicit QuestionWindows(After after) : m_after(after) {}

    platform::Answer message(const platform::MessageRequest &request) override
    {
        m_question = std::make_unique<QWidget>();
        m_question->setWindowTitle(request.title);
        auto *answer = new QPushButton(QStringLiteral("Yes"), m_question.get());
        m_question->show();
        m_question->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_question.get()));
        answer->setFocus();
        if (m_after == After::Nowhere)
            m_question.reset();
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), m_question ? answer : nullptr) << request.title.toStdString();
        return ScriptedPrompt::message(request);
    }
    // The window system gives the keyboard to `window`.
    void giveBack(QWidget *window)
    {
        m_question.reset();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }

private:
    After m_after;
    std::unique_ptr<QWidget> m_question;
};

class KeyboardAwayTest : public RecordWindowTest
{
protected:
    void TearDown() override
    {
        RecordWindowTest::TearDown();
        platform::setPrompt(nullptr);
    }
    QuestionWindows &install(QuestionWindows::After after)
    {
        auto owned = std::make_unique<QuestionWindows>(after);
        QuestionWindows &prompt = *owned;
        platform::setPrompt(std::move(owned));
        return prompt;
    }
    // The titles of the messages shown, a refused UPC's as UpcRefused.
    static QStringList asked(const QuestionWindows &prompt)
    {
        QStringList titles;
        for (const platform::MessageRequest &m : prompt.shown)
            titles << (m.text.startsWith(QStringLiteral("An item in the")) ? UpcRefused : m.title);
        return titles;
    }
    static inline const QString UpcRefused = QStringLiteral("UPC refused");
    // A new frame with Job # J21 and the UPC another frame carries, typed into its UPC box.
    QuestionWindows &openWithACarriedUpc(QuestionWindows::After after)
    {
        QuestionWindows &prompt = install(after);
        open(QStringLiteral("-1"));
        type(records::field::Job, QStringLiteral("J21"));
        type(records::field::UPC, QStringLiteral("555"));
        return prompt;
    }
    // Nothing stored, and the window open on the UPC box: its keyboard there once given back.
    void expectKeptOnTheUpc(QuestionWindows &prompt)
    {
        EXPECT_EQ(count(QStringLiteral("select * from FrameInventory")), 1);
        EXPECT_EQ(count(QStringLiteral("select * from FrameInventory where UPC = '555'")), 1);
        EXPECT_EQ(app::CurrentRecordId, QStringLiteral("-1"));
        EXPECT_FALSE(window->Unloaded());
        if (!window->Unloaded()) {
            EXPECT_TRUE(window->isEnabled());
            prompt.giveBack(window.get());
            EXPECT_EQ(QApplication::focusWidget(), window->txtFields[records::field::UPC]);
            EXPECT_EQ(window->fieldWidgetText(records::field::UPC), QStringLiteral("555"));
        }
    }
    static constexpr QuestionWindows::After Afters[] = {QuestionWindows::After::Nowhere,
                                                        QuestionWindows::After::InTheQuestion};
    static std::string trace(const char *road, QuestionWindows::After after)
    {
        return std::string(road) +
               (after == QuestionWindows::After::Nowhere ? ", keyboard nowhere" : ", keyboard in the question");
    }
};

} // namespace

// Right after a question the window system has not yet given the keyboard
// back: no control of the program has it, or the question's window still
// does. A save the answer starts checks the control being edited all the
// same: a UPC another frame carries is refused once by every road that asks
// first, nothing is stored, and the window stays open with the keyboard, once
// given back, in the UPC box.
TEST_F(KeyboardAwayTest, ASaveAfterAQuestionChecksTheControlBeingEdited)
{
    int choices = 0;
    records::OpenEyeChoice = [&](records::RecordEditorLink &) { ++choices; };
    const struct {
        const char *name;
        const char *question;
        std::function<void(frmFrameEditHighRes &)> take;
    } roads[] = {
        {"Alt+X, Yes", "Save Current Job",
         [](frmFrameEditHighRes &w) { QTest::keyClick(w.windowHandle(), Qt::Key_X, Qt::AltModifier); }},
        {"Esc, Yes", "Save Current Job",
         [](frmFrameEditHighRes &w) { QTest::keyClick(w.windowHandle(), Qt::Key_Escape); }},
        {"close box, Yes", "Save Current Job", [](frmFrameEditHighRes &w) { w.close(); }},
        {"Alt+E, Yes to a shape of one's own", "Edit Shape",
         [](frmFrameEditHighRes &w) { QTest::keyClick(w.windowHandle(), Qt::Key_E, Qt::AltModifier); }},
    };
    const qlonglong other = addFrame({{"UPC", "555"}, {"JOB", "J0"}});
    for (const QuestionWindows::After after : Afters) {
        for (const auto &road : roads) {
            SCOPED_TRACE(trace(road.name, after));
            QuestionWindows &prompt = openWithACarriedUpc(after);
            choices = 0;
            prompt.answers = {platform::Answer::Yes};
            road.take(*window);
            QApplication::processEvents();

            EXPECT_EQ(asked(prompt), (QStringList{QString::fromLatin1(road.question), UpcRefused}));
            EXPECT_EQ(choices, 0);
            EXPECT_EQ(stored(other, "JOB").toString(), QStringLiteral("J0"));
            expectKeptOnTheUpc(prompt);
            window.reset();
            db::Execute(QStringLiteral("delete from FrameInventory where ID <> %1").arg(other));
        }
    }
}

// A click given while the keyboard is still away after the refusal of Alt+V
// (the window system delivers a click to a window it has not yet given the
// keyboard) leaves the UPC box as a click always does: checked first, and a
// refused click does nothing.
TEST_F(KeyboardAwayTest, AClickWhileTheKeyboardIsAwayChecksTheControlBeingEdited)
{
    const struct {
        const char *name;
        std::function<QWidget *(frmFrameEditHighRes &)> button;
    } clicks[] = {
        {"Save", [](frmFrameEditHighRes &w) { return w.cmdUpdate; }},
        {"Exit", [](frmFrameEditHighRes &w) { return w.Command1; }},
    };
    const qlonglong other = addFrame({{"UPC", "555"}, {"JOB", "J0"}});
    for (const QuestionWindows::After after : Afters) {
        for (const auto &click : clicks) {
            SCOPED_TRACE(trace(click.name, after));
            QuestionWindows &prompt = openWithACarriedUpc(after);
            QTest::keyClick(window->windowHandle(), Qt::Key_V, Qt::AltModifier);
            QApplication::processEvents();
            ASSERT_EQ(asked(prompt), QStringList{UpcRefused});
            prompt.answers = {platform::Answer::Yes};
            QWidget *button = click.button(*window);
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              button->mapTo(window.get(), button->rect().center()));
            QApplication::processEvents();

            EXPECT_EQ(asked(prompt), (QStringList{UpcRefused, UpcRefused}));
            expectKeptOnTheUpc(prompt);
            window.reset();
            db::Execute(QStringLiteral("delete from FrameInventory where ID <> %1").arg(other));
        }
    }
}
