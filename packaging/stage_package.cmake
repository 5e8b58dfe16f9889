# Stages the package folder and zips it (cmake -DINPUTS=package_inputs.cmake -P stage_package.cmake;
# packaging/CMakeLists.txt writes the inputs). Fails, naming the file, on a binary that imports a
# DLL Windows does not bring along, or on a text file that is not ASCII with CR LF line ends.
cmake_minimum_required(VERSION 3.25)
include(${INPUTS})

# The DLLs every 64-bit Windows has (the C runtime msvcrt.dll among them, and the API sets of
# the universal C runtime). Anything else, such as libstdc++-6.dll or libwinpthread-1.dll of a
# build that was not linked statically, would be missing on a drafter's computer.
set(system_dlls
  kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll shlwapi.dll ole32.dll oleaut32.dll
  comctl32.dll comdlg32.dll imm32.dll uxtheme.dll version.dll msvcrt.dll ucrtbase.dll)

foreach(binary IN LISTS BINARIES)
  get_filename_component(name ${binary} NAME)
  execute_process(COMMAND ${OBJDUMP} -p ${binary} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name}: objdump -p failed (${status})")
  endif()
  if(NOT dump MATCHES "file format pei-x86-64")
    message(FATAL_ERROR "${name} is not a 64-bit Windows binary")
  endif()
  string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
  if(NOT imports)
    message(FATAL_ERROR "${name}: objdump shows no imported DLL, so the check cannot be trusted")
  endif()
  set(foreign "")
  foreach(line IN LISTS imports)
    string(REPLACE "DLL Name: " "" dll "${line}")
    string(STRIP "${dll}" dll)
    string(TOLOWER "${dll}" lower)
    if(NOT lower IN_LIST system_dlls AND NOT lower MATCHES "^api-ms-win-")
      list(APPEND foreign ${dll})
    endif()
  endforeach()
  if(foreign)
    list(JOIN foreign ", " foreign)
    message(FATAL_ERROR "${name} imports ${foreign}, which Windows does not have: link it statically")
  endif()
endforeach()

foreach(file IN LISTS TEXT_FILES)
  get_filename_component(name ${file} NAME)
  # Byte by byte, as hex pairs between blanks: file(READ) without HEX would drop the CRs.
  file(READ ${file} hex HEX)
  string(REGEX MATCHALL ".." bytes "${hex}")
  list(JOIN bytes " " bytes)
  # Every line end CR LF, the last line ended too: no CR or LF is left once the pairs are gone.
  string(REPLACE "0d 0a" "--" unpaired "${bytes}")
  if(unpaired MATCHES "(^| )0[ad]( |$)" OR NOT bytes MATCHES "0d 0a$")
    message(FATAL_ERROR "${name}: its lines must end in CR LF (.gitattributes keeps them so in a checkout)")
  endif()
  # Printable ASCII and tabs between them.
  if(bytes MATCHES "(^| )([89a-f].|0[0-8bcef]|1.|7f)( |$)")
    message(FATAL_ERROR "${name}: only printable ASCII, tabs and line ends belong in it")
  endif()
endforeach()

set(stage ${PACKAGE_DIR}/${PACKAGE_NAME})
file(REMOVE_RECURSE ${PACKAGE_DIR})
file(MAKE_DIRECTORY ${stage})
file(COPY ${BINARIES} ${TEXT_FILES} DESTINATION ${stage})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${PACKAGE_NAME}.zip --format=zip -- ${PACKAGE_NAME}
                WORKING_DIRECTORY ${PACKAGE_DIR} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "could not write ${PACKAGE_NAME}.zip (${status})")
endif()
