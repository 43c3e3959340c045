# The resources both Windows programs carry: the icon in every size the shell
# asks for, the manifest (src/app/win32/ombrel.manifest.in) and the version
# information (src/app/win32/resources.rc.in).
enable_language(RC)
find_program(OMBREL_CONVERT convert REQUIRED)  # ImageMagick: the PNGs into one .ico
find_program(OMBREL_RSVG_CONVERT rsvg-convert REQUIRED)

# 16 and 32 px are the window's own pixel drawings; the other sizes are
# rendered from the SVG, the same drawing on the same grid. The icon
# holds no time or name of the files it was made from.
set(OMBREL_ICO ${CMAKE_BINARY_DIR}/ombrel.ico)
set(icons_dir ${PROJECT_SOURCE_DIR}/res/icons)
set(ico_inputs)
set(ico_commands)
foreach(size 16 24 32 48 64 256)
  if(size EQUAL 16 OR size EQUAL 32)
    list(APPEND ico_inputs ${icons_dir}/ombrel-${size}.png)
  else()
    set(png ${CMAKE_BINARY_DIR}/icons/ombrel-${size}.png)
    list(APPEND ico_commands COMMAND ${OMBREL_RSVG_CONVERT} --width=${size} --height=${size} --output=${png}
                             ${icons_dir}/ombrel.svg)
    list(APPEND ico_inputs ${png})
  endif()
endforeach()
add_custom_command(OUTPUT ${OMBREL_ICO}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons
  ${ico_commands}
  COMMAND ${OMBREL_CONVERT} ${ico_inputs} +set date:create +set date:modify
          -define png:exclude-chunks=date,time ${OMBREL_ICO}
  DEPENDS ${icons_dir}/ombrel-16.png ${icons_dir}/ombrel-32.png ${icons_dir}/ombrel.svg
  VERBATIM)
add_custom_target(ombrel_windows_icon DEPENDS ${OMBREL_ICO})

function(ombrel_windows_resources target description)
  set(OMBREL_NAME ${target})
  set(OMBREL_DESCRIPTION ${description})
  set(OMBREL_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/${target}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/src/app/win32/ombrel.manifest.in ${OMBREL_MANIFEST} @ONLY)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/src/app/win32/resources.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${OMBREL_ICO};${OMBREL_MANIFEST}")
  target_sources(${target} PRIVATE ${rc})
  add_dependencies(${target} ombrel_windows_icon)
endfunction()
