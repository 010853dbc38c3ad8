# The sources' layers. Each library names the folder of headers it offers
# with torvane_layer(<target> <folder> [FILES <header>...]), and the libraries
# it may use with target_link_libraries. Its headers are reached through an
# include root of its own in the build tree, <build>/layers/<target>, which
# holds only a link to <folder> (or, with FILES, links to those headers
# alone), so that a source sees the headers of its own library and of the
# libraries it links, and nothing else: an include against the layers'
# direction fails to compile. Sources still write "<folder>/<header>.h".
function(torvane_layer target folder)
  cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})
  set(root ${PROJECT_BINARY_DIR}/layers/${target})
  file(REMOVE_RECURSE ${root})
  if(ARG_FILES)
    file(MAKE_DIRECTORY ${root}/${folder})
    foreach(header IN LISTS ARG_FILES)
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder}/${header} ${root}/${folder}/${header} SYMBOLIC)
    endforeach()
  else()
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
