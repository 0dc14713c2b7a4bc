# `make uninstall` removes what `cmake --install` wrote (install_manifest.txt)
# and the folders the installation made that are empty afterwards. Which
# folders it made is written down when it runs, before the first file lands:
# a folder that was there before stays, empty or not.

# every folder the install rules write into, below the prefix
set(OVRA_INSTALL_FOLDERS
  ${CMAKE_INSTALL_BINDIR}
  ${CMAKE_INSTALL_LIBEXECDIR}/ovra
  ${CMAKE_INSTALL_DATADIR}/ovra/fonts
  ${CMAKE_INSTALL_DATADIR}/applications
  ${CMAKE_INSTALL_DATADIR}/metainfo
  ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  ${CMAKE_INSTALL_MANDIR}/man1
  ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
foreach(size 16 22 24 32 48 64 128 256)
  list(APPEND OVRA_INSTALL_FOLDERS ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

set(OVRA_MADE_FOLDERS_FILE ${CMAKE_BINARY_DIR}/install_made_folders.txt)
install(CODE "
  set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(made)
  if(EXISTS \"${OVRA_MADE_FOLDERS_FILE}\")
    file(STRINGS \"${OVRA_MADE_FOLDERS_FILE}\" made)
    list(FILTER made INCLUDE REGEX \"^\${root}/\") # the manifest names this prefix only
  endif()
  foreach(folder ${OVRA_INSTALL_FOLDERS})
    set(path \"\${root}/\${folder}\")
    while(NOT path STREQUAL root AND NOT EXISTS \"\${path}\")
      list(APPEND made \"\${path}\")
      get_filename_component(path \"\${path}\" DIRECTORY)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES made)
  list(JOIN made \"\\n\" text)
  file(WRITE \"${OVRA_MADE_FOLDERS_FILE}\" \"\${text}\\n\")
")

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt -DFOLDERS=${OVRA_MADE_FOLDERS_FILE}
          -P ${CMAKE_CURRENT_LIST_DIR}/UninstallFiles.cmake
  COMMENT "Removing the installed files"
  VERBATIM)
