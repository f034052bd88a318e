#pragma once
// The eye choice "Select Shape Editing Choice": both eyes (the left made the
// mirror image of the right), the right only or the left only, before the
// shape editor opens on the record.

#include "records/eye_choice.h"

#include <QDialog>

#include <array>

class QPushButton;

class frmChooseSide : public QDialog
{
    Q_OBJECT
public:
    explicit frmChooseSide(records::RecordEditorLink &record, records::DrillRowsLoader loadRows = {},
                           QWidget *parent = nullptr);

    // Opens the eye choice on the record, modally when it asks.
    static void Open(records::RecordEditorLink &record);

    // The load: true when the window waits for a button ("EDIT"); otherwise
    // it has done its work and unloaded.
    bool Form_Load();
    void SetButtonColors();
    bool AreEyesTheSame() const;
    bool Unloaded() const { return m_unloaded; }

    void Command1_Click();          // Edit Both
    void Command2_Click(int Index); // Edit Right Only, Edit Left Only
    void Command3_Click();          // Cancel

    QPushButton *Command1 = nullptr;
    std::array<QPushButton *, 2> Command2{};
    QPushButton *Command3 = nullptr;

public slots:
    void reject() override { Command3_Click(); }

private:
    // Hides the choice, opens the shape editor, unloads when it has closed.
    void OpenShapeEditor();
    void unload();

    records::RecordEditorLink &m_record;
    records::DrillRowsLoader m_loadRows;
    bool m_unloaded = false;
};
