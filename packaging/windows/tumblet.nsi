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
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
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

Section "Tumblet"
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
SectionEnd
