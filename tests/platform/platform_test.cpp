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

TEST(Prompt, InputBoxPrinterAndFilterAreScripted)
{
    platform::ScopedScriptedPrompt prompt;
    prompt->inputs = {QStringLiteral("12.5"), std::nullopt};
    platform::InputRequest request{QStringLiteral("Offset"), QStringLiteral("Enter the offset"),
                                   QStringLiteral("0"), QPoint(0, 40)};
    EXPECT_EQ(platform::prompt().inputBox(request), QStringLiteral("12.5"));
    EXPECT_EQ(platform::prompt().inputBox(request), std::nullopt); // Cancel
    EXPECT_EQ(platform::prompt().inputBox(request), std::nullopt); // script run out
    ASSERT_EQ(prompt->inputRequests.size(), 3u);
    EXPECT_EQ(prompt->inputRequests[0].defaultText, QStringLiteral("0"));
    EXPECT_EQ(prompt->inputRequests[0].position, QPoint(0, 40));

    prompt->printers = {QStringLiteral("Lab printer"), std::nullopt};
    EXPECT_EQ(platform::prompt().choosePrinter()->name, QStringLiteral("Lab printer"));
    EXPECT_EQ(platform::prompt().choosePrinter().has_value(), false);
    EXPECT_EQ(prompt->printerRequests, 2);

    platform::FileRequest file;
    file.filter = QStringLiteral("Bitmap (*.bmp);;JPEG (*.jpg);;All files (*)");
    file.filterIndex = 1;
    platform::prompt().chooseFile(file);
    ASSERT_EQ(prompt->fileRequests.size(), 1u);
    EXPECT_EQ(platform::fileFilters(prompt->fileRequests[0]).at(prompt->fileRequests[0].filterIndex),
              QStringLiteral("JPEG (*.jpg)"));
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
