/*
 * A fixed-size dialog whose four buttons choose how the shape editor opens on a record. Form_Load
 * decides by the record's edit action: "EDIT" colours the buttons by whether the eyes match and
 * waits, "NEW", "SCAN" and "IMPORT" go straight to editing both eyes, and anything else just
 * unloads. Each button sets app::EyeEditMode or app::ShapeEditorResult before unload ends the
 * dialog and marks it unloaded.
 */
#include "records/frm_choose_side.h"

#include "base/app_globals.h"
#include "base/mouse_pointer.h"
#include "base/twips.h"
#include "platform/modal.h"
#include "platform/window_stacking.h"
#include "records/record_model.h"
#include "widgets/center_window.h"
#include "widgets/translate_form.h"

#include <QPushButton>

namespace
{
const QColor Green(0, 255, 0);
const QColor Yellow(255, 255, 0);
const QColor Red(255, 0, 0);

void paint(QPushButton *button, const QColor &color)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, color);
    button->setPalette(palette);
    button->setAutoFillBackground(true);
    // Some Qt styles draw buttons without the palette's Button colour, so the style sheet sets the
    // colour as well, with black text.
    button->setStyleSheet(QStringLiteral("background-color: %1; color: black").arg(color.name()));
}

QPushButton *button(QWidget *parent, const char *caption, double pointSize, const QRect &place)
{
    auto *b = new QPushButton(QString::fromLatin1(caption), parent);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(pointSize);
    b->setFont(font);
    b->setGeometry(place);
    return b;
}
} // namespace

// Without a loader, the drill rows are read from the current record's frame.
frmChooseSide::frmChooseSide(records::RecordEditorLink &record, records::DrillRowsLoader loadRows, QWidget *parent)
    : QDialog(parent), m_record(record), m_loadRows(loadRows ? std::move(loadRows)
                                                             : records::DrillRowsLoader(
                                                                   &records::LoadDrillRowsOfCurrentRecord))
{
    setObjectName(QStringLiteral("frmChooseSide"));
    setWindowTitle(QStringLiteral("Select Shape Editing Choice"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(app::twipsSize(7395, 5550));
    Command1 = button(this, "Edit Both (Make both lens the same)", 14.25, app::twipsRect(240, 240, 6825, 1335));
    Command2[0] = button(this, "Edit Right Only", 12, app::twipsRect(240, 1815, 3315, 1335));
    Command2[1] = button(this, "Edit Left Only", 12, app::twipsRect(3750, 1815, 3315, 1335));
    Command3 = button(this, "Cancel", 14.25, app::twipsRect(240, 3390, 6825, 1335));
    // Enter chooses Cancel.
    Command3->setDefault(true);
    paint(Command1, Green);
    paint(Command2[0], Yellow);
    paint(Command2[1], Yellow);
    paint(Command3, Red);
    connect(Command1, &QPushButton::clicked, this, &frmChooseSide::Command1_Click);
    connect(Command2[0], &QPushButton::clicked, this, [this] { Command2_Click(0); });
    connect(Command2[1], &QPushButton::clicked, this, [this] { Command2_Click(1); });
    connect(Command3, &QPushButton::clicked, this, &frmChooseSide::Command3_Click);
}

void frmChooseSide::Open(records::RecordEditorLink &record)
{
    // The dialog lives on the stack; execDialog runs only when Form_Load asks to wait.
    frmChooseSide choice(record, {}, platform::ownerWindow());
    if (choice.Form_Load())
        platform::execDialog(choice);
}

bool frmChooseSide::Form_Load()
{
    raise();
    modTranslate::TranslateForm(this, true);
    app::centerOnScreen(this);
    const QString action = m_record.EditAction();
    if (action == QLatin1String("EDIT")) {
        SetButtonColors();
        app::showDefaultPointer();
        return true;
    }
    if (action == QLatin1String("NEW") || action == QLatin1String("SCAN") || action == QLatin1String("IMPORT")) {
        // New, scanned and imported records skip the choice and use the Edit Both mode.
        app::EyeEditMode = 3;
        OpenShapeEditor();
        return false;
    }
    unload();
    return false;
}

bool frmChooseSide::AreEyesTheSame() const { return records::AreEyesTheSame(m_record, m_loadRows); }

void frmChooseSide::SetButtonColors()
{
    // Matching eyes make Edit Both green; differing eyes make the single-eye buttons green
    // instead.
    const bool same = AreEyesTheSame();
    paint(Command1, same ? Green : Yellow);
    paint(Command2[0], same ? Yellow : Green);
    paint(Command2[1], same ? Yellow : Green);
}

void frmChooseSide::Command1_Click()
{
    app::EyeEditMode = 3;
    OpenShapeEditor();
}

void frmChooseSide::Command2_Click(int Index)
{
    // Index 0 gives mode 0, any other index mode 1.
    app::EyeEditMode = Index == 0 ? 0 : 1;
    OpenShapeEditor();
}

void frmChooseSide::Command3_Click()
{
    // Escape and closing the window also come here through reject; EyeEditMode is left as it was.
    app::ShapeEditorResult = 3;
    unload();
}

void frmChooseSide::OpenShapeEditor()
{
    app::showHourglass();
    // The dialog is disabled and hidden before the editor runs; without an editor hook it still
    // unloads.
    setEnabled(false);
    hide();
    if (records::OpenShapeEditor)
        records::OpenShapeEditor(m_record);
    app::showDefaultPointer();
    unload();
}

void frmChooseSide::unload()
{
    m_unloaded = true;
    // Every path ends with Accepted, Cancel included, so the outcome is read from the globals, not
    // from the dialog's result.
    QDialog::done(QDialog::Accepted);
}
