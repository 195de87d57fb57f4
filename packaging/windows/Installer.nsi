; The Windows programs' installer: a per-machine install into Program
; Files, a Start-menu shortcut named after the program, an uninstaller and
; the uninstall entry the system's "Apps" list reads. Built by makensis
; (-INPUTCHARSET UTF8) from what the build writes into InstallerDefines.nsh:
;   PRODUCT_NAME, VERSION (a.b.c.d), ARCH (x64 or x86), DETECTOR, REPORT,
;   ICON (paths on the build machine), OUTFILE.
Unicode true
!include "InstallerDefines.nsh"
!include "MUI2.nsh"

!if ${ARCH} == x64
  Target amd64-unicode
  !define PROGRAM_FILES "$PROGRAMFILES64"
!else
  Target x86-unicode
  !define PROGRAM_FILES "$PROGRAMFILES32"
!endif

; One key names the installation in the registry and the folder on disk;
; ASCII, so that neither depends on the system's code page.
!define INSTALL_KEY "Quellor"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${INSTALL_KEY}"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT_NAME}.lnk"

Name "${PRODUCT_NAME}"
OutFile "${OUTFILE}"
InstallDir "${PROGRAM_FILES}\${INSTALL_KEY}"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
ManifestDPIAware true

VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT_NAME}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT_NAME}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Quellor"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\quellor-detector.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

Function .onInit
  SetShellVarContext all
  !if ${ARCH} == x64
    SetRegView 64
  !endif
FunctionEnd

Function un.onInit
  SetShellVarContext all
  !if ${ARCH} == x64
    SetRegView 64
  !endif
FunctionEnd

Section
  SetOutPath "$INSTDIR"
  File "/oname=quellor-detector.exe" "${DETECTOR}"
  File "/oname=quellor-report.exe" "${REPORT}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "${SHORTCUT}" "$INSTDIR\quellor-detector.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quellor-detector.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes exactly what the installer put there: a folder the player chose
; for it may hold other files, so it goes only when it is empty.
Section "Uninstall"
  Delete "${SHORTCUT}"
  Delete "$INSTDIR\quellor-detector.exe"
  Delete "$INSTDIR\quellor-report.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
