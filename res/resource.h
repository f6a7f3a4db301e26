#pragma once

// Identifiers shared by Varnol.rc and the program.
#define IDM_ABOUTBOX 0x0010
#define IDS_ABOUTBOX 101
#define IDD_VARNOL_DIALOG 102
#define IDR_MAINFRAME 128
#define IDC_ADAPTERS 129
