/*
 * A settings dialog: buildControls makes and connects every control, then the constructor
 * translates the form and fills it from the stored settings with m_loading set, so the language
 * and even-angle handlers ask nothing while values load. OK stores the form through SaveSettings
 * and setup::SaveSetupValues, and Escape takes the same path. Colors and the preview check are
 * stored as soon as they change. The two diameter boxes are checked by checkDiameter whenever they
 * lose the focus, through eventFilter, and again by OK when one of them holds the focus.
 */
#include "app/setup_frm.h"

#include "app/setup_settings.h"
#include "base/app_globals.h"
#include "base/config_helpers.h"
#include "base/number_text.h"
#include "base/regional_settings.h"
#include "base/translate.h"
#include "db/record_helpers.h"
#include "platform/prompt.h"
#include "platform/restart.h"
#include "platform/scan_source_dialog.h"
#include "platform/settings_store.h"
#include "widgets/color_picker.h"
#include "widgets/focus_steps.h"
#include "widgets/frm_select_folder.h"
#include "widgets/translate_form.h"
#include "widgets/typed_decimal_point.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// Index i names the setting key, the button caption and the swatch of ClrCommand[i]: 0 is the
// trace color, 1 the shelf color, 2 the back color, matching the constructor's setSwatch calls.
const char *const ColorKeys[3] = {"TraceColor", "ShelfColor", "TraceBackColor"};
const char *const ColorCaptions[3] = {"Change Trace Color", "Change Shelf Color", "Change Back Color"};

// Titles start in English; the constructor runs TranslateForm only after buildControls has made
// every control.
QGroupBox *group(const char *title, QWidget *parent)
{
    return new QGroupBox(QString::fromLatin1(title), parent);
}
} // namespace

SetupFrm::SetupFrm(QWidget *owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Vantrel Setup Menu"));
    // No close button: OK is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    buildControls();

    modTranslate::TranslateForm(this, true);
    m_languageInForce = platform::GetSetting(QStringLiteral("Language"), QStringLiteral("english"));
    // m_loading stays true until every value is set, so the index changes and setChecked calls
    // below reach the handlers as loading and raise no question.
    m_loading = true;
    LoadLanguageList();
    selectLanguage(m_languageInForce);

    // Colors come from the config getters instead, through setSwatch, which also records the color
    // the picker starts from.
    const setup::SetupValues v = setup::LoadSetupValues();
    AllowShelfSegmentsCheck->setChecked(v.AllowShelfSegments);
    SaveDirectoryText->setText(v.SaveFolder);
    VCAExportFileExtensiontxt->setText(v.VCAExportFileExtension);
    AllowExportViewCheck->setChecked(v.AllowExportView);
    PreviewCheck->setChecked(v.ScanPreview);
    CalDiamTxt->setText(v.CalDiam);
    PenDiamTxt->setText(v.RadiusComp);
    DropDownCheck->setChecked(v.AutoDropDown);
    setSwatch(0, mod_Quarn_Config::GetTraceColor());
    setSwatch(1, mod_Quarn_Config::GetShelfColor());
    setSwatch(2, mod_Quarn_Config::GetTraceBackColor());
    EvenAnglesOnlyCheck[0]->setChecked(v.UseEvenShape);
    EvenAnglesOnlyCheck[1]->setChecked(v.UseEvenShelf);
    DisableVCACheck->setChecked(v.DisableVCA);
    m_loading = false;
}

void SetupFrm::buildControls()
{
    auto *languageBox = group("Language", this);
    LanguageCombo = new QComboBox(languageBox);
    (new QVBoxLayout(languageBox))->addWidget(LanguageCombo);

    auto *folderBox = group("Startup Job Export Folder", this);
    SaveDirectoryText = new QLineEdit(folderBox);
    // Read only: the folder changes only through the Command2 browse.
    SaveDirectoryText->setReadOnly(true);
    SaveDirectoryText->setToolTip(QStringLiteral("Directory to use for automatic saves"));
    Command2 = new QPushButton(QStringLiteral("<<"), folderBox);
    Command2->setToolTip(QStringLiteral("Click here to select a different trace save location"));
    auto *folderRow = new QHBoxLayout(folderBox);
    folderRow->addWidget(SaveDirectoryText, 1);
    folderRow->addWidget(Command2);

    auto *edgerBox = group("Edger Options", this);
    AllowShelfSegmentsCheck = new QCheckBox(QStringLiteral("Allow Shelves with Multiple Segments"), edgerBox);
    (new QVBoxLayout(edgerBox))->addWidget(AllowShelfSegmentsCheck);

    auto *exportBox = group("Data Export Options", this);
    auto *exportLayout = new QVBoxLayout(exportBox);
    auto *extensionLabel = new QLabel(
        QStringLiteral("Enter the file extension to use when exporting VCA formatted job files."), exportBox);
    extensionLabel->setWordWrap(true);
    VCAExportFileExtensiontxt = new QLineEdit(exportBox);
    AllowExportViewCheck = new QCheckBox(
        QStringLiteral("Allow viewing of the last exported frame file when exporting frame data."),
        exportBox);
    DisableVCACheck = new QCheckBox(QStringLiteral("Disable VCA Import/Export Options"), exportBox);
    for (QWidget *w :
         {static_cast<QWidget *>(extensionLabel), static_cast<QWidget *>(VCAExportFileExtensiontxt),
          static_cast<QWidget *>(AllowExportViewCheck), static_cast<QWidget *>(DisableVCACheck)})
        exportLayout->addWidget(w);

    auto *colorBox = group("Color Options", this);
    auto *colorLayout = new QGridLayout(colorBox);
    for (int i = 0; i < 3; ++i) {
        ClrCommand[i] = new QPushButton(QString::fromLatin1(ColorCaptions[i]), colorBox);
        CurColor[i] = new QFrame(colorBox);
        CurColor[i]->setFrameShape(QFrame::Box);
        CurColor[i]->setAutoFillBackground(true);
        CurColor[i]->setMinimumSize(40, 20);
        colorLayout->addWidget(ClrCommand[i], i, 0);
        colorLayout->addWidget(CurColor[i], i, 1);
        // i is captured by value, so each button opens the picker for its own swatch.
        connect(ClrCommand[i], &QPushButton::clicked, this, [this, i] { ClrCommand_Click(i); });
    }

    auto *imageBox = group("Image Processor Options", this);
    auto *imageLayout = new QGridLayout(imageBox);
    const char *outputs[2] = {"Trace Output", "Shelf Output"};
    for (int i = 0; i < 2; ++i) {
        EvenAnglesOnlyCheck[i] = new QCheckBox(QStringLiteral("Limit output to Even Angles"), imageBox);
        imageLayout->addWidget(new QLabel(QString::fromLatin1(outputs[i]), imageBox), i, 0);
        imageLayout->addWidget(EvenAnglesOnlyCheck[i], i, 1);
        connect(EvenAnglesOnlyCheck[i], &QCheckBox::toggled, this,
                [this, i] { EvenAnglesOnlyCheck_Click(i); });
    }

    auto *scannerBox = group("Shape Scanner Device Selection", this);
    auto *scannerLayout = new QVBoxLayout(scannerBox);
    Command3 = new QPushButton(QStringLiteral("Scanning Device"), scannerBox);
    CaptureDeviceCombo = new QComboBox(scannerBox);
    CaptureDeviceCombo->setEditable(true);
    CaptureDeviceCombo->addItem(QStringLiteral("Flat Bed Scanner"));
    CaptureDeviceCombo->setEditText(QStringLiteral("Flatbed Scanner"));
    CaptureDeviceCombo->setToolTip(QStringLiteral("Select the image aquisition source from this list"));
    PreviewCheck = new QCheckBox(QStringLiteral("Briefly Display Scanned Image"), scannerBox);
    PreviewCheck->setToolTip(
        QStringLiteral("This option will briefly display the raw scanner image after capture"));
    scannerLayout->addWidget(Command3);
    scannerLayout->addWidget(CaptureDeviceCombo);
    scannerLayout->addWidget(PreviewCheck);

    auto *calibrationBox = group("Shape Scanner Size Calibration Options", this);
    auto *calibrationLayout = new QGridLayout(calibrationBox);
    CalDiamTxt = new QLineEdit(calibrationBox);
    CalDiamTxt->setToolTip(QStringLiteral("Standard diameter is usually 58 mm."));
    PenDiamTxt = new QLineEdit(calibrationBox);
    PenDiamTxt->setToolTip(QStringLiteral("Standard Pen diameter is usually 24.27 mm"));
    calibrationLayout->addWidget(
        new QLabel(QStringLiteral("Calibration Disk Diameter in Millimeters"), calibrationBox), 0, 0);
    calibrationLayout->addWidget(CalDiamTxt, 0, 1);
    calibrationLayout->addWidget(
        new QLabel(QStringLiteral("Pen Outside Diameter in Millimeters"), calibrationBox), 1, 0);
    calibrationLayout->addWidget(PenDiamTxt, 1, 1);
    for (QLineEdit *box : {CalDiamTxt, PenDiamTxt}) {
        // Wide enough for nine characters such as "00000.000", plus 12 pixels.
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("00000.000")) + 12);
        TakeTypedDecimalComma(box);
    }
    // The filter turns each focus loss of these two boxes into a diameter check in eventFilter.
    CalDiamTxt->installEventFilter(this);
    PenDiamTxt->installEventFilter(this);

    auto *otherBox = group("Other Options", this);
    DropDownCheck = new QCheckBox(QStringLiteral("Automatic drop down lists on job entry form"), otherBox);
    (new QVBoxLayout(otherBox))->addWidget(DropDownCheck);

    Command1 = new QPushButton(QStringLiteral("OK"), this);
    // As the default button it is pressed by Enter, so a diameter typed and confirmed with Enter
    // is still checked by Command1_Click before anything is stored.
    Command1->setDefault(true);

    auto *grid = new QGridLayout(this);
    grid->addWidget(languageBox, 0, 0);
    grid->addWidget(folderBox, 1, 0);
    grid->addWidget(edgerBox, 2, 0);
    grid->addWidget(exportBox, 3, 0);
    grid->addWidget(otherBox, 4, 0);
    // The color box spans rows 0 and 1 of the second column; the OK button spans both columns in
    // row 5.
    grid->addWidget(colorBox, 0, 1, 2, 1);
    grid->addWidget(imageBox, 2, 1);
    grid->addWidget(scannerBox, 3, 1);
    grid->addWidget(calibrationBox, 4, 1);
    grid->addWidget(Command1, 5, 0, 1, 2, Qt::AlignHCenter);

    connect(Command1, &QPushButton::clicked, this, &SetupFrm::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &SetupFrm::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &SetupFrm::Command3_Click);
    connect(PreviewCheck, &QCheckBox::toggled, this, &SetupFrm::PreviewCheck_Click);
    // The signal also fires on clear, addItems and selectLanguage, which is why those run with
    // m_loading set.
    connect(LanguageCombo, &QComboBox::currentIndexChanged, this, &SetupFrm::LanguageCombo_Click);
}

void SetupFrm::LoadLanguageList()
{
    // The previous m_loading is restored rather than cleared, so a call made during the
    // constructor's loading leaves it set.
    const bool wasLoading = m_loading;
    m_loading = true;
    LanguageCombo->clear();
    LanguageCombo->addItems(setup::LanguageList(app::AppPath));
    m_loading = wasLoading;
}

// findText gives -1 when no item matches, and setCurrentIndex(-1) leaves no selection;
// SaveSettings then stores an empty language.
void SetupFrm::selectLanguage(const QString &language)
{
    // Matched without regard to case; no match selects nothing.
    LanguageCombo->setCurrentIndex(LanguageCombo->findText(language, Qt::MatchFixedString));
}

void SetupFrm::setSwatch(int index, long color)
{
    // Both the number and the swatch's background change, so swatchColor always returns what the
    // swatch shows.
    m_colors[static_cast<std::size_t>(index)] = color;
    QPalette palette = CurColor[static_cast<std::size_t>(index)]->palette();
    palette.setColor(QPalette::Window, mod_Quarn_Config::colorFromNumber(color));
    CurColor[static_cast<std::size_t>(index)]->setPalette(palette);
}

long SetupFrm::swatchColor(int index) const
{
    return m_colors.at(static_cast<std::size_t>(index));
}

// Colors and the preview setting are not gathered here; their handlers store them when they
// change.
void SetupFrm::SaveSettings()
{
    setup::SetupValues v;
    v.AllowShelfSegments = AllowShelfSegmentsCheck->isChecked();
    // With nothing selected the stored language is empty, not whatever text the combo holds.
    v.Language = LanguageCombo->currentIndex() >= 0 ? LanguageCombo->currentText() : QString();
    v.SaveFolder = SaveDirectoryText->text();
    v.VCAExportFileExtension = VCAExportFileExtensiontxt->text();
    v.AllowExportView = AllowExportViewCheck->isChecked();
    v.CalDiam = CalDiamTxt->text();
    v.RadiusComp = PenDiamTxt->text();
    v.UseEvenShape = EvenAnglesOnlyCheck[0]->isChecked();
    v.UseEvenShelf = EvenAnglesOnlyCheck[1]->isChecked();
    v.AutoDropDown = DropDownCheck->isChecked();
    v.DisableVCA = DisableVCACheck->isChecked();
    setup::SaveSetupValues(v);
}

// A diameter box left earlier was checked when its focus went, so only the focused box still needs
// a check.
void SetupFrm::Command1_Click()
{
    // The box that has the focus is checked before OK acts; a refused value
    // keeps the dialog open, with the focus in the box and nothing stored.
    if (CalDiamTxt->hasFocus() && !checkDiameter(CalDiamTxt, true))
        return;
    if (PenDiamTxt->hasFocus() && !checkDiameter(PenDiamTxt, false))
        return;
    SaveSettings();
    accept();
}

// Escape and any other rejection take the OK path: the form is stored and the dialog closes,
// unless a focused diameter box is refused.
void SetupFrm::reject()
{
    Command1_Click();
}

void SetupFrm::Command2_Click()
{
    mod_Quarn_DB::CreateFramesFolder();
    // The browser starts at the stored SaveFolder setting, or at app::DefaultSaveFolder when none
    // is stored.
    const QString start = platform::GetSetting(QStringLiteral("SaveFolder"), app::DefaultSaveFolder());
    const QString folder = mod_BrowseForFolder::BrowseForFolder(
        this, start, modTranslate::Translate(QStringLiteral("Select Location For Import/Export")));
    if (folder.isEmpty())
        return; // cancelled: the folder stays
    SaveDirectoryText->setText(folder);
    // app::SaveFolder follows at once; the setting itself is stored only when SaveSettings runs.
    app::SaveFolder = folder;
}

void SetupFrm::Command3_Click()
{
    platform::SelectImageSource(this);
}

void SetupFrm::ClrCommand_Click(int index)
{
    // app::PickedColor carries the swatch color into the picker and the chosen color back out; the
    // swatch and the setting take whatever it holds once showPicker returns.
    app::PickedColor = swatchColor(index);
    ColorPicker::showPicker(this);
    setSwatch(index, app::PickedColor);
    // Stored at once under this swatch's key as the shortest number text, apart from SaveSettings.
    platform::SaveSetting(QString::fromLatin1(ColorKeys[index]),
                          numtext::shortest(static_cast<double>(app::PickedColor)));
}

void SetupFrm::PreviewCheck_Click()
{
    // Stored on every toggle, without waiting for OK.
    setup::SaveCheckSetting(QStringLiteral("ScanPreview"), PreviewCheck->isChecked());
}

void SetupFrm::EvenAnglesOnlyCheck_Click(int index)
{
    QCheckBox *box = EvenAnglesOnlyCheck[static_cast<std::size_t>(index)];
    // Only unchecking asks: checking a box, or any change while loading, passes silently.
    if (m_loading || box->isChecked())
        return;
    const platform::Answer answer = platform::messageBox(
        QStringLiteral(
            "Uneven angle shape data can be used only on very special edgers that can handle this type "
            "of data.\n\nAre you sure you want to switch to uneven angle output?"),
        platform::Buttons::YesNoCancel, QStringLiteral("Switch to Uneven Angles"));
    // No or Cancel checks the box again; that setChecked re-enters this handler, which returns at
    // once because the box is now checked.
    if (answer != platform::Answer::Yes)
        box->setChecked(true);
}

void SetupFrm::LanguageCombo_Click()
{
    // The language in force, in any case, asks nothing: "English" selected while the setting holds
    // "english" is no change.
    if (m_loading || LanguageCombo->currentText().compare(m_languageInForce, Qt::CaseInsensitive) == 0)
        return;
    const platform::Answer answer =
        platform::messageBox(modTranslate::Translate(QStringLiteral("Use new language and restart?")),
                             platform::Buttons::YesNoCancel, QStringLiteral("Vantrel"));
    // On refusal the old language is selected again with m_loading set, so the reselection does
    // not ask a second time.
    if (answer != platform::Answer::Yes) {
        m_loading = true;
        selectLanguage(m_languageInForce);
        m_loading = false;
        return;
    }
    // Every setting, the new language among them, is stored before the locale is restored and the
    // program restarts with the arguments it was started with.
    SaveSettings();
    mod_Quarn_RegionalSettings::RestoreLocale();
    platform::restartProgram(app::joinPath(app::AppPath, QStringLiteral("Vantrel")),
                             app::CommandLineArguments);
}

bool SetupFrm::checkDiameter(QLineEdit *box, bool calibration)
{
    // The message box takes the focus from the box, whose focus loss calls this again; m_checking
    // makes that nested call refuse without a second message.
    if (m_checking)
        return false; // its message is up
    const setup::DiameterRule &rule = calibration ? setup::CalDiamRule : setup::PenDiamRule;
    // AcceptedDiameter gives the text to keep, which may differ from what was typed, or nothing
    // when it refuses; an accepted text replaces the box's text.
    if (auto text = setup::AcceptedDiameter(rule, box->text())) {
        box->setText(*text);
        return true;
    }
    m_checking = true;
    platform::messageBox(QString::fromLatin1(rule.message), platform::Buttons::Ok,
                         QString::fromLatin1(rule.title));
    // A refused value is replaced by the rule's reset text, and the focus goes back to the box.
    box->setText(QString::fromLatin1(rule.resetText));
    box->setFocus();
    m_checking = false;
    return false;
}

void SetupFrm::CalDiamTxt_LostFocus()
{
    checkDiameter(CalDiamTxt, true);
}
void SetupFrm::PenDiamTxt_LostFocus()
{
    checkDiameter(PenDiamTxt, false);
}

bool SetupFrm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        // Leaving the program or opening a menu is no leaving of the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (!keyboardAwayReason(reason)) {
            if (watched == CalDiamTxt)
                CalDiamTxt_LostFocus();
            else if (watched == PenDiamTxt)
                PenDiamTxt_LostFocus();
        }
    }
    // The base result is returned for every event, FocusOut included, so the box still receives
    // its focus loss after the check.
    return QDialog::eventFilter(watched, event);
}
