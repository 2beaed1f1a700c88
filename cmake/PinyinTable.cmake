# The first-letter table of chineseFirstLetter is generated at build time from ICU's Mandarin
# transliteration (see scripts/gen-pinyin-table), never written by hand.
add_executable(gen_pinyin_table ${CMAKE_SOURCE_DIR}/scripts/gen-pinyin-table/gen_pinyin_table.cpp)
target_link_libraries(gen_pinyin_table PRIVATE PkgConfig::ICU)
brevanto_warnings(gen_pinyin_table)

add_custom_command(
  OUTPUT ${BREVANTO_GENERATED_DIR}/PinyinTable.inc
  COMMAND ${CMAKE_COMMAND} -E make_directory ${BREVANTO_GENERATED_DIR}
  COMMAND gen_pinyin_table ${BREVANTO_GENERATED_DIR}/PinyinTable.inc
  DEPENDS gen_pinyin_table
  COMMENT "Generating the pinyin first-letter table"
  VERBATIM)
target_sources(brevanto_uikit PRIVATE ${BREVANTO_GENERATED_DIR}/PinyinTable.inc)
set_source_files_properties(${BREVANTO_GENERATED_DIR}/PinyinTable.inc PROPERTIES HEADER_FILE_ONLY ON)
target_include_directories(brevanto_uikit PRIVATE ${BREVANTO_GENERATED_DIR})
