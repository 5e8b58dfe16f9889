@echo off
rem Removes what install.cmd registered:
rem   uninstall          your own registration of "Lumo.Lumtext"
rem   uninstall /all     the registration for all users (from a command prompt run as administrator)
rem   ... /force         also when the registration names the lumo.dll of another folder
rem Without /force a registration of another folder's lumo.dll stays: after an update, the old
rem folder's uninstall.cmd must not remove the new version's registration.
rem Your font definition file (%APPDATA%\Keltor\Lumo\HebFonts.txt) and your settings
rem (HKEY_CURRENT_USER\Software\Keltor\Lumo) stay, and so does this folder: delete it yourself.
rem Exit status: 0 done, 1 failed or refused, 2 wrong arguments.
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
set "LUMO_FORCE="
:next_argument
if "%~1"=="" goto arguments_read
if /i "%~1"=="/all" goto argument_all
if /i "%~1"=="/force" goto argument_force
goto usage
:argument_all
set "LUMO_SCOPE=all"
shift
goto next_argument
:argument_force
set "LUMO_FORCE=1"
shift
goto next_argument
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
set "LUMO_WHOM=for you"
call :registered_here HKCU
if errorlevel 1 goto refused
"%LUMO_SYS%\regsvr32.exe" /u /s /n /i:user "%LUMO_DLL%"
set "LUMO_RC=%ERRORLEVEL%"
if not "%LUMO_RC%"=="0" goto unregister_failed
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
set "LUMO_WHOM=for all users"
call :registered_here HKLM
if errorlevel 1 goto refused
"%LUMO_SYS%\regsvr32.exe" /u /s "%LUMO_DLL%"
set "LUMO_RC=%ERRORLEVEL%"
if not "%LUMO_RC%"=="0" goto unregister_all_failed
echo Lumo: removed the registration of "Lumo.Lumtext" for all users.
goto kept
:all_not_registered
echo Lumo: "Lumo.Lumtext" was not registered for all users; nothing to remove.
goto kept

:refused
set "LUMO_STATUS=1"
goto done

:unregister_failed
echo Lumo: could not remove your registration.
call :regsvr32_said
set "LUMO_STATUS=1"
goto done

:unregister_all_failed
echo Lumo: could not remove the registration for all users.
call :regsvr32_said
if "%LUMO_RC%"=="5" echo Run uninstall.cmd /all from a command prompt opened with "Run as administrator".
set "LUMO_STATUS=1"
goto done

:kept
echo Lumo: left your font definition file and settings as they are
echo (%APPDATA%\Keltor\Lumo\HebFonts.txt, HKEY_CURRENT_USER\Software\Keltor\Lumo).
goto done

:usage
echo usage: uninstall.cmd [/all] [/force]
echo   without /all: your own registration; with /all: the one for all users (run as administrator)
echo   /force: also when it names the lumo.dll of another folder
set "LUMO_STATUS=2"

:done
if defined LUMO_PAUSE pause
exit /b %LUMO_STATUS%

rem Exit status 0 when the registration under %1 (HKCU or HKLM) names this folder's lumo.dll,
rem names none that can be read, or /force was given; otherwise 1, after saying why.
:registered_here
set "LUMO_LINE="
set "LUMO_REGISTERED="
for /f "delims=" %%L in ('%LUMO_SYS%\reg.exe query "%1\Software\Classes\CLSID\%LUMO_CLSID%\InprocServer32" /ve 2^>nul') do set "LUMO_LINE=%%L"
if not defined LUMO_LINE exit /b 0
call set "LUMO_REGISTERED=%%LUMO_LINE:*REG_SZ=%%"
if "%LUMO_REGISTERED%"=="%LUMO_LINE%" exit /b 0
for /f "tokens=* delims= " %%V in ("%LUMO_REGISTERED%") do set "LUMO_REGISTERED=%%V"
call :is_this_dll "%LUMO_REGISTERED%"
if not errorlevel 1 exit /b 0
if not defined LUMO_FORCE goto registered_elsewhere
echo Lumo: "Lumo.Lumtext" is registered %LUMO_WHOM% from "%LUMO_REGISTERED%";
echo /force: removing that registration all the same.
exit /b 0
:registered_elsewhere
echo Lumo: "Lumo.Lumtext" is registered %LUMO_WHOM% from "%LUMO_REGISTERED%",
echo not from this folder ("%LUMO_DIR%"), so uninstall.cmd leaves it.
if not exist "%LUMO_REGISTERED%" goto registered_file_gone
echo That is another copy of Lumo, perhaps a newer one: to remove it, run uninstall.cmd
echo in its folder. This folder's Lumo is not in use; delete the folder if you like.
exit /b 1
:registered_file_gone
echo That file is gone: its folder was moved or deleted. To remove the registration
echo all the same, run uninstall.cmd /force here.
exit /b 1

rem Exit status 0 when %1 is this folder's lumo.dll. Either path may use long or short (8.3)
rem names, so the folders are not compared as text: a file made in this folder is looked for in
rem the other. Where none can be made, the full paths are compared as text.
:is_this_dll
if /i not "%~nx1"=="lumo.dll" exit /b 1
set "LUMO_MARK=lumo-uninstall-%RANDOM%%RANDOM%.tmp"
type nul >"%LUMO_DIR%%LUMO_MARK%" 2>nul
if not exist "%LUMO_DIR%%LUMO_MARK%" goto is_this_dll_by_name
set "LUMO_SAME="
if exist "%~dp1%LUMO_MARK%" set "LUMO_SAME=1"
del "%LUMO_DIR%%LUMO_MARK%" >nul 2>&1
if defined LUMO_SAME exit /b 0
exit /b 1
:is_this_dll_by_name
if /i "%~f1"=="%LUMO_DLL%" exit /b 0
exit /b 1

rem regsvr32's exit status (LUMO_RC) in words: 3 it could not load the DLL, 4 the DLL lacks the
rem registration's entry point, 5 the DLL's registration itself failed.
:regsvr32_said
if "%LUMO_RC%"=="3" goto regsvr32_could_not_load
if "%LUMO_RC%"=="4" goto regsvr32_no_entry_point
if "%LUMO_RC%"=="5" goto regsvr32_refused
echo regsvr32 ended with exit code %LUMO_RC%.
exit /b 0
:regsvr32_could_not_load
echo Windows could not load lumo.dll (regsvr32 exit code 3): Windows or an antivirus program
echo blocked it, or the file is damaged.
exit /b 0
:regsvr32_no_entry_point
echo lumo.dll lacks the entry point that removes its registration (regsvr32 exit code 4): it is
echo not the lumo.dll of this package, or it is damaged.
exit /b 0
:regsvr32_refused
echo lumo.dll could not remove its registration (regsvr32 exit code 5).
exit /b 0
