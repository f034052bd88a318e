// Each multi-statement write of the program (frames, housekeeping, users,
// drill rows) fails at every I/O call in turn: the file stays
// sound and holds all of the write when it reported success, none of it when
// it reported failure.

#include "base/app_globals.h"
#include "db/clean_database.h"
#include "db/db_connection.h"
#include "db/frame_rows.h"
#include "db/recordset.h"
#include "drill/drill_store.h"
#include "users/security.h"
#include "users/user_detail.h"
#include "users/user_session.h"
#include "support/fault_injection.h"
#include "support/test_database.h"
#include "support/test_support.h"
#include "trace/value_lists.h"

#include <gtest/gtest.h>

#include <functional>

using namespace testsupport;

namespace
{

// Every dump orders by a key, so two dumps of the same state compare line by line.
const QString FrameDump = QStringLiteral("select * from FrameInventory order by ID");
const QString DrillDump = QStringLiteral("select * from VCADrillData order by ID");
const QString HoleDump = QStringLiteral("select * from FrameHoleData order by ID");
const QString InfoDump = QStringLiteral("select * from CompanyInfo order by ID");
// sqlite_sequence holds the AUTOINCREMENT counters, so a counter moved by a write that should have
// been undone shows up here.
const QString SequenceDump = QStringLiteral("select * from sqlite_sequence order by name");
// A password hash has a random salt: only whether one is stored compares.
const QString UserDump = QStringLiteral(
    "select ID, [Employee ID], [Employee Name], [Login Name], [Computer Name], [Password] like '$argon2id$%', "
    "Security, [OnLine Now], [User Expire Days], [Password Expire Days], Notes, [Start Date], "
    "[Last Password Change Date], [Last Date In], [Last Time In], [Last Date Out], [Last Time Out], Photo, "
    "[Extra Data], [Last Password] from Users order by ID");
// A fixed time, so every run writes identical stamps and dumps can be compared.
const QDateTime Now(QDate(2026, 3, 4), QTime(9, 30));

// Stamps user 1 as logged in at the fixed time, with a workstation name.
bool stampLogin()
{
    app::LoggedInUser user;
    user.ID = 1;
    return mod_Security::StampLogin(user, QStringLiteral("BENCH-2"), Now);
}

bool stampLogout()
{
    app::LoggedInUser user;
    user.ID = 2;
    return mod_Security::StampLogout(user, Now);
}

// The shape editor's one hole replaces the right eye's drill rows.
bool replaceDrillRows()
{
    // All three vectors get an empty first entry followed by the same hole.
    DrillFeature hole;
    hole.StartX = -21.5;
    hole.StartY = 3.0;
    hole.Diameter = 2.2;
    hole.NorT = QStringLiteral("N");
    QVector<DrillFeature> center{DrillFeature(), hole};
    QVector<DrillFeature> edge{DrillFeature(), hole};
    QVector<DrillFeature> box{DrillFeature(), hole};
    app::EyeEditMode = 0;
    return mod_ConvertDrillPoints::SaveDrillFeatures(QStringLiteral("1"), center, edge, box);
}

// Adds a frame with a three-point right trace on uneven angles and L-A 1.0, and returns its new
// ID.
int addFrame(const QString &upc, double rightA)
{
    db::Recordset rs;
    rs.open(QStringLiteral("select * from [FrameInventory] where [ID] = -1"));
    rs.addNew();
    rs.setValue(QStringLiteral("UPC"), upc);
    rs.setValue(QStringLiteral("R-A"), rightA);
    rs.setValue(QStringLiteral("L-A"), 1.0);
    rs.setValue(QStringLiteral("R-TraceData"), QStringLiteral("25.00;25.50;26.00"));
    rs.setValue(QStringLiteral("R-TraceUnevenAngles"), QStringLiteral("0;120;240"));
    rs.update();
    return rs.value(QStringLiteral("ID")).toInt();
}

void addDrill(int frameId, const char *side, double diameter)
{
    db::Execute(QStringLiteral("insert into VCADrillData (FrameID, Side, [Hole Diam]) values (?, ?, ?)"),
                {frameId, QLatin1String(side), diameter});
}

// The user details window's Update: a new user, and an edit of user 2.
bool saveNewUser()
{
    // Record -1 opens the window for a new user. Leaving the password box runs its handling at the
    // fixed time before save.
    users::UserDetail detail;
    detail.open(QStringLiteral("-1"));
    detail.setBoxText(users::box::LoginName, QStringLiteral("nina"));
    detail.setBoxText(users::box::Password, QStringLiteral("abcd"));
    detail.leaveBox(users::box::Password, Now);
    return detail.save() == users::UserDetail::SaveResult::Saved;
}

bool saveUserEdit()
{
    users::UserDetail detail;
    detail.open(QStringLiteral("2"));
    detail.setBoxText(users::box::EmployeeName, QStringLiteral("Bob Roe"));
    detail.setBoxText(users::box::UserExpireDays, QStringLiteral("30"));
    detail.leaveBox(users::box::UserExpireDays, Now);
    return detail.save() == users::UserDetail::SaveResult::Saved;
}

// The name becomes the parameter's test name; the operation returns true when the write reports
// success.
struct Case {
    const char *name;
    std::function<bool()> operation;
};

// Each parameter runs one write on a fresh copy of a saved fixture file. The first run has no
// fault and records the expected after-state; each later run injects one I/O fault.
class FaultTable : public ::testing::TestWithParam<Case>
{
protected:
    // Two frames, drill rows on the first and on no frame, hole rows; built
    // once, copied for every run.
    void SetUp() override
    {
        ASSERT_TRUE(database.isOpen());
        const int first = addFrame(QStringLiteral("first"), 50.5);
        const int second = addFrame(QStringLiteral("second"), 48.0);
        addDrill(first, "R", 2.0);
        addDrill(first, "L", 2.5);
        addDrill(-1, "R", 1.0);
        addDrill(-1, "R", 1.5);
        addDrill(second, "R", 3.0);
        // The second is a running job's row: a copy of it drops the job's mark.
        db::Execute(QStringLiteral("update FrameInventory set Data2 = ? where ID = ?"),
                    {mod_Quarn_DB::WithJobRowMark(QStringLiteral("HOLES=R;0123456789abcdef")), second});
        db::Execute(QStringLiteral("insert into FrameHoleData (FrameID) values (?)"), {first});
        // Flag 0 makes CleanDatabase's frame conversion part of that case's write.
        db::Execute(QStringLiteral("update CompanyInfo set UpgradeFlag = 0"));
        for (int user = 1; user <= 2; ++user)
            db::Execute(QStringLiteral("insert into Users (ID, [Login Name], [OnLine Now]) values (?, ?, ?)"),
                        {user, QStringLiteral("user%1").arg(user), user - 1});
        // The operations that work on the current record, such as the drill-row deletion, read
        // this value.
        app::CurrentRecordId = QString::number(first);
        // The database is closed before the copy, so the fixture holds the complete file.
        mod_Quarn_DB::CloseDatabase();
        fixture = readFile(database.databasePath());
    }
    // Every run starts from identical bytes, so the after-state of the one fault-free run is the
    // expected result for every faulted run that reports success.
    void prepare()
    {
        mod_Quarn_DB::CloseDatabase();
        writeFile(database.databasePath(), fixture);
        ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
    }
    // Each table is dumped from the file, and a "--" line separates tables so rows cannot shift
    // between them unnoticed.
    QStringList state() const
    {
        QStringList all;
        for (const QString &sql : {FrameDump, DrillDump, HoleDump, InfoDump, SequenceDump, UserDump})
            all += DumpRows(database.databasePath(), sql) << QStringLiteral("--");
        return all;
    }

    // Members are built in declaration order, so the VFS exists before TestDatabase opens the
    // file.
    FaultVfs vfs; // before the database opens
    TestDatabase database;
    QByteArray fixture;
};

TEST_P(FaultTable, EveryFaultLeavesAllOrNothing)
{
    const Case &c = GetParam();
    prepare();
    const QStringList before = state();
    // The write must change something; otherwise all and nothing could not be told apart.
    ASSERT_TRUE(c.operation());
    mod_Quarn_DB::CloseDatabase();
    const QStringList after = state();
    ASSERT_NE(after, before);

    // ForEachFault prepares a fresh copy before each run, runs the operation with one armed fault,
    // and passes the fault and the operation's result to the check below.
    const int runs = ForEachFault(
        vfs, [&] { prepare(); }, c.operation,
        [&](const Fault &fault, bool ok) {
            SCOPED_TRACE(fault.describe().toStdString());
            // Closing first makes the integrity check and the dumps read the file as the write
            // left it.
            mod_Quarn_DB::CloseDatabase();
            EXPECT_EQ(IntegrityCheck(database.databasePath()), QStringLiteral("ok"));
            EXPECT_EQ(state(), ok ? after : before) << (ok ? "reported stored" : "reported failed");
        });
    EXPECT_GT(runs, 0);
}

// The last lambda turns each case's name into the parameter's test name.
INSTANTIATE_TEST_SUITE_P(
    WritePaths, FaultTable,
    ::testing::Values(Case{"Duplicate", [] { return mod_Quarn_DB::DuplicateFrame(1) > 0; }},
                      Case{"DuplicateOfAJobsRow", [] { return mod_Quarn_DB::DuplicateFrame(2) > 0; }},
                      Case{"CopyDrillData", [] { return mod_Quarn_DB::CopyDrillData(1, 2); }},
                      Case{"DeleteDrillData", [] { return mod_Quarn_DB::DeleteDrillData(QStringLiteral("R")); }},
                      Case{"DeleteFrameHoleData",
                           [] { return mod_Quarn_DB::DeleteFrameHoleData(QStringLiteral("1")); }},
                      Case{"CleanDatabase", [] { return mod_Quarn_DB::CleanDatabase(mod_Quarn_NewOMAcode::MirrorTraceText); }},
                      Case{"StampLogin", stampLogin}, Case{"StampLogout", stampLogout},
                      Case{"LogOutAllUsers", [] { return mod_Security::LogOutAllUsers(Now); }},
                      Case{"ReplaceDrillRows", replaceDrillRows}, Case{"SaveNewUser", saveNewUser},
                      Case{"SaveUserEdit", saveUserEdit}),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
