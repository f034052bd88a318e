/*
 * Checks the tool catalogue loader, the rough, finish and shelf list builders for each frame type,
 * and the save of the installed flags to Tools.ini. Each case writes a Tools.ini into a temporary
 * application folder and reloads the table with LoadToolTable. It then compares builder output
 * with expected lists built from display names. Saves take the flags captured by InstalledFlags at
 * load time, so the order is load, snapshot, toggle, save. The last case injects a failure or a
 * process kill at each file-changing call of the save.
 */
#include "base/app_globals.h"
#include "base/ini_file.h"
#include "base/translate.h"
#include "jobs/tool_info.h"
#include "support/fault_injection.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cerrno>
#include <initializer_list>
#include <utility>
#include <vector>

using namespace mod_Quarn_ToolInfo;

namespace {

using Entries = std::vector<std::pair<QString, qint32>>;

// The catalogue order LoadToolTable is expected to produce. mountOnly also walks it so that every
// ID gets a key.
const QList<int> AllIds = {14, 15, 18, 19, 20, 21, 22, 23, 24, 25, 29, 9, 33, 38, 27};

// IDs outside the catalogue, such as 0 and 26, are expected to give an empty string.
QString name(int id) { return GetToolDisplayName(static_cast<qint16>(id)); }

// The outputs start as a one-name, two-ID "stale" pair, so a builder that appends instead of
// replacing, or returns unequal lengths, fails here. The loop stops at the shorter list so a
// mismatch cannot index past the end.
template <typename Builder> Entries list(Builder builder, qint32 frameType)
{
    QStringList names{QStringLiteral("stale")};
    QList<qint32> ids{99, 98};
    builder(frameType, names, ids);
    EXPECT_EQ(names.size(), ids.size());
    Entries out;
    for (int i = 0; i < names.size() && i < ids.size(); ++i)
        out.emplace_back(names[i], ids[i]);
    return out;
}

Entries rough(qint32 t) { return list(ListRoughTools, t); }
Entries finish(qint32 t) { return list(ListFinishTools, t); }
Entries shelf(qint32 t) { return list(ListShelfTools, t); }

// Expected entries carry the catalogue display name and the ID, in the order given.
Entries named(std::initializer_list<int> ids)
{
    Entries out;
    for (int id : ids)
        out.emplace_back(name(id), id);
    return out;
}

// Joins expected lists, for example TranslatedNone + cutter(14) + named({9, 33, 38}).
Entries operator+(Entries a, const Entries &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The single blank entry with ID 0 that rough and finish lists give when none of their tools is
// mounted.
const Entries Empty = {{QString(), 0}};
// Unknown frame types give this untranslated head even though the fixture translates "None".
const Entries None = {{QStringLiteral("None"), 0}};
// The head of every shelf list for frame types 1 to 5, translated through the fixture's
// english.csv.
const Entries TranslatedNone = {{QStringLiteral("Aucun"), 0}};
// The merged cutter entry carries the ID of the first mounted cutter in table order. With 15 and
// 18 mounted it is 15.
Entries cutter(qint32 id) { return {{QStringLiteral("Cutter"), id}}; }

} // namespace

class ToolTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        modTranslate::Unload();
        testsupport::writeFile(folder.file(QStringLiteral("english.csv")), "None,Aucun\r\n");
        modTranslate::LoadTranslations();
    }
    void TearDown() override { modTranslate::Unload(); }

    // Tools.ini with the given value for each listed ID (others absent).
    void mount(const std::vector<std::pair<int, const char *>> &flags)
    {
        // Lines end in CRLF. Reloading right after the write makes the next builder calls see the
        // new flags.
        QByteArray text = "[Installed Tools]\r\n";
        for (const auto &[id, value] : flags)
            text += "ToolID" + QByteArray::number(id) + "=" + value + "\r\n";
        testsupport::writeFile(app::ToolsIniPath, text);
        LoadToolTable();
    }
    // Listed IDs get "1" and every other catalogue ID gets "0", so the file always holds all
    // fifteen keys.
    void mountOnly(std::initializer_list<int> ids)
    {
        std::vector<std::pair<int, const char *>> flags;
        for (int id : AllIds)
            flags.emplace_back(id, std::find(ids.begin(), ids.end(), id) != ids.end() ? "1" : "0");
        mount(flags);
    }

    testsupport::TempAppFolder folder;
    testsupport::FreshSettings settings;
};

// Rows follow AllIds. Each display name is "(" part number ") " name, a space and the kind, and
// the name lookup returns the same text for ID 27, the last row.
TEST_F(ToolTableTest, CatalogueRowsAndDisplayNames)
{
    LoadToolTable();
    ASSERT_EQ(ToolTable.size(), ToolCount);
    QList<int> ids;
    for (const ToolRecord &t : std::as_const(ToolTable)) {
        ids << t.ToolId.toInt();
        EXPECT_EQ(t.PartNumber.size(), 5);
        EXPECT_EQ(t.DisplayName, "(" + t.PartNumber + ") " + t.Name + " " + t.Kind);
        EXPECT_TRUE(t.ImageFile.startsWith(QStringLiteral("Images/Tools/")));
    }
    EXPECT_EQ(ids, AllIds);
    // Cutters share one picture, the quarter-inch mills another.
    EXPECT_EQ(ToolTable[0].ImageFile, ToolTable[10].ImageFile);
    EXPECT_EQ(ToolTable[11].ImageFile, ToolTable[13].ImageFile);
    EXPECT_NE(ToolTable[11].ImageFile, ToolTable[12].ImageFile);
    EXPECT_NE(ToolTable[12].ImageFile, ToolTable[14].ImageFile);
    EXPECT_NE(ToolTable[0].ImageFile, ToolTable[14].ImageFile);

    // The build places every picture beside the executable.
    for (const ToolRecord &t : std::as_const(ToolTable))
        EXPECT_FALSE(QImage(app::joinPath(QStringLiteral(VANTREL_PROGRAM_DIR), t.ImageFile)).isNull())
            << t.ImageFile.toStdString();

    EXPECT_EQ(name(0), QString());
    EXPECT_EQ(name(26), QString());
    EXPECT_EQ(name(27), ToolTable[14].DisplayName);
    EXPECT_TRUE(ToolTable[14].DisplayName.endsWith(QStringLiteral(" Mill")));
}

// With no Tools.ini, every flag reads "0". Rough and finish give the blank entry, while shelf
// still gives the translated None.
TEST_F(ToolTableTest, NoToolsIniMountsNothing)
{
    LoadToolTable();
    for (const ToolRecord &t : std::as_const(ToolTable))
        EXPECT_EQ(t.Installed, QStringLiteral("0"));
    for (qint32 type : {1, 2, 3, 4, 5}) {
        EXPECT_EQ(rough(type), Empty) << type;
        EXPECT_EQ(finish(type), Empty) << type;
        EXPECT_EQ(shelf(type), TranslatedNone) << type;
    }
}

// Even with everything mounted, frame types outside 1 to 5 give only the untranslated None in all
// three lists.
TEST_F(ToolTableTest, UnknownFrameTypeGivesOnlyNone)
{
    mountOnly({14, 15, 18, 19, 20, 21, 22, 23, 24, 25, 29, 9, 33, 38, 27});
    for (qint32 type : {0, -1, 6, 100}) {
        EXPECT_EQ(rough(type), None) << type;
        EXPECT_EQ(finish(type), None) << type;
        EXPECT_EQ(shelf(type), None) << type;
    }
}

// Rough lists merge the cutters and add 9, 38 and 27. Shelf lists add 9, 33 and 38 after the
// translated None. Finish for types 1 and 2 lists each cutter and 27 on its own, while types 3 to
// 5 merge the cutters and add 9, 33, 38 and 27.
TEST_F(ToolTableTest, AllMounted)
{
    mountOnly({14, 15, 18, 19, 20, 21, 22, 23, 24, 25, 29, 9, 33, 38, 27});
    for (qint32 type : {1, 2, 3, 4, 5}) {
        EXPECT_EQ(rough(type), cutter(14) + named({9, 38, 27})) << type;
        EXPECT_EQ(shelf(type), TranslatedNone + cutter(14) + named({9, 33, 38})) << type;
    }
    for (qint32 type : {1, 2})
        EXPECT_EQ(finish(type), named({14, 15, 18, 19, 20, 21, 22, 23, 24, 25, 29, 27})) << type;
    for (qint32 type : {3, 4, 5})
        EXPECT_EQ(finish(type), cutter(14) + named({9, 33, 38, 27})) << type;
}

// ID 27 appears in rough and finish for every type but never on the shelf. ID 33 appears only in
// finish for types 3 to 5 and on the shelf.
TEST_F(ToolTableTest, SingleMountedTools)
{
    mountOnly({18});
    EXPECT_EQ(rough(1), cutter(18));
    EXPECT_EQ(finish(1), named({18}));
    EXPECT_EQ(finish(4), cutter(18));
    EXPECT_EQ(shelf(3), TranslatedNone + cutter(18));

    mountOnly({27});
    for (qint32 type : {1, 2, 3, 4, 5}) {
        EXPECT_EQ(rough(type), named({27})) << type;
        EXPECT_EQ(finish(type), named({27})) << type;
        EXPECT_EQ(shelf(type), TranslatedNone) << type;
    }

    mountOnly({33});
    EXPECT_EQ(rough(1), Empty);
    EXPECT_EQ(finish(1), Empty);
    EXPECT_EQ(finish(2), Empty);
    for (qint32 type : {3, 4, 5})
        EXPECT_EQ(finish(type), named({33})) << type;
    EXPECT_EQ(shelf(2), TranslatedNone + named({33}));
}

TEST_F(ToolTableTest, MergedCutterCarriesTheFirstMountedCutter)
{
    mountOnly({15, 18});
    EXPECT_EQ(rough(2), cutter(15));
    EXPECT_EQ(finish(3), cutter(15));
    EXPECT_EQ(finish(2), named({15, 18}));
    EXPECT_EQ(shelf(5), TranslatedNone + cutter(15));
}

// Only the exact text "1" mounts a tool for the list builders, so "01", "1.0" and "yes" do not.
// ShownAsInstalled accepts the numeric forms "01" and "1.0" but not "yes".
TEST_F(ToolTableTest, OnlyTheExactFlagOneMounts)
{
    mount({{14, "01"}, {15, "1.0"}, {18, ""}, {9, " 1 "}, {27, "yes"}});
    EXPECT_EQ(ToolTable[0].Installed, QStringLiteral("01"));
    EXPECT_EQ(ToolTable[2].Installed, QStringLiteral("0")); // empty value reads the default
    // The reader trims blanks around a value, so " 1 " is "1".
    EXPECT_EQ(rough(1), named({9}));
    EXPECT_EQ(finish(1), Empty);
    // The dialog still shows numeric 1 as mounted.
    EXPECT_TRUE(ShownAsInstalled(ToolTable[0]));
    EXPECT_TRUE(ShownAsInstalled(ToolTable[1]));
    EXPECT_FALSE(ShownAsInstalled(ToolTable[14]));
}

// The other section and the existing key 27 stay in place. Every catalogue key missing from the
// file is appended in table order with its current flag.
TEST_F(ToolTableTest, SaveWritesFifteenKeysInTableOrder)
{
    testsupport::writeFile(app::ToolsIniPath, "[Other]\r\nA=b\r\n[Installed Tools]\r\nToolID27=01\r\n");
    LoadToolTable();
    // The flags as loaded; SaveInstalledTools compares the table against this snapshot.
    const QStringList read = InstalledFlags();
    // Toggling writes "1" or "0", so "01" becomes "1". Toggling index 3 twice leaves ID 19 at "0".
    ToggleInstalled(0);  // 14: "0" -> "1"
    ToggleInstalled(14); // 27: "01" -> "1"
    ToggleInstalled(3);
    ToggleInstalled(3); // 19 back to "0"
    ASSERT_TRUE(SaveInstalledTools(read));
    EXPECT_EQ(testsupport::readFile(app::ToolsIniPath),
              QByteArray("[Other]\r\nA=b\r\n[Installed Tools]\r\nToolID27=1\r\n"
                         "ToolID14=1\r\nToolID15=0\r\nToolID18=0\r\nToolID19=0\r\nToolID20=0\r\n"
                         "ToolID21=0\r\nToolID22=0\r\nToolID23=0\r\nToolID24=0\r\nToolID25=0\r\n"
                         "ToolID29=0\r\nToolID9=0\r\nToolID33=0\r\nToolID38=0\r\n"));
    // Reloading the written file gives the merged cutter at 14 plus 27 in the rough list.
    LoadToolTable();
    EXPECT_EQ(rough(1), cutter(14) + named({27}));
}

TEST_F(ToolTableTest, FailedSaveReportsAndWritesNothing)
{
    LoadToolTable();
    const QStringList read = InstalledFlags();
    ToggleInstalled(0);
    // The parent folder does not exist, so the save must return false and create no file.
    app::ToolsIniPath = folder.file(QStringLiteral("missing/Tools.ini"));
    EXPECT_FALSE(SaveInstalledTools(read));
    EXPECT_FALSE(QFile::exists(app::ToolsIniPath));

    // A folder in the file's place: nothing is written and the folder stays.
    app::ToolsIniPath = folder.file(QStringLiteral("missing"));
    QDir().mkpath(app::ToolsIniPath);
    EXPECT_FALSE(SaveInstalledTools(read));
    EXPECT_TRUE(QFileInfo(app::ToolsIniPath).isDir());
}

// Every call of the save that changes a file failing in turn (a full disk,
// an I/O error), and the process killed at each: Tools.ini is as before or
// as after, never mixed, and a save reported done is stored. A refused save
// keeps the user's choice in the table, and the next try stores it beside
// what another workstation stored meanwhile.
TEST_F(ToolTableTest, EveryFileFaultOfTheSaveLeavesToolsIniAsBeforeOrAfter)
{
    // ID 9 is stored as "01" so the case can check that a value nobody changed keeps its text.
    const QByteArray stored = "[Other]\r\nA=b\r\n[Installed Tools]\r\nToolID14=1\r\nToolID9=01\r\n";
    // Faults apply only to file calls under the temporary folder.
    testsupport::FileCallFaults faults({folder.path()});
    QStringList read;
    // Restores the same start before every attempt: original bytes, reloaded table, new snapshot,
    // and ID 15 toggled to "1" so the save has a change to make.
    const auto prepare = [&] {
        testsupport::writeFile(app::ToolsIniPath, stored);
        LoadToolTable();
        read = InstalledFlags();
        ToggleInstalled(1); // 15
    };
    prepare();
    // A clean counted save supplies the number of file-changing calls that the loop then fails one
    // by one.
    faults.count();
    ASSERT_TRUE(SaveInstalledTools(read));
    faults.disarm();
    const int calls = faults.calls();
    ASSERT_GT(calls, 0);
    const QByteArray after = testsupport::readFile(app::ToolsIniPath);
    ASSERT_NE(after, stored);

    int refused = 0;
    // For each call, ENOSPC and then EIO are tried. A save reported done must leave exactly the
    // clean result. A refused one must give an error text, leave the stored bytes, and keep both
    // the toggle on 15 and the loaded 14 in the table.
    for (int nth = 1; nth <= calls; ++nth) {
        for (const int code : {ENOSPC, EIO}) {
            SCOPED_TRACE(testing::Message() << "call " << nth << " errno " << code);
            prepare();
            faults.arm({testsupport::FileCall::Change, nth, code});
            QString error;
            const bool saved = SaveInstalledTools(read, &error);
            faults.disarm();
            if (saved) {
                EXPECT_EQ(testsupport::readFile(app::ToolsIniPath), after);
                continue;
            }
            ++refused;
            EXPECT_FALSE(error.isEmpty());
            EXPECT_EQ(testsupport::readFile(app::ToolsIniPath), stored);
            EXPECT_EQ(ToolTable[1].Installed, QStringLiteral("1"));
            EXPECT_EQ(ToolTable[0].Installed, QStringLiteral("1"));
        }
        prepare();
        // The save runs in a child process killed at the nth call. The parent then accepts only
        // the old or the new bytes, never a mix.
        const int status = testsupport::RunInChild([&] {
            faults.arm({testsupport::FileCall::Change, nth, testsupport::KillProcess});
            SaveInstalledTools(read);
        });
        EXPECT_NE(status, -1);
        const QByteArray left = testsupport::readFile(app::ToolsIniPath);
        EXPECT_TRUE(left == stored || left == after)
            << "killed at call " << nth << ": " << left.toStdString();
    }
    // At least one injected fault must make the save refuse, otherwise the loop proved nothing
    // about refusals.
    EXPECT_GT(refused, 0);

    // The next try after a refused one, another workstation's mount stored meanwhile.
    prepare();
    faults.arm({testsupport::FileCall::Change, 1, ENOSPC, true});
    EXPECT_FALSE(SaveInstalledTools(read));
    faults.disarm();
    // Another writer mounts 38 between the refused save and the retry; WriteIni returning 1 is
    // taken as success.
    ASSERT_EQ(mod_Quarn_ReadWriteIni::WriteIni(app::ToolsIniPath, InstalledToolsSection,
                                               QStringLiteral("ToolID38"), QStringLiteral("1")),
              1);
    // The retry must store the pending 15 while keeping 14, the other writer's 38, and 9's "01"
    // text.
    ASSERT_TRUE(SaveInstalledTools(read));
    for (const int id : {14, 15, 38})
        EXPECT_TRUE(IsMounted(id)) << id;
    EXPECT_EQ(mod_Quarn_ReadWriteIni::ReadIni(app::ToolsIniPath, InstalledToolsSection,
                                              QStringLiteral("ToolID9"), QString()),
              QStringLiteral("01"));
}
