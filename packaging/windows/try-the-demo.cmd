@echo off
rem Tries Pakvista on the demo store that comes with it, without touching your own packages: the
rem stand-in powershell-standin.exe answers in Windows PowerShell's place. The demo is copied once
rem to "%LOCALAPPDATA%\Pakvista demo" (or to %PAKVISTA_SYSTEM_ROOT% when that is set), where
rem removals take effect; delete that folder to start afresh. Arguments go to pakvista.exe, which
rem then runs in this window (try --list).
setlocal
set "HERE=%~dp0"
if not defined PAKVISTA_SYSTEM_ROOT set "PAKVISTA_SYSTEM_ROOT=%LOCALAPPDATA%\Pakvista demo"
if not exist "%PAKVISTA_SYSTEM_ROOT%\Program Files\WindowsApps\" (
  xcopy "%HERE%demo-system" "%PAKVISTA_SYSTEM_ROOT%\" /e /i /q /y >nul
  if errorlevel 1 (
    echo The demo could not be copied to "%PAKVISTA_SYSTEM_ROOT%".
    pause
    exit /b 1
  )
)
set "PAKVISTA_POWERSHELL=%HERE%powershell-standin.exe"
rem The apps' own data, as Windows keeps it in %LOCALAPPDATA%\Packages, is the demo's.
set "LOCALAPPDATA=%PAKVISTA_SYSTEM_ROOT%\AppData\Local"
if "%~1"=="" (
  start "" "%HERE%pakvista.exe"
) else (
  "%HERE%pakvista.exe" %*
)
