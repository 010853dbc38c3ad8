# torvane_add_cli_sources(<target>): compiles torvane-cli's own sources and
# links its libraries into another program that drives the dispatcher (the
# argument fuzzer and its regression test). The sources are read from the
# torvane-cli target, so commands added there come along. Its main() is
# renamed, so that the other program's main is the one that runs.
function(torvane_add_cli_sources target)
  get_target_property(dir torvane-cli SOURCE_DIR)
  get_target_property(sources torvane-cli SOURCES)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${dir}" OUTPUT_VARIABLE path)
    target_sources(${target} PRIVATE "${path}")
    if(source MATCHES "(^|/)main\\.cpp$")
      set_source_files_properties("${path}" TARGET_DIRECTORY ${target}
        PROPERTIES COMPILE_DEFINITIONS "main=torvaneCliMain")
    endif()
  endforeach()
  get_target_property(libraries torvane-cli LINK_LIBRARIES)
  target_link_libraries(${target} PRIVATE ${libraries})
  get_target_property(definitions torvane-cli COMPILE_DEFINITIONS)
  target_compile_definitions(${target} PRIVATE ${definitions})
endfunction()
