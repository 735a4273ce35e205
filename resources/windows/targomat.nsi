; SPDX-License-Identifier: GPL-3.0-or-later
; The Windows installer (scripts/windows-package): for the user who runs it, without administrator
; rights, into %LOCALAPPDATA%\Programs\Targomat, with a Start menu entry and .dk form files
; opening in the program; its uninstaller removes exactly what it installed. FILES (the generated
; lists of the program's folder), VERSION and OUTFILE come from the command line.
; 64-bit like the program (and Wine's wine64 runs no 32-bit program).
Target amd64-unicode
!include "${FILES}"

Name "Targomat ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Targomat"
SetCompressor /SOLID lzma
ShowInstDetails show
ShowUninstDetails show

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Targomat"
!define FILE_TYPE "Targomat.Formularz"

Section "Targomat"
    SetShellVarContext current
    !insertmacro TargomatInstallFiles
    ; The program keeps the seller's files in %APPDATA%\Targomat, not in its own folder.
    FileOpen $0 "$INSTDIR\zainstalowany.txt" w
    FileWrite $0 "Targomat zainstalowany instalatorem: pliki programu w %APPDATA%\Targomat$\r$\n"
    FileClose $0
    WriteUninstaller "$INSTDIR\odinstaluj.exe"
    CreateShortCut "$SMPROGRAMS\Targomat.lnk" "$INSTDIR\targomat.exe"
    ; .dk form files open in the program (the user's own classes: no administrator needed).
    WriteRegStr HKCU "Software\Classes\.dk" "" "${FILE_TYPE}"
    WriteRegStr HKCU "Software\Classes\${FILE_TYPE}" "" "Formularz Targomat"
    WriteRegStr HKCU "Software\Classes\${FILE_TYPE}\DefaultIcon" "" "$INSTDIR\targomat.exe,0"
    WriteRegStr HKCU "Software\Classes\${FILE_TYPE}\shell\open\command" "" '"$INSTDIR\targomat.exe" "%1"'
    ; "Aplikacje i funkcje" lists it, and its uninstaller.
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Targomat"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "the Targomat developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\targomat.exe"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\odinstaluj.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\odinstaluj.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ; Explorer shows the new file type at once.
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
    SetShellVarContext current
    ; File by file: anything else in the folder (a form saved there) stays, and so does the folder.
    !insertmacro TargomatRemoveFiles
    Delete "$INSTDIR\zainstalowany.txt"
    Delete "$INSTDIR\odinstaluj.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\Targomat.lnk"
    DeleteRegKey HKCU "Software\Classes\${FILE_TYPE}"
    ; .dk is given back only while it is still the program's.
    ReadRegStr $0 HKCU "Software\Classes\.dk" ""
    StrCmp $0 "${FILE_TYPE}" 0 +2
        DeleteRegKey HKCU "Software\Classes\.dk"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
