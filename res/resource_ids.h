/*
 * Resource and control numbers: the one place they are written. Plain C
 * preprocessor, since nestiq.rc includes it as well as the C++ code (windres
 * reads #define and nothing more), and the row files name the numbers from here.
 */
#ifndef NESTIQ_RES_RESOURCE_IDS_H
#define NESTIQ_RES_RESOURCE_IDS_H

#define IDD_ABOUTBOX 100
#define IDS_ABOUTBOX 101
#define IDD_NESTIQ_DIALOG 102
#define IDR_MAINFRAME 128
#define IDR_BUSY_CLIP 129
#define IDD_CONFIGURED 131
#define IDD_DIAGNOSIS 132 /* what keeps a box from answering, from the window menu */
#define IDS_DIAGNOSIS 103
#define IDR_BUSY_CLIP_150 133 /* the clip drawn at 150 %, Windows only */
#define IDR_BUSY_CLIP_200 134 /* and at 200 % */
#define IDB_ABOUT 135
#define IDB_ABOUT_150 136 /* the About picture drawn at 150 %, Windows only */
#define IDB_ABOUT_200 137 /* and at 200 % */

/* A control the code never addresses. */
#define IDC_STATIC_NONE (-1)
/* The success dialog's OK button, Windows' IDOK. */
#define IDOK_BUTTON 1
#define IDC_CONFIGURATION 1000
#define IDC_IPADDRESS 1001
#define IDC_MASK 1002
#define IDC_BUSY_ANIMATION 1003
#define IDC_LAUNCH 1004
#define IDC_LICENCE 1006
#define IDC_SUMMARY 1009
#define IDC_ADD_SHORTCUT 1010
#define IDC_OPEN_ADMIN 1011
#define IDC_GATEWAY 1012
#define IDC_DNS 1013
#define IDC_VERSION 1014
#define IDC_DIAGNOSIS_REPORT 1015
#define IDC_COPY_REPORT 1016
#define IDC_ALLOW_IN_FIREWALL 1017
/* The diagnosis dialog's Fermer, Windows' IDCANCEL: Esc presses it too. */
#define IDCANCEL_BUTTON 2

/* The About entry of the window's own menu (a system command, low four bits free). */
#define IDM_ABOUTBOX 0x0010
/* And the diagnosis entry under it. */
#define IDM_DIAGNOSIS 0x0020

#endif
