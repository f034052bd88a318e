#pragma once
// The availability of the shape editor's controls, derived afresh from the
// editing state and what the window's controls show. The window applies the
// result at every tick of its state timer (Timer1) and at the end of each
// mode's set-up; nothing here touches a widget.

#include "editor/core/shape_editor_state.h"

#include <QString>

#include <array>
#include <optional>

// What the window's controls show that the rules read.
struct ControlInputs {
    int SSTab2 = 0;                   // 0 "Trace Data", 1 "Magnified Shape Editing", 2 "Scanned Image"
    int SSTab3 = 0;                   // the drill reference tab shown: 0 "Center", 1 "Edge", 2 "Box"
    bool SelectShapeVisible = false;  // the selection box is shown
    double ShelfWidth = 0.0;          // leading numbers of ShelfWidthtxt, ShelfDisttxt(0) and (1)
    double NasalDistance = 0.0;
    double TemporalDistance = 0.0;
    int DrillAngleIndex = 0;          // DrillAngleCombo: 0 "Normal to Front", 1 "Specify Angle"
    int CheckedReferenceOption = -1;  // the DrillReferenceOption that is selected, -1 none
    bool DrillRectangleChecked = false;
    int LensPhotoWidth = 0;           // width of OriginalLensPhoto, pixels
    bool PointsInRange = false;       // ArePointsInRange
    bool ShelfPointsInRange = false;  // AreShelfPointsInRange
    QString CurrentRecordId;          // app::CurrentRecordId
};

// One tick's outcome. An empty optional leaves that control as it is.
struct ControlStates {
    bool HideDrillingTab = false; // SSTab1 tab 4 made invisible (never made visible here)
    bool OverlayTabVisible = false;
    std::array<bool, 3> ApplyChangeEnabled{true, true, true}; // "Shape", "Shelf", "Drill"; disabled ones are cleared
    bool DeleteDrillEnabled = false;                          // mnuDeleteDrillFeature
    std::optional<bool> DrillAnglesVisible;                   // LateralLabel, DrillLatAngle, VerticalLabel, DrillVertAngle
    std::optional<long> SSTab3ForeColour;                     // 0x8000 green, 0xFF red
    std::optional<bool> DrillWidthVisible;                    // DrillWidth and its label
    bool DrillRotateVisible = false;                          // DrillRotateRight, DrillRotateLeft, DrillRotatelbl
    bool ModifyShelfEnabled = false;                          // CmdModifyShelf
    bool JoinShelfSegmentsEnabled = false;                    // mnuJoinShelfSegments
    bool RemoveShelfEnabled = false;                          // cmdRemoveShelf
    bool NasalDistanceEnabled = false;                        // ShelfDisttxt(0)
    bool TemporalDistanceEnabled = false;                     // ShelfDisttxt(1)
    bool CreateShelfEnabled = false;                          // cmdCreateShelf
    std::array<bool, 2> TraceResolutionEnabled{};             // CmdChangeTraceResolution(0) double, (1) halve
    std::array<bool, 2> ShelfResolutionEnabled{};             // CmdChangeShelfResolution
    bool RightClickMenuVisible = false;                       // mnuRightClick in the menu bar
    bool SelectAreaVisible = false;                           // cmdSelectArea
    bool SmoothVisible = false;                               // cmdSmooth and CmdBlend
    bool SmartSmoothVisible = false;                          // CmdSmartSmooth and Slider1
    bool CopySmoothToMenu = false; // mnuSmooth / mnuBlend take the buttons' visibility
    std::optional<bool> EdgeTypeItemsEnabled; // mnuBevelSelectedArea, mnuGrooveSelectedArea, mnuRimlessSelectedArea
    std::optional<bool> BevelLabelsBold;      // BevelLabel(0) to (2)
    std::array<bool, 2> LockAxisVisible{};
    bool RotateVisible = false;                 // ImageLeft, ImageRight
    bool EditShelfFrameVisible = false;         // the move buttons
    std::optional<bool> ApplyShapeShelfVisible; // ApplyChangeCheck(0) and (1)
    bool Picture3Visible = false;               // the right-hand panel
};

ControlStates deriveControlStates(const ShapeEditorState &state, const ControlInputs &inputs);

// The "Overlay" tab shows while a lens photo wider than 50 pixels is loaded.
inline bool OverlayTabShown(int lensPhotoWidth) { return lensPhotoWidth > 50; }

// The point items of the right-click menu.
struct RightClickMenuStates {
    bool AddTracePoints = false;
    bool RemoveSelectedTracePoints = false;
    bool RemoveSelectedShelfPoints = false;
    bool DeleteSelectedShelfPoints = false;
    bool AddShelfPoints = false;
    QString AddShelfPointsCaption; // translated
};

// `selectedTracePoints`: CountTracePointsInRange; `shelfPointSelected`:
// AreShelfPointsInRange; `shelfGaps`: HasShelfGaps.
RightClickMenuStates deriveRightClickMenuItems(const ShapeEditorState &state, int selectedTracePoints,
                                               bool shelfPointSelected, bool shelfGaps);

// Which of NasalLabel(0) (right edge) and NasalLabel(1) (left edge) shows for an eye mode.
std::array<bool, 2> NasalLabelVisibility(int eyeEditMode);

// The largest outline a doubling may start from, and the smallest a halving may.
inline constexpr int MaxPointsToDouble = 1200;
