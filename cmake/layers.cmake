# xy_layer(NAME PATH... [DEPENDENCY...])
#
# One layer of the program: a static library of the .cpp files under each
# PATH (a folder of the tree, or single files), linking the DEPENDENCY
# libraries (names starting with xy_). The layer's headers are offered to
# what links it through an include root of its own in the build tree, which
# holds links to its PATHs and nothing else: a source sees its own layer and
# the layers it links, so an #include of any other layer fails to compile.
# A folder's subfolders belong to its layer (hpgl/hpgl2). A file that an
# earlier layer took (screen/screen.cpp) is not taken again.
function(xy_layer name)
  set(paths "")
  set(dependencies "")
  foreach(argument ${ARGN})
    if(argument MATCHES "^xy_")
      list(APPEND dependencies ${argument})
    else()
      list(APPEND paths ${argument})
    endif()
  endforeach()

  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  get_property(taken GLOBAL PROPERTY XY_TAKEN_SOURCES)
  set(sources "")
  foreach(path ${paths})
    set(source_path ${CMAKE_SOURCE_DIR}/${path})
    if(IS_DIRECTORY ${source_path})
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${source_path}/*.cpp)
    elseif(path MATCHES "\\.cpp$")
      set(found ${source_path})
    else()
      set(found "")
    endif()
    foreach(file ${found})
      get_filename_component(file_name ${file} NAME)
      if(NOT file IN_LIST taken AND NOT file_name STREQUAL "main.cpp")
        list(APPEND sources ${file})
      endif()
    endforeach()
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(REMOVE ${root}/${path})
    file(CREATE_LINK ${source_path} ${root}/${path} SYMBOLIC)
  endforeach()
  set_property(GLOBAL APPEND PROPERTY XY_TAKEN_SOURCES ${sources})

  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${root})
  target_link_libraries(${name} PUBLIC ${dependencies})
endfunction()
