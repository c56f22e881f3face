; The Windows installer of kqsetup, kqctl and kqprinter. scripts/pack-windows.sh runs:
;   makensis -DVERSION=1.2.0 -DSOURCE=<the zip's folder> -DFILES=<folder of install.nsh, uninstall.nsh>
;            -DOUTFILE=<setup.exe> kqsetup.nsi
; install.nsh and uninstall.nsh list the zip's files, so that the uninstaller removes only what was installed.
; A 64-bit installer for 64-bit programs: it runs where they run, and sees the 64-bit registry and folders.
Target amd64-unicode
!include MUI2.nsh
!include LogicLib.nsh
!include StrFunc.nsh
!include WinMessages.nsh

!ifndef VERSION | SOURCE | FILES | OUTFILE
!error "makensis needs -DVERSION, -DSOURCE, -DFILES and -DOUTFILE"
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\kqsetup"
!define ENVIRONMENT_KEY "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"

Name "kqsetup ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\kqsetup"
InstallDirRegKey HKLM "Software\kqsetup" "InstallDir"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "kqsetup"
VIAddVersionKey /LANG=1033 "FileDescription" "kqsetup ${VERSION} installer"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "kqsetup's authors"

!define MUI_ICON "${SOURCE}\kqsetup.ico"
!define MUI_UNICON "${SOURCE}\kqsetup.ico"
!define MUI_COMPONENTSPAGE_SMALLDESC
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\kqsetup.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

${StrStr}
${UnStrRep}

Section "kqsetup, kqctl and kqprinter" SecPrograms
    SectionIn RO
    SetShellVarContext all
    !include "${FILES}\install.nsh"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    WriteRegStr HKLM "Software\kqsetup" "InstallDir" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "kqsetup ${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kqsetup.ico"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Start menu entries" SecStartMenu
    SetShellVarContext all
    CreateDirectory "$SMPROGRAMS\kqsetup"
    CreateShortcut "$SMPROGRAMS\kqsetup\kqsetup.lnk" "$INSTDIR\kqsetup.exe" "" "$INSTDIR\kqsetup.ico"
    CreateShortcut "$SMPROGRAMS\kqsetup\kqprinter (virtual printer).lnk" \
        "$INSTDIR\kqprinter.exe" "--listen 127.0.0.1:9100" "$INSTDIR\kqsetup.ico"
    CreateShortcut "$SMPROGRAMS\kqsetup\Uninstall kqsetup.lnk" "$INSTDIR\uninstall.exe"
SectionEnd

; The system PATH is read and written whole: an NSIS string holds at most NSIS_MAX_STRLEN characters
; (ReadRegStr fails on a longer value), and such a PATH is left untouched rather than written back cut.
Section "kqctl on the PATH (all users)" SecPath
    ClearErrors
    ReadRegStr $0 HKLM "${ENVIRONMENT_KEY}" "Path"
    ${If} ${Errors}
        DetailPrint "The system PATH could not be read (longer than ${NSIS_MAX_STRLEN} characters?): add $INSTDIR to it yourself."
        Return
    ${EndIf}
    ${StrStr} $1 ";$0;" ";$INSTDIR;"
    ${If} $1 != ""
        DetailPrint "$INSTDIR is on the PATH already."
        Return
    ${EndIf}
    ; The PATH, a separator and the folder, and the string's end, must fit.
    StrLen $1 $0
    StrLen $2 $INSTDIR
    IntOp $1 $1 + $2
    IntOp $1 $1 + 1
    ${If} $1 >= ${NSIS_MAX_STRLEN}
        DetailPrint "The system PATH would grow past ${NSIS_MAX_STRLEN} characters: add $INSTDIR to it yourself."
        Return
    ${EndIf}
    StrCpy $1 $0 1 -1
    ${If} $0 == ""
    ${OrIf} $1 == ";"
        StrCpy $0 "$0$INSTDIR"
    ${Else}
        StrCpy $0 "$0;$INSTDIR"
    ${EndIf}
    WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" "$0"
    WriteRegDWORD HKLM "Software\kqsetup" "OnPath" 1
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${SecPrograms} "The window kqsetup, the command-line tool kqctl and the virtual printer kqprinter, with the Qt and MinGW libraries they need."
    !insertmacro MUI_DESCRIPTION_TEXT ${SecStartMenu} "Start menu entries for kqsetup and kqprinter."
    !insertmacro MUI_DESCRIPTION_TEXT ${SecPath} "Adds the installation folder to the system PATH, so that kqctl runs from any command prompt."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Section "Uninstall"
    SetShellVarContext all
    ReadRegDWORD $0 HKLM "Software\kqsetup" "OnPath"
    ${If} $0 = 1
        ClearErrors
        ReadRegStr $0 HKLM "${ENVIRONMENT_KEY}" "Path"
        ${IfNot} ${Errors}
            ; Every entry that names the folder, wherever it stands.
            StrCpy $0 ";$0;"
            ${Do}
                StrCpy $1 $0
                ${UnStrRep} $0 $0 ";$INSTDIR;" ";"
            ${LoopUntil} $0 == $1
            StrLen $1 $0
            IntOp $1 $1 - 2
            StrCpy $0 $0 $1 1
            WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" "$0"
            SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
        ${EndIf}
    ${EndIf}
    Delete "$SMPROGRAMS\kqsetup\kqsetup.lnk"
    Delete "$SMPROGRAMS\kqsetup\kqprinter (virtual printer).lnk"
    Delete "$SMPROGRAMS\kqsetup\Uninstall kqsetup.lnk"
    RMDir "$SMPROGRAMS\kqsetup"
    !include "${FILES}\uninstall.nsh"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    DeleteRegKey HKLM "Software\kqsetup"
SectionEnd
