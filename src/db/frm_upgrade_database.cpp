/*
 * Shows one upgrade window, kept in a QPointer that becomes null when the window, deleted on
 * close, goes away. showUpgradeWindow creates and paints it or returns the one already shown.
 * unloadUpgradeWindow clears the pointer, sets m_unloading and closes the window; closeEvent
 * accepts a close only when that flag is set, so the user cannot dismiss it.
 */
#include "db/frm_upgrade_database.h"

#include "base/mouse_pointer.h"
#include "base/twips.h"
#include "platform/wait.h"
#include "widgets/center_window.h"
#include "widgets/translate_form.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>

namespace
{

QPointer<frmUpgradeDatabase> &theWindow()
{
    static QPointer<frmUpgradeDatabase> window;
    return window;
}

QLabel *makeLabel(QWidget *parent, const char *name, const char *text, double points, int left, int top)
{
    auto *label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(true);
    label->setFont(font);
    // Only the position is taken from the twips; adjustSize sets the size later.
    label->move(app::twipsRect(left, top, 0, 0).topLeft());
    return label;
}

} // namespace

frmUpgradeDatabase::frmUpgradeDatabase()
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral(" "));
    setFixedSize(app::twipsSize(7290, 2505));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);

    Label1 = makeLabel(this, "Label1", "Upgrading Database...", 18, 1680, 120);
    Label3 = makeLabel(this, "Label3", "Please Standby...", 20.25, 1950, 1200);

    // Translated before adjustSize, so that the labels fit the translated text.
    modTranslate::TranslateForm(this, true);
    Label1->adjustSize();
    Label3->adjustSize();
    app::centerOnScreen(this);
}

frmUpgradeDatabase *frmUpgradeDatabase::showUpgradeWindow()
{
    if (theWindow())
        return theWindow();
    auto *window = new frmUpgradeDatabase();
    theWindow() = window;
    window->show();
    window->raise();
    app::showHourglass();
    // Processing events paints the window before the caller starts its long work.
    platform::processEvents();
    return window;
}

bool frmUpgradeDatabase::isLoaded()
{
    return !theWindow().isNull();
}

void frmUpgradeDatabase::unloadUpgradeWindow()
{
    frmUpgradeDatabase *window = theWindow();
    if (!window)
        return;
    // Cleared first, so isLoaded is false at once and a later show builds a new window.
    theWindow() = nullptr;
    window->m_unloading = true;
    // The accepted close deletes the window through WA_DeleteOnClose.
    window->close();
}

void frmUpgradeDatabase::closeEvent(QCloseEvent *event)
{
    // Only start-up closes it.
    if (m_unloading)
        event->accept();
    else
        event->ignore();
}
