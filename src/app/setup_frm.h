#pragma once
// The setup dialog: language, export folder, edger and export options, drawing
// colours, even-angle output, scanner source and preview, scanner size
// calibration and the job entry drop-downs. It is left only through OK (Esc
// and closing the window act as OK); a confirmed language change stores
// everything and restarts the program.

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;

class SetupFrm : public QDialog
{
    Q_OBJECT
public:
    explicit SetupFrm(QWidget *owner = nullptr);

    // Stores the OK-time settings and refreshes app::SaveFolder and app::CalDiam.
    void SaveSettings();
    // Fills LanguageCombo with the languages whose file is in the program folder.
    void LoadLanguageList();

    // Event handlers (tests call them directly).
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void ClrCommand_Click(int index);
    void PreviewCheck_Click();
    void EvenAnglesOnlyCheck_Click(int index);
    void LanguageCombo_Click();
    void CalDiamTxt_LostFocus();
    void PenDiamTxt_LostFocus();

    // The colour number a swatch shows.
    long swatchColor(int index) const;
    bool loading() const { return m_loading; }

    void reject() override;

    QComboBox *LanguageCombo = nullptr;
    QLineEdit *SaveDirectoryText = nullptr;
    QPushButton *Command2 = nullptr;
    QCheckBox *AllowShelfSegmentsCheck = nullptr;
    QLineEdit *VCAExportFileExtensiontxt = nullptr;
    QCheckBox *AllowExportViewCheck = nullptr;
    QCheckBox *DisableVCACheck = nullptr;
    std::array<QPushButton *, 3> ClrCommand{};
    std::array<QFrame *, 3> CurColor{};
    std::array<QCheckBox *, 2> EvenAnglesOnlyCheck{};
    QPushButton *Command3 = nullptr;
    QComboBox *CaptureDeviceCombo = nullptr;
    QCheckBox *PreviewCheck = nullptr;
    QLineEdit *CalDiamTxt = nullptr;
    QLineEdit *PenDiamTxt = nullptr;
    QCheckBox *DropDownCheck = nullptr;
    QPushButton *Command1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void setSwatch(int index, long color);
    // False: refused, told, the box reset and focused.
    bool checkDiameter(QLineEdit *box, bool calibration);
    void selectLanguage(const QString &language);

    bool m_loading = false;
    bool m_checking = false; // a diameter message is up
    QString m_languageInForce;
    std::array<long, 3> m_colors{};
};
