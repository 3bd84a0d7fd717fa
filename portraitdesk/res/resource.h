// Resource and control ids of the station. The numbers are fixed: partner
// programs and test drivers address the controls by them.
#pragma once

// Fixed numeric ids for the station's main dialog, the about box, the button bitmaps and the main
// dialog's controls, in one flat list with no logic.
#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_MAIN_DIALOG 102
#define IDR_MAINFRAME 128
#define IDB_IRIS 142
#define IDB_DARKER 172
#define IDB_ZOOM_IN 181
#define IDB_ZOOM_OUT 183

#define IDM_ABOUTBOX 0x0010

#ifndef IDC_STATIC
// Defined only when no earlier header has defined it, so the guarded copies in the dialog id
// headers all agree on -1 and none is redefined.
#define IDC_STATIC (-1)
#endif

#define IDC_ZOOM_IN 1004
#define IDC_ZOOM_OUT 1006
#define IDC_DARKER 1007
#define IDC_IRIS 1008
#define IDC_CAPTURE 1023
#define IDC_FLASH_OFF 1026
#define IDC_FLASH_ON 1027
#define IDC_DONT_SAVE 1028
#define IDC_SAVE 1029
#define IDC_BRIGHTNESS_VALUE 1033
#define IDC_ADJUST 1044
#define IDC_ZOOM_GROUP 1093
#define IDC_BRIGHTNESS_GROUP 1095
#define IDC_BRIGHTNESS_LABEL 1096
#define IDC_FLASH_GROUP 1097
// 1129 and 1171 also appear in the auto-crop dialog header; control ids only have to differ within
// one dialog.
#define IDC_AUTOCROP_ON 1129
#define IDC_COLOR_DEFAULT 1171
#define IDC_RED_SLIDER 1198
#define IDC_BLUE_SLIDER 1199
#define IDC_COLOR_GROUP 1200
#define IDC_RED_VALUE 1201
#define IDC_BLUE_VALUE 1202
#define IDC_RED_LABEL 1203
#define IDC_BLUE_LABEL 1204
#define IDC_AUTO_WHITE 1206
#define IDC_VIEW_FULL_IMAGE 1232
#define IDC_AUTOCROP_GROUP 1244
#define IDC_AUTOCROP_SETTINGS 1245
#define IDC_ZOOM_READOUT 1259
