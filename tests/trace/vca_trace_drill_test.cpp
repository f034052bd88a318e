/*
 * Checks how clsVCATrace hands the bevel and drill records of a parsed packet to each eye, with
 * side 0 as the right eye and side 1 as the left. Each test parses a literal packet and compares
 * the strings or lists for each eye with the records expected. A record for one eye goes to that
 * eye alone, a both-eyes record reaches both, and the left copy of a both-eyes record has its
 * values mirrored.
 */
#include "trace/vca_trace.h"

#include <gtest/gtest.h>

namespace
{

// Uses a fresh instance fed the raw bytes, so no case sees values left from another packet.
clsVCATrace packet(const char *text)
{
    clsVCATrace t;
    t.ProcessTrace(QByteArray(text));
    return t;
}

struct Lists {
    QStringList center, box, edge;
    bool found = false;
};

// Runs GetDrilleData into three empty lists and keeps its return value beside them.
Lists drilleData(const clsVCATrace &t, int side)
{
    Lists l;
    l.found = t.GetDrilleData(l.center, l.box, l.edge, side);
    return l;
}

QStringList records(std::initializer_list<const char *> lines)
{
    // The leading empty item matches what an empty list passed to GetDrilleData holds once a
    // record joins it, as the left-eye check in RecordsReachOnlyTheirEyeAndList also shows.
    QStringList out{QString()};
    for (const char *line : lines)
        out.append(QLatin1String(line));
    return out;
}

} // namespace

// Segments are joined with CRLF and no trailing break. The left copy of a both-eyes record mirrors
// each angle about 18000 and swaps the two, so 0;9000 becomes 9000;18000 and 17971;10001 becomes
// 7999;29. A field after the two angles stays on the right copy only.
TEST(GetBevelDataString, SegmentsOfEachEye)
{
    struct Case {
        const char *name;
        const char *packet;
        const char *right, *left;
    } cases[] = {
        {"own records and a both-eyes record between them",
         "_bevel=R;1;0;9000;\r\n_BEVEL=B;1;0;9000\r\nHBOX=50\r\n_Bevel=r;3;100;200\r\n",
         "1;0;9000\r\n1;0;9000\r\n3;100;200", "1;9000;18000"},
        {"a full circle mirrors to 180 at both ends", "_BEVEL=B;2;0;36000\r\n", "2;0;36000", "2;18000;18000"},
        // Whole hundredths of the mirrored angles 0.29 and 79.99.
        {"mirrored hundredths", "_BEVEL=B;4;17971;10001;9\r\n", "4;17971;10001;9", "4;7999;29"},
        {"a short both-eyes record leaves an empty line",
         "_BEVEL=B;1;0\r\n_BEVEL=L;1;5;6\r\n_BEVEL=R;2;7;8\r\n", "1;0\r\n2;7;8", "\r\n1;5;6"},
        {"a label inside a line", "X _BEVEL=R;1;0;9000\r\n", "1;0;9000", ""},
        {"no segments", "HBOX=50;50\r\n", "", ""},
    };
    // Unlike a drill record, a bevel label that stands after other text on its line is still read.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const clsVCATrace t = packet(c.packet);
        EXPECT_EQ(t.GetBevelDataString(0), QLatin1String(c.right));
        EXPECT_EQ(t.GetBevelDataString(1), QLatin1String(c.left));
    }
}

// A both-eyes record becomes one upper-cased record per eye, with the eye letter set. Its kind
// picks the list: CR to centre, ENR to edge, BTR to box. Only the left CR copy changes values: its
// first number is negated, and the empty field after its third number becomes .00.
TEST(GetDrilleData, BothEyesRecordsForEachEye)
{
    const clsVCATrace t = packet("DRILLE=B;CR;22.50;3.25;1.60;;;.00;0;F;;\r\n"
                                 "drille=b;enr;3.00;1.50;1.40;6.00;1.50;2.20;0;a;5.00;-2.50\r\n"
                                 "DRILLE=B;BTR;2.00;4.00;;5.00;1.00;.00;2;B;;\r\n");
    const Lists right = drilleData(t, 0);
    EXPECT_TRUE(right.found);
    EXPECT_EQ(right.center, records({"DRILLE=R;CR;22.50;3.25;1.60;;;.00;0;F;;"}));
    EXPECT_EQ(right.edge, records({"DRILLE=R;ENR;3.00;1.50;1.40;6.00;1.50;2.20;0;A;5.00;-2.50"}));
    EXPECT_EQ(right.box, records({"DRILLE=R;BTR;2.00;4.00;;5.00;1.00;.00;2;B;;"}));

    const Lists left = drilleData(t, 1);
    EXPECT_EQ(left.center, records({"DRILLE=L;CR;-22.50;3.25;1.60;.00;;.00;0;F;;"}));
    EXPECT_EQ(left.edge, records({"DRILLE=L;ENR;3.00;1.50;1.40;6.00;1.50;2.20;0;A;5.00;-2.50"}));
    EXPECT_EQ(left.box, records({"DRILLE=L;BTR;2.00;4.00;;5.00;1.00;.00;2;B;;"}));
}

TEST(GetDrilleData, RecordsReachOnlyTheirEyeAndList)
{
    const clsVCATrace t = packet("DRILLE=R;CR;1.00;2.00;1.00;;;.00;0;F;;\r\n"
                                 "DRILLE=L;CR;-1.00;2.00;1.00;;;.00;0;F;;\r\n"
                                 "DRILLE=R;CR;3.00;2.00;1.00;;;.00;0;F;;\r\n"
                                 "JOB DRILLE=R;ENR;1.00;1.00;1.00;;;.00;0;F;;\r\n"
                                 "DRILLE=B;CR;1;2\r\n"
                                 "DRILLE=R\r\n");
    // Lists passed with content keep it, and the records found are appended after it.
    QStringList center{QStringLiteral("mine")};
    QStringList box{QStringLiteral("kept")};
    QStringList edge;
    EXPECT_TRUE(t.GetDrilleData(center, box, edge, 0));
    // A line with text before the label, and a record short of the fields a
    // drill row is made from, count but join no list.
    EXPECT_EQ(center,
              (QStringList{QStringLiteral("mine"), QStringLiteral("DRILLE=R;CR;1.00;2.00;1.00;;;.00;0;F;;"),
                           QStringLiteral("DRILLE=R;CR;3.00;2.00;1.00;;;.00;0;F;;")}));
    EXPECT_EQ(box, QStringList{QStringLiteral("kept")});
    EXPECT_TRUE(edge.isEmpty());

    const Lists left = drilleData(t, 1);
    EXPECT_EQ(left.center, (QStringList{QString(), QStringLiteral("DRILLE=L;CR;-1.00;2.00;1.00;;;.00;0;F;;")}));
}

// A record is read in any case, as the kept lines leave it out in any case.
TEST(GetDrilleData, ARecordIsReadInAnyCase)
{
    const clsVCATrace t = packet("drille=R;cr;1.00;2.00;1.00;;;.00;0;F;;\r\n");
    QStringList center{QStringLiteral("as passed")}, box, edge;
    EXPECT_TRUE(t.GetDrilleData(center, box, edge, 0));
    EXPECT_EQ(center, (QStringList{QStringLiteral("as passed"), QStringLiteral("DRILLE=R;CR;1.00;2.00;1.00;;;.00;0;F;;")}));
    QStringList none{QStringLiteral("as passed")};
    // With no drill record the method returns false and leaves the passed list as it was.
    EXPECT_FALSE(packet("XSTATION=7\r\n").GetDrilleData(none, box, edge, 0));
    EXPECT_EQ(none, QStringList{QStringLiteral("as passed")});
}

TEST(GetDrillData, OlderRecordsOfAnEye)
{
    const clsVCATrace t = packet("DRILL=R;1.00;2.00\r\ndrill=b;3.00;4.00\r\nDRILL=L;5.00;6.00\r\n"
                                 "DRILLE=R;CR;1;1;1;;;0;0;F;;\r\n");
    // Unlike GetDrilleData, this method replaces the list. It holds the eye's own DRILL records
    // plus the both-eyes ones, upper-cased, and no DRILLE record.
    QStringList list{QStringLiteral("old")};
    EXPECT_TRUE(t.GetDrillData(list, 0));
    EXPECT_EQ(list, (QStringList{QStringLiteral("DRILL=R;1.00;2.00"), QStringLiteral("DRILL=B;3.00;4.00")}));
    EXPECT_TRUE(t.GetDrillData(list, 1));
    EXPECT_EQ(list, (QStringList{QStringLiteral("DRILL=B;3.00;4.00"), QStringLiteral("DRILL=L;5.00;6.00")}));

    QStringList untouched{QStringLiteral("old")};
    EXPECT_FALSE(packet("DRILLE=R;CR;1;1;1;;;0;0;F;;\r\n").GetDrillData(untouched, 0));
    EXPECT_EQ(untouched, QStringList{QStringLiteral("old")});
}
