# One static library per source folder, `velka_<folder>`, whose headers are reachable only
# as "<folder>/name.h" through an include root that holds that folder alone. A library sees
# the roots of the libraries it links and of theirs, nothing else, so an include of a layer
# it may not use fails to compile.
#
#   velka_layer(<folder> SOURCES file ... [USES library ...] [PRIVATE_USES library ...])
#
# USES are the layers (and outside libraries) its headers build on; PRIVATE_USES those only
# its sources need.
function(velka_layer folder)
  cmake_parse_arguments(LAYER "" "" "SOURCES;USES;PRIVATE_USES" ${ARGN})
  set(root "${PROJECT_BINARY_DIR}/include_roots/${folder}")
  file(MAKE_DIRECTORY "${root}")
  file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${folder}" SYMBOLIC)
  add_library(velka_${folder} STATIC ${LAYER_SOURCES})
  target_include_directories(velka_${folder} PUBLIC "${root}")
  target_link_libraries(velka_${folder}
    PUBLIC ${LAYER_USES}
    PRIVATE velka_warnings ${LAYER_PRIVATE_USES})
endfunction()
