# Run by cpack once it has made the packages (CPACK_POST_BUILD_SCRIPTS).
# A .deb is an ar archive of three members, and cpack gives each member the
# permissions that the umask gave the file it wrote it from: 0664 under
# umask 002, 0644 under 022. This writes every member's mode as 0644, as
# dpkg-deb does, so that the .deb is the same bytes under any umask, and then
# the package's checksum file again.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE "${package}" size)
  # After the 8-byte "!<arch>\n", each member has a 60-byte header, its mode
  # in octal at bytes 40-47 and its size in decimal at 48-57, and its data,
  # padded to an even length.
  set(offset 8)
  set(changed OFF)
  while(offset LESS size)
    file(READ "${package}" header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 40 8 mode)
    string(SUBSTRING "${header}" 48 10 member_size)
    string(STRIP "${member_size}" member_size)
    if(NOT member_size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${package}: no ar member header at byte ${offset}")
    endif()
    if(NOT mode STREQUAL "100644  ")
      math(EXPR mode_offset "${offset} + 40")
      execute_process(
        COMMAND sh -c [[printf '100644  ' | dd of="$1" bs=1 seek="$2" conv=notrunc status=none]]
                sh "${package}" ${mode_offset}
        COMMAND_ERROR_IS_FATAL ANY)
      set(changed ON)
    endif()
    math(EXPR offset "${offset} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
  if(changed AND CPACK_PACKAGE_CHECKSUM)
    string(TOLOWER "${CPACK_PACKAGE_CHECKSUM}" extension)
    file(${CPACK_PACKAGE_CHECKSUM} "${package}" checksum)
    get_filename_component(name "${package}" NAME)
    file(WRITE "${package}.${extension}" "${checksum}  ${name}\n")
  endif()
endforeach()
