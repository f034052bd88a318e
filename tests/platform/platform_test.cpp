#include "platform/prompt.h"
#include "platform/settings_store.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

TEST(Prompt, ScriptedAnswersAndDefaults)
{
    platform::ScopedScriptedPrompt prompt;
    prompt->answers.push_back(platform::Answer::Yes);
    EXPECT_EQ(platform::messageBox(QStringLiteral("Delete?"), platform::Buttons::YesNo, QStringLiteral("T")),
              platform::Answer::Yes);
    // The script has run out: the box is closed without a choice.
    EXPECT_EQ(platform::messageBox(QStringLiteral("Again?"), platform::Buttons::YesNo), platform::Answer::No);
    EXPECT_EQ(platform::messageBox(QStringLiteral("Go?"), platform::Buttons::OkCancel), platform::Answer::Cancel);
    ASSERT_EQ(prompt->shown.size(), 3u);
    EXPECT_EQ(prompt->shown[0].title, QStringLiteral("T"));
    EXPECT_EQ(prompt->shown[1].title, QStringLiteral("Vantrel"));
}

TEST(SettingsStore, ReadsWithDefaultAndWrites)
{
    testsupport::FreshSettings fresh;
    EXPECT_EQ(platform::GetSetting(QStringLiteral("HBias"), QStringLiteral("1")), QStringLiteral("1"));
    platform::SaveSetting(QStringLiteral("HBias"), QStringLiteral("1.25"));
    EXPECT_EQ(platform::GetSetting(QStringLiteral("HBias"), QStringLiteral("1")), QStringLiteral("1.25"));
    platform::SaveSetting(QStringLiteral("Empty"), QString());
    EXPECT_EQ(platform::GetSetting(QStringLiteral("Empty"), QStringLiteral("d")), QString());
    EXPECT_TRUE(platform::HasSetting(QStringLiteral("Empty")));
    platform::DeleteSetting(QStringLiteral("Empty"));
    EXPECT_FALSE(platform::HasSetting(QStringLiteral("Empty")));
}
