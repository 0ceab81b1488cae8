; Mosaiku's installer for 64-bit Windows: the folder of the zip into Program
; Files, a Start menu entry for the window, "Open with" for the photo types,
; and Uninstall.exe, which takes all of it away again. Built by
; make-installer.sh, which passes:
;   STAGE    the folder to install (the zip's mosaiku/)
;   FILES    an include file with the macros InstallFiles and RemoveFiles
;   VERSION  Mosaiku's version
;   OUTFILE  the installer to write
; Silent with /S; /D=<folder> installs elsewhere.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

Name "Mosaiku"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Mosaiku"
ShowInstDetails nevershow
ShowUninstDetails nevershow

!include "${FILES}"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Mosaiku"
; Where Explorer looks for the programs of its "Open with" list, and the
; photo type those programs open; no extension's default program changes.
!define APPLICATION_KEY "Software\Classes\Applications\mosaiku.exe"
!define PROG_ID "Mosaiku.Photo"

!macro ForEachPhotoType DO
  !insertmacro ${DO} ".jpg"
  !insertmacro ${DO} ".jpeg"
  !insertmacro ${DO} ".png"
  !insertmacro ${DO} ".webp"
  !insertmacro ${DO} ".heic"
  !insertmacro ${DO} ".heif"
  !insertmacro ${DO} ".avif"
  !insertmacro ${DO} ".gif"
!macroend

!macro OfferToOpen EXTENSION
  WriteRegStr HKLM "${APPLICATION_KEY}\SupportedTypes" "${EXTENSION}" ""
  WriteRegStr HKLM "Software\Classes\${EXTENSION}\OpenWithProgids" "${PROG_ID}" ""
!macroend

; Takes our value away, and the keys it lived in only if nothing else is left
; in them: other programs' entries for the type stay.
!macro StopOfferingToOpen EXTENSION
  DeleteRegValue HKLM "Software\Classes\${EXTENSION}\OpenWithProgids" "${PROG_ID}"
  DeleteRegKey /ifempty /ifnovalues HKLM "Software\Classes\${EXTENSION}\OpenWithProgids"
  DeleteRegKey /ifempty /ifnovalues HKLM "Software\Classes\${EXTENSION}"
!macroend

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The 64-bit registry, and the Start menu of all users.
Function .onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Section
  !insertmacro InstallFiles
  ; The window takes this file's presence for an installed copy (and writes
  ; its pages to Documents then): keep the name.
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Mosaiku"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "The Mosaiku maintainers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1

!if /FileExists "${STAGE}\mosaiku.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\mosaiku.exe,0"
  CreateShortcut "$SMPROGRAMS\Mosaiku.lnk" "$INSTDIR\mosaiku.exe"

  WriteRegStr HKLM "${APPLICATION_KEY}" "FriendlyAppName" "Mosaiku"
  WriteRegStr HKLM "${APPLICATION_KEY}\shell\open\command" "" '"$INSTDIR\mosaiku.exe" "%1"'
  WriteRegStr HKLM "Software\Classes\${PROG_ID}" "" "Photo"
  WriteRegStr HKLM "Software\Classes\${PROG_ID}\DefaultIcon" "" "$INSTDIR\mosaiku.exe,0"
  WriteRegStr HKLM "Software\Classes\${PROG_ID}\shell\open\command" "" '"$INSTDIR\mosaiku.exe" "%1"'
  !insertmacro ForEachPhotoType OfferToOpen
  ; SHCNE_ASSOCCHANGED: Explorer reads the types again.
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
!endif
SectionEnd

Section "Uninstall"
  !insertmacro RemoveFiles
  Delete "$INSTDIR\Uninstall.exe"
  ; Only when empty: whatever else someone put in the folder stays.
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\Mosaiku.lnk"
  !insertmacro ForEachPhotoType StopOfferingToOpen
  DeleteRegKey HKLM "Software\Classes\${PROG_ID}"
  DeleteRegKey HKLM "${APPLICATION_KEY}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
