; The Windows programs' installer: a per-machine install into Program
; Files, a Start-menu shortcut named after the program, an uninstaller and
; the uninstall entry the system's "Apps" list reads. The 32-bit and the
; 64-bit installer install one product: either replaces an installation of
; the other. Neither installer nor uninstaller goes on while the program
; runs. Built by makensis
; (-INPUTCHARSET UTF8) from what the build writes into InstallerDefines.nsh:
;   PRODUCT_NAME, VERSION (a.b.c.d), ARCH (x64 or x86), DETECTOR, REPORT,
;   ICON (paths on the build machine), OUTFILE.
Unicode true
!include "InstallerDefines.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "MUI2.nsh"
!include "x64.nsh"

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
; The named mutex every running quellor-detector.exe holds
; (app/windows/RunningMarkNative.cpp).
!define RUNNING_MUTEX "Global\QuellorDetectorRunning"
; What installer and uninstaller end with when they change nothing because
; the program runs (the player's cancel, or silent mode).
!define EXIT_PROGRAM_RUNNING 2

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
!define MUI_FINISHPAGE_RUN_FUNCTION RunAsPlayer
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

LangString ProgramRunning ${LANG_SIMPCHINESE} \
  "${PRODUCT_NAME} 正在运行。请先关闭它，再点击“重试”；点击“取消”则不做任何更改。"
LangString EarlierNotRemoved ${LANG_SIMPCHINESE} "无法卸载已安装的 ${PRODUCT_NAME}（$0）。"

; Waits, with the player, until no copy of the program runs: retry or
; cancel. Cancel, and silent mode, end the installer or uninstaller with
; EXIT_PROGRAM_RUNNING before it has changed anything. A copy of another
; user's holds the mutex too; one that the mutex's rights hide from us
; answers "access denied", and counts.
!macro CLOSE_RUNNING_PROGRAM UN
Function ${UN}CloseRunningProgram
  ${Do}
    System::Call 'kernel32::OpenMutexW(i 0x00100000, i 0, w "${RUNNING_MUTEX}") p .r0 ?e'
    Pop $1
    ${If} $0 P<> 0
      System::Call 'kernel32::CloseHandle(p r0)'
    ${EndIf}
    ${If} $0 P= 0
    ${AndIf} $1 <> 5
      ${ExitDo}
    ${EndIf}
    ${If} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(ProgramRunning)" /SD IDCANCEL IDCANCEL`
      SetErrorLevel ${EXIT_PROGRAM_RUNNING}
      Quit
    ${EndIf}
  ${Loop}
FunctionEnd
!macroend
!insertmacro CLOSE_RUNNING_PROGRAM ""
!insertmacro CLOSE_RUNNING_PROGRAM "un."

Function .onInit
  SetShellVarContext all
  !if ${ARCH} == x64
    SetRegView 64
  !endif
  Call CloseRunningProgram
FunctionEnd

Function un.onInit
  SetShellVarContext all
  !if ${ARCH} == x64
    SetRegView 64
  !endif
  Call un.CloseRunningProgram
FunctionEnd

; The installation that the uninstall entry of the current registry view
; names goes, by its own uninstaller, run in place (_?=) so that this
; installer waits for it; in place, it cannot remove itself or its folder,
; which go here. An entry whose uninstaller is gone is dropped.
Function RemoveInstallationOfView
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == ""
    Return
  ${EndIf}
  ${If} ${FileExists} "$0\uninstall.exe"
    ClearErrors
    ExecWait '"$0\uninstall.exe" /S _?=$0' $1
    ${If} ${Errors}
    ${OrIf} $1 <> 0
      MessageBox MB_OK|MB_ICONSTOP "$(EarlierNotRemoved)" /SD IDOK
      SetErrorLevel 2
      Quit
    ${EndIf}
    Delete "$0\uninstall.exe"
    RMDir "$0"
  ${EndIf}
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
FunctionEnd

; One product whatever its width: an installation of either installer, in
; either registry view (64-bit Windows keeps the 32-bit programs' entries
; apart), is removed before this one goes in, and with it its shortcut.
Function RemoveEarlierInstallations
  !if ${ARCH} == x64
    SetRegView 64
    Call RemoveInstallationOfView
  !else
    ${If} ${RunningX64}
      SetRegView 64
      Call RemoveInstallationOfView
    ${EndIf}
  !endif
  SetRegView 32
  Call RemoveInstallationOfView
  !if ${ARCH} == x64
    SetRegView 64
  !endif
FunctionEnd

; The installer runs elevated, the program is the player's: the desktop's
; shell starts it. explorer.exe handed a program passes it to the running
; shell, which starts it with the player's own rights, as the Start menu's
; shortcut would; the installer's rights stay with the installer.
Function RunAsPlayer
  Exec '"$WINDIR\explorer.exe" "$INSTDIR\quellor-detector.exe"'
FunctionEnd

Section
  ; The player may have started the program since the first pages.
  Call CloseRunningProgram
  Call RemoveEarlierInstallations
  SetOutPath "$INSTDIR"
  File "/oname=quellor-detector.exe" "${DETECTOR}"
  File "/oname=quellor-report.exe" "${REPORT}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "${SHORTCUT}" "$INSTDIR\quellor-detector.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Quellor"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quellor-detector.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KiB, as the programs list reads it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Removes exactly what the installer put there: a folder the player chose
; for it may hold other files, so it goes only when it is empty.
Section "Uninstall"
  Call un.CloseRunningProgram
  Delete "${SHORTCUT}"
  Delete "$INSTDIR\quellor-detector.exe"
  Delete "$INSTDIR\quellor-report.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
