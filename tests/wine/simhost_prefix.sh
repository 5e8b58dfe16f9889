# What the scripts that run lumo.dll in simhost.exe in the test prefix share; sourced with DLL
# and SIMHOST set.

# The Windows path of a file as Wine's drive Z: (the root of the file system) names it, made
# here rather than by winepath, whose own Wine process can fail to start on a loaded machine.
winpath() { local p; p=$(realpath -m "$1"); printf 'Z:%s' "${p//\//\\}"; }
dll_w=$(winpath "$DLL")
simhost_w=$(winpath "$SIMHOST")
# No window manager runs on the virtual display, and Wine waits up to 2 s for one to withdraw
# each managed window it hides (every message box that closes). simhost.exe's windows are left
# unmanaged for the run, as they are in effect anyway.
X11_APP_KEY='HKCU\Software\Wine\AppDefaults\simhost.exe\X11 Driver'
leave_unmanaged() {
  timeout 60 wine reg add "$X11_APP_KEY" /v Managed /d N /f >/dev/null 2>&1 ||
    echo "note: could not leave simhost.exe's windows unmanaged; each message box costs 2 s more"
}
drop_unmanaged() {
  timeout 60 wine reg delete "$X11_APP_KEY" /f >/dev/null 2>&1
  local app=${X11_APP_KEY%\\X11 Driver}
  # The application's key too, when nothing else is set there.
  if [[ $(wine reg query "$app" /s 2>/dev/null | tr -d '\r' | grep -c .) -le 1 ]]; then
    timeout 60 wine reg delete "$app" /f >/dev/null 2>&1
  fi
}
unregister_both() {
  timeout 60 wine "$SIMHOST" --unregister >/dev/null 2>&1
  timeout 60 wine regsvr32 /s /u "$dll_w" >/dev/null 2>&1
}
# A run that registers lumo.dll and simhost.exe itself: nothing of an earlier run left
# registered, simhost.exe's windows unmanaged, and both put back however the script ends.
own_the_prefix() {
  trap 'unregister_both; drop_unmanaged' EXIT
  unregister_both
  leave_unmanaged
}
