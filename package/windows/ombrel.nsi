; The Windows installer (makensis, from Debian's nsis package), made by
; package/windows/make-installer from the portable zip's folder.
;
; Started normally it installs for the current user, without administrator
; rights, into %LOCALAPPDATA%\Programs\Ombrel; started elevated ("Run as
; administrator") it installs for all users into Program Files. /CurrentUser
; chooses the former even when elevated. /S installs silently.
; It adds the Start-menu entry Ombrel, Ombrel under "Open with" for the kinds
; of picture the window reads, and an uninstaller (also in Settings' list of
; apps) that removes all of these again, and nothing else.
;
; Given by make-installer: VERSION, STAGE (the folder whose files are
; installed), FILES (the include file that installs and removes them one by
; one), ICON and OUTFILE.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; The same inputs make the same installer: every file keeps the time of the
; staged copy, which make-zip fixed.
SetDatablockOptimize on

!include LogicLib.nsh
!include FileFunc.nsh
!include MUI2.nsh

!define APP Ombrel
!define PUBLISHER "The Ombrel developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Ombrel"
!define APP_KEY "Software\Classes\Applications\ombrel.exe"
!define PROGID Ombrel.Picture

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\${APP}"
BrandingText "${APP} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 ProductName "${APP}"
VIAddVersionKey /LANG=0 CompanyName "${PUBLISHER}"
VIAddVersionKey /LANG=0 LegalCopyright "Copyright 2026 ${PUBLISHER}. GPL-3.0-or-later."
VIAddVersionKey /LANG=0 FileDescription "${APP} ${VERSION} installer"
VIAddVersionKey /LANG=0 FileVersion "${VERSION}"
VIAddVersionKey /LANG=0 ProductVersion "${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\ombrel.exe"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"
!insertmacro MUI_LANGUAGE "English"

; The kinds of picture the window reads, by extension.
!macro ForEachKind MACRO
  !insertmacro ${MACRO} .bmp
  !insertmacro ${MACRO} .jpg
  !insertmacro ${MACRO} .jpeg
  !insertmacro ${MACRO} .png
  !insertmacro ${MACRO} .webp
  !insertmacro ${MACRO} .heic
  !insertmacro ${MACRO} .heif
  !insertmacro ${MACRO} .avif
  !insertmacro ${MACRO} .tif
  !insertmacro ${MACRO} .tiff
!macroend

!macro OpenWithAdd EXT
  WriteRegStr SHCTX "${APP_KEY}\SupportedTypes" "${EXT}" ""
  WriteRegStr SHCTX "Software\Classes\${EXT}\OpenWithProgids" "${PROGID}" ""
!macroend

; Only what was added: the extension's key itself goes only when nothing
; else is left in it.
!macro OpenWithRemove EXT
  DeleteRegValue SHCTX "Software\Classes\${EXT}\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty SHCTX "Software\Classes\${EXT}\OpenWithProgids"
  DeleteRegKey /ifempty SHCTX "Software\Classes\${EXT}"
!macroend

; All users when elevated (unless /CurrentUser), the current user otherwise.
Function .onInit
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/CurrentUser" $R1
  ${If} ${Errors}
    UserInfo::GetAccountType
    Pop $R2
  ${Else}
    StrCpy $R2 "User"
  ${EndIf}
  ${If} $R2 == "Admin"
    SetShellVarContext all
    StrCpy $INSTDIR "$PROGRAMFILES64\${APP}"
  ${Else}
    SetShellVarContext current
  ${EndIf}
FunctionEnd

Section
  SetOutPath "$INSTDIR"
  !define INSTALL_FILES
  !include "${FILES}"
  !undef INSTALL_FILES
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\ombrel.exe"

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${APP}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\ombrel.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0

  ; "Open with": the program, and a type the extensions list it under.
  WriteRegStr SHCTX "${APP_KEY}" "FriendlyAppName" "${APP}"
  WriteRegStr SHCTX "${APP_KEY}\DefaultIcon" "" "$INSTDIR\ombrel.exe,0"
  WriteRegStr SHCTX "${APP_KEY}\shell\open\command" "" '"$INSTDIR\ombrel.exe" "%1"'
  WriteRegStr SHCTX "Software\Classes\${PROGID}" "" "${APP} picture"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\ombrel.exe,0"
  WriteRegStr SHCTX "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\ombrel.exe" "%1"'
  !insertmacro ForEachKind OpenWithAdd
  ; SHCNE_ASSOCCHANGED: Explorer reads the associations again.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

; The uninstaller was installed for all users when the all-users entry names
; its folder.
Var un.AllUsers
Function un.onInit
  ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R0 == $INSTDIR
    SetShellVarContext all
    StrCpy $un.AllUsers 1
  ${Else}
    SetShellVarContext current
    StrCpy $un.AllUsers 0
  ${EndIf}
FunctionEnd

Section Uninstall
  ; File by file: a folder the user chose for it may hold other files.
  !define UNINSTALL_FILES
  !include "${FILES}"
  !undef UNINSTALL_FILES
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; %LOCALAPPDATA%\Programs, when the install made it and nothing else is in it.

  Delete "$SMPROGRAMS\${APP}.lnk"

  !insertmacro ForEachKind OpenWithRemove
  DeleteRegKey SHCTX "Software\Classes\${PROGID}"
  DeleteRegKey SHCTX "${APP_KEY}"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  ; For the current user, the folders the install made and left empty: a new
  ; account may have had no %LOCALAPPDATA%\Programs, no Classes of its own.
  ${If} $un.AllUsers == 0
    RMDir "$LOCALAPPDATA\Programs"
    DeleteRegKey /ifempty HKCU "Software\Classes\Applications"
    DeleteRegKey /ifempty HKCU "Software\Classes"
    DeleteRegKey /ifempty HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall"
  ${EndIf}
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
