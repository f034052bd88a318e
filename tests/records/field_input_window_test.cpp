#include "records/frm_frame_edit_high_res.h"

#include "base/app_globals.h"
#include "platform/prompt.h"
#include "platform/settings_store.h"
#include "platform/wait.h"
#include "record_window_fixture.h"
#include "support/held_key.h"
#include "support/window_click.h"
#include "widgets/focus_guard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <vector>

namespace
{
QColor base(QWidget *w) { return w->palette().color(QPalette::Base); }
} // namespace

class FieldInputWindowTest : public RecordWindowTest
{
protected:
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(keyboard(), k, m);
        QApplication::processEvents();
    }
    // An open list holds the keyboard; the window's own focus stays on the list's box.
    QWidget *focused() const { return window->focusWidget(); }
};

TEST_F(FieldInputWindowTest, FocusColoursPlaceholdersAndMovingOn)
{
    open(QStringLiteral("-1"));
    window->model().jobs.SetListIndex(jobs::RBevelPlacementList, 1); // "Fixed" shows the modifier
    window->showModel();
    QWidget *bevm = window->txtFields[8];
    focus(bevm);
    EXPECT_EQ(window->fieldWidgetText(8), QStringLiteral("0.0"));
    EXPECT_EQ(base(bevm), QColor(255, 255, 0));
    EXPECT_EQ(window->Helptxt->text(), QStringLiteral("Enter the bevel modifier for this bevel type."));
    static_cast<QLineEdit *>(bevm)->clear();
    key(Qt::Key_Return);
    EXPECT_EQ(window->fieldWidgetText(8), QStringLiteral("?"));
    EXPECT_EQ(base(bevm), QColor(Qt::white));
    const QList<QWidget *> order = window->tabOrder();
    ASSERT_EQ(order.size(), 39);
    EXPECT_EQ(focused(), order[order.indexOf(bevm) + 1]);

    // From the multi-line UPC: Enter and Down move on, Up back.
    focus(window->txtFields[records::field::UPC]);
    key(Qt::Key_Down);
    EXPECT_EQ(focused(), window->txtFields[2]);
    key(Qt::Key_Up);
    EXPECT_EQ(focused(), window->txtFields[records::field::UPC]);
    key(Qt::Key_Enter);
    EXPECT_EQ(focused(), window->txtFields[2]);
}

TEST_F(FieldInputWindowTest, ListsTakeNoLettersAndStepWithTheArrows)
{
    open(QStringLiteral("-1"));
    platform::SaveSetting(QStringLiteral("AutoDropDown"), QStringLiteral("0"));
    QComboBox *frameType = window->ComboFields[jobs::FrameTypeList];
    ASSERT_GT(frameType->count(), 2);
    focus(frameType);
    EXPECT_FALSE(frameType->view()->isVisible()); // stays closed
    const int start = frameType->currentIndex();
    key(Qt::Key_M);
    EXPECT_EQ(frameType->currentIndex(), start);
    key(Qt::Key_Right);
    EXPECT_EQ(frameType->currentIndex(), start + 1);
    EXPECT_EQ(window->model().FrameTypeIndex(), start + 1);
    key(Qt::Key_Left);
    EXPECT_EQ(frameType->currentIndex(), start);

    // A user's choice in the right shelf tool list redraws the right eye once.
    int draws = 0;
    auto &jobs = window->model().jobs;
    jobs.DrawShape = [&](int eye) { draws += eye == 0 ? 1 : 100; };
    QComboBox *shelfTool = window->ComboFields[jobs::RShelfToolList];
    ASSERT_GT(shelfTool->count(), 0);
    jobs.LoadingRecord = true; // no choice yet, as a list of a new tool table
    jobs.SetListIndex(jobs::RShelfToolList, -1);
    jobs.LoadingRecord = false;
    window->showModel();
    emit shelfTool->activated(0);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(jobs.ComboFields(jobs::RShelfToolList).listIndex, 0);
}

// With the default "AutoDropDown" a list opens when it gets the focus, and the
// window's keys work on it as on a closed list: Enter and Down move on, Up back,
// Right and Left step, letters do nothing. A click on an entry still chooses it.
TEST_F(FieldInputWindowTest, AnOpenListKeepsTheWindowsKeys)
{
    const qlonglong id = addFrame({{"JOB", "J1"}, {"Type", "Plastic"}, {"R-ETYPE", "1"}, {"L-ETYPE", "1"}});
    open(QString::number(id));
    QComboBox *frameType = window->ComboFields[jobs::FrameTypeList];
    QWidget *before = window->txtFields[3];
    QWidget *after = window->txtFields[4];
    const auto typeShown = [&] { return frameType->currentText(); };
    const struct {
        std::vector<Qt::Key> keys;
        QWidget *lands;
        const char *type;
    } cases[] = {
        {{Qt::Key_Down}, after, "Plastic"},
        {{Qt::Key_Enter}, after, "Plastic"},
        {{Qt::Key_Return}, after, "Plastic"},
        {{Qt::Key_Up}, before, "Plastic"},
        {{Qt::Key_G, Qt::Key_M, Qt::Key_Space, Qt::Key_End}, frameType, "Plastic"},
        {{Qt::Key_Right}, frameType, "Metal"},
        {{Qt::Key_Right, Qt::Key_Right, Qt::Key_Left}, frameType, "Metal"},
        {{Qt::Key_Left}, frameType, "Plastic"},
        {{Qt::Key_Tab}, after, "Plastic"},
        {{Qt::Key_Right, Qt::Key_Return}, after, "Metal"},
        {{Qt::Key_G, Qt::Key_Right, Qt::Key_Return}, after, "Metal"},
        {{Qt::Key_Down, Qt::Key_Up}, frameType, "Plastic"},
        {{Qt::Key_Up, Qt::Key_Down}, frameType, "Plastic"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        SCOPED_TRACE(int(c.keys.front()));
        focus(before);
        key(Qt::Key_Tab);
        ASSERT_EQ(focused(), frameType);
        ASSERT_TRUE(frameType->view()->isVisible()); // opened by the focus
        for (const Qt::Key k : c.keys)
            key(k);
        EXPECT_EQ(focused(), c.lands);
        EXPECT_EQ(typeShown(), QLatin1String(c.type));
        EXPECT_EQ(window->model().FrameTypeText(), QLatin1String(c.type));
        if (c.lands == frameType) {
            EXPECT_TRUE(frameType->view()->isVisible());
            EXPECT_EQ(frameType->view()->currentIndex().row(), frameType->currentIndex());
        } else {
            EXPECT_FALSE(frameType->view()->isVisible()); // a list left stays closed
        }
        // Back to Plastic for the next case.
        focus(frameType);
        while (frameType->currentIndex() > 0)
            key(Qt::Key_Left);
        focus(before);
    }

    // The mouse over an entry marks it; Enter still only moves on.
    QAbstractItemView *list = frameType->view();
    const QPoint groove = list->visualRect(frameType->model()->index(3, frameType->modelColumn())).center();
    focus(before);
    key(Qt::Key_Tab);
    ASSERT_TRUE(list->isVisible());
    QTest::mouseMove(list->viewport(), groove);
    for (int wait = 0; wait < 100 && list->currentIndex().row() != 3; ++wait)
        QTest::qWait(10); // a real pointer moves a moment later
    ASSERT_EQ(list->currentIndex().row(), 3);
    key(Qt::Key_Return);
    EXPECT_EQ(focused(), after);
    EXPECT_EQ(typeShown(), QStringLiteral("Plastic"));

    // A click on an entry of the open list chooses it, and Save stores it.
    focus(frameType);
    ASSERT_TRUE(frameType->view()->isVisible());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, groove);
    QApplication::processEvents();
    EXPECT_EQ(typeShown(), QStringLiteral("Groove"));
    key(Qt::Key_Down);
    EXPECT_EQ(focused(), after);
    QTest::mouseClick(window->cmdUpdate, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(stored(id, QStringLiteral("Type")).toString(), QStringLiteral("Groove"));

    // Alt+V saves from the open list as from the closed one, the letter let
    // go first or Alt (whose release opens the list again).
    for (const bool altFirst : {false, true}) {
        SCOPED_TRACE(altFirst);
        focus(before);
        key(Qt::Key_Tab);
        ASSERT_TRUE(list->isVisible());
        key(altFirst ? Qt::Key_Left : Qt::Key_Right);
        const QString chosen = typeShown();
        QTest::keyPress(keyboard(), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyPress(keyboard(), Qt::Key_V, Qt::AltModifier);
        if (altFirst)
            QTest::keyRelease(keyboard(), Qt::Key_Alt, Qt::NoModifier);
        QTest::keyRelease(keyboard(), Qt::Key_V, altFirst ? Qt::NoModifier : Qt::AltModifier);
        if (!altFirst)
            QTest::keyRelease(keyboard(), Qt::Key_Alt, Qt::NoModifier);
        QApplication::processEvents();
        EXPECT_EQ(stored(id, QStringLiteral("Type")).toString(), chosen);
    }
}

// Alt with a letter that is no command types nothing into a box, of one line
// or of many; a character typed with AltGr still types.
TEST_F(FieldInputWindowTest, AnAltLetterTypesNothingWhileAltGrStillTypes)
{
    open(QStringLiteral("-1"));
    for (const int field : {records::field::StyleName, records::field::Notes}) {
        SCOPED_TRACE(field);
        QWidget *box = window->txtFields[field];
        for (int i = 0; i < window->SSTab2->count(); ++i)
            if (window->SSTab2->widget(i)->isAncestorOf(box))
                window->SSTab2->setCurrentIndex(i);
        focus(box);
        ASSERT_EQ(focused(), box);
        for (const char letter : {'B', 'o', 'o', 't', 't', 's'})
            QTest::keyClick(keyboard(), letter);
        for (const Qt::Key letter : {Qt::Key_U, Qt::Key_M, Qt::Key_B})
            key(letter, Qt::AltModifier);
        testsupport::typeWithAltGr(keyboard(), '@');
        testsupport::typeWithAltGr(keyboard(), '{');
        EXPECT_EQ(window->fieldWidgetText(field), QStringLiteral("Bootts@{"));
    }
}

TEST_F(FieldInputWindowTest, CheckBoxesMirrorHopAndFollowTheLensSwitch)
{
    open(QStringLiteral("-1"));
    window->Checkfields[0]->click();
    EXPECT_TRUE(window->Checkfields[3]->isChecked());
    window->Checkfields[5]->setChecked(true);
    window->Checkfields[5]->click();
    EXPECT_FALSE(window->Checkfields[2]->isChecked());

    // Tab from right "Back" lands on the left bevel placement.
    focus(window->Checkfields[2]);
    key(Qt::Key_Tab);
    QTest::qWait(10);
    EXPECT_EQ(focused(), window->ComboFields[jobs::LBevelPlacementList]);
    // Leaving left "Back" by a click elsewhere lands on Job #.
    focus(window->Checkfields[5]);
    QTest::mouseClick(window->txtFields[2], Qt::LeftButton);
    QTest::qWait(10);
    EXPECT_EQ(focused(), window->txtFields[records::field::Job]);
    // The hop to a list that another tab hides fails: the focus stays where the
    // click put it, and no list opens over the other tab.
    focus(window->Checkfields[2]);
    QTest::keyClick(keyboard(), Qt::Key_S, Qt::ControlModifier);
    window->SSTab2->setCurrentIndex(2);
    QWidget *detail = window->txtFields[records::field::RTraceData];
    ASSERT_TRUE(detail->isVisible());
    QTest::mouseClick(detail, Qt::LeftButton);
    QTest::qWait(10);
    EXPECT_EQ(focused(), detail);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    window->SSTab2->setCurrentIndex(0);

    // Unticking "Include Lens Information" disables both eyes' lens controls at the next tick.
    window->Checkfields[7]->setChecked(true);
    window->Timer1_Timer();
    EXPECT_TRUE(window->ComboFields[jobs::RLensMaterialList]->isEnabled());
    window->Checkfields[7]->setChecked(false);
    window->Timer1_Timer();
    EXPECT_FALSE(window->ComboFields[jobs::RLensMaterialList]->isEnabled());
    EXPECT_FALSE(window->ComboFields[jobs::LLensMaterialList]->isEnabled());
    EXPECT_FALSE(window->Checkfields[3]->isEnabled());
}

TEST_F(FieldInputWindowTest, ARefusedUpcKeepsTheFocusAndTheClickDoesNothing)
{
    addFrame({{"UPC", "4711"}, {"JOB", "J"}});
    open(QStringLiteral("-1"));
    auto *upc = static_cast<QPlainTextEdit *>(window->txtFields[records::field::UPC]);
    focus(upc);
    upc->setPlainText(QStringLiteral("4711"));
    platform::ScopedScriptedPrompt prompt;
    // Tab is refused before the focus moves: the next field never had it.
    key(Qt::Key_Tab);
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(focused(), upc);
    EXPECT_EQ(window->fieldWidgetText(2), QString());
    prompt->shown.clear();
    QTest::mouseClick(window->cmdUpdate, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(prompt->shown.size(), 1u);
    EXPECT_TRUE(prompt->shown[0].text.startsWith(QStringLiteral("An item in the")));
    EXPECT_EQ(focused(), upc);
    EXPECT_EQ(count(QStringLiteral("select * from [FrameInventory]")), 1);
    // Another code passes and the click acts.
    upc->setPlainText(QStringLiteral("4712"));
    window->model().SetFieldText(records::field::Job, QStringLiteral("J2"));
    QTest::mouseClick(window->cmdUpdate, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(prompt->shown.size(), 1u);
    EXPECT_EQ(count(QStringLiteral("select * from [FrameInventory]")), 2);
}

// Under a window system the release of a refused click is lost behind the
// message: the click after the message acts all the same.
TEST_F(FieldInputWindowTest, TheClickAfterARefusedUpcActs)
{
    addFrame({{"UPC", "4711"}, {"JOB", "J"}});
    open(QStringLiteral("-1"));
    testsupport::ModalMessages modal;
    auto *upc = static_cast<QPlainTextEdit *>(window->txtFields[records::field::UPC]);
    focus(upc);
    QTest::keyClicks(upc, QStringLiteral("4711"));
    window->model().SetFieldText(records::field::Job, QStringLiteral("J2"));
    const QStringList told = testsupport::windowClick(window->txtFields[2]);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("An item in the")));
    EXPECT_EQ(focused(), upc);
    key(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(upc, QStringLiteral("555"));
    ASSERT_EQ(upc->toPlainText(), QStringLiteral("555"));
    EXPECT_EQ(testsupport::windowClick(window->cmdUpdate), QStringList());
    EXPECT_EQ(count(QStringLiteral("select * from [FrameInventory] where [UPC] = '555'")), 1);
}

TEST(FocusGuardWindow, KeepsTheFocusInARefusedFieldAndSwallowsTheClick)
{
    QWidget window;
    auto *field = new QLineEdit(&window);
    auto *other = new QLineEdit(&window);
    auto *button = new QPushButton(QStringLiteral("Go"), &window);
    auto *exempt = new QPushButton(QStringLiteral("Free"), &window);
    field->setGeometry(0, 0, 100, 20);
    other->setGeometry(0, 30, 100, 20);
    button->setGeometry(0, 60, 100, 20);
    exempt->setGeometry(0, 90, 100, 20);
    int clicks = 0, validations = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    QObject::connect(exempt, &QPushButton::clicked, [&] { ++clicks; });
    FocusGuard guard(&window, [&](QWidget *leaving) {
        validations += leaving == field ? 1 : 0;
        return !(leaving == field && field->text() == QLatin1String("bad"));
    });
    guard.exempt(exempt);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    field->setText(QStringLiteral("bad"));
    const auto settle = [] { QApplication::processEvents(); };
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), field);
    QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), field);
    QTest::mouseClick(other, Qt::LeftButton);
    settle();
    EXPECT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(validations, 3);
    QTest::mouseClick(exempt, Qt::LeftButton); // asks for no validation
    settle();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(validations, 3);
    field->setFocus();
    field->setText(QStringLiteral("good"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
}

TEST_F(FieldInputWindowTest, FocusOnListsAndCheckBoxesLeavesTheModelsState)
{
    open(QStringLiteral("-1"));
    const auto &jobs = window->model().jobs;
    QComboBox *bevel = window->ComboFields[jobs::LBevelPlacementList];
    ASSERT_TRUE(jobs.NewRecordFollowsRight);
    focus(bevel);
    EXPECT_EQ(jobs.Helptxt, QStringLiteral("Select bevel placement."));
    EXPECT_EQ(window->Helptxt->text(), jobs.Helptxt);
    EXPECT_EQ(jobs.ComboFields(jobs::LBevelPlacementList).backColor, jobs::Yellow);
    EXPECT_FALSE(jobs.NewRecordFollowsRight); // a left list had the focus
    focus(window->Checkfields[4]);
    EXPECT_EQ(jobs.Helptxt, QStringLiteral("Check box to apply front safety bevel"));
    EXPECT_EQ(jobs.ComboFields(jobs::LBevelPlacementList).backColor, jobs::White);
    EXPECT_FALSE(jobs.ThisToolImage[0].visible);
    EXPECT_FALSE(jobs.ThisToolImage[1].visible);
    focus(window->txtFields[2]);
    EXPECT_EQ(jobs.Helptxt, QStringLiteral("Enter frame manufacturer."));
}

TEST_F(FieldInputWindowTest, ClickingIntoAnEmptyBoxSelectsItsPlaceholderSoTypingReplacesIt)
{
    open(QStringLiteral("-1"));
    auto *manufacturer = static_cast<QLineEdit *>(window->txtFields[2]);
    ASSERT_EQ(window->fieldWidgetText(2), QString());
    QTest::mouseClick(manufacturer, Qt::LeftButton, Qt::NoModifier, QPoint(20, manufacturer->height() / 2));
    QApplication::processEvents();
    ASSERT_EQ(focused(), manufacturer);
    EXPECT_EQ(manufacturer->selectedText(), QStringLiteral("?"));
    QTest::keyClicks(manufacturer, QStringLiteral("Zeta"));
    EXPECT_EQ(manufacturer->text(), QStringLiteral("Zeta"));

    auto *upc = static_cast<QPlainTextEdit *>(window->txtFields[records::field::UPC]);
    QTest::mouseClick(upc->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 8));
    QApplication::processEvents();
    ASSERT_EQ(focused(), upc);
    EXPECT_EQ(upc->textCursor().selectedText(), QStringLiteral("?"));
}

TEST_F(FieldInputWindowTest, AClickOnThePlaceholderItselfStillLetsTypingReplaceIt)
{
    // The press lands on the selected "?": the release would drop the selection.
    open(QStringLiteral("-1"));
    auto *remarks = static_cast<QPlainTextEdit *>(window->txtFields[records::field::Remarks]);
    auto *manufacturer = static_cast<QLineEdit *>(window->txtFields[2]);
    for (QWidget *box : {static_cast<QWidget *>(remarks), static_cast<QWidget *>(manufacturer)}) {
        focus(window->txtFields[records::field::Job]);
        QWidget *target = box == remarks ? remarks->viewport() : box;
        // The "?" starts the text: a few pixels in from the text's margin.
        const int glyph = QFontMetrics(box->font()).horizontalAdvance(QLatin1Char('?')) / 2;
        const QPoint onGlyph = box == remarks ? QPoint(int(remarks->document()->documentMargin()) + glyph, 8)
                                              : QPoint(4 + glyph, manufacturer->height() / 2);
        QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, onGlyph);
        QApplication::processEvents();
        QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, onGlyph);
        QApplication::processEvents();
        ASSERT_EQ(focused(), box);
        QTest::keyClicks(box, QStringLiteral("typed"));
        EXPECT_EQ(box == remarks ? remarks->toPlainText() : manufacturer->text(), QStringLiteral("typed"));
    }
}
