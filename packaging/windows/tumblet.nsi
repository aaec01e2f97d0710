; The installer of Tumblet for Windows, built by package.sh with makensis (Debian's nsis):
;   makensis -DVERSION=1.0.1.1 -DWIDTH=x86_64 -DSTAGE=folder -DICON=tumblet.ico -DSIZE_KB=n -DOUTFILE=setup.exe tumblet.nsi
; It installs for the current user alone, needs no administrator, and its uninstaller removes
; exactly the files, the shortcut and the registry key that it made.
Unicode true
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define NAME "Tumblet"
!define PUBLISHER "The Tumblet developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tumblet"
!define QT_FILE_DIALOG_KEY "Software\QtProject\OrganizationDefaults\FileDialog"

Name "${NAME}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Tumblet"
; A folder chosen in an earlier installation is offered again.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
Icon "${ICON}"
UninstallIcon "${ICON}"
BrandingText "${NAME} ${VERSION}"

; The same version record in the installer and in the uninstaller that it writes.
VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "${NAME}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${NAME} ${VERSION} Setup (${WIDTH})"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) the Tumblet developers"

; With a code-signing certificate (package.sh), the uninstaller is signed as makensis writes it,
; before it goes into the installer; NSIS 3.08 runs the command with the file's name for %1.
!ifdef SIGN_SCRIPT
    !uninstfinalize 'sh "${SIGN_SCRIPT}" "%1"' = 0
!endif

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"
!include "WinVer.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\tumblet.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Run Tumblet"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; The files of the package, one by one, so that the uninstaller removes these and nothing else.
!macro TumbletFiles Do
    !insertmacro ${Do} "tumblet.exe"
    !insertmacro ${Do} "tumblet-cli.exe"
    !insertmacro ${Do} "Qt6Core.dll"
    !insertmacro ${Do} "Qt6Gui.dll"
    !insertmacro ${Do} "Qt6Widgets.dll"
    !insertmacro ${Do} "platforms\qwindows.dll"
    !insertmacro ${Do} "styles\qwindowsvistastyle.dll"
    !insertmacro ${Do} "README.txt"
    !insertmacro ${Do} "LICENSE.txt"
    !insertmacro ${Do} "THIRD-PARTY-NOTICES.txt"
!macroend
!macro InstallFile File
    File "/oname=${File}" "${STAGE}\${File}"
!macroend
!macro RemoveFile File
    Delete "$INSTDIR\${File}"
!macroend

; The folder of an earlier installation, from its Uninstall key ("" if there is none).
Var EarlierDir

; Exit codes of the silent installer when it refuses: 2 for the 64-bit installer on 32-bit Windows,
; 3 on Windows older than 10, 4 while Tumblet runs.
Function .onInit
    !if "${WIDTH}" == "x86_64"
        ${IfNot} ${RunningX64}
            MessageBox MB_OK|MB_ICONSTOP "This is the 64-bit Tumblet, which needs 64-bit Windows. Please install the 32-bit Tumblet instead." \
                /SD IDOK
            SetErrorLevel 2
            Quit
        ${EndIf}
    !endif
    ${IfNot} ${AtLeastWin10}
        MessageBox MB_OK|MB_ICONSTOP "Tumblet needs Windows 10 or later." /SD IDOK
        SetErrorLevel 3
        Quit
    ${EndIf}
    ReadRegStr $EarlierDir HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ; The pages are skipped in silent mode: the folder is known now.
    ${If} ${Silent}
        Call CheckNotRunning
        ${If} $0 != "ok"
            SetErrorLevel 4
            Quit
        ${EndIf}
    ${EndIf}
FunctionEnd

Function DirectoryLeave
    Call CheckNotRunning
    ${If} $0 != "ok"
        Abort
    ${EndIf}
FunctionEnd

; CanWrite FILE: $1 is "no" when FILE exists and cannot be opened for writing, as when it is a
; running program or a DLL that one has loaded; nothing is written to it.
!macro CanWrite File
    ${If} ${FileExists} "${File}"
        ClearErrors
        FileOpen $2 "${File}" a
        ${If} ${Errors}
            StrCpy $1 "no"
        ${Else}
            FileClose $2
        ${EndIf}
    ${EndIf}
!macroend
!macro CanWriteAll Dir
    !insertmacro CanWrite "${Dir}\tumblet.exe"
    !insertmacro CanWrite "${Dir}\tumblet-cli.exe"
    !insertmacro CanWrite "${Dir}\Qt6Core.dll"
    !insertmacro CanWrite "${Dir}\Qt6Gui.dll"
    !insertmacro CanWrite "${Dir}\Qt6Widgets.dll"
    !insertmacro CanWrite "${Dir}\platforms\qwindows.dll"
    !insertmacro CanWrite "${Dir}\styles\qwindowsvistastyle.dll"
!macroend

; $0 is "ok" once no program of Tumblet runs from the chosen folder or from the earlier one, or
; "cancel" when the user gives up (at once in silent mode). Nothing has been written yet.
Function CheckNotRunning
    ${Do}
        StrCpy $1 "yes"
        !insertmacro CanWriteAll "$INSTDIR"
        ${If} $EarlierDir != ""
            !insertmacro CanWriteAll "$EarlierDir"
        ${EndIf}
        ${If} $1 == "yes"
            StrCpy $0 "ok"
            Return
        ${EndIf}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Tumblet is running. Please close it, then choose Retry." \
            /SD IDCANCEL IDRETRY retry
        StrCpy $0 "cancel"
        Return
        retry:
    ${Loop}
FunctionEnd

Section "Tumblet"
    ; An earlier installation in another folder is removed first, by its own uninstaller, run in
    ; place (_?=) so that it ends only when it is done; it cannot remove itself there.
    ${If} $EarlierDir != ""
    ${AndIf} $EarlierDir != $INSTDIR
    ${AndIf} ${FileExists} "$EarlierDir\uninstall.exe"
        ExecWait '"$EarlierDir\uninstall.exe" /S _?=$EarlierDir'
        Delete "$EarlierDir\uninstall.exe"
        RMDir "$EarlierDir"
    ${EndIf}
    SetOutPath "$INSTDIR"
    CreateDirectory "$INSTDIR\platforms"
    CreateDirectory "$INSTDIR\styles"
    !insertmacro TumbletFiles InstallFile
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The shortcut's working folder is the user's Documents: the first file dialog starts there,
    ; not among the program's own files.
    SetOutPath "$DOCUMENTS"
    CreateShortcut "$SMPROGRAMS\Tumblet.lnk" "$INSTDIR\tumblet.exe" "" "$INSTDIR\tumblet.exe" 0 SW_SHOWNORMAL "" \
        "Locks and unlocks files with a key of three numbers"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tumblet.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Earlier versions showed Qt's own file dialog on Windows, which saved its recent folders and view
; in Qt's key, shared by every Qt program of the user. The values that it writes are removed when
; the Qt that wrote them last is the one those versions carried (6.4.2), and the keys only when
; nothing else is left in them: values of another Qt stay, and so do any others in the key.
Section "un.QtFileDialogSettings"
    ReadRegStr $0 HKCU "${QT_FILE_DIALOG_KEY}" "qtVersion"
    StrCmp $0 "6.4.2" 0 done
    DeleteRegValue HKCU "${QT_FILE_DIALOG_KEY}" "lastVisited"
    DeleteRegValue HKCU "${QT_FILE_DIALOG_KEY}" "history"
    DeleteRegValue HKCU "${QT_FILE_DIALOG_KEY}" "shortcuts"
    DeleteRegValue HKCU "${QT_FILE_DIALOG_KEY}" "sidebarWidth"
    DeleteRegValue HKCU "${QT_FILE_DIALOG_KEY}" "treeViewHeader"
    DeleteRegValue HKCU "${QT_FILE_DIALOG_KEY}" "viewMode"
    DeleteRegValue HKCU "${QT_FILE_DIALOG_KEY}" "qtVersion"
    DeleteRegKey /ifempty HKCU "${QT_FILE_DIALOG_KEY}"
    DeleteRegKey /ifempty HKCU "Software\QtProject\OrganizationDefaults"
    DeleteRegKey /ifempty HKCU "Software\QtProject"
    done:
SectionEnd

Section "Uninstall"
    !insertmacro TumbletFiles RemoveFile
    Delete "$INSTDIR\uninstall.exe"
    ; Folders go only when empty: a file that the user put there stays, with its folder.
    RMDir "$INSTDIR\platforms"
    RMDir "$INSTDIR\styles"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\Tumblet.lnk"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ; Started as uninstall.exe, the uninstaller runs on from a copy of itself in a folder
    ; ~nsuN.tmp of %TEMP%, which NSIS only marks to be removed at the next restart of Windows,
    ; since a running program cannot remove itself. A hidden command prompt removes the folder as
    ; soon as this copy has ended; it starts in %TEMP%, since a folder that is a program's working
    ; folder cannot be removed.
    StrCpy $0 $EXEDIR "" -9
    StrCpy $0 $0 4
    ${If} $0 == "~nsu"
    ${AndIf} $EXEDIR != $INSTDIR
        SetOutPath "$TEMP"
        Exec '"$SYSDIR\cmd.exe" /c for /l %i in (1,1,60) do @(ping -n 2 127.0.0.1 >nul & \
            rmdir /s /q "$EXEDIR" 2>nul & if not exist "$EXEDIR" exit)'
    ${EndIf}
SectionEnd
