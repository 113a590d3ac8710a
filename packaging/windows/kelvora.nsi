; Kelvora's Windows installer, made by makensis (NSIS 3, Debian's package nsis) through
; packaging/windows/make-package.sh, which passes VERSION (3.2), VERSION4 (3.2.0.0), BINDIR (the
; stripped programs), ICON (kelvora.ico) and OUTFILE.
;
; By default it installs for the current user without asking for administrator rights, into
; %LOCALAPPDATA%\Programs\Kelvora with its entry in HKCU. /ALLUSERS on the command line (or the
; choice on the first page) installs for every user of the computer into Program Files with its
; entry in HKLM; that needs the installer run as an administrator. /S installs silently, /D=<dir>
; picks the folder. The settings file is not installed: an installed Kelvora keeps its settings
; in %APPDATA%\Kelvora\, which the uninstaller leaves alone.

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
!define MUI_FINISHPAGE_RUN "$INSTDIR\kelvora.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Kelvora"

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

Function IsAdmin
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 == "Admin"
    Push 1
  ${Else}
    Push 0
  ${EndIf}
FunctionEnd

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
  ${If} $AllUsers == 1
    Call IsAdmin
    Pop $R2
    ${If} $R2 != 1
      MessageBox MB_ICONSTOP "Installing Kelvora for all users needs administrator rights: \
          start the installer as an administrator, or without /ALLUSERS to install it for you \
          alone." /SD IDOK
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
  ${NSD_CreateLabel} 12u 46u 100% 24u "Installing for everyone needs the installer started as \
      an administrator."
  Pop $0
  Call IsAdmin
  Pop $1
  ${If} $1 != 1
    EnableWindow $ModeMachine 0
  ${EndIf}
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

; The uninstaller works per machine when the machine's entry names its folder.
Function un.onInit
  SetShellVarContext current
  ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R0 == $INSTDIR
    UserInfo::GetAccountType
    Pop $R1
    ${If} $R1 != "Admin"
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
