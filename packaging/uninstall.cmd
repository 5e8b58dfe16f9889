@echo off
rem Removes what install.cmd registered:
rem   uninstall        your own registration of "Lumo.Lumtext"
rem   uninstall /all   the registration for all users (from a command prompt run as administrator)
rem Your font definition file (%APPDATA%\Keltor\Lumo\HebFonts.txt) and your settings
rem (HKEY_CURRENT_USER\Software\Keltor\Lumo) stay, and so does this folder: delete it yourself.
rem Exit status: 0 done, 1 failed, 2 wrong arguments.
setlocal EnableExtensions DisableDelayedExpansion
set "LUMO_DIR=%~dp0"
set "LUMO_DLL=%~dp0lumo.dll"
set "LUMO_CLSID={22D17661-B73D-4773-A756-675DD5530B7A}"
set "LUMO_STATUS=0"

rem Started from Explorer the window closes at the end: then it waits for a key first.
set "LUMO_PAUSE="
set "LUMO_CL=%CMDCMDLINE%"
if not defined LUMO_CL goto pause_decided
set "LUMO_CL=%LUMO_CL:"=%"
call set "LUMO_REST=%%LUMO_CL:%~nx0=%%"
if /i not "%LUMO_REST%"=="%LUMO_CL%" set "LUMO_PAUSE=1"
:pause_decided

set "LUMO_SCOPE=user"
if "%~1"=="" goto arguments_read
if /i not "%~1"=="/all" goto usage
if not "%~2"=="" goto usage
set "LUMO_SCOPE=all"
:arguments_read

set "LUMO_SYS=%SystemRoot%\System32"
if exist "%SystemRoot%\Sysnative\regsvr32.exe" set "LUMO_SYS=%SystemRoot%\Sysnative"

if exist "%LUMO_DLL%" goto dll_found
echo Lumo: there is no lumo.dll in "%LUMO_DIR%"; run uninstall.cmd from the folder Lumo
echo was installed from.
set "LUMO_STATUS=1"
goto done
:dll_found

if "%LUMO_SCOPE%"=="all" goto unregister_all

"%LUMO_SYS%\reg.exe" query "HKCU\Software\Classes\CLSID\%LUMO_CLSID%" >nul 2>&1
if errorlevel 1 goto user_not_registered
"%LUMO_SYS%\regsvr32.exe" /u /s /n /i:user "%LUMO_DLL%"
if errorlevel 1 goto unregister_failed
echo Lumo: removed your registration of "Lumo.Lumtext".
goto user_removed
:user_not_registered
echo Lumo: "Lumo.Lumtext" was not registered for you; nothing to remove.
:user_removed
"%LUMO_SYS%\reg.exe" query "HKLM\Software\Classes\CLSID\%LUMO_CLSID%" >nul 2>&1
if not errorlevel 1 echo Lumo: it is still registered for all users; uninstall.cmd /all removes that.
goto kept

:unregister_all
"%LUMO_SYS%\reg.exe" query "HKLM\Software\Classes\CLSID\%LUMO_CLSID%" >nul 2>&1
if errorlevel 1 goto all_not_registered
"%LUMO_SYS%\regsvr32.exe" /u /s "%LUMO_DLL%"
if errorlevel 1 goto unregister_all_failed
echo Lumo: removed the registration of "Lumo.Lumtext" for all users.
goto kept
:all_not_registered
echo Lumo: "Lumo.Lumtext" was not registered for all users; nothing to remove.
goto kept

:unregister_failed
echo Lumo: could not remove your registration (regsvr32 failed).
set "LUMO_STATUS=1"
goto done

:unregister_all_failed
echo Lumo: could not remove the registration for all users (regsvr32 failed).
echo Run uninstall.cmd /all from a command prompt opened with "Run as administrator".
set "LUMO_STATUS=1"
goto done

:kept
echo Lumo: left your font definition file and settings as they are
echo (%APPDATA%\Keltor\Lumo\HebFonts.txt, HKEY_CURRENT_USER\Software\Keltor\Lumo).
goto done

:usage
echo usage: uninstall.cmd [/all]
echo   without /all: your own registration; with /all: the one for all users (run as administrator)
set "LUMO_STATUS=2"

:done
if defined LUMO_PAUSE pause
exit /b %LUMO_STATUS%
