LONG dvValues[16];
} DESIGNVECTOR,*PDESIGNVECTOR,*LPDESIGNVECTOR;
int __stdcall AddFontResourceExA(LPCSTR name,DWORD fl,PVOID res);
int __stdcall AddFontResourceExW(LPCWSTR name,DWORD fl,PVOID res);
WINBOOL __stdcall RemoveFontResourceExA(LPCSTR name,DWORD fl,PVOID pdv);
WINBOOL __stdcall RemoveFontResourceExW(LPCWSTR name,DWORD fl,PVOID pdv);
HANDLE __stdcall AddFontMemResourceEx(PVOID pFileView,DWORD cjSize,PVOID pvResrved,DWORD *pNumFonts);
WINBOOL __stdcall RemoveFontMemResourceEx(HANDLE h);
const int FR_PRIVATE = 0x10;
const int FR_NOT_ENUM = 0x20;
const int MM_MAX_AXES_NAMELEN = 16;
typedef struct tagAXISINFOA {
LONG axMinValue;
LONG axMaxValue;
BYTE axAxisName[16];
} AXISINFOA,*PAXISINFOA,*LPAXISINFOA;
typedef struct tagAXISINFOW {
LONG axMinValue;
LONG axMaxValue;
WCHAR axAxisName[16];
} AXISINFOW,*PAXISINFOW,*LPAXISINFOW;
typedef AXISINFOA AXISINFO;
typedef PAXISINFOA PAXISINFO;
typedef LPAXISINFOA LPAXISINFO;
typedef struct tagAXESLISTA {
DWORD axlReserved;
DWORD axlNumAxes;
AXISINFOA axlAxisInfo[16];
} AXESLISTA,*PAXESLISTA,*LPAXESLISTA;
typedef struct tagAXESLISTW {
