// A held Enter on a button of the record editor presses it once and answers
// none of the questions it asks: the keyboard's auto-repeat reaches the real
// message box as the X server delivers it, and only the user's own answer
// counts.

#include "records/frm_frame_edit_high_res.h"

#include "db/db_connection.h"
#include "platform/qt_prompt.h"
#include "record_window_fixture.h"
#include "support/held_key.h"
#include "support/window_walk.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <functional>

using testsupport::HeldKey;
using testsupport::WindowWalk;

namespace
{

// The title of every message box shown while it lives.
class ShownBoxes : public QObject
{
public:
    ShownBoxes() { qApp->installEventFilter(this); }
    QStringList titles;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *box = qobject_cast<QMessageBox *>(watched))
                titles << box->windowTitle();
        return false;
    }
};

class HeldKeysTest : public RecordWindowTest
{
protected:
    void SetUp() override
    {
        RecordWindowTest::SetUp();
        platform::setPrompt(std::make_unique<platform::QtPrompt>());
    }
    void TearDown() override
    {
        RecordWindowTest::TearDown();
        platform::setPrompt(nullptr);
    }
};

} // namespace

TEST_F(HeldKeysTest, AHeldEnterPressesAButtonOnceAndAnswersNoQuestion)
{
    ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
    int choices = 0;
    records::OpenEyeChoice = [&](records::RecordEditorLink &) { ++choices; };
    const QString circle = QStringList(400, QStringLiteral("25.00")).join(QLatin1Char(';'));
    const struct {
        const char *name;
        QString outline;
        std::function<QPushButton *()> button;
        const char *question;
    } cases[] = {
        {"Save New", circle, [this] { return window->Command8; }, "Create Duplicate Frame"},
        {"Edit Shape without a shape", QString(), [this] { return window->Command9; }, "Edit Shape"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qlonglong id = addFrame({{"JOB", "J1"}, {"Manufacturer", "Acme"}, {"R-TraceData", c.outline}});
        open(QString::number(id));
        choices = 0;
        QWidget *name = window->txtFields[records::field::Manufacturer];
        focus(name);
        QTest::keyClicks(name, QStringLiteral("Mine"));
        focus(c.button());

        ShownBoxes boxes;
        HeldKey enter(Qt::Key_Return, Qt::NoModifier, 12);
        WindowWalk walk(20000);
        // The user answers the question the hold left open: No.
        walk.then(QStringLiteral("hold over"), [&] { return enter.finished(); },
                  [&] {
                      if (auto *box = WindowWalk::modal<QMessageBox>())
                          box->button(QMessageBox::No)->click();
                  });
        walk.start();
        enter.start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return walk.finished() || walk.timedOut(); }, 30000));
        EXPECT_TRUE(walk.finished()) << "waiting for: " << walk.waiting().toStdString();

        EXPECT_EQ(boxes.titles, QStringList{QString::fromLatin1(c.question)});
        EXPECT_EQ(count(QStringLiteral("select * from FrameInventory")), 1);
        EXPECT_EQ(stored(id, "Manufacturer").toString(), QStringLiteral("Acme"));
        EXPECT_EQ(stored(id, "R-TraceData").toString(), c.outline);
        EXPECT_EQ(choices, 0);
        EXPECT_FALSE(window->Unloaded());
        window.reset();
        db::Execute(QStringLiteral("delete from FrameInventory"));
    }
}

// A command key held after Alt is let go types nothing for as long as it is
// held, and its command runs once: Alt+V from the Style Name box saves the
// name it held, with the repeats marked or not as the platform delivers them.
TEST_F(HeldKeysTest, ACommandKeyHeldPastAltTypesNothingAndRunsOnce)
{
    ASSERT_TRUE(mod_Quarn_DB::OpenDatabase());
    const qlonglong id = addFrame({{"JOB", "J1"}, {"Style Name", "Round"}});
    open(QString::number(id));
    auto *name = qobject_cast<QLineEdit *>(window->txtFields[records::field::StyleName]);
    ASSERT_NE(name, nullptr);
    focus(name);
    name->selectAll();
    for (const char c : {'B', 'o', 'o', 't', 's'})
        QTest::keyClick(keyboard(), c);
    ASSERT_EQ(name->text(), QStringLiteral("Boots"));

    ShownBoxes boxes;
    HeldKey v(Qt::Key_V, Qt::AltModifier, 12, HeldKey::AltUp::AfterPress);
    v.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return v.finished(); }, 20000));

    EXPECT_EQ(name->text().toStdString(), "Boots");
    EXPECT_EQ(stored(id, "Style Name").toString().toStdString(), "Boots");
    EXPECT_EQ(boxes.titles, QStringList());
    EXPECT_TRUE(window->isEnabled());
    EXPECT_FALSE(window->Unloaded());
}
