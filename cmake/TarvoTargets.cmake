# Common settings for the project's own targets.

# Warnings on for our code; Qt's headers come in as system headers.
function(tarvo_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# Logic libraries: Qt Core (and friends) only, and no silent char* -> QString conversions,
# so bytes from the concentrator, the records and Firebird always meet QString through
# an explicit encoding.
function(tarvo_logic_library target)
    add_library(${target} STATIC ${ARGN})
    tarvo_warnings(${target})
    target_compile_definitions(${target} PRIVATE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII)
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# A library made of every source file in the calling folder.
function(tarvo_folder_library target)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    tarvo_logic_library(${target} ${sources})
endfunction()
