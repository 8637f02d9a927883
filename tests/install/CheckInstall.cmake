# Installs the built tree into a temporary DESTDIR as `make install` does and checks the result.
# Run by CTest with -DBUILD_DIR, -DAPP_ID, -DVARNEL_DIR, -DPRIVATE_DIR_FROM_BIN and
# -DUNINSTALL_SCRIPT.

execute_process(COMMAND mktemp -d OUTPUT_VARIABLE stage OUTPUT_STRIP_TRAILING_WHITESPACE)
set(prefix /usr/local)
set(root ${stage}${prefix})
set(problems "")

macro(problem text)
  list(APPEND problems "${text}")
endmacro()

function(finish)
  file(REMOVE_RECURSE "${stage}")
  if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "The installation has faults:\n  ${text}")
  endif()
endfunction()

# The run's own home, so that no tool below reads or writes the user's.
set(ENV{HOME} ${stage}/home)
set(ENV{XDG_CONFIG_HOME} ${stage}/home/.config)
set(ENV{XDG_CACHE_HOME} ${stage}/home/.cache)
set(ENV{XDG_DATA_HOME} ${stage}/home/.local/share)
file(MAKE_DIRECTORY ${stage}/home)

# The install writes its list of files into the build folder; a list left by a
# `sudo make install` may belong to root, and this run's list is of no use afterwards.
file(REMOVE ${BUILD_DIR}/install_manifest.txt)
set(ENV{DESTDIR} ${stage})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
unset(ENV{DESTDIR})
if(NOT status EQUAL 0)
  problem("cmake --install failed:\n${out}")
  finish()
endif()
# Recorded as make install records it: the paths under DESTDIR.
file(STRINGS ${BUILD_DIR}/install_manifest.txt installed)
file(REMOVE ${BUILD_DIR}/install_manifest.txt)
list(TRANSFORM installed PREPEND ${stage})
list(JOIN installed "\n" installed)
file(WRITE ${stage}/manifest.txt "${installed}\n")

# Where a desktop, the package tools and the programs themselves look for each file.
set(desktop_file ${root}/share/applications/${APP_ID}.desktop)
set(metainfo_file ${root}/share/metainfo/${APP_ID}.metainfo.xml)
foreach(file
    bin/tapevault bin/varnel-client ${VARNEL_DIR}/libvarnel.so ${VARNEL_DIR}/tapevault-screen
    share/applications/${APP_ID}.desktop share/metainfo/${APP_ID}.metainfo.xml
    share/icons/hicolor/scalable/apps/${APP_ID}.svg
    share/doc/tapevault/copyright share/doc/tapevault/README.md)
  if(NOT EXISTS ${root}/${file})
    problem("${prefix}/${file} is not installed")
  endif()
endforeach()

# Each PNG icon has the size of the folder it lies in (width and height in the PNG header).
foreach(size 48 64 128 256)
  set(png ${root}/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
  if(NOT EXISTS ${png})
    problem("the ${size}x${size} icon is not installed")
    continue()
  endif()
  file(READ ${png} header OFFSET 0 LIMIT 24 HEX)
  string(SUBSTRING "${header}" 32 16 dimensions)
  math(EXPR expected "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(REGEX REPLACE "^0x" "" expected "${expected}")
  string(LENGTH "${expected}" digits)
  math(EXPR pad "8 - ${digits}")
  string(REPEAT "0" ${pad} zeros)
  set(expected "${zeros}${expected}")
  if(NOT header MATCHES "^89504e47" OR NOT dimensions STREQUAL "${expected}${expected}")
    problem("the ${size}x${size} icon is not a ${size}x${size} PNG (header ${header})")
  endif()
endforeach()

# The catalogue and its backup are the user's data: nothing of theirs is installed. Of the
# programs only Tapevault and the viewer's client are; the build's tools stay in the build.
file(GLOB_RECURSE data_files "${stage}/*.mdb" "${stage}/*.bak")
if(data_files)
  problem("data files are installed: ${data_files}")
endif()
file(GLOB programs RELATIVE ${root}/bin ${root}/bin/*)
list(SORT programs)
if(NOT programs STREQUAL "tapevault;varnel-client")
  problem("bin holds ${programs} instead of tapevault and varnel-client")
endif()

if(problems)
  finish()
endif()

# The desktop's own validators.
execute_process(COMMAND desktop-file-validate ${desktop_file}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0 OR out MATCHES "error:")
  problem("desktop-file-validate rejects the desktop entry:\n${out}")
endif()
execute_process(COMMAND appstreamcli validate --no-net ${metainfo_file}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  problem("appstreamcli rejects the metadata:\n${out}")
endif()

# What the validators leave alone: the entry starts an installed program, shows an installed
# icon, and the metadata launches this entry.
file(STRINGS ${desktop_file} exec_line REGEX "^Exec=")
file(STRINGS ${desktop_file} icon_line REGEX "^Icon=")
string(REGEX REPLACE "^Exec=([^ ]+).*" "\\1" exec "${exec_line}")
string(REGEX REPLACE "^Icon=" "" icon "${icon_line}")
if(NOT EXISTS ${root}/bin/${exec})
  problem("the desktop entry starts '${exec}', which is not installed in ${prefix}/bin")
endif()
if(NOT EXISTS ${root}/share/icons/hicolor/scalable/apps/${icon}.svg)
  problem("the desktop entry shows the icon '${icon}', which is not installed")
endif()
file(READ ${metainfo_file} metainfo)
if(NOT metainfo MATCHES "<id>${APP_ID}</id>")
  problem("the metadata's id is not ${APP_ID}")
endif()
if(NOT metainfo MATCHES "<launchable type=\"desktop-id\">${APP_ID}.desktop</launchable>")
  problem("the metadata does not launch ${APP_ID}.desktop")
endif()
if(NOT metainfo MATCHES "<project_license>GPL-3.0-or-later</project_license>")
  problem("the metadata does not give the program's licence as GPL-3.0-or-later")
endif()

# The licence terms: Debian's machine-readable copyright format, every file under the GPL
# version 3 or later, with the licence's text or where to find it.
file(READ ${root}/share/doc/tapevault/copyright copyright)
if(NOT copyright MATCHES "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
   OR NOT copyright MATCHES "\nFiles: \\*\nCopyright: [^\n]+\nLicense: GPL-3\\+\n"
   OR NOT copyright MATCHES "\nLicense: GPL-3\\+\n This program is free software"
   OR NOT copyright MATCHES "either version 3 of the License, or\n \\(at your option\\) any later"
   OR NOT copyright MATCHES "/usr/share/common-licenses/GPL-3")
  problem("the copyright file does not state the licence in Debian's format:\n${copyright}")
endif()

# The installed client finds the installed viewer library: asked for a file that is not there,
# it gets as far as the library's own complaint about that file.
set(missing ${stage}/home/absent.dat)
execute_process(COMMAND ${root}/bin/varnel-client ${missing}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status EQUAL 1 OR NOT err MATCHES "absent.dat" OR err MATCHES "Cannot load library")
  problem("the installed varnel-client did not reach the viewer library (exit ${status}): ${err}")
endif()

# The loading-screen helper lies where the installed program looks for it, from its own folder,
# and runs there: a file that is not there holds no screen (10), no file at all is a usage error.
set(helper ${root}/bin/${PRIVATE_DIR_FROM_BIN}/tapevault-screen)
if(NOT EXISTS ${helper})
  problem("the program would look for its loading-screen helper at ${helper}, which is not there")
else()
  execute_process(COMMAND ${helper} ${stage}/home/absent.tap RESULT_VARIABLE missing_status
    OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  execute_process(COMMAND ${helper} RESULT_VARIABLE usage_status
    OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT missing_status EQUAL 10 OR NOT usage_status EQUAL 2)
    problem("the installed loading-screen helper does not run (exit ${missing_status} for a "
            "missing file, ${usage_status} without one): ${err}")
  endif()
endif()

# Uninstalling takes away every installed file and the private library folder, and nothing
# else: not another program's desktop entry, not a data folder.
file(WRITE ${root}/share/applications/other.desktop "[Desktop Entry]\n")
set(data_folder ${stage}/home/.local/share/Tapevault)
file(WRITE "${data_folder}/Spectrum Software Database.mdb" "catalogue")
execute_process(COMMAND ${CMAKE_COMMAND} -DMANIFEST=${stage}/manifest.txt -P ${UNINSTALL_SCRIPT}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  problem("the uninstall failed:\n${out}")
endif()
file(GLOB_RECURSE left LIST_DIRECTORIES false RELATIVE ${stage} ${stage}/usr/*)
if(NOT left STREQUAL "usr/local/share/applications/other.desktop")
  problem("after the uninstall ${stage} holds ${left} instead of only the other entry")
endif()
if(NOT EXISTS "${data_folder}/Spectrum Software Database.mdb")
  problem("the uninstall removed the catalogue in the data folder")
endif()
if(EXISTS ${root}/${VARNEL_DIR})
  problem("the uninstall left the library folder ${prefix}/${VARNEL_DIR}")
endif()

finish()
