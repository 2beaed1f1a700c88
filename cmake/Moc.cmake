# AUTOMOC runs moc through cmake/MocOwnHeaders.sh.in, which leaves out the include folders that
# are not the checkout's (see there why). brevanto_moc_own_headers() is called once, at the end of
# the top CMakeLists.txt, and sets it on every target of every folder that uses AUTOMOC.
include(${CMAKE_CURRENT_LIST_DIR}/ShellQuote.cmake)
get_target_property(qt_moc Qt6::moc LOCATION)
brevanto_shell_quote(moc_quoted ${qt_moc})
brevanto_shell_quote(source_quoted ${CMAKE_SOURCE_DIR})
brevanto_shell_quote(binary_quoted ${CMAKE_BINARY_DIR})
set(BREVANTO_MOC ${CMAKE_BINARY_DIR}/moc-own-headers)
configure_file(${CMAKE_CURRENT_LIST_DIR}/MocOwnHeaders.sh.in ${BREVANTO_MOC} @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)

function(brevanto_moc_own_headers dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${BREVANTO_MOC})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    brevanto_moc_own_headers(${subdir})
  endforeach()
endfunction()
