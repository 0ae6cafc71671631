# veltrane_layer(NAME [HEADERS_ONLY] [LINKS target...]): the static library veltrane_NAME of src/NAME/,
# linking the layers below it privately (a layer of headers alone is an interface library). Its
# headers are reached as "NAME/Header.h" by the layer itself and by the targets that link it, and by
# no one else: its include root holds nothing but a link to its folder, so an include of a layer that
# is not linked fails to build.
function(veltrane_layer name)
  cmake_parse_arguments(ARG "HEADERS_ONLY" "" "LINKS" ${ARGN})
  set(root ${PROJECT_BINARY_DIR}/layers/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${name} ${root}/${name} SYMBOLIC)
  if(ARG_HEADERS_ONLY)
    add_library(veltrane_${name} INTERFACE)
    target_include_directories(veltrane_${name} INTERFACE ${root})
    target_link_libraries(veltrane_${name} INTERFACE ${ARG_LINKS})
    return()
  endif()
  add_library(veltrane_${name} STATIC)
  target_include_directories(veltrane_${name} PUBLIC ${root})
  target_link_libraries(veltrane_${name} PRIVATE ${ARG_LINKS})
endfunction()
