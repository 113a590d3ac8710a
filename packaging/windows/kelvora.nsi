; Kelvora's Windows installer, made by makensis (NSIS 3, Debian's package nsis) through
; packaging/windows/make-package.sh, which passes VERSION (3.2), VERSION4 (3.2.0.0), BINDIR (the
; stripped programs), ICON (kelvora.ico) and OUTFILE.
;
; By default it installs for the current user without asking for administrator rights, into
; %LOCALAPPDATA%\Programs\Kelvora with its entry in HKCU. /ALLUSERS on the command line (or the
; choice on the first page) installs for every user of the computer into Program Files with its
; entry in HKLM. /S installs silently, /D=<dir> picks the folder. The settings file is not
; installed: an installed Kelvora keeps its settings in %APPDATA%\Kelvora\, which the
; uninstaller leaves alone.
;
; Administrator rights. Both programs are manifested "asInvoker" (RequestExecutionLevel user):
; a per-user install never asks for rights. A per-machine install or uninstall started without
; them asks for them itself: it starts a copy of itself with the verb "runas" (ShellExecuteEx
; through the System plug-in; Windows shows its elevation prompt), passes it /ELEVATED (so that
; the copy never asks again), waits for it and ends with its exit code. The installer's copy
; runs silently and does the whole per-machine install; the first, unelevated process keeps the
; pages, so "Start Kelvora" on its last page starts Kelvora as the user who installed it, with
; the user's own %APPDATA%, even when the prompt was answered with another account's password.
; An installer started elevated from the outset starts Kelvora through explorer.exe, which runs
; it in the signed-in user's shell, unelevated. /RUNAS takes the way of the elevated copy even
; when the process already has the rights (the test under Wine, where every process has them).

Unicode true
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include nsDialogs.nsh

!define PRODUCT "Kelvora"
!define PUBLISHER "Kelvora"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvora"
!define USER_DIR "$LOCALAPPDATA\Programs\Kelvora"
!define MACHINE_DIR "$PROGRAMFILES64\Kelvora"
!define SHORTCUT "$SMPROGRAMS\Kelvora.lnk"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "${USER_DIR}"
BrandingText "${PRODUCT} ${VERSION}"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Kelvora developers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Start Kelvora"
!define MUI_FINISHPAGE_RUN_FUNCTION StartKelvora

Page custom InstallModePage InstallModeLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The installed files: installed and removed by name, nothing else (the folder is removed only
; when it is left empty, so whatever the user put there stays).
!macro ForEachInstalledFile DO
  !insertmacro ${DO} "kelvora.exe"
  !insertmacro ${DO} "kelvora-options.exe"
  !insertmacro ${DO} "kelvora-autoplay.exe"
  !insertmacro ${DO} "kelvora-inspect.exe"
  !insertmacro ${DO} "marivo-table.exe"
!macroend
!macro InstallFile NAME
  File "${BINDIR}/${NAME}"
!macroend
!macro RemoveFile NAME
  Delete "$INSTDIR\${NAME}"
!macroend

Var AllUsers
Var ModeUser
Var ModeMachine
Var UserDir
Var Delegated  ; 1: the elevated copy did the install, this process has the user's own rights

; 1 when this process holds administrator rights (an elevated token, or an administrator
; without UAC), else 0. An administrator's unelevated token counts as a user's.
!macro DefineIsAdmin UN
Function ${UN}IsAdmin
  Push $0
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 == "Admin"
    StrCpy $0 1
  ${Else}
    StrCpy $0 0
  ${EndIf}
  Exch $0
FunctionEnd
!macroend
!insertmacro DefineIsAdmin ""
!insertmacro DefineIsAdmin "un."

; 1 when this process must leave the per-machine work to an elevated copy of itself: it lacks
; the rights (or /RUNAS asks for the copy) and is not that copy already (/ELEVATED).
!macro DefineNeedsElevatedCopy UN
Function ${UN}NeedsElevatedCopy
  Push $0
  Push $1
  ${GetParameters} $0
  ClearErrors
  ${${UN}GetOptions} $0 "/ELEVATED" $1
  ${IfNot} ${Errors}
    StrCpy $0 0
  ${Else}
    ClearErrors
    ${${UN}GetOptions} $0 "/RUNAS" $1
    ${IfNot} ${Errors}
      StrCpy $0 1
    ${Else}
      Call ${UN}IsAdmin
      Pop $0
      IntOp $0 1 - $0
    ${EndIf}
  ${EndIf}
  Pop $1
  Exch $0
FunctionEnd
!macroend
!insertmacro DefineNeedsElevatedCopy ""
!insertmacro DefineNeedsElevatedCopy "un."

; Runs this program again with the parameters on the stack, asking Windows for administrator
; rights (ShellExecuteExW, verb "runas"), and waits for it. Leaves its exit code on the stack,
; or Windows' error when it did not start (1223: the prompt was answered No).
!macro DefineRunElevatedCopy UN
Function ${UN}RunElevatedCopy
  Exch $0  ; the parameters
  Push $1
  Push $2
  Push $3
  ; SHELLEXECUTEINFOW as 64-bit Windows lays it out (112 bytes; the padding after nShow and
  ; dwHotKey written out): SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC, SW_SHOWNORMAL.
  System::Call '*(i 112, i 0x140, p $HWNDPARENT, w "runas", w "$EXEPATH", w r0, p 0, i 1, i 0, \
      p 0, p 0, p 0, p 0, i 0, i 0, p 0, p 0) p .r1'
  System::Call 'shell32::ShellExecuteExW(p r1) i .r2 ?e'
  Pop $3  ; the last error
  ${If} $2 == 0
    StrCpy $0 $3
  ${Else}
    System::Call '*$1(i, i, p, p, p, p, p, i, i, p, p, p, p, i, i, p, p .r2)'
    System::Call 'kernel32::WaitForSingleObject(p r2, i -1)'
    StrCpy $0 1
    System::Call 'kernel32::GetExitCodeProcess(p r2, *i .r0)'
    System::Call 'kernel32::CloseHandle(p r2)'
  ${EndIf}
  System::Free $1
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd
!macroend
!insertmacro DefineRunElevatedCopy ""
!insertmacro DefineRunElevatedCopy "un."

; Per user (0) or per machine (1): the shell folders, the registry root (SHCTX) and the default
; folder follow. A folder given with /D= or chosen by the user is kept. $LOCALAPPDATA names the
; user's folder only in the user's context, so the default is compared there.
Function ApplyMode
  SetShellVarContext current
  StrCpy $UserDir "${USER_DIR}"
  ${If} $AllUsers == 1
    ${If} $INSTDIR == $UserDir
      StrCpy $INSTDIR "${MACHINE_DIR}"
    ${EndIf}
    SetShellVarContext all
  ${Else}
    ${If} $INSTDIR == "${MACHINE_DIR}"
      StrCpy $INSTDIR $UserDir
    ${EndIf}
  ${EndIf}
FunctionEnd

Function .onInit
  StrCpy $AllUsers 0
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/ALLUSERS" $R1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 1
  ${EndIf}
  StrCpy $Delegated 0
  ; The elevated copy without the rights (the prompt gave them to nobody): never ask again.
  ClearErrors
  ${GetOptions} $R0 "/ELEVATED" $R1
  ${IfNot} ${Errors}
    Call IsAdmin
    Pop $R2
    ${If} $R2 != 1
      ; ERROR_ELEVATION_REQUIRED
      SetErrorLevel 740
      Quit
    ${EndIf}
  ${EndIf}
  Call ApplyMode
FunctionEnd

Function InstallModePage
  !insertmacro MUI_HEADER_TEXT "Choose users" "Who should be able to use Kelvora?"
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateRadioButton} 0 10u 100% 12u "Only &me (no administrator rights needed)"
  Pop $ModeUser
  ${NSD_CreateRadioButton} 0 30u 100% 12u "&Anyone who uses this computer (into Program Files)"
  Pop $ModeMachine
  ${NSD_CreateLabel} 12u 46u 100% 24u "Windows asks for an administrator's permission before \
      Kelvora is installed for everyone."
  Pop $0
  ${If} $AllUsers == 1
    ${NSD_Check} $ModeMachine
  ${Else}
    ${NSD_Check} $ModeUser
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function InstallModeLeave
  ${NSD_GetState} $ModeMachine $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $AllUsers 1
  ${Else}
    StrCpy $AllUsers 0
  ${EndIf}
  Call ApplyMode
FunctionEnd

Section "Kelvora"
  ${If} $AllUsers == 1
    Call NeedsElevatedCopy
    Pop $0
    ${If} $0 == 1
      DetailPrint "Installing for all users with administrator rights..."
      Push "/S /ALLUSERS /ELEVATED /D=$INSTDIR"
      Call RunElevatedCopy
      Pop $0
      ${If} $0 == 1223
        MessageBox MB_ICONSTOP "Kelvora was not installed: installing it for all users needs an \
            administrator's permission, and Windows did not give it." /SD IDOK
      ${ElseIf} $0 != 0
        MessageBox MB_ICONSTOP "Kelvora could not be installed for all users (error $0)." /SD IDOK
      ${EndIf}
      ${If} $0 != 0
        SetErrorLevel $0
        Abort
      ${EndIf}
      StrCpy $Delegated 1
      Return
    ${EndIf}
  ${EndIf}
  SetOutPath "$INSTDIR"
  !insertmacro ForEachInstalledFile InstallFile
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  ; Start menu: Kelvora with its own icon (the program's icon 128).
  CreateShortcut "${SHORTCUT}" "$INSTDIR\kelvora.exe" "" "$INSTDIR\kelvora.exe" 0 SW_SHOWNORMAL \
      "" "Shows and plays moves in Marivo card games"

  ; The entry in the system's list of programs (HKCU per user, HKLM per machine).
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kelvora.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; "Start Kelvora" on the last page: as the user who installed it, never elevated (an elevated
; Kelvora would keep its settings in the administrator's %APPDATA%, and Windows would drop its
; clicks into the game). This process is the user's own unless it was started elevated; then
; explorer.exe starts it in the signed-in user's shell.
Function StartKelvora
  Call IsAdmin
  Pop $0
  ${If} $Delegated == 1
  ${OrIf} $0 != 1
    Exec '"$INSTDIR\kelvora.exe"'
  ${Else}
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\kelvora.exe"'
  ${EndIf}
FunctionEnd

; The uninstaller works per machine when the machine's entry names its folder. Started without
; administrator rights (Settings > Apps starts it as the user), it has an elevated copy of itself
; do the uninstall and ends with that copy's exit code.
Function un.onInit
  SetShellVarContext current
  ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R0 == $INSTDIR
    Call un.NeedsElevatedCopy
    Pop $R1
    ${If} $R1 == 1
      ${GetParameters} $R2
      ; _?= last: the copy works on this folder and is not copied away again.
      Push "$R2 /ELEVATED _?=$INSTDIR"
      Call un.RunElevatedCopy
      Pop $R1
      ${If} $R1 == 1223
        MessageBox MB_ICONSTOP "Kelvora was installed for all users: uninstalling it needs an \
            administrator's permission, and Windows did not give it." /SD IDOK
      ${EndIf}
      SetErrorLevel $R1
      Quit
    ${EndIf}
    Call un.IsAdmin
    Pop $R1
    ${If} $R1 != 1
      MessageBox MB_ICONSTOP "Kelvora was installed for all users: uninstalling it needs \
          administrator rights." /SD IDOK
      SetErrorLevel 740
      Quit
    ${EndIf}
    SetShellVarContext all
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ClearErrors
  !insertmacro ForEachInstalledFile RemoveFile
  ${If} ${Errors}
    ; A program still running keeps its file: keep the entry, so that the uninstall can be
    ; tried again once it ends.
    MessageBox MB_ICONSTOP "Some of Kelvora's programs could not be removed: close Kelvora and \
        uninstall it again." /SD IDOK
    SetErrorLevel 2
    Abort
  ${EndIf}
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  Delete "${SHORTCUT}"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
