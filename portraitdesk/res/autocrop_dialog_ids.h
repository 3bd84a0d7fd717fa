// Template and control ids of the "Auto Crop Control" window and the eye-width
// warning. The numbers are fixed: test drivers address the controls by them.
#ifndef PORTRAITDESK_RES_AUTOCROP_DIALOG_IDS_H
#define PORTRAITDESK_RES_AUTOCROP_DIALOG_IDS_H

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// "Auto Crop Control"
#define IDD_AUTO_CROP 208
#define IDC_AUTOCROP_DEFAULTS 1079
#define IDC_AUTOCROP_ZOOM_WARNING 1129
#define IDC_AUTOCROP_SET_ZOOM 1171
#define IDC_AUTOCROP_UPDATE_EYE_WIDTH 1172
#define IDC_AUTOCROP_SIZE_OFFSET 1240
#define IDC_AUTOCROP_VERTICAL_OFFSET 1241
#define IDC_AUTOCROP_EYE_WIDTH 1242
#define IDC_AUTOCROP_VERTICAL_SPIN 1253
#define IDC_AUTOCROP_SIZE_SPIN 1254
#define IDC_AUTOCROP_EYE_WIDTH_LIST 1266

// "Set Zoom For Proper Eye Pixel Distance"
#define IDD_EYE_DISTANCE 218
#define IDC_EYE_DISTANCE_TEXT 1227
#define IDC_EYE_DISTANCE_DONT_SHOW 1264

#endif
