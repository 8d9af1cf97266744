# Stages the repository's read-only data/ folder beside the executables (bin/data).
# korvale.jar and libKorvaleCommon.so are built straight into the same folder.
file(GLOB_RECURSE KORVALE_DATA_FILES CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/data ${CMAKE_SOURCE_DIR}/data/*)
list(FILTER KORVALE_DATA_FILES EXCLUDE REGEX "(^|/)\\.gitkeep$")

set(KORVALE_STAGED_DATA_FILES)
foreach(rel IN LISTS KORVALE_DATA_FILES)
    set(out ${KORVALE_DATA_DIR}/${rel})
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/data/${rel} ${out}
        DEPENDS ${CMAKE_SOURCE_DIR}/data/${rel}
        COMMENT "Staging data/${rel}")
    list(APPEND KORVALE_STAGED_DATA_FILES ${out})
endforeach()

add_custom_target(korvale_data ALL DEPENDS ${KORVALE_STAGED_DATA_FILES})
