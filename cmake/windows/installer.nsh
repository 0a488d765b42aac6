; What the release adds to the installer CPack writes from CMake's own NSIS
; template; cmake/windows/Packaging.cmake includes it there, with the names
; below defined, and calls refuse_downgrade first thing in .onInit:
;   VERSION         this installer's version (CPack's)
;   UNINSTALL_KEY   its entry in Apps & Features, under HKLM
;   VENDOR_KEY      the vendor's own key, under which CPack keeps the install folder
;   SIGN_COMMAND    the build's signing command (it signs nothing without a key)

!include WordFunc.nsh

; Signed as makensis writes them: the uninstaller before it goes into the
; installer, then the installer.
!uninstfinalize 'sh "${SIGN_COMMAND}" "%1"' = 0
!finalize 'sh "${SIGN_COMMAND}" "%1"' = 0

; An older installer never replaces a newer install: it says so (or, with /S,
; exits with 2, "aborted by the script") before anything has changed. The
; same version again, or a newer one, goes on to uninstall the old one first.
Function refuse_downgrade
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "DisplayVersion"
  StrCmp $0 "" allowed
  ${VersionCompare} "${VERSION}" "$0" $1
  StrCmp $1 2 0 allowed
  MessageBox MB_OK|MB_ICONSTOP "已安装的激光计算器 $0 比此安装程序的版本 ${VERSION} 新。$\r$\n$\r$\n安装已取消，已安装的版本没有改动。若要换回 ${VERSION}，请先在“应用和功能”中卸载 $0。" /SD IDOK
  SetErrorLevel 2
  Quit
allowed:
FunctionEnd

; CPack's uninstaller removes its own key under the vendor's but leaves the
; vendor's, empty; it goes too unless another program of the vendor's uses it.
Function un.onUninstSuccess
  DeleteRegKey /ifempty SHCTX "${VENDOR_KEY}"
FunctionEnd
