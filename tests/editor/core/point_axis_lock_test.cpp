/*
 * Tests the handler for the axis lock boxes: box 0 controls the trace angle list and box 1 the
 * shelf angle list. Clearing a box asks a Yes/No/Cancel question. Yes gives the evenly spaced list
 * explicit angles and pushes one undo point. Any other answer sets the box again and changes
 * nothing. The question is skipped when the list already has its own angles, when the box is being
 * set, or while the form loads. LockAxisForEvenData is checked separately: it sets a box for an
 * even list and never clears one.
 */
#include "base/app_globals.h"
#include "base/number_text.h"
#include "base/translate.h"
#include "editor/core/point_axis_lock.h"
#include "platform/prompt.h"
#include "support/fake_shape_editor.h"
#include "support/test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

class PointAxisLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app::resetToDefaults();
        // The angle lists keep their default single 0.0 entry, which the angle list rule treats as
        // evenly spaced, so both lists start out even.
        state.TraceRadii.assign(400, 25.0);
        state.ShelfRadii.assign(40, 23.0);
        state.FormLoading = false;
    }
    void TearDown() override
    {
        // Unloads translations so that the list loaded by the translation test cannot change the
        // text of later tests.
        modTranslate::Unload();
        app::resetToDefaults();
    }
    // Box `index` cleared by the user, the question answered with `answers`.
    bool clear(int index, std::deque<platform::Answer> answers)
    {
        // The scripted prompt gives its answers in order. `shown` is copied out while the prompt
        // is still installed so the tests can inspect the messages afterwards.
        platform::ScopedScriptedPrompt prompt;
        prompt->answers = std::move(answers);
        // The false argument is the box's new state. The return value is the state the box ends
        // in, so false means it stays cleared.
        const bool set = LockAxisCheck_Click(state, host, index, false);
        shown = prompt->shown;
        return set;
    }

    ShapeEditorState state;
    testsupport::RecordingEditorHost host;
    std::vector<platform::MessageRequest> shown;
};

TEST_F(PointAxisLockTest, YesGivesAnEvenListItsOwnAnglesAndUndoTakesThemBack)
{
    EXPECT_FALSE(clear(0, {platform::Answer::Yes}));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].buttons, platform::Buttons::YesNoCancel);
    ASSERT_EQ(state.TraceAngles.size(), 400u);
    EXPECT_TRUE(state.IsTraceUnevenlySpaced());
    for (std::size_t k = 0; k < 400; ++k)
        ASSERT_EQ(state.TraceAngles[k], numtext::roundTo(double(k) * 0.9, 12)) << k;
    EXPECT_EQ(state.TraceAngles[1], 0.9);
    EXPECT_EQ(state.TraceAngles[399], 359.1);
    EXPECT_EQ(state.TraceRadii, std::vector<double>(400, 25.0));
    // One undo entry is the state's default and the second is the one pushed for the new angles.
    EXPECT_EQ(state.UndoStack.size(), 2);
    EXPECT_EQ(host.log.count(QStringLiteral("RefreshShape")), 1);

    // Undo brings back the single 0.0 angle entry, so both lists count as even again and the call
    // sets both boxes.
    state.RestoreRadius(host);
    std::array<int, 2> boxes{0, 0};
    LockAxisForEvenData(state, boxes);
    EXPECT_EQ(state.TraceAngles, std::vector<double>{0.0});
    EXPECT_EQ(boxes, (std::array<int, 2>{1, 1}));
}

TEST_F(PointAxisLockTest, AnyOtherAnswerSetsTheBoxAgainAndChangesNothing)
{
    // An empty deque means the prompt gets no scripted answer, and that is handled like No or
    // Cancel.
    for (auto answers : {std::deque<platform::Answer>{platform::Answer::No},
                         std::deque<platform::Answer>{platform::Answer::Cancel}, std::deque<platform::Answer>{}}) {
        for (int index : {0, 1}) {
            EXPECT_TRUE(clear(index, answers));
            EXPECT_EQ(shown.size(), 1u);
        }
    }
    EXPECT_EQ(state.TraceAngles, std::vector<double>{0.0});
    EXPECT_EQ(state.ShelfAngles, std::vector<double>{0.0});
    // Size 1 is the default entry alone, so no answer pushed an undo point.
    EXPECT_EQ(state.UndoStack.size(), 1);
    EXPECT_TRUE(host.log.isEmpty());
}

TEST_F(PointAxisLockTest, NoQuestionForOwnAnglesASetBoxOrDuringTheLoad)
{
    // A full-length trace angle list already counts as uneven, so clearing box 0 needs no
    // question.
    state.TraceAngles = EvenAngleList(400);
    EXPECT_FALSE(clear(0, {platform::Answer::Yes}));          // stays cleared
    EXPECT_TRUE(LockAxisCheck_Click(state, host, 1, true));  // set by hand
    // While the form loads, clearing is taken as is, with no question and no change.
    state.FormLoading = true;
    EXPECT_FALSE(clear(1, {platform::Answer::Yes}));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(state.ShelfAngles, std::vector<double>{0.0});
    EXPECT_EQ(state.UndoStack.size(), 1);
    // A box is set for an even list only, never cleared.
    std::array<int, 2> boxes{0, 0};
    LockAxisForEvenData(state, boxes);
    // Box 0 stays cleared because the trace now has its own angles. Box 1 is set because the shelf
    // still has the single 0.0 entry.
    EXPECT_EQ(boxes, (std::array<int, 2>{0, 1}));
}

TEST_F(PointAxisLockTest, TheQuestionIsAssembledFromTranslatedPieces)
{
    testsupport::FreshSettings settings;
    QTemporaryDir folder;
    app::setAppPath(folder.path());
    // Each CSV row maps an English piece to its translation. The quoted row carries a comma inside
    // the piece, and the last row translates the word used in the title.
    testsupport::writeFile(folder.filePath(QStringLiteral("english.csv")),
                           "Shelf,Bord\r\nEven spaced angles are currently being used on this,Angles reguliers sur ce\r\n"
                           "\"If you switch to uneven angles, this\",Avec des angles irreguliers ce\r\n"
                           "Are you sure you want to continue?,Continuer?\r\nChange to Uneven,Passer a irregulier\r\n"
                           "Angles,Angles!\r\n");
    modTranslate::LoadTranslations();
    clear(1, {platform::Answer::No});
    ASSERT_EQ(shown.size(), 1u);
    // The pieces are joined with the translated list name, "Bord" for box 1. The middle wording
    // has no row in the file, so it stays in English.
    EXPECT_EQ(shown[0].text.toStdString(), "Angles reguliers sur ce Bord\nAvec des angles irreguliers ce Bord can only be edged on "
                             "very special edgers!\n\nContinuer?");
    EXPECT_EQ(shown[0].title.toStdString(), "Passer a irregulier Bord Angles!");
}

} // namespace
