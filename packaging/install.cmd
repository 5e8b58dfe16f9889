@echo off
rem Installs Lumo, the Hebrew text add-in "Lumo.Lumtext", from the folder this file is in:
rem   install          for you alone (no administrator needed)
rem   install /all     for every user of this computer (from a command prompt run as administrator)
rem lumo.dll is registered where it is, so this folder must stay. Nothing is copied but the
rem example font definition file HebFonts.txt, and only when you have none. Running it again,
rem or from another folder, replaces the registration of the same kind.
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

rem The 64-bit system tools, also when this runs in a 32-bit command prompt.
set "LUMO_SYS=%SystemRoot%\System32"
if exist "%SystemRoot%\Sysnative\regsvr32.exe" set "LUMO_SYS=%SystemRoot%\Sysnative"

if exist "%LUMO_DLL%" goto dll_found
echo Lumo: there is no lumo.dll in "%LUMO_DIR%". Unpack the whole zip file and run
echo install.cmd from the unpacked folder.
set "LUMO_STATUS=1"
goto done
:dll_found

rem Explorer runs a file inside a zip from a temporary copy, which goes away. TEMP often names
rem its folders in their short (8.3) form (C:\Users\JOHNSM~1\...) and this folder in the long one,
rem or the other way round, so the paths are not compared as text: a file made in TEMP is looked
rem for in this folder and each folder above it, which finds TEMP whatever its path looks like.
if not defined TEMP goto folder_checked
if not exist "%TEMP%\" goto folder_checked
for %%I in ("%TEMP%\.") do if "%%~pnxI"=="\" goto folder_checked
set "LUMO_MARK=lumo-install-%RANDOM%%RANDOM%.tmp"
type nul >"%TEMP%\%LUMO_MARK%" 2>nul
if not exist "%TEMP%\%LUMO_MARK%" goto folder_checked
set "LUMO_IN_TEMP="
set "LUMO_UP="
for %%N in (1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16) do call :temp_above
del "%TEMP%\%LUMO_MARK%" >nul 2>&1
if not defined LUMO_IN_TEMP goto folder_checked
echo Lumo: this is a temporary folder: "%LUMO_DIR%".
echo Unpack the zip file into a folder that stays (C:\ will do) and run install.cmd there.
set "LUMO_STATUS=1"
goto done
:folder_checked

if "%LUMO_SCOPE%"=="all" goto register_all

"%LUMO_SYS%\regsvr32.exe" /s /n /i:user "%LUMO_DLL%"
set "LUMO_RC=%ERRORLEVEL%"
if not "%LUMO_RC%"=="0" goto register_user_failed
echo Lumo: registered "Lumo.Lumtext" for you (%USERNAME%) from "%LUMO_DLL%".
"%LUMO_SYS%\reg.exe" query "HKLM\Software\Classes\CLSID\%LUMO_CLSID%" >nul 2>&1
if errorlevel 1 goto fonts
echo Lumo: it is registered for all users too; for you, your own registration counts.
goto fonts

:register_user_failed
echo Lumo: could not register "%LUMO_DLL%" for you.
call :regsvr32_said
if "%LUMO_RC%"=="5" echo Your account may not write its own part of the registry, HKEY_CURRENT_USER:
if "%LUMO_RC%"=="5" echo ask whoever looks after this computer.
set "LUMO_STATUS=1"
goto done

:register_all
"%LUMO_SYS%\regsvr32.exe" /s "%LUMO_DLL%"
set "LUMO_RC=%ERRORLEVEL%"
if not "%LUMO_RC%"=="0" goto register_all_failed
"%LUMO_SYS%\reg.exe" query "HKCU\Software\Classes\CLSID\%LUMO_CLSID%" >nul 2>&1
if errorlevel 1 goto registered_all
rem Your own registration would come before the one for all users: it goes. The machine-wide
rem one is written again after, since removing a user's type library can take it along.
"%LUMO_SYS%\regsvr32.exe" /u /s /n /i:user "%LUMO_DLL%"
set "LUMO_RC=%ERRORLEVEL%"
if not "%LUMO_RC%"=="0" goto register_all_failed
"%LUMO_SYS%\regsvr32.exe" /s "%LUMO_DLL%"
set "LUMO_RC=%ERRORLEVEL%"
if not "%LUMO_RC%"=="0" goto register_all_failed
echo Lumo: removed your own registration, which would have come before this one.
:registered_all
echo Lumo: registered "Lumo.Lumtext" for all users from "%LUMO_DLL%".
goto fonts

:register_all_failed
echo Lumo: could not register "%LUMO_DLL%" for all users.
call :regsvr32_said
if "%LUMO_RC%"=="5" echo Run install.cmd /all from a command prompt opened with "Run as administrator",
if "%LUMO_RC%"=="5" echo or run install.cmd without /all to install for yourself only.
set "LUMO_STATUS=1"
goto done

:fonts
rem The add-in reads HebFonts.txt from %APPDATA%\Keltor\Lumo; a file there is yours and stays.
if defined APPDATA goto have_appdata
echo Lumo: APPDATA is not set, so the font definition file was not put in place.
set "LUMO_STATUS=1"
goto done
:have_appdata
set "LUMO_DATA=%APPDATA%\Keltor\Lumo"
if not exist "%LUMO_DATA%\HebFonts.txt" goto copy_fonts
echo Lumo: kept your font definition file "%LUMO_DATA%\HebFonts.txt".
goto done
:copy_fonts
if not exist "%LUMO_DIR%HebFonts.txt" goto done
if not exist "%LUMO_DATA%\" mkdir "%LUMO_DATA%"
copy /y "%LUMO_DIR%HebFonts.txt" "%LUMO_DATA%\HebFonts.txt" >nul
if errorlevel 1 goto copy_failed
if not exist "%LUMO_DATA%\HebFonts.txt" goto copy_failed
echo Lumo: put the example font definition file in "%LUMO_DATA%\HebFonts.txt".
echo List the Hebrew fonts of your drawings there (see README.txt).
goto done
:copy_failed
echo Lumo: could not copy HebFonts.txt to "%LUMO_DATA%". The add-in works without it,
echo reading every SHX font as DOS Hebrew; copy it there yourself to change that.
set "LUMO_STATUS=1"
goto done

:usage
echo usage: install.cmd [/all]
echo   without /all: for you alone; with /all: for all users (run as administrator)
set "LUMO_STATUS=2"

:done
if defined LUMO_PAUSE pause
exit /b %LUMO_STATUS%

rem Whether TEMP's marker file is in the folder LUMO_UP above this one; one level further up next.
:temp_above
if exist "%LUMO_DIR%%LUMO_UP%%LUMO_MARK%" set "LUMO_IN_TEMP=1"
set "LUMO_UP=%LUMO_UP%..\"
exit /b 0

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
echo blocked it, or the file is damaged. Unblock the zip file you downloaded (right-click it,
echo Properties, tick Unblock, OK), unpack it again and run install.cmd from the new folder;
echo if an antivirus program reported lumo.dll, let it allow the file.
exit /b 0
:regsvr32_no_entry_point
echo lumo.dll lacks the entry point that registers it (regsvr32 exit code 4): it is not the
echo lumo.dll of this package, or it is damaged. Unpack the zip file again.
exit /b 0
:regsvr32_refused
echo lumo.dll could not write its registration (regsvr32 exit code 5).
exit /b 0
