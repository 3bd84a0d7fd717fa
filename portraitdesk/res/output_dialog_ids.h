// Template and control ids of the "Enter file Name" dialog. The control
// numbers are fixed: test drivers address the controls by them.
#ifndef PORTRAITDESK_RES_OUTPUT_DIALOG_IDS_H
#define PORTRAITDESK_RES_OUTPUT_DIALOG_IDS_H

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#define IDD_ENTER_FILE_NAME 230

#define IDC_ENTER_FILE_NAME 1214
#define IDC_ENTER_FILE_PATH 1215
#define IDC_ENTER_FILE_TYPE 1217
#define IDC_ENTER_FILE_PROBLEM 1216

#endif
