-- Frame database template. The build turns this script into Master.bdm
-- beside the executable; Frames.mdb is created as a copy of it.
--
-- Column kinds, as the record layer reads them from the declared types:
--   INTEGER PRIMARY KEY AUTOINCREMENT  key assigned on first store, never reused
--   VARCHAR(n)                         text of at most n characters
--   TEXT                               text of any length
--   INTEGER                            whole number (codes, flags written as numbers)
--   DOUBLE                             number
--   BOOLEAN                            yes/no, stored 0 or 1
--   BLOB                               picture bytes
-- Text compares without regard to case. No column has a default: NULL and ""
-- stay apart. Columns 0 to 90 of FrameInventory keep their order: the frame
-- list captions them by position.

CREATE TABLE "FrameInventory" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "UPC" VARCHAR(255) COLLATE NOCASE,
    "Manufacturer" VARCHAR(255) COLLATE NOCASE,
    "Style Name" VARCHAR(255) COLLATE NOCASE,
    "EyeSize" VARCHAR(255) COLLATE NOCASE,
    "Bridge" VARCHAR(255) COLLATE NOCASE,
    "Type" VARCHAR(255) COLLATE NOCASE,
    "DBL" DOUBLE,
    "R-A" DOUBLE,
    "R-B" DOUBLE,
    "R-ED" DOUBLE,
    "R-EDA" DOUBLE,
    "R-Circum" DOUBLE,
    "L-A" DOUBLE,
    "L-B" DOUBLE,
    "L-ED" DOUBLE,
    "L-EDA" DOUBLE,
    "L-Circum" DOUBLE,
    "Notes" TEXT COLLATE NOCASE,
    "R-TraceData" TEXT COLLATE NOCASE,
    "R-ZData" TEXT COLLATE NOCASE,
    "L-TraceData" TEXT COLLATE NOCASE,
    "L-ZData" TEXT COLLATE NOCASE,
    "Data1" TEXT COLLATE NOCASE,
    "Data2" TEXT COLLATE NOCASE,
    "R-ShelfData" TEXT COLLATE NOCASE,
    "L-ShelfData" TEXT COLLATE NOCASE,
    "R-TraceUnevenAngles" TEXT COLLATE NOCASE,
    "L-TraceUnevenAngles" TEXT COLLATE NOCASE,
    "R-ShelfUnevenAngles" TEXT COLLATE NOCASE,
    "L-ShelfUnevenAngles" TEXT COLLATE NOCASE,
    "R-ZUnevenAngles" TEXT COLLATE NOCASE,
    "L-ZUnevenAngles" TEXT COLLATE NOCASE,
    "R-BEVC" DOUBLE,
    "L-BEVC" DOUBLE,
    "R-BEVM" DOUBLE,
    "L-BEVM" DOUBLE,
    "R-BEVP" INTEGER,
    "L-BEVP" INTEGER,
    -- Edge-type codes: the record editor writes numbers, the imports also "-".
    "R-ETYPE" VARCHAR(255) COLLATE NOCASE,
    "L-ETYPE" VARCHAR(255) COLLATE NOCASE,
    "R-FCRV" DOUBLE,
    "L-FCRV" DOUBLE,
    "R-GDEPTH" DOUBLE,
    "L-GDEPTH" DOUBLE,
    "R-GWIDTH" DOUBLE,
    "L-GWIDTH" DOUBLE,
    "JOB" VARCHAR(255) COLLATE NOCASE,
    "R-POLISH" INTEGER,
    "L-POLISH" INTEGER,
    "R-SHLFC" DOUBLE,
    "L-SHLFC" DOUBLE,
    "R-SHLFM" DOUBLE,
    "L-SHLFM" DOUBLE,
    "R-SHLFP" INTEGER,
    "L-SHLFP" INTEGER,
    "R-LensMaterial" VARCHAR(255) COLLATE NOCASE,
    "L-LensMaterial" VARCHAR(255) COLLATE NOCASE,
    "R-Bevel" VARCHAR(255) COLLATE NOCASE,
    "L-Bevel" VARCHAR(255) COLLATE NOCASE,
    "R-Cutter" VARCHAR(255) COLLATE NOCASE,
    "L-Cutter" VARCHAR(255) COLLATE NOCASE,
    "R-EdgeAngleMethod" VARCHAR(255) COLLATE NOCASE,
    "L-EdgeAngleMethod" VARCHAR(255) COLLATE NOCASE,
    "R-EdgeAngle" DOUBLE,
    "L-EdgeAngle" DOUBLE,
    "R-ShelfEdge" VARCHAR(255) COLLATE NOCASE,
    "L-ShelfEdge" VARCHAR(255) COLLATE NOCASE,
    "R-SafetyBevelFront" INTEGER,
    "L-SafetyBevelFront" INTEGER,
    "R-SafetyBevelBack" INTEGER,
    "L-SafetyBevelBack" INTEGER,
    "MakeDrillSame" BOOLEAN,
    "ScannedImage" BLOB,
    "ScannedShapeCenterX" DOUBLE,
    "ScannedShapeCenterY" DOUBLE,
    "R-RoughTool" VARCHAR(255) COLLATE NOCASE,
    "R-RoughToolID" INTEGER,
    "L-RoughTool" VARCHAR(255) COLLATE NOCASE,
    "L-RoughToolID" INTEGER,
    "R-FinishTool" VARCHAR(255) COLLATE NOCASE,
    "R-FinishToolID" INTEGER,
    "L-FinishTool" VARCHAR(255) COLLATE NOCASE,
    "L-FinishToolID" INTEGER,
    "R-ShelfTool" VARCHAR(255) COLLATE NOCASE,
    "R-ShelfToolID" INTEGER,
    "L-ShelfTool" VARCHAR(255) COLLATE NOCASE,
    "L-ShelfToolID" INTEGER,
    "IncludeLensInfo" INTEGER,
    "R-LMatType" INTEGER,
    "L-LMatType" INTEGER,
    "R-TRCFMT" TEXT COLLATE NOCASE,
    "L-TRCFMT" TEXT COLLATE NOCASE,
    "R-SHLFFMT" TEXT COLLATE NOCASE,
    "L-SHLFFMT" TEXT COLLATE NOCASE,
    "R-BevelDetail" TEXT COLLATE NOCASE,
    "L-BevelDetail" TEXT COLLATE NOCASE,
    "R-BSIZ" VARCHAR(255) COLLATE NOCASE,
    "L-BSIZ" VARCHAR(255) COLLATE NOCASE,
    "Remarks" TEXT COLLATE NOCASE,
    "OverlaySizeAdjustment" DOUBLE,
    "OverlayAdjustX" DOUBLE,
    "OverlayAdjustY" DOUBLE,
    "R-EANG" DOUBLE,
    "L-EANG" DOUBLE
);
CREATE INDEX "FrameInventory_UPC" ON "FrameInventory" ("UPC");
CREATE INDEX "FrameInventory_JOB" ON "FrameInventory" ("JOB");
CREATE INDEX "FrameInventory_Manufacturer" ON "FrameInventory" ("Manufacturer", "Style Name", "EyeSize");
-- Every field the frame list searches or orders by.
CREATE INDEX "FrameInventory_StyleName" ON "FrameInventory" ("Style Name");
CREATE INDEX "FrameInventory_EyeSize" ON "FrameInventory" ("EyeSize");
CREATE INDEX "FrameInventory_Bridge" ON "FrameInventory" ("Bridge");
CREATE INDEX "FrameInventory_Type" ON "FrameInventory" ("Type");
CREATE INDEX "FrameInventory_DBL" ON "FrameInventory" ("DBL");
CREATE INDEX "FrameInventory_R_ETYPE" ON "FrameInventory" ("R-ETYPE");
CREATE INDEX "FrameInventory_L_ETYPE" ON "FrameInventory" ("L-ETYPE");

CREATE TABLE "VCADrillData" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "FrameID" INTEGER,
    "Side" VARCHAR(255) COLLATE NOCASE,
    "N or T" VARCHAR(255) COLLATE NOCASE,
    "Notes" VARCHAR(255) COLLATE NOCASE,
    "Hole X" DOUBLE,
    "Hole Y" DOUBLE,
    "Hole End X" DOUBLE,
    "Hole End Y" DOUBLE,
    "Edge X" DOUBLE,
    "Edge Y" DOUBLE,
    "Edge End X" DOUBLE,
    "Edge End Y" DOUBLE,
    "Box Edge X" DOUBLE,
    "Box Edge Y" DOUBLE,
    "Box End X" DOUBLE,
    "Box End Y" DOUBLE,
    "Hole Diam" DOUBLE,
    "Hole Depth" DOUBLE,
    "Rectangle" BOOLEAN,
    "Hole Lat Angle" DOUBLE,
    "Hole Vert Angle" DOUBLE,
    "AngleMode" VARCHAR(255) COLLATE NOCASE,
    "PreferredReferenceMethod" INTEGER,
    "Extra Hole Data" TEXT COLLATE NOCASE
);
CREATE INDEX "VCADrillData_FrameID" ON "VCADrillData" ("FrameID", "Side");

CREATE TABLE "Users" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "Employee ID" VARCHAR(255) COLLATE NOCASE,
    "Employee Name" VARCHAR(255) COLLATE NOCASE,
    "Login Name" VARCHAR(255) COLLATE NOCASE,
    "Computer Name" VARCHAR(255) COLLATE NOCASE,
    -- A password hash.
    "Password" VARCHAR(255) COLLATE NOCASE,
    "Security" VARCHAR(255) COLLATE NOCASE,
    "OnLine Now" BOOLEAN,
    "User Expire Days" INTEGER,
    "Password Expire Days" INTEGER,
    "Notes" TEXT COLLATE NOCASE,
    "Start Date" VARCHAR(255) COLLATE NOCASE,
    "Last Password Change Date" VARCHAR(255) COLLATE NOCASE,
    "Last Date In" VARCHAR(255) COLLATE NOCASE,
    "Last Time In" VARCHAR(255) COLLATE NOCASE,
    "Last Date Out" VARCHAR(255) COLLATE NOCASE,
    "Last Time Out" VARCHAR(255) COLLATE NOCASE,
    "Photo" BLOB,
    "Extra Data" TEXT COLLATE NOCASE,
    "Last Password" VARCHAR(255) COLLATE NOCASE
);
CREATE INDEX "Users_LoginName" ON "Users" ("Login Name");

CREATE TABLE "CompanyInfo" (
    "ThisAppVersion" VARCHAR(255) COLLATE NOCASE,
    "UpgradeFlag" DOUBLE
);
-- A new file holds no records that need the one-time conversion.
INSERT INTO "CompanyInfo" ("ThisAppVersion", "UpgradeFlag") VALUES (NULL, 1);

CREATE TABLE "FrameHoleData" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "FrameID" INTEGER
);
CREATE INDEX "FrameHoleData_FrameID" ON "FrameHoleData" ("FrameID");
