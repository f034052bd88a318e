/*
 * Tests that one translation pass over a window reaches every kind of visible text. This covers
 * titles, menus, actions and their tool tips, buttons, group boxes, check boxes, tab texts and
 * tool buttons. Texts found in the loaded CSV are replaced, and a text with no entry is appended
 * to the language file as a quoted line. Numbers, empty texts and owned child dialogs are left
 * alone. The fixture unloads translations on both sides of each test, so each test starts from its
 * own file.
 */
#include "base/translate.h"
#include "support/test_support.h"
#include "widgets/translate_form.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class TranslateFormTest : public ::testing::Test
{
protected:
    void SetUp() override { modTranslate::Unload(); }
    void TearDown() override { modTranslate::Unload(); }
    testsupport::TempAppFolder folder;
    testsupport::FreshSettings settings;
    QString language() const { return folder.file(QStringLiteral("english.csv")); }
};

TEST_F(TranslateFormTest, TranslatesEveryTextOfAWindowOnce)
{
    // Each CRLF-terminated line maps an original text to its translation. Ampersand mnemonics are
    // part of the key, so "&Save" and "Save" are different entries.
    testsupport::writeFile(language(), "Settings,Reglages\r\nName,Nom\r\n&Save,&Enregistrer\r\nMirror,Miroir\r\n"
                                       "Options,Choix\r\n&File,&Fichier\r\n&Open,&Ouvrir\r\nOpen a file,Ouvrir un "
                                       "fichier\r\nShape,Forme\r\nShape tab,Onglet forme\r\nClose,Fermer\r\n"
                                       "Closes it,Le ferme\r\nHelp,Aide\r\nChild,Enfant\r\n");
    modTranslate::LoadTranslations();

    QDialog window;
    window.setWindowTitle(QStringLiteral("Settings"));
    auto *layout = new QVBoxLayout(&window);
    auto *menuBar = new QMenuBar(&window);
    QMenu *file = menuBar->addMenu(QStringLiteral("&File"));
    QAction *open = file->addAction(QStringLiteral("&Open"));
    open->setToolTip(QStringLiteral("Open a file"));
    QAction *close = file->addAction(QStringLiteral("Close"));
    auto *name = new QLabel(QStringLiteral("Name"), &window);
    name->setToolTip(QStringLiteral("Help"));
    // A text that is a number has no entry and must not be added to the file as a missing one.
    auto *number = new QLabel(QStringLiteral("12.5"), &window);
    auto *empty = new QLabel(&window);
    auto *save = new QPushButton(QStringLiteral("&Save"), &window);
    auto *group = new QGroupBox(QStringLiteral("Options"), &window);
    auto *mirror = new QCheckBox(QStringLiteral("Mirror"), group);
    auto *tabs = new QTabWidget(&window);
    tabs->addTab(new QWidget, QStringLiteral("Shape"));
    tabs->setTabToolTip(0, QStringLiteral("Shape tab"));
    auto *tool = new QToolButton(&window);
    close->setToolTip(QStringLiteral("Closes it"));
    // The tool button takes its text from the close action, so translating the action also changes
    // the button.
    tool->setDefaultAction(close);
    auto *unknown = new QPushButton(QStringLiteral("Brand new"), &window);
    for (QWidget *w : std::initializer_list<QWidget *>{name, number, empty, save, group, tabs, tool, unknown})
        layout->addWidget(w);
    // A dialog owned by the window translates itself when it loads.
    QDialog child(&window);
    child.setWindowTitle(QStringLiteral("Child"));
    auto *childLabel = new QLabel(QStringLiteral("Name"), &child);

    // The file is read after loading, so the comparison below sees only what TranslateForm itself
    // appends.
    const QByteArray before = testsupport::readFile(language());
    modTranslate::TranslateForm(&window, true);

    EXPECT_EQ(window.windowTitle(), QStringLiteral("Reglages"));
    EXPECT_EQ(file->title(), QStringLiteral("&Fichier"));
    EXPECT_EQ(open->text(), QStringLiteral("&Ouvrir"));
    EXPECT_EQ(open->toolTip(), QStringLiteral("Ouvrir un fichier"));
    EXPECT_EQ(close->text(), QStringLiteral("Fermer"));
    EXPECT_EQ(close->toolTip(), QStringLiteral("Le ferme"));
    EXPECT_EQ(tool->text(), QStringLiteral("Fermer"));
    EXPECT_EQ(name->text(), QStringLiteral("Nom"));
    EXPECT_EQ(name->toolTip(), QStringLiteral("Aide"));
    EXPECT_EQ(number->text(), QStringLiteral("12.5"));
    EXPECT_EQ(empty->text(), QString());
    EXPECT_EQ(save->text(), QStringLiteral("&Enregistrer"));
    EXPECT_EQ(group->title(), QStringLiteral("Choix"));
    EXPECT_EQ(mirror->text(), QStringLiteral("Miroir"));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Forme"));
    EXPECT_EQ(tabs->tabToolTip(0), QStringLiteral("Onglet forme"));
    EXPECT_EQ(unknown->text(), QStringLiteral("Brand new"));
    EXPECT_EQ(child.windowTitle(), QStringLiteral("Child"));
    EXPECT_EQ(childLabel->text(), QStringLiteral("Name"));
    // Only the missing text reached the file: no translation was looked up again.
    EXPECT_EQ(testsupport::readFile(language()), before + "\"Brand new\"\r\n");
}

TEST_F(TranslateFormTest, CaptionFlagAndDerivedToolTips)
{
    testsupport::writeFile(language(), "Settings,Reglages\r\nE&xport...,E&xporter...\r\n");
    modTranslate::LoadTranslations();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Settings"));
    auto *exportAction = new QAction(QStringLiteral("E&xport..."), &window);
    window.addAction(exportAction);
    // With false the window title is skipped, even though it has an entry.
    modTranslate::TranslateForm(&window, false);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Settings"));
    EXPECT_EQ(exportAction->text(), QStringLiteral("E&xporter..."));
    // The tool tip nobody set follows the translated text.
    EXPECT_EQ(exportAction->toolTip(), QStringLiteral("Exporter"));
    // Both texts were found, so the file is byte for byte unchanged.
    EXPECT_EQ(testsupport::readFile(language()), QByteArray("Settings,Reglages\r\nE&xport...,E&xporter...\r\n"));
}

} // namespace
