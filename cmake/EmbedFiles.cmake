# Links files into a static library as read-only data with `.incbin`, so large
# assets never pass through the C++ compiler as giant arrays.
#
#   velka_embed_files(TARGET name FILES symbol=path ...)
#
# Each symbol becomes the pair `velka_embedded_<symbol>_begin` / `_end`.
function(velka_embed_files)
  cmake_parse_arguments(EMBED "" "TARGET" "FILES" ${ARGN})
  set(asm_file "${CMAKE_CURRENT_BINARY_DIR}/${EMBED_TARGET}.S")
  set(asm_text "")
  set(dependencies "")
  # Read-only data sections are named differently in Windows' object format (COFF), which
  # also has no GNU stack note.
  if(WIN32)
    set(section_prefix ".section .rdata$velka_embedded_")
    set(section_flags "\"dr\"")
    set(stack_note "")
  else()
    set(section_prefix ".section .rodata.velka_embedded_")
    set(section_flags "\"a\"")
    set(stack_note "    .section .note.GNU-stack,\"\",@progbits\n")
  endif()
  foreach(entry IN LISTS EMBED_FILES)
    string(REGEX MATCH "^([A-Za-z0-9_]+)=(.+)$" matched "${entry}")
    if(NOT matched)
      message(FATAL_ERROR "velka_embed_files: '${entry}' is not symbol=path")
    endif()
    set(symbol "${CMAKE_MATCH_1}")
    get_filename_component(path "${CMAKE_MATCH_2}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT EXISTS "${path}")
      message(FATAL_ERROR "velka_embed_files: missing file ${path}")
    endif()
    list(APPEND dependencies "${path}")
    string(APPEND asm_text
      "    ${section_prefix}${symbol},${section_flags}\n"
      "    .balign 16\n"
      "    .global velka_embedded_${symbol}_begin\n"
      "velka_embedded_${symbol}_begin:\n"
      "    .incbin \"${path}\"\n"
      "    .global velka_embedded_${symbol}_end\n"
      "velka_embedded_${symbol}_end:\n"
      "    .byte 0\n")
  endforeach()
  string(APPEND asm_text "${stack_note}")
  file(CONFIGURE OUTPUT "${asm_file}" CONTENT "${asm_text}" @ONLY)
  set_source_files_properties("${asm_file}" PROPERTIES OBJECT_DEPENDS "${dependencies}")
  add_library(${EMBED_TARGET} STATIC "${asm_file}")
endfunction()
